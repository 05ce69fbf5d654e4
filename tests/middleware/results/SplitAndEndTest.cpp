// A list split by read state, and what a list gives back to the server when
// it goes: a session's own agency or cross search is destroyed and the
// session given a new one; a derived list, a list of another kind and a
// list of a signed-out connection send nothing.
#include "ResultListFixture.h"

namespace {

using namespace resulttest;

// Starts at -1, so a count of 0 can only come from the list having written it.
LONG Children(IZavSuche* suche) {
  LONG n = -1;
  EXPECT_EQ(suche->get_m_NrOfSplitBySuche(&n), S_OK);
  return n;
}

// Checks the HRESULT but not the pointer: a list can answer S_OK and still give no child, as the
// end of the split test shows. Callers that go on to use the result test it themselves.
CComPtr<IZavSuche> Child(IZavSuche* suche, LONG index) {
  CComPtr<IZavSuche> child;
  EXPECT_EQ(suche->get_m_SplitBySuche(index, &child), S_OK);
  return child;
}

class SplitTest : public CResultListTest {
 protected:
  // The sinks wait at most 30 seconds for an event. At the fixture's default of 60 seconds between
  // polls, the wait for the arriving message could run out before the next poll.
  SplitTest() : CResultListTest(0, 1) {} // the server asks for a poll every second
};

TEST_F(SplitTest, ReadingAMessageMovesItsHitOnceFromTheUnreadToTheReadChild) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = SearchAll(session);
  ASSERT_TRUE(suche);
  const LONG count = Hits(suche);
  // Begins as the value that is not expected, so the check below passes only if the getter writes
  // SSBTNone.
  SucheSplitByTyp split = SSBTGelesen;
  EXPECT_EQ(suche->get_m_SplitBy(&split), S_OK);
  EXPECT_EQ(split, SSBTNone);
  EXPECT_EQ(Children(suche), 0);

  ASSERT_EQ(suche->put_m_SplitBy(SSBTGelesen), S_OK);
  ASSERT_EQ(Children(suche), 2);
  // The order of the pair is fixed: index 0 holds the unread hits, index 1 the read ones.
  CComPtr<IZavSuche> unread = Child(suche, 0), read = Child(suche, 1);
  ASSERT_TRUE(unread && read);
  EXPECT_TRUE(Loaded(suche, count - 1)) << "the split loads every hit first";
  EXPECT_EQ(Hits(unread), count) << "nothing is read yet";
  EXPECT_EQ(Hits(read), 0);
  // The children hold the list's own hit objects, in its order.
  CComPtr<IZavTreffer> parentHit, childHit;
  // Index 2 matters further down: the unread child has lost nothing before this hit moves, so its
  // removal has to be announced as the range 2 to 2.
  ASSERT_EQ(suche->get_m_Treffer(2, 0, &parentHit), S_OK);
  ASSERT_EQ(unread->get_m_Treffer(2, 0, &childHit), S_OK);
  EXPECT_EQ(parentHit.get(), childHit.get());
  LONG in = -1;
  EXPECT_EQ(unread->IsTrefferInSuche(childHit, &in), S_OK);
  EXPECT_EQ(in, 0) << "the hit belongs to the list that made it";
  SuchType kind = SuchType::Cluster;
  EXPECT_EQ(unread->get_m_Suchtyp(&kind), S_OK);
  EXPECT_EQ(kind, SuchType::Search);

  // The sinks are advised after the split, so they record the move of one hit and not the filling
  // of the children.
  CComPtr<CComObject<CSucheSink>> readSink, unreadSink;
  ASSERT_EQ(zav::com::MakeObject(readSink), S_OK);
  ASSERT_EQ(zav::com::MakeObject(unreadSink), S_OK);
  AdviseBoth(read, readSink);
  AdviseBoth(unread, unreadSink);
  CComBSTR text;
  // Fetching the text is what marks the hit as read. The counts and events below are checked
  // without a wait, so the move between the children and its announcements have to be complete
  // when this call returns.
  ASSERT_EQ(parentHit->get_m_Text(&text), S_OK);

  ASSERT_GT(zav::com::BstrView(text).size(), 0u);
  EXPECT_EQ(Hits(read), 1);
  EXPECT_EQ(Hits(unread), count - 1);
  CComPtr<IZavTreffer> moved;
  ASSERT_EQ(read->get_m_Treffer(0, 0, &moved), S_OK);
  EXPECT_EQ(moved.get(), parentHit.get());
  USHORT id = 0;
  suche->get_m_RechercheId(&id);
  const std::vector<Heard> added = readSink->Take();
  ASSERT_EQ(added.size(), 2u);
  // The event id is not known beforehand, so it is taken from the event itself. The check has its
  // force in the next line, where the dispatch event must carry the same id as the dual one. Kind
  // and filter are compared too, at their defaults: NTTNachlader and no filter.
  EXPECT_EQ(added[0], (Heard{'I', u"NewTreffer", id, 1, added[0].eventId, {}}));
  EXPECT_EQ(added[1], (Heard{'D', u"NewTreffer", id, 1, added[0].eventId, {}}));
  // Take also empties the sinks, which is why the second read below can be checked against a sum
  // of 0.
  EXPECT_EQ(unreadSink->Take(), (std::vector<Heard>{{'I', u"RemoveTreffer", id, 0, 0, {{2, 2}}},
                                                    {'D', u"RemoveTreffer", id, 0, 0, {{2, 2}}}}));
  // Read a second time: it is in the read child already.
  text.Empty();
  ASSERT_EQ(parentHit->get_m_Text(&text), S_OK);
  EXPECT_EQ(Hits(read), 1);
  EXPECT_EQ(readSink->Count() + unreadSink->Count(), 0u);

  // A message that arrives joins the unread child, without an event of its own.
  CComPtr<CComObject<CSucheSink>> parentSink;
  ASSERT_EQ(zav::com::MakeObject(parentSink), S_OK);
  AdviseBoth(suche, parentSink);
  ASSERT_EQ(server.Server().Feed().AddNow(1), 1);
  // Two events stand for one message, since the sink is advised on both interfaces of the list.
  ASSERT_TRUE(parentSink->WaitFor(2)) << "the poller reported the message";
  // The move left count - 1 unread hits, and the new message brings the number back to count.
  EXPECT_EQ(Hits(unread), count);
  EXPECT_EQ(unreadSink->Count(), 0u);

  // Split again: a new pair; the old children are no longer kept current.
  ASSERT_EQ(suche->put_m_SplitBy(SSBTGelesen), S_OK);
  // The test still holds the old unread child, so its address cannot have been used again: a
  // different pointer means a different list.
  EXPECT_NE(Child(suche, 0).get(), unread.get());
  ASSERT_EQ(suche->put_m_SplitBy(SSBTNone), S_OK);
  EXPECT_EQ(Children(suche), 0);
  CComPtr<IZavSuche> none;
  EXPECT_EQ(suche->get_m_SplitBySuche(-1, &none), E_FAIL);
  // Unlike a negative index, one past the children is no error: the call succeeds and leaves the
  // pointer empty.
  EXPECT_EQ(suche->get_m_SplitBySuche(2, &none), S_OK);
  EXPECT_FALSE(none);
  // The children the test still holds go without a word to the server.
  const std::int64_t destroyed = Calls("r_DestroyRecherche");
  unreadSink.Release();
  readSink.Release();
  parentSink.Release();
  // The parent list is still alive here and uses the same server search, so a child that destroyed
  // it on its way out would take it from the parent.
  unread.Release();
  read.Release();
  EXPECT_EQ(Calls("r_DestroyRecherche"), destroyed);
}

class EndTest : public CResultListTest {
 protected:
  // The research sessions the server keeps open for the demo user.
  std::size_t ServerSearches() {
    const auto session = core().Sessions().FindByUser("demo", core().Now());
    if (!session) return 0;
    // This reads the server's own session object directly, so the count is taken under the
    // session's mutex.
    std::lock_guard lock(session->mutex);
    return session->searches.size();
  }
};

TEST_F(EndTest, ASessionsOwnSearchIsDestroyedAndTheSessionGetsANewOne) {
  struct Kind {
    const char* name;
    const char* create;
    // Runs a search and hands the session out through the argument. The session has to outlive its
    // list, because the test reads the new id from it afterwards.
    std::function<CComPtr<IZavSuche>(CComPtr<IZavRecherche>&)> search;
  };
  const Kind kinds[] = {
      {"agency", "r_CreateRechercheAgentur",
       [this](CComPtr<IZavRecherche>& held) {
         CComPtr<IZavRechercheAgentur> session = Create();
         held = session;
         return Search(session, Template(session, u"Bahn"));
       }},
      {"cross", "r_CreateRechercheCrossRe",
       [this](CComPtr<IZavRecherche>& held) {
         CComPtr<IZavRechercheCross> session = CreateCross();
         held = session;
         return SearchWith(session.get(),
                           TemplateOf<CSuchvorlageCross, IZavRechercheCross, IZavSuchvorlageCross>(session, u"Bahn").get());
       }},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    CComPtr<IZavRecherche> session;
    CComPtr<IZavSuche> suche = kind.search(session);
    ASSERT_TRUE(suche);
    USHORT before = 0;
    ASSERT_EQ(suche->get_m_RechercheId(&before), S_OK);
    // Creating the session and searching have already made their calls, so the baselines are taken
    // after them and the differences below belong to the release alone.
    const std::int64_t destroyed = Calls("r_DestroyRecherche"), created = Calls(kind.create);
    const std::size_t open = ServerSearches();
    // Destroying the old search and creating the new one both happen inside this release: the
    // counters are read straight after it, without a wait.
    suche.Release();
    EXPECT_EQ(Calls("r_DestroyRecherche"), destroyed + 1);
    EXPECT_EQ(Calls(kind.create), created + 1);
    USHORT after = 0;
    ASSERT_EQ(session->get_m_RechercheId(&after), S_OK);
    EXPECT_NE(after, before) << "the session holds its new server search";
    EXPECT_NE(after, 0);
    EXPECT_EQ(ServerSearches(), open) << "one given back, one made";
    // The session's next search runs in it, under the new id.
    CComPtr<IZavSuche> next;
    USHORT errorPos = 0;
    // The query gives an empty pointer for a session of the other kind, so the cross session falls
    // through to the second branch.
    if (auto agency = CComQIPtr<IZavRechercheAgentur>(session))
      ASSERT_EQ(agency->DoSuche(Template(agency, u"Bahn"), TitleOnly, Time, RTNormal, 0, &errorPos, &next), S_OK);
    else if (auto cross = CComQIPtr<IZavRechercheCross>(session))
      next = SearchWith(cross.get(), TemplateOf<CSuchvorlageCross, IZavRechercheCross, IZavSuchvorlageCross>(
                                         cross, u"Bahn").get());
    ASSERT_TRUE(next);
    USHORT nextId = 0;
    EXPECT_EQ(next->get_m_RechercheId(&nextId), S_OK);
    EXPECT_EQ(nextId, after);
  }
}

TEST_F(EndTest, DerivedListsOtherKindsAndSignedOutListsSendNothing) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = SearchAll(session);
  ASSERT_TRUE(suche);
  std::int64_t destroyed = Calls("r_DestroyRecherche");
  // A derived list shares the search of the list it came from.
  ASSERT_EQ(suche->put_m_SplitBy(SSBTGelesen), S_OK);
  CComPtr<IZavSuche> child = Child(suche, 0);
  // Undoing the split makes the parent drop its children, so that the release of `child` can
  // really end that list.
  ASSERT_EQ(suche->put_m_SplitBy(SSBTNone), S_OK);
  child.Release();
  EXPECT_EQ(Calls("r_DestroyRecherche"), destroyed);
  // When the destroy fails nothing is created for the session.
  core().Faults().Set({zav::server::FaultKind::Status, "r_DestroyRecherche", 1, "Nein"});
  const std::int64_t created = Calls("r_CreateRechercheAgentur");
  suche.Release();
  core().Faults().Clear();
  // A refused call is counted as well: the destroy shows up as one more call, while the number of
  // creates stays where it was.
  EXPECT_EQ(Calls("r_DestroyRecherche"), destroyed + 1);
  EXPECT_EQ(Calls("r_CreateRechercheAgentur"), created);

  // A signed-out connection's list goes without a call.
  CComPtr<IZavRechercheAgentur> second;
  suche = SearchAll(second);
  ASSERT_TRUE(suche);
  ErrorLevel level = None;
  connection().DisConnect(&level);
  // Read again after the sign-out, so calls made before or during it do not enter the comparison.
  destroyed = Calls("r_DestroyRecherche");
  suche.Release();
  second.Release();
  session.Release();
  EXPECT_EQ(Calls("r_DestroyRecherche"), destroyed);
}

class PropertiesTest : public CResultListTest {};

TEST_F(PropertiesTest, ANewListAndItsProductsAndTheMembersOfLaterAreas) {
  struct Product {
    CComPtr<IZavSuche> list;
    ProdType product;
  };
  // A lambda cannot be handed a bare type, so the list class travels as a type_identity tag and is
  // read back from it. The returned Product takes its own reference before `made` goes. Init is
  // not called, so these lists have no session and no connection.
  auto make = [](auto kind, ProdType product) {
    using Kind = typename decltype(kind)::type;
    CComPtr<CComObject<Kind>> made;
    EXPECT_EQ(zav::com::MakeObject(made), S_OK);
    return Product{CComPtr<IZavSuche>(made.get()), product};
  };
  // Two classes answer CrossRe, so the product alone does not tell which class a list has.
  const Product products[] = {make(std::type_identity<CSucheAgentur>{}, Agenturen),
                              make(std::type_identity<CSucheCross>{}, CrossRe),
                              make(std::type_identity<CSucheFieldGroups>{}, CrossRe),
                              make(std::type_identity<CSucheTermin>{}, Termine),
                              make(std::type_identity<CSucheAblage>{}, Ablage)};
  for (const Product& p : products) {
    IZavSuche* s = p.list;
    EXPECT_EQ(SucheOf(s)->Product(), p.product);
    LONG n = -1;
    EXPECT_EQ(s->get_m_NrOfTreffer(&n), S_OK);
    EXPECT_EQ(n, 0);
    VorschauType vorschau{};
    EXPECT_EQ(s->get_m_WantVorschau(&vorschau), S_OK);
    EXPECT_EQ(vorschau, TitleOnly);
    SuchType kind{};
    EXPECT_EQ(s->get_m_Suchtyp(&kind), S_OK);
    EXPECT_EQ(kind, SuchType::Search);
    SortCriteria sort{};
    EXPECT_EQ(s->get_m_SortCriteria(&sort), S_OK);
    EXPECT_EQ(sort, Time);
    ClusterStateType state{};
    EXPECT_EQ(s->get_m_ClusterState(&state), S_OK);
    EXPECT_EQ(state, NotClustered);
    EXPECT_EQ(s->get_m_TrefferPeriodeValid(&n), S_OK);
    EXPECT_EQ(n, 0);
    CComPtr<IZavSuchzeit> von;
    EXPECT_EQ(s->get_m_TrefferPeriodeVon(&von), E_ACCESSDENIED);
    EXPECT_EQ(s->get_m_RechId(&n), S_OK);
    EXPECT_EQ(n, 0);
    // Starts at 7 so that the 0 read below must have been written by the getter.
    USHORT id = 7;
    EXPECT_EQ(s->get_m_RechercheId(&id), S_OK);
    EXPECT_EQ(id, 0);
    CComPtr<IZavRecherche> session;
    EXPECT_EQ(s->get_m_Recherche(&session), S_OK);
    EXPECT_FALSE(session);
    EXPECT_EQ(s->get_m_NrOfSelectedTL(&n), S_OK);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(s->get_m_ParallelMode(nullptr), E_POINTER);
    // Members of later areas answer that they are not there, whatever they are given.
    EXPECT_EQ(s->get_m_NevoNote(0, nullptr), E_NOTIMPL);
    // Without a connection a list is not clustered and has no breakdowns.
    ErrorLevel level = None;
    EXPECT_EQ(s->StartClustering(Jahr, nullptr), E_POINTER);
    // The call itself succeeds although nothing is clustered; the refusal is reported through
    // `level` as StopOp. A caller that looks at the HRESULT alone would miss it.
    EXPECT_EQ(s->StartClustering(Jahr, &level), S_OK);
    EXPECT_EQ(level, StopOp);
    EXPECT_EQ(s->get_m_NrOfClusters(&n), S_OK);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(s->get_m_NrOfStatistikBranches(&n), S_OK);
    EXPECT_EQ(n, 0);
    ULONG slices = 9;
    // The failing call still sets its count: 9 goes in and 0 comes out.
    EXPECT_EQ(s->FetchTimeDistribution(Monat, &slices, &level), E_FAIL);
    EXPECT_EQ(slices, 0u);
    CComPtr<IZavTimeSlice> slice;
    EXPECT_EQ(s->get_m_TimeSlice(0, &slice), 1413);
    CComPtr<IZavSuche> child;
    // The end lies before the start, so the range is empty: the answer is S_OK without a child
    // list.
    EXPECT_EQ(s->SelectRange(0, -1, &child), S_OK);
    EXPECT_FALSE(child);
    EXPECT_EQ(s->DoClusterSelection(nullptr), E_POINTER);
    EXPECT_EQ(s->AddClusterSelection(0), E_HANDLE);
    EXPECT_EQ(s->AddSelectedTL(0, 0), E_INVALIDARG) << "a list without hits selects none";
    // Without a connection the product's search run does nothing.
    LONG result = 77;
    RpcErrorStatus status;
    // Returns without throwing and leaves `result` untouched, whereas the storage-folder list in
    // the next test throws.
    SucheOf(s)->DoRechercheProduct(1, result, status);
    EXPECT_EQ(result, 77);
  }
}

TEST_F(PropertiesTest, TheProductsRunTheirSearchForARechercheIdAndOthersSayTheyCannot) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = SearchAll(session);
  ASSERT_TRUE(suche);
  USHORT id = 0;
  suche->get_m_RechercheId(&id);
  // Counts over a snapshot of the poll list; the comparison adds 1 for a search event and 0 for
  // another type.
  auto searchPolls = [&] {
    std::size_t n = 0;
    for (const CPollEvent& e : connection().m_PollEventList.Snapshot()) n += e.m_Type == PollingEventRecherche;
    return n;
  };
  // Search events still listed from before are removed, so the single one found below comes from
  // the run started here.
  connection().m_PollEventList.RemoveEventsOfType(PollingEventRecherche);
  const std::int64_t runs = Calls("r_DoRechercheAgentur");
  LONG result = -1;
  RpcErrorStatus status;
  SucheOf(suche)->DoRechercheProduct(id, result, status);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(Calls("r_DoRechercheAgentur"), runs + 1);
  EXPECT_EQ(searchPolls(), 1u) << "the poller looks for the run's new hits";

  // A storage-folder list has no search of its own to run.
  CComPtr<CComObject<CSucheAblage>> folder;
  ASSERT_EQ(zav::com::MakeObject(folder), S_OK);
  // The folder list is bound to the signed-in session, so its refusal below comes from its kind
  // and not from a missing connection.
  folder->Init(dynamic_cast<CRechercheCore*>(session.get()), nullptr, 0, TitleOnly, Time);
  // Emptied first, so the message looked for below can only stem from the call that throws.
  signIn.sink->dual.clear();
  result = 55;
  EXPECT_THROW(folder->DoRechercheProduct(id, result, status), stop_exception);
  EXPECT_EQ(result, 55);
  EXPECT_TRUE(signIn.Saw(u"DoRechercheProduct not implemented in CSuche"));
}

} // namespace
