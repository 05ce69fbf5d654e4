// What a hit reads of the result list that made it, against zavserver over
// loopback: the list's order (the column header and the number of places
// under relevance order), its variant slots (a story's second edition), the
// list and template it hands out; and a hit whose list went answers from
// what it holds. Hits that load themselves through their list while the
// user interface takes hits out and lets the list go end whole.
#include "ResultListFixture.h"

#include "middleware/hits/Treffer.h"

#include <atomic>
#include <latch>
#include <thread>

namespace {

using namespace resulttest;

class TrefferOwnerTest : public CResultListTest {
 protected:
  TrefferOwnerTest() : CResultListTest(200) {}

  CComPtr<IZavSuche> SearchAllBy(CComPtr<IZavRechercheAgentur>& session, SortCriteria sort) {
    session = Create();
    CComPtr<IZavSuche> suche;
    USHORT errorPos = 0;
    EXPECT_EQ(session->DoSuche(Template(session, u""), TitleOnly, sort, RTNormal, 0, &errorPos, &suche), S_OK);
    return suche;
  }
};

TEST_F(TrefferOwnerTest, TheColumnHeaderAndThePlacesFollowTheListsOrder) {
  CComPtr<IZavRechercheAgentur> byTime, byRelevance;
  CComPtr<IZavSuche> timed = SearchAllBy(byTime, Time);
  CComPtr<IZavSuche> ranked = SearchAllBy(byRelevance, Relevance);
  ASSERT_TRUE(timed && ranked);
  CComPtr<IZavTreffer> plain, first, tenth;
  ASSERT_EQ(timed->get_m_Treffer(0, 0, &plain), S_OK);
  // A list by relevance counts up to its best hit, the last.
  LONG ranks = 0;
  ASSERT_EQ(ranked->get_m_NrOfTreffer(&ranks), S_OK);
  ASSERT_GT(ranks, 10);
  ASSERT_EQ(ranked->get_m_Treffer(ranks - 1, 0, &first), S_OK);
  ASSERT_EQ(ranked->get_m_Treffer(ranks - 11, 0, &tenth), S_OK);
  ASSERT_TRUE(plain && first && tenth);

  const CString header = dynamic_cast<CTreffer*>(plain.get())->Field(u"HEADER");
  ASSERT_FALSE(header.IsEmpty());
  EXPECT_EQ(Text(plain, &IZavTreffer::get_m_Spaltenheader), header) << "in time order the header stays as it came";
  // The server scores the place in relevance order: 1000 for the best hit.
  const CString columns = dynamic_cast<CTreffer*>(first.get())->Field(u"HEADER");
  const int tab = columns.Find(u'\t');
  const CString lead = tab < 0 ? columns : columns.Left(tab), rest = tab < 0 ? CString() : columns.Mid(tab);
  EXPECT_EQ(Text(first, &IZavTreffer::get_m_Spaltenheader), lead + u", 1000 Fundstellen" + rest);
  EXPECT_EQ(Text(first, &IZavTreffer::get_m_Affinity), u"1000 Fundstellen");
  EXPECT_EQ(Text(tenth, &IZavTreffer::get_m_Affinity), u"990 Fundstellen");
}

TEST_F(TrefferOwnerTest, AStorysEditionsAreTheVariantSlotsOfItsIndex) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = SearchAll(session);
  ASSERT_TRUE(suche);
  // Every twentieth message of the store is a newspaper story in two editions.
  LONG index = -1;
  for (LONG i = 0; i < Hits(suche) && index < 0; ++i) {
    CComPtr<IZavTreffer> hit;
    ASSERT_EQ(suche->get_m_Treffer(i, 0, &hit), S_OK);
    LONG slots = 0;
    ASSERT_EQ(suche->get_m_NrOfMutations(i, &slots), S_OK);
    if (slots == 2) index = i;
  }
  ASSERT_GE(index, 0) << "no story with two editions";
  CComPtr<IZavTreffer> lead, second;
  ASSERT_EQ(suche->get_m_Treffer(index, 0, &lead), S_OK);
  ASSERT_EQ(suche->get_m_Treffer(index, 1, &second), S_OK);
  ASSERT_TRUE(lead && second);
  EXPECT_NE(lead.get(), second.get());

  LONG count = 0, place = -1;
  EXPECT_EQ(lead->get_m_NrOfMutations(&count), S_OK);
  EXPECT_EQ(count, 2);
  CComPtr<IZavTreffer> variant, beyond;
  EXPECT_EQ(lead->get_m_GetMutationAt(1, &variant), S_OK);
  EXPECT_EQ(variant.get(), second.get());
  EXPECT_EQ(lead->get_m_GetMutationAt(2, &beyond), S_OK);
  EXPECT_FALSE(beyond);
  EXPECT_EQ(lead->get_m_GetMutationIndex(&place), S_OK);
  EXPECT_EQ(place, 0);
  EXPECT_EQ(second->get_m_GetMutationIndex(&place), S_OK);
  EXPECT_EQ(place, 1);
  // The second edition is found under its own name.
  CComBSTR name;
  ASSERT_EQ(second->get_m_MutationName(0, &name), S_OK);
  CComPtr<IZavTreffer> named;
  EXPECT_EQ(suche->get_m_TrefferMutation(index, name, &named), S_OK);
  EXPECT_EQ(named.get(), second.get());

  // The list it hands out is the one that holds it, with the list's template.
  CComPtr<IZavSuche> own;
  EXPECT_EQ(second->get_m_Suche(&own), S_OK);
  EXPECT_EQ(own.get(), suche.get());
  LONG in = 0;
  EXPECT_EQ(second->IsTrefferInSuche(suche, &in), S_OK);
  EXPECT_EQ(in, 1);
  CComPtr<IZavSuchvorlage> vorlage, listVorlage;
  EXPECT_EQ(second->get_m_Suchvorlage(&vorlage), S_OK);
  EXPECT_EQ(suche->get_m_Suchvorlage(&listVorlage), S_OK);
  EXPECT_EQ(vorlage.get(), listVorlage.get());

  // Once the list went, the hit keeps its texts and has no list to ask.
  const CString title = Text(second, &IZavTreffer::get_m_Titel);
  own.Release();
  suche.Release();
  session.Release();
  EXPECT_EQ(Text(second, &IZavTreffer::get_m_Titel), title);
  EXPECT_EQ(second->get_m_NrOfMutations(&count), E_FAIL);
  EXPECT_EQ(second->get_m_GetMutationIndex(&place), E_FAIL);
  CComPtr<IZavSuchvorlage> none;
  EXPECT_EQ(second->get_m_Suchvorlage(&none), E_FAIL);
  EXPECT_EQ(second->get_m_Suche(&own), S_OK);
  EXPECT_FALSE(own);
}

// Hits bound without a preview load again on their next read, each through
// its list (under the poll-event list lock), while the user interface takes
// hits out (detaching them, never while a hit's own load waits for the
// list); then the list goes while its hits are read. (The removals are the
// list's own, not the server's, so later blocks need not match the hits.)
// A read while hits still go may find its hit moving and answer nothing (the
// next read loads it); once the removals are over, every read has its title.
TEST_F(TrefferOwnerTest, HitsThatLoadThemselvesWhileHitsGoEndWhole) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = SearchAll(session);
  ASSERT_TRUE(suche);
  const LONG count = Hits(suche);
  std::vector<CComPtr<IZavTreffer>> held(static_cast<std::size_t>(count));
  for (LONG i = 0; i < count; ++i) ASSERT_EQ(suche->get_m_Treffer(i, 0, &held[static_cast<std::size_t>(i)]), S_OK);
  ASSERT_EQ(suche->put_m_WantVorschau(Vorschau), S_OK);
  for (const CComPtr<IZavTreffer>& hit : held) {
    IListTreffer* bound = ListTrefferOf(hit);
    bound->SetWantVorschau(static_cast<VorschauType>(0));
    bound->SetWantVorschau(Vorschau);
  }
  ASSERT_FALSE(Loaded(suche, 0));

  constexpr int kReaders = 3, kRemovals = 30;
  std::atomic<int> failures{0};
  std::atomic<bool> removed{false}, released{false};
  std::latch loading(kReaders);
  std::vector<std::thread> readers;
  for (int r = 0; r < kReaders; ++r)
    readers.emplace_back([&, r] {
      for (std::size_t i = static_cast<std::size_t>(r); i < held.size(); i += kReaders) {
        CComBSTR preview;
        if (held[i]->get_m_Vorschau(&preview) != S_OK) ++failures;
      }
      loading.count_down();
      // A hit keeps its title, in its list or after it.
      while (!released.load())
        for (std::size_t i = static_cast<std::size_t>(r); i < held.size() && !released.load(); i += kReaders) {
          const bool settled = removed.load();
          CComBSTR title;
          if (held[i]->get_m_Titel(&title) != S_OK || (settled && !title.Length())) ++failures;
        }
    });
  for (int k = 0; k < kRemovals; ++k) SucheOf(suche)->RemoveTrefferAt(k, true);
  removed = true;
  loading.wait();
  suche.Release();
  session.Release();
  released = true;
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(failures.load(), 0);
}

} // namespace
