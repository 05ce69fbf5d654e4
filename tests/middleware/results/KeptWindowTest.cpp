// A long result list walked to its end keeps a window of loaded hits around
// the ones asked for lately: farther hits that nobody else holds are let go
// and load again, the same hits, when asked for; hits held elsewhere, the
// lists that keep all their hits or hold another list's, and the non-loading
// read stay as they were.
#include "ResultListFixture.h"

#include <atomic>
#include <initializer_list>
#include <thread>

namespace {

using namespace resulttest;

constexpr LONG kMessages = 3000;
constexpr std::size_t kWindow = 300;

class KeptWindowTest : public CResultListTest {
 protected:
  KeptWindowTest() : CResultListTest(kMessages) {}

  // The search over every message with the window narrowed for the test.
  CComPtr<IZavSuche> Walkable(CComPtr<IZavRechercheAgentur>& session, std::size_t window = kWindow) {
    CComPtr<IZavSuche> suche = SearchAll(session);
    if (CSucheCore* list = suche ? SucheOf(suche) : nullptr) list->KeepTrefferAround(window);
    return suche;
  }

  static LONG LoadedCount(IZavSuche* suche) {
    LONG count = 0;
    for (LONG i = 0; i < Hits(suche); ++i) count += Loaded(suche, i) ? 1 : 0;
    return count;
  }

  // The hit's message key; the messages count up from 1, oldest first.
  static CString KeyAt(IZavSuche* suche, LONG index) {
    CComPtr<IZavTreffer> hit;
    EXPECT_EQ(suche->get_m_Treffer(index, 0, &hit), S_OK);
    return hit ? Text(hit, &IZavTreffer::get_m_MeldungsKey) : CString(u"(none)");
  }
  static CString Expected(LONG index) { return CString::FromUtf8(std::to_string(index + 1)); }
};

TEST_F(KeptWindowTest, AListWalkedToItsEndHoldsAWindowAndLoadsFarHitsAgainAsTheSameHits) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = Walkable(session);
  ASSERT_TRUE(suche);
  ASSERT_EQ(Hits(suche), kMessages);
  for (LONG i = 0; i < kMessages; ++i) ASSERT_EQ(KeyAt(suche, i), Expected(i)) << i;

  // The window around the end, a quarter more before a trim, and a block.
  const LONG loaded = LoadedCount(suche);
  EXPECT_GE(loaded, static_cast<LONG>(kWindow / 2));
  EXPECT_LE(loaded, static_cast<LONG>(kWindow + kWindow / 4 + 35));
  EXPECT_TRUE(Loaded(suche, kMessages - 1));
  EXPECT_FALSE(Loaded(suche, 0));
  EXPECT_GT(SucheOf(suche)->DroppedTreffer(), 0u);
  LONG unfilled = 0;
  ASSERT_EQ(suche->get_m_NrOfTrefferNotInitialised(&unfilled), S_OK);
  EXPECT_EQ(unfilled, kMessages - loaded) << "a hit let go counts as not loaded again";

  // Scrolled back: far hits come again, each in its place, with one block call each.
  const std::int64_t calls = Calls("r_GetTreffer");
  for (const LONG index : std::initializer_list<LONG>{0, 1, 34, 35, 1499, 2000}) EXPECT_EQ(KeyAt(suche, index), Expected(index)) << index;
  EXPECT_EQ(Calls("r_GetTreffer"), calls + 4) << "0, 1 and 34 share their block";
  EXPECT_EQ(KeyAt(suche, kMessages - 1), Expected(kMessages - 1));
}

TEST_F(KeptWindowTest, HitsHeldElsewhereAndListsThatKeepAllStayLoaded) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = Walkable(session);
  ASSERT_TRUE(suche);
  CComPtr<IZavTreffer> held;
  ASSERT_EQ(suche->get_m_Treffer(10, 0, &held), S_OK);
  ASSERT_TRUE(held);
  for (LONG i = 0; i < kMessages; i += 35) ASSERT_EQ(KeyAt(suche, i), Expected(i));
  EXPECT_TRUE(Loaded(suche, 10)) << "the caller's hit stays the list's";
  EXPECT_FALSE(Loaded(suche, 11)) << "its neighbours nobody held went";
  CComPtr<IZavTreffer> again;
  ASSERT_EQ(suche->get_m_Treffer(10, 0, &again), S_OK);
  EXPECT_EQ(again.get(), held.get());

  // A list that keeps every hit (a window of 0, as the folder and monitoring lists have).
  CComPtr<IZavRechercheAgentur> other;
  CComPtr<IZavSuche> keepsAll = Walkable(other, 0);
  ASSERT_TRUE(keepsAll);
  for (LONG i = 0; i < kMessages; i += 35) ASSERT_EQ(KeyAt(keepsAll, i), Expected(i));
  EXPECT_EQ(LoadedCount(keepsAll), kMessages);
  EXPECT_EQ(SucheOf(keepsAll)->DroppedTreffer(), 0u);

  // A list that holds a hit it did not load (another list's) could not load
  // that one again: it lets none go.
  CComPtr<IZavRechercheAgentur> third;
  CComPtr<IZavSuche> mixed = Walkable(third);
  ASSERT_TRUE(mixed);
  CTrefferEntry foreign;
  foreign.Place(ListTrefferOf(held));
  SucheOf(mixed)->AppendTreffer(foreign, false);
  for (LONG i = 0; i < kMessages; i += 35) ASSERT_EQ(KeyAt(mixed, i), Expected(i));
  EXPECT_EQ(SucheOf(mixed)->DroppedTreffer(), 0u);
  EXPECT_TRUE(Loaded(mixed, 0));
}

TEST_F(KeptWindowTest, TheLoadedReadNeverLoadsAndGivesTheListsOwnHit) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = Walkable(session);
  ASSERT_TRUE(suche);
  const std::int64_t calls = Calls("r_GetTreffer");
  CComPtr<IZavTreffer> hit;
  EXPECT_EQ(suche->get_m_LoadedTreffer(100, &hit), S_FALSE);
  EXPECT_FALSE(hit);
  EXPECT_EQ(Calls("r_GetTreffer"), calls);
  CComPtr<IZavTreffer> loaded;
  ASSERT_EQ(suche->get_m_Treffer(100, 0, &loaded), S_OK);
  ASSERT_EQ(suche->get_m_LoadedTreffer(100, &hit), S_OK);
  EXPECT_EQ(hit.get(), loaded.get());
  hit.Release();
  for (const LONG outside : std::initializer_list<LONG>{-1, kMessages, kMessages + 100}) {
    EXPECT_EQ(suche->get_m_LoadedTreffer(outside, &hit), S_FALSE) << outside;
    EXPECT_FALSE(hit);
  }
  EXPECT_EQ(suche->get_m_LoadedTreffer(100, nullptr), E_POINTER);
  EXPECT_EQ(Calls("r_GetTreffer"), calls + 1);
}

// Three threads walk three parts of the list at once, each trimming away the
// others' hits: every read still gets its own hit, never none.
TEST_F(KeptWindowTest, ReadersInFarPartsOfTheListEachGetTheirHitsWhileTheOthersTrim) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = Walkable(session, 80);
  ASSERT_TRUE(suche);
  std::atomic<int> wrong{0};
  std::vector<std::thread> readers;
  for (const LONG start : std::initializer_list<LONG>{0, 1000, 2000})
    readers.emplace_back([&, start] {
      for (LONG i = start; i < start + 350; i += 7) {
        CComPtr<IZavTreffer> hit;
        if (suche->get_m_Treffer(i, 0, &hit) != S_OK || !hit) {
          ++wrong;
          continue;
        }
        CComBSTR key;
        hit->get_m_MeldungsKey(&key);
        if (CString(std::u16string(zav::com::BstrView(key))) != Expected(i)) ++wrong;
      }
    });
  for (std::thread& reader : readers) reader.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_GT(SucheOf(suche)->DroppedTreffer(), 0u);
}

} // namespace
