// Hits that join a list after its first fill: messages fed to the server
// reach the list through the poller, announced once on each interface with
// one event id; a reported range joins the list without gap or overlap, cut
// at the reload limit; hits taken out of a list are announced and the rest
// keep their order.
#include "ResultListFixture.h"

namespace {

using namespace resulttest;

CString Key(IZavTreffer* hit) {
  CComBSTR key;
  EXPECT_EQ(hit->get_m_MeldungsKey(&key), S_OK);
  return CString(std::u16string(zav::com::BstrView(key)));
}

class PolledArrivalTest : public CResultListTest {
 protected:
  PolledArrivalTest() : CResultListTest(0, 1) {} // the server asks for a poll every second
};

TEST_F(PolledArrivalTest, FedMessagesReachTheListThroughPollingAsOneAnnouncementPerInterface) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = SearchAll(session);
  ASSERT_TRUE(suche);
  const LONG before = Hits(suche);
  USHORT id = 0;
  ASSERT_EQ(suche->get_m_RechercheId(&id), S_OK);
  CComPtr<CComObject<CSucheSink>> sink;
  ASSERT_EQ(zav::com::MakeObject(sink), S_OK);
  AdviseBoth(suche, sink);

  ASSERT_EQ(server.Server().Feed().AddNow(3), 3);
  ASSERT_TRUE(sink->WaitFor(2)) << "the poller reported the new hits";
  const std::vector<Heard> heard = sink->Take();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], (Heard{'I', u"NewTreffer", id, 3, heard[0].eventId, {}}));
  EXPECT_EQ(heard[1], (Heard{'D', u"NewTreffer", id, 3, heard[0].eventId, {}}));
  EXPECT_LT(heard[0].eventId, 100000u);
  EXPECT_EQ(Hits(suche), before + 3);
  // They were loaded with the block around the last of them: the fed messages, oldest first.
  EXPECT_TRUE(Loaded(suche, before));
  for (LONG i = 0; i < 3; ++i) {
    CComPtr<IZavTreffer> hit;
    ASSERT_EQ(suche->get_m_Treffer(before + i, 0, &hit), S_OK);
    ASSERT_TRUE(hit);
    EXPECT_EQ(Key(hit), CString::FromUtf8(std::to_string(zavtest::kCorpusSize + 1 + i)));
  }
  // The next announcement of the connection carries the next event id.
  connection().OnNewTreffer(id, static_cast<ULONG>(before + 3), static_cast<ULONG>(before + 3));
  const std::vector<Heard> next = sink->Take();
  ASSERT_EQ(next.size(), 2u);
  EXPECT_EQ(next[0].eventId, (heard[0].eventId + 1) % 100000);
}

class ArrivalTest : public CResultListTest {
 protected:
  // A list of the session's search with `count` hits of its own.
  CComPtr<CComObject<CSucheTermin>> ListOf(IZavRechercheAgentur* session, LONG count) {
    CComPtr<CComObject<CSucheTermin>> list;
    EXPECT_EQ(zav::com::MakeObject(list), S_OK);
    list->Init(dynamic_cast<CRechercheCore*>(session), nullptr, count, TitleOnly, Time);
    return list;
  }
  std::size_t Mismatches(int known, int first, int last) {
    const std::string line = "Bekannte Treffer: " + std::to_string(known) + ", neue Meldungen eingetroffen von " +
                             std::to_string(first) + " bis " + std::to_string(last) + ".";
    std::size_t n = 0;
    const std::string log = Log();
    for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
  }
};

TEST_F(ArrivalTest, AReportedRangeContinuesTheListWithoutGapOrOverlap) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> search = SearchAll(session);
  ASSERT_TRUE(search);
  struct Case {
    ULONG first, last;
    ULONG added;     // what the list answers
    LONG count;      // its hit count afterwards
    bool mismatch;   // the line of a range that does not fit is logged
  };
  for (const Case c : {Case{10, 12, 3, 13, false}, Case{8, 12, 3, 13, true}, Case{15, 17, 8, 18, true},
                       Case{3, 9, 0, 10, true}, Case{5, 3, 0, 10, true}}) {
    SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
    auto list = ListOf(session, 10);
    const std::size_t lines = Mismatches(10, int(c.first), int(c.last));
    EXPECT_EQ(list->AddNewTreffer(c.first, c.last), c.added);
    EXPECT_EQ(list->HitCount(), c.count);
    LONG variants = 0;
    EXPECT_EQ(list->get_m_NrOfMutations(c.count - 1, &variants), S_OK) << "one entry per hit";
    EXPECT_EQ(Mismatches(10, int(c.first), int(c.last)), lines + (c.mismatch ? 1 : 0));
  }
  // One report takes at most the reload limit and one more.
  auto empty = ListOf(session, 0);
  EXPECT_EQ(empty->AddNewTreffer(0, 100000), 60001u);
  EXPECT_EQ(empty->HitCount(), 60001);
}

TEST_F(ArrivalTest, ARangeThatDoesNotFitIsStillAnnouncedWithACountOfNone) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = SearchAll(session);
  ASSERT_TRUE(suche);
  const LONG count = Hits(suche);
  USHORT id = 0;
  suche->get_m_RechercheId(&id);
  CComPtr<CComObject<CSucheSink>> sink;
  ASSERT_EQ(zav::com::MakeObject(sink), S_OK);
  AdviseBoth(suche, sink);
  connection().OnNewTreffer(id, 3, 4);
  const std::vector<Heard> heard = sink->Take();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].count, 0u);
  EXPECT_EQ(heard[1].count, 0u);
  EXPECT_EQ(Hits(suche), count);
}

TEST_F(ArrivalTest, HitsTakenOutAreAnnouncedAndTheRestKeepTheirOrder) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = SearchAll(session);
  ASSERT_TRUE(suche);
  CSucheCore* list = SucheOf(suche);
  std::vector<CComPtr<IZavTreffer>> hits(10);
  for (LONG i = 0; i < 10; ++i) ASSERT_EQ(suche->get_m_Treffer(i, 0, &hits[i]), S_OK);
  const LONG count = Hits(suche);
  LONG unfilled = 0;
  suche->get_m_NrOfTrefferNotInitialised(&unfilled);

  // Ranges in the numbering before the removal: 2..3, then 6.
  CComPtr<CComObject<CSucheSelection>> selection;
  ASSERT_EQ(zav::com::MakeObject(selection), S_OK);
  std::vector<LONG> indexes{6, 3, 2};
  selection->FillFromList(indexes);
  list->RemoveSelection(selection);
  EXPECT_EQ(Hits(suche), count - 3);
  const std::vector<LONG> kept{0, 1, 4, 5, 7, 8, 9};
  for (std::size_t i = 0; i < kept.size(); ++i)
    EXPECT_EQ(list->FindTrefferIndex(hits[kept[i]]), LONG(i)) << "the former " << kept[i];
  LONG after = 0;
  suche->get_m_NrOfTrefferNotInitialised(&after);
  EXPECT_EQ(after, unfilled) << "the removed hits were loaded: the unloaded ones are as many as before";
  // A hit taken out is no longer found in the list, but it is still the
  // list's own hit: the list made it.
  EXPECT_EQ(list->FindTrefferIndex(hits[6]), -1);
  LONG in = -1;
  EXPECT_EQ(suche->IsTrefferInSuche(hits[6], &in), S_OK);
  EXPECT_EQ(in, 1);
  EXPECT_EQ(suche->IsTrefferInSuche(hits[7], &in), S_OK);
  EXPECT_EQ(in, 1);
  EXPECT_FALSE(Key(hits[6]).IsEmpty()) << "a caller's hit stays readable";

  // One hit, announced: a selection of that one index on both interfaces.
  CComPtr<CComObject<CSucheSink>> sink;
  ASSERT_EQ(zav::com::MakeObject(sink), S_OK);
  AdviseBoth(suche, sink);
  USHORT id = 0;
  suche->get_m_RechercheId(&id);
  list->RemoveTrefferAt(0, true);
  EXPECT_EQ(sink->Take(), (std::vector<Heard>{{'I', u"RemoveTreffer", id, 0, 0, {{0, 0}}},
                                              {'D', u"RemoveTreffer", id, 0, 0, {{0, 0}}}}));
  EXPECT_EQ(list->FindTrefferIndex(hits[1]), 0);
  EXPECT_EQ(Hits(suche), count - 4);
  list->RemoveTrefferAt(count - 4, true);
  list->RemoveTrefferAt(-1, true);
  EXPECT_EQ(sink->Count(), 0u) << "outside the list: nothing taken, nothing announced";
  // An entry appended with its announcement.
  CTrefferEntry entry;
  entry.Place(ListTrefferOf(hits[1]));
  list->AppendTreffer(entry, true);
  const std::vector<Heard> appended = sink->Take();
  ASSERT_EQ(appended.size(), 2u);
  EXPECT_EQ(appended[0].count, 1u);
  EXPECT_EQ(Hits(suche), count - 3);
  // Once the list is gone, a list made after it (perhaps where it was) does not claim its hits.
  list = nullptr;
  suche.Release();
  session.Release();
  CComPtr<IZavRechercheAgentur> other;
  CComPtr<IZavSuche> later = SearchAll(other);
  ASSERT_TRUE(later);
  for (const CComPtr<IZavTreffer>& hit : hits) {
    in = -1;
    EXPECT_EQ(later->IsTrefferInSuche(hit, &in), S_OK);
    EXPECT_EQ(in, 0);
  }
}

// A folder filled anew on the server: the list holds that many empty
// entries and counts them; the hits it held go, and each index loads anew.
TEST_F(ArrivalTest, ACountSetAnewSizesTheListAndLetsItsHitsGo) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = SearchAll(session);
  ASSERT_TRUE(suche);
  ASSERT_GT(Hits(suche), 5);
  CComPtr<IZavTreffer> held;
  ASSERT_EQ(suche->get_m_Treffer(0, 0, &held), S_OK);
  CSucheCore* list = SucheOf(suche);
  list->SetNrOfTreffer(5);
  EXPECT_EQ(Hits(suche), 5);
  LONG unfilled = 0;
  EXPECT_EQ(suche->get_m_NrOfTrefferNotInitialised(&unfilled), S_OK);
  EXPECT_EQ(unfilled, 5);
  EXPECT_FALSE(Loaded(suche, 0));
  EXPECT_EQ(list->FindTrefferIndex(held), -1);
  CComPtr<IZavTreffer> again;
  ASSERT_EQ(suche->get_m_Treffer(0, 0, &again), S_OK);
  EXPECT_NE(again.get(), held.get());
  EXPECT_EQ(Key(again), Key(held));
  CComPtr<IZavTreffer> beyond;
  EXPECT_EQ(suche->get_m_Treffer(5, 0, &beyond), E_FAIL);
}

// A reader that saw an index inside the list loads its block after another
// thread took a hit out: the index is now one past the end, and the server
// still has a hit there. The record past the end joins the list as an entry
// while the count stays; the next reported range takes it as it is and is
// announced with every hit it adds.
TEST_F(ArrivalTest, ARecordPastTheEndJoinsTheListAndTheArrivalThatAnnouncesItCountsIt) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = SearchAll(session);
  ASSERT_TRUE(suche);
  const LONG count = Hits(suche);
  ASSERT_GT(count, 40);
  USHORT id = 0;
  suche->get_m_RechercheId(&id);
  CSucheCore* list = SucheOf(suche);
  list->RemoveTrefferAt(0, false);
  ASSERT_EQ(Hits(suche), count - 1) << "taken out unannounced, the count still follows the entries";
  LONG unfilled = 0;
  suche->get_m_NrOfTrefferNotInitialised(&unfilled);
  const std::int64_t calls = Calls("r_GetTreffer");
  list->GetTreffer(ULONG(count - 1), true);
  EXPECT_EQ(Calls("r_GetTreffer"), calls + 1);
  EXPECT_EQ(Hits(suche), count - 1) << "the count stays";
  LONG variants = 0;
  EXPECT_EQ(list->get_m_NrOfMutations(count - 1, &variants), S_OK) << "the record past the end is an entry";
  EXPECT_EQ(variants, 1);
  EXPECT_TRUE(Loaded(suche, count - 1));
  LONG after = 0;
  suche->get_m_NrOfTrefferNotInitialised(&after);
  EXPECT_LT(after, unfilled) << "the block's hits inside the count were filled";
  // Far past the end nothing is asked: no block holds that index.
  list->GetTreffer(ULONG(count + 5), true);
  EXPECT_EQ(list->get_m_NrOfMutations(count, &variants), E_FAIL);

  CComPtr<CComObject<CSucheSink>> sink;
  ASSERT_EQ(zav::com::MakeObject(sink), S_OK);
  AdviseBoth(suche, sink);
  CComPtr<IZavTreffer> ahead;
  ASSERT_EQ(suche->get_m_Treffer(count - 1, 0, &ahead), S_OK);
  connection().OnNewTreffer(id, ULONG(count - 1), ULONG(count));
  const std::vector<Heard> heard = sink->Take();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].count, 2u) << "both hits the list gains are announced";
  EXPECT_EQ(Hits(suche), count + 1);
  CComPtr<IZavTreffer> taken;
  ASSERT_EQ(suche->get_m_Treffer(count - 1, 0, &taken), S_OK);
  EXPECT_EQ(taken.get(), ahead.get()) << "the entry found ahead is taken as it is";
}

TEST_F(ArrivalTest, FindingHitsByKeyByVariantAndByObject) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = SearchAll(session);
  ASSERT_TRUE(suche);
  const std::int64_t calls = Calls("r_GetTreffer");
  CComPtr<IZavSuche> other = Search(session, Template(session, u""));
  ASSERT_TRUE(other);
  CComPtr<IZavTreffer> foreign;
  ASSERT_EQ(other->get_m_Treffer(40, 0, &foreign), S_OK);
  CComPtr<IZavTreffer> found;
  // Without loading, nothing is loaded yet: nothing is found and nothing asked.
  EXPECT_EQ(suche->FindSameUnikey(foreign, 0, &found), S_OK);
  EXPECT_FALSE(found);
  EXPECT_EQ(Calls("r_GetTreffer"), calls + 1);
  // Loading first: block by block up to the match.
  EXPECT_EQ(suche->FindSameUnikey(foreign, 1, &found), S_OK);
  ASSERT_TRUE(found);
  EXPECT_EQ(Key(found), Key(foreign));
  EXPECT_NE(found.get(), foreign.get());
  EXPECT_EQ(SucheOf(suche)->FindTrefferIndex(found), 40);
  EXPECT_EQ(SucheOf(suche)->FindTrefferIndex(foreign), -1);
  EXPECT_EQ(Calls("r_GetTreffer"), calls + 3);
  EXPECT_EQ(suche->FindSameUnikey(nullptr, 0, &found), E_POINTER);
  LONG in = -1;
  EXPECT_EQ(suche->IsTrefferInSuche(foreign, &in), S_OK);
  EXPECT_EQ(in, 0) << "a hit of another list, showing the same message";
  EXPECT_EQ(suche->IsTrefferInSuche(nullptr, &in), E_POINTER);

  // A variant by name: none but the first has no name here, so the name finds nothing.
  CComPtr<IZavTreffer> first, byName;
  ASSERT_EQ(suche->get_m_TrefferMutation(0, CComBSTR(u""), &first), S_OK);
  CComPtr<IZavTreffer> slot0;
  ASSERT_EQ(suche->get_m_Treffer(0, 0, &slot0), S_OK);
  EXPECT_EQ(first.get(), slot0.get());
  ASSERT_EQ(suche->get_m_TrefferMutation(0, CComBSTR(u"Aktuell"), &byName), S_OK);
  EXPECT_EQ(byName.get(), slot0.get()) << "the lead record's variant name";
  const std::int64_t before = Calls("r_GetTreffer");
  CComPtr<IZavTreffer> none;
  EXPECT_EQ(suche->get_m_TrefferMutation(0, CComBSTR(u"Keine solche"), &none), E_FAIL);
  EXPECT_EQ(Calls("r_GetTreffer"), before) << "the block is loaded: asking again makes no call";
  EXPECT_EQ(SucheOf(suche)->GetMutationIndex(0, slot0), 0);
  EXPECT_EQ(SucheOf(suche)->GetMutationIndex(1, slot0), -1);
}

} // namespace
