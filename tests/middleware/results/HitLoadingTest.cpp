// The hits of a result list against zavserver over loopback: a hit loads
// with the aligned block around it, once; the test whether a hit is loaded
// never loads it; an index outside the list is refused with its log line;
// after a failed block the list falls back to single hits, and a hit that
// cannot be fetched alone carries the server's error text.
#include "ResultListFixture.h"

#include "server/protocol/FaultSwitches.h"

#include <condition_variable>

namespace {

using namespace resulttest;

class HitLoadingTest : public CResultListTest {
 protected:
  HitLoadingTest() : CResultListTest(100000) {}
};

TEST_F(HitLoadingTest, AHitDeepInA100000HitListLoadsItsAlignedBlockOnce) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = SearchAll(session);
  ASSERT_TRUE(suche);
  ASSERT_EQ(Hits(suche), 100000);
  LONG unfilled = 0;
  EXPECT_EQ(suche->get_m_NrOfTrefferNotInitialised(&unfilled), S_OK);
  EXPECT_EQ(unfilled, 100000);
  const std::int64_t calls = Calls("r_GetTreffer");

  EXPECT_FALSE(Loaded(suche, 50000));
  EXPECT_EQ(Calls("r_GetTreffer"), calls) << "asking whether a hit is loaded loads nothing";
  CComPtr<IZavTreffer> hit;
  ASSERT_EQ(suche->get_m_Treffer(50000, 0, &hit), S_OK);
  ASSERT_TRUE(hit);
  EXPECT_EQ(Calls("r_GetTreffer"), calls + 1);
  EXPECT_EQ(Text(hit, &IZavTreffer::get_m_MeldungsKey), u"50001"); // oldest first
  // The timing lines: the label of the client (none for the main one), then its address.
  EXPECT_NE(Log().find("start r_GetTreffer  0x"), std::string::npos);
  EXPECT_NE(Log().find("stop r_GetTreffer  0x"), std::string::npos);
  // The block of 35 that holds 50,000: 49,980 to 50,014.
  EXPECT_TRUE(Loaded(suche, 49980));
  EXPECT_TRUE(Loaded(suche, 50014));
  EXPECT_FALSE(Loaded(suche, 49979));
  EXPECT_FALSE(Loaded(suche, 50015));
  EXPECT_EQ(suche->get_m_NrOfTrefferNotInitialised(&unfilled), S_OK);
  EXPECT_EQ(unfilled, 100000 - 35);
  CComPtr<IZavTreffer> again, neighbour;
  ASSERT_EQ(suche->get_m_Treffer(50000, 0, &again), S_OK);
  EXPECT_EQ(again.get(), hit.get());
  ASSERT_EQ(suche->get_m_Treffer(50001, 0, &neighbour), S_OK);
  ASSERT_TRUE(neighbour);
  EXPECT_EQ(Calls("r_GetTreffer"), calls + 1) << "the second read sends nothing";
  LONG variants = 0;
  EXPECT_EQ(suche->get_m_NrOfMutations(60000, &variants), S_OK);
  EXPECT_EQ(variants, 1);
  EXPECT_EQ(Calls("r_GetTreffer"), calls + 1);

  // At the count: refused, with the line that names index and count.
  CComPtr<IZavTreffer> none;
  EXPECT_EQ(suche->get_m_Treffer(100000, 0, &none), E_FAIL);
  EXPECT_FALSE(none);
  EXPECT_NE(Log().find("Error: Get Treffer mit index 100000, nur 100000 Treffer vorhanden"), std::string::npos);
  EXPECT_EQ(suche->get_m_Treffer(-1, 0, &none), E_FAIL);
  EXPECT_EQ(suche->get_m_Treffer(0, 1, &none), E_FAIL) << "a variant slot the hit does not have";
  EXPECT_EQ(suche->get_m_Treffer(0, 0, nullptr), E_POINTER);
  EXPECT_EQ(suche->IsTrefferLoaded(0, nullptr), E_POINTER);
  EXPECT_EQ(Calls("r_GetTreffer"), calls + 1);
}

class BlockTest : public CResultListTest {};

// The blocks of 35 around an index: aligned, cut at the end of the list, and
// for the index one past the end the last 35 with it.
TEST_F(BlockTest, TheBlockAroundAnIndexIsAlignedAndCutAtTheEnd) {
  CComPtr<IZavRechercheAgentur> session = Create();
  ASSERT_TRUE(session);
  struct Case {
    LONG size;
    ULONG index, first, last;
  };
  for (const Case c : {Case{100, 0, 0, 34}, Case{100, 34, 0, 34}, Case{100, 35, 35, 69}, Case{100, 99, 70, 99},
                       Case{100, 100, 65, 100}, Case{20, 20, 0, 20}, Case{35, 35, 0, 35}, Case{36, 36, 1, 36},
                       Case{0, 0, 0, 0}}) {
    CComPtr<CComObject<CSucheTermin>> list; // a kind that gives nothing back when it goes
    ASSERT_EQ(zav::com::MakeObject(list), S_OK);
    list->Init(dynamic_cast<CRechercheCore*>(session.get()), nullptr, c.size, TitleOnly, Time);
    ULONG first = 99, last = 99;
    ASSERT_TRUE(list->GetTrefferBlock(c.index, first, last));
    EXPECT_EQ(first, c.first) << c.size << "/" << c.index;
    EXPECT_EQ(last, c.last) << c.size << "/" << c.index;
  }
  CComPtr<CComObject<CSucheTermin>> unbound;
  ASSERT_EQ(zav::com::MakeObject(unbound), S_OK);
  ULONG first = 7, last = 7;
  EXPECT_FALSE(unbound->GetTrefferBlock(3, first, last)) << "without a connection there is no block";
  EXPECT_EQ(first, 7u);
}

TEST_F(BlockTest, AfterAFailedBlockTheListFetchesSingleHitsAndKeepsTheErrorText) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = SearchAll(session);
  ASSERT_TRUE(suche);
  ASSERT_GT(Hits(suche), 100);
  const std::int64_t calls = Calls("r_GetTreffer");
  core().Faults().Set({zav::server::FaultKind::Status, "r_GetTreffer", 1, "Kein Treffer heute"});
  CComPtr<IZavTreffer> placeholder;
  ASSERT_EQ(suche->get_m_Treffer(40, 0, &placeholder), S_OK);
  // The block, then the hit alone: both refused, so the hit holds the text.
  EXPECT_EQ(Calls("r_GetTreffer"), calls + 2);
  ASSERT_TRUE(placeholder);
  EXPECT_EQ(Text(placeholder, &IZavTreffer::get_m_Titel), u"Kein Treffer heute");
  EXPECT_TRUE(Loaded(suche, 40)) << "a placeholder is not asked for again";
  core().Faults().Clear();
  // From now on one hit a call, the requested one.
  CComPtr<IZavTreffer> single;
  ASSERT_EQ(suche->get_m_Treffer(41, 0, &single), S_OK);
  EXPECT_EQ(Calls("r_GetTreffer"), calls + 3);
  EXPECT_TRUE(Loaded(suche, 41));
  EXPECT_FALSE(Loaded(suche, 42));
  EXPECT_EQ(Text(single, &IZavTreffer::get_m_MeldungsKey), CString::FromUtf8(std::to_string(41 + 1))); // oldest first
}

// A window asks for a block without waiting: the load runs on the list's
// own thread and its end is told to the window's sink.
class CLoadSink : public CComObjectRootEx<CComMultiThreadModel>, public IZavTrefferLoadSink {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavTrefferLoadSink>>;
  HRESULT TrefferBlockLoaded(LONG index, LONG first, LONG last, HRESULT result) override {
    std::lock_guard lock(m_mutex);
    ended.push_back({index, first, last, result});
    m_changed.notify_all();
    return S_OK;
  }
  struct Ended {
    LONG index, first, last;
    HRESULT result;
    bool operator==(const Ended&) const = default;
  };
  bool WaitFor(std::size_t count) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(30), [&] { return ended.size() >= count; });
  }
  std::vector<Ended> ended;

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
};

TEST_F(BlockTest, ABlockLoadOffTheCallersThreadTellsItsEnd) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = SearchAll(session);
  ASSERT_TRUE(suche);
  CComPtr<CComObject<CLoadSink>> sink;
  ASSERT_EQ(zav::com::MakeObject(sink), S_OK);
  const std::int64_t calls = Calls("r_GetTreffer");
  signIn.sink->dual.clear();
  ASSERT_EQ(suche->LoadTrefferBlock(80, sink), S_OK);
  ASSERT_TRUE(sink->WaitFor(1));
  EXPECT_EQ(sink->ended[0], (CLoadSink::Ended{80, 70, 104, S_OK}));
  EXPECT_TRUE(Loaded(suche, 70));
  EXPECT_TRUE(Loaded(suche, 104));
  EXPECT_EQ(Calls("r_GetTreffer"), calls + 1);
  EXPECT_FALSE(signIn.Saw(u"StateChanged 2")) << "beside the program's own calls, no operation of the connection";
  // A block that is there already costs no call.
  ASSERT_EQ(suche->LoadTrefferBlock(75, sink), S_OK);
  ASSERT_TRUE(sink->WaitFor(2));
  EXPECT_EQ(sink->ended[1].result, S_OK);
  EXPECT_EQ(Calls("r_GetTreffer"), calls + 1);
  EXPECT_EQ(suche->LoadTrefferBlock(1, nullptr), E_POINTER);
  EXPECT_EQ(suche->LoadTrefferBlock(-1, sink), E_INVALIDARG);
  // The list goes while its thread may still run: the thread ends with it.
  ASSERT_EQ(suche->LoadTrefferBlock(300, sink), S_OK);
  suche.Release();
  ASSERT_TRUE(sink->WaitFor(3));
}

} // namespace
