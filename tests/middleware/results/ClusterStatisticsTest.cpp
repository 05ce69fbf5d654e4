// Clusters, entities, source statistics and time slices of a result list
// against zavserver: the corpus's topics (the objects of its titles) come
// back as clusters whose lists hold exactly their messages, the places as
// entities, the sources by group and the days as slices, each matching a
// count over the hits.
#include "ResultListFixture.h"

#include "middleware/connection/ComValues.h"
#include "middleware/resources/StringTable.h"

#include <map>

namespace {

using namespace resulttest;

// Turns a BSTR out-parameter into the CString that the comparisons and map keys below work with.
// It frees nothing: the callers pass a CComBSTR, which keeps ownership of the text.
CString WireText(BSTR text) { return zavnet::View(text); }

// Fetches the row through get_m_Treffer and then reads its title. A failed fetch is noted as a
// non-fatal failure and still returns a text, so the vector built by Titles keeps one entry per
// row.
CString TitleOf(IZavSuche* suche, LONG index) {
  CComPtr<IZavTreffer> hit;
  EXPECT_EQ(suche->get_m_Treffer(index, 0, &hit), S_OK);
  CComBSTR title;
  if (hit) hit->get_m_Titel(&title);
  return WireText(title);
}

// The count is read once, before any row is fetched, and entry i of the vector belongs to row i.
// The tests use these titles as their own reference and count topics and places in them instead of
// trusting the figures the list reports.
std::vector<CString> Titles(IZavSuche* suche) {
  LONG n = 0;
  EXPECT_EQ(suche->get_m_NrOfTreffer(&n), S_OK);
  std::vector<CString> titles;
  for (LONG i = 0; i < n; ++i) titles.push_back(TitleOf(suche, i));
  return titles;
}

// Serves the message of a failed assertion, so the return codes are not checked. Two clusters give
// a text such as "[Streik][Tempolimit]".
std::string Labels(IZavSuche* suche) {
  LONG n = 0;
  suche->get_m_NrOfClusters(&n);
  std::string labels;
  for (LONG i = 0; i < n; ++i) {
    CComPtr<IZavSuche> cluster;
    suche->get_m_Cluster(i, &cluster);
    CComBSTR description;
    cluster->get_m_Description(&description);
    labels += "[" + WireText(description).ToUtf8() + "]";
  }
  return labels;
}

class ClusterStatisticsTest : public CResultListTest {
 protected:
  // With these fixture arguments the server asks for a poll every second. The time slice test
  // depends on it, because it waits for newly fed messages to reach the list.
  ClusterStatisticsTest() : CResultListTest(0, 1) {}

  // Clusters the list and waits for the clusters to be there.
  void Cluster(IZavSuche* suche) {
    CComPtr<CComObject<CSucheSink>> sink;
    ASSERT_EQ(zav::com::MakeObject(sink), S_OK);
    // The sink is attached before the start, so the announcement cannot arrive unheard.
    AdviseBoth(suche, sink);
    // Starts at a value other than the expected None, so a call that leaves the level unwritten
    // fails the check below.
    ErrorLevel level = StopOp;
    ASSERT_EQ(suche->StartClustering(Tag, &level), S_OK);
    ASSERT_EQ(level, None);
    ClusterStateType state = NotClustered;
    suche->get_m_ClusterState(&state);
    EXPECT_EQ(state, InProgress);
    // A second start while the first runs leaves it alone.
    ASSERT_EQ(suche->StartClustering(Tag, &level), S_OK);
    // Two events are awaited because the sink listens on both interfaces and each of them
    // announces the clustering.
    ASSERT_TRUE(sink->WaitFor(2));
    USHORT id = 0;
    suche->get_m_RechercheId(&id);
    // The whole list of events is compared, so an extra announcement already heard from the second
    // start would fail here, as would a swapped order of the two interfaces or a foreign search
    // id.
    EXPECT_EQ(sink->Take(), (std::vector<Heard>{{'I', u"ClusteringAvailable", id, 0, 0, {}},
                                                {'D', u"ClusteringAvailable", id, 0, 0, {}}}))
        << "once on each interface";
    suche->get_m_ClusterState(&state);
    EXPECT_EQ(state, ClusteringAvail);
  }

  // Walks the clusters in index order and returns the first whose description equals the label
  // exactly. Without a match it returns null and leaves *index untouched, which is why callers
  // preset their index to -1.
  CComPtr<IZavSuche> ClusterNamed(IZavSuche* suche, const CString& label, LONG* index = nullptr) {
    LONG n = 0;
    suche->get_m_NrOfClusters(&n);
    for (LONG i = 0; i < n; ++i) {
      CComPtr<IZavSuche> cluster;
      suche->get_m_Cluster(i, &cluster);
      CComBSTR description;
      cluster->get_m_Description(&description);
      if (WireText(description) == label) {
        if (index) *index = i;
        return cluster;
      }
    }
    return nullptr;
  }
};

TEST_F(ClusterStatisticsTest, ClustersOfAnAgencySearchAreItsTopicsAndHoldExactlyTheirHits) {
  CComPtr<IZavRechercheAgentur> session = Create();
  // The three topics are joined by ODER, so one list mixes the hits of all of them and the
  // clustering has something to separate.
  CComPtr<IZavSuche> suche = Search(session, Template(session, u"Steuerreform ODER Tempolimit ODER Streik"));
  ASSERT_TRUE(suche);
  // Taken before clustering, as the independent reference for the cluster counts, the members and
  // the later selections.
  const std::vector<CString> titles = Titles(suche);
  ASSERT_GT(titles.size(), 20u);
  Cluster(suche);
  for (const char16_t* topic : {u"Steuerreform", u"Tempolimit", u"Streik"}) {
    SCOPED_TRACE(CString(topic).ToUtf8());
    LONG index = -1;
    CComPtr<IZavSuche> cluster = ClusterNamed(suche, topic, &index);
    ASSERT_TRUE(cluster) << "a cluster of the topic among " << Labels(suche);
    // A title counts for a topic when it contains the word with exactly these letters. A title
    // naming two topics would count for both.
    const auto expected = std::count_if(titles.begin(), titles.end(),
                                        [&](const CString& t) { return t.str().find(topic) != std::u16string::npos; });
    LONG count = 0;
    ASSERT_EQ(cluster->get_m_NrOfTreffer(&count), S_OK);
    EXPECT_EQ(count, expected);
    SuchType kind = SuchType::Search;
    cluster->get_m_Suchtyp(&kind);
    EXPECT_EQ(kind, SuchType::Cluster);
    CComPtr<IZavSuche> parent;
    cluster->get_m_ParentCluster(&parent);
    // Compares object identity: the parent handed out must be the very list that was clustered,
    // not another list with equal contents.
    EXPECT_EQ(parent.get(), suche.get());
    // Its own search on the server: exactly the hits of the topic.
    const std::vector<CString> members = Titles(cluster);
    // The size is checked against the same figure as the count read before any member was fetched.
    // Together with the loop below it rules out both missing and foreign hits.
    EXPECT_EQ(static_cast<long>(members.size()), expected);
    for (const CString& member : members) EXPECT_NE(member.str().find(topic), std::u16string::npos) << member.ToUtf8();
    ULONG slices = 0;
    cluster->get_m_NrOfTimeSlices(&slices);
    EXPECT_GT(slices, 0u) << "the cluster's days";
    // A range of its days is a list with the cluster's settings, tied to its
    // days and to no cluster of its own.
    USHORT cohesion = 0, rangeCohesion = 0;
    ASSERT_EQ(cluster->get_m_Cohesion(&cohesion), S_OK);
    EXPECT_GT(cohesion, 0);
    CComPtr<IZavSuche> range;
    // The pair -1, -1 selects the whole time distribution, not a range of slices.
    ASSERT_EQ(cluster->SelectRange(-1, -1, &range), S_OK);
    ASSERT_TRUE(range);
    range->get_m_Cohesion(&rangeCohesion);
    EXPECT_EQ(rangeCohesion, cohesion);
    CComPtr<IZavSuche> rangeCluster, rangeDays;
    range->get_m_ParentCluster(&rangeCluster);
    range->get_m_ParentTimeDistribution(&rangeDays);
    EXPECT_EQ(rangeCluster.get(), nullptr);
    EXPECT_EQ(rangeDays.get(), cluster.get());
  }
  // Two clusters chosen: one selection list over both, described in the order chosen.
  LONG a = -1, b = -1;
  ClusterNamed(suche, u"Tempolimit", &a);
  ClusterNamed(suche, u"Streik", &b);
  LONG clusters = 0;
  suche->get_m_NrOfClusters(&clusters);
  // The number of clusters is one past the last valid index: with three clusters the valid indexes
  // are 0 to 2, and 3 is refused. The refused call must add nothing to the selection built next.
  EXPECT_EQ(suche->AddClusterSelection(clusters), E_HANDLE);
  // Streik is added before Tempolimit, and Tempolimit twice. The description expected below,
  // "Streik, Tempolimit", shows that the order of the calls counts, not the index, and that a
  // repeated choice succeeds but is named once.
  ASSERT_EQ(suche->AddClusterSelection(b), S_OK);
  ASSERT_EQ(suche->AddClusterSelection(a), S_OK);
  ASSERT_EQ(suche->AddClusterSelection(a), S_OK);
  CComPtr<IZavSuche> selection;
  ASSERT_EQ(suche->DoClusterSelection(&selection), S_OK);
  ASSERT_TRUE(selection);
  CComBSTR description;
  selection->get_m_Description(&description);
  EXPECT_EQ(WireText(description), CString(u"Streik, Tempolimit"));
  const std::vector<CString> chosen = Titles(selection);
  // A title that names both topics is counted once here, so the selection has to be a union
  // without duplicates and not the sum of the two cluster counts.
  const auto both = std::count_if(titles.begin(), titles.end(), [](const CString& t) {
    return t.str().find(u"Streik") != std::u16string::npos || t.str().find(u"Tempolimit") != std::u16string::npos;
  });
  EXPECT_EQ(static_cast<long>(chosen.size()), both);
  CComPtr<IZavSuche> again;
  ASSERT_EQ(suche->DoClusterSelection(&again), S_OK);
  EXPECT_EQ(again.get(), selection.get()) << "one selection object, re-aimed";
  // Aimed at another cluster, its rows hold none of the earlier choice's hits,
  // also where a row is read as it stands (as the list's view reads it).
  LONG c = -1;
  ClusterNamed(suche, u"Steuerreform", &c);
  // Selections accumulate over calls. Without this clear, Streik and Tempolimit would still be
  // chosen and the last loop would meet their hits.
  ASSERT_EQ(suche->ClearClusterSelection(), S_OK);
  ASSERT_EQ(suche->AddClusterSelection(c), S_OK);
  CComPtr<IZavSuche> other;
  ASSERT_EQ(suche->DoClusterSelection(&other), S_OK);
  ASSERT_EQ(other.get(), selection.get());
  CComPtr<IZavTreffer> standing;
  // This must come before Titles(other), which loads the rows. Row 0 was loaded through the same
  // object for the earlier choice, so a row surviving the new aim would show here.
  other->get_m_LoadedTreffer(0, &standing); // S_FALSE for a row not loaded
  EXPECT_EQ(standing.get(), nullptr) << "a row of the earlier selection";
  for (const CString& title : Titles(other)) EXPECT_NE(title.str().find(u"Steuerreform"), std::u16string::npos) << title.ToUtf8();
}

TEST_F(ClusterStatisticsTest, EntitiesAreThePlacesOfTheHitsWithTheirCounts) {
  CComPtr<IZavRechercheAgentur> session = Create();
  CComPtr<IZavSuche> suche = Search(session, Template(session, u"Berlin ODER Hamburg"));
  ASSERT_TRUE(suche);
  const std::vector<CString> titles = Titles(suche);
  Cluster(suche);
  LONG types = 0;
  ASSERT_EQ(suche->get_m_NrOfEntityTypes(&types), S_OK);
  EXPECT_EQ(types, 2) << "places and persons";
  CComBSTR type;
  for (LONG i = 0; i < types; ++i) {
    CComBSTR named;
    ASSERT_EQ(suche->get_m_EntityType(i, &named), S_OK);
    // Keeps the type as the server spells it for the calls below. The types are searched by name,
    // so the test does not depend on their order.
    if (WireText(named) == CString(u"O")) type = named;
  }
  ASSERT_EQ(WireText(type), CString(u"O"));
  LONG entities = 0;
  suche->get_m_NrOfEntities(type, &entities);
  std::map<CString, LONG> counted;
  // The place is the part of the title before its first colon, so "Hamburg: ..." counts for
  // "Hamburg". A title without a colon would be entered under its full text, and the number of
  // entities would then no longer match.
  for (const CString& title : titles) ++counted[CString(title.str().substr(0, title.str().find(u':')))];
  EXPECT_EQ(entities, static_cast<LONG>(counted.size()));
  for (LONG i = 0; i < entities; ++i) {
    CComBSTR name;
    LONG cardinality = 0;
    suche->get_m_EntityName(type, i, &name);
    suche->get_m_EntityCardinality(type, i, &cardinality);
    // Looking up a name that no title starts with yields 0, so an invented place reported with
    // hits fails here.
    EXPECT_EQ(cardinality, counted[WireText(name)]) << WireText(name).ToUtf8();
  }
  // Types are told apart by their exact letters; an unknown one has no entries.
  LONG none = -1;
  EXPECT_EQ(suche->get_m_NrOfEntities(CComBSTR(u"ort"), &none), S_OK);
  EXPECT_EQ(none, 0);
  // Asking for the count of an unknown type succeeds with 0, but choosing from it is an error. The
  // refused choice must leave nothing behind, because the selection made next has to hold
  // Hamburg's hits and no others.
  EXPECT_EQ(suche->AddEntitySelection(CComBSTR(u"ort"), CComBSTR(u"Berlin")), E_FAIL);
  ASSERT_EQ(suche->AddEntitySelection(type, CComBSTR(u"Hamburg")), S_OK);
  CComPtr<IZavSuche> selection;
  ASSERT_EQ(suche->DoEntitySelection(&selection), S_OK);
  ASSERT_TRUE(selection);
  const std::vector<CString> hamburg = Titles(selection);
  EXPECT_EQ(static_cast<LONG>(hamburg.size()), counted[u"Hamburg"]);
  // Searching backwards from position 0 can match at the start alone, which makes this a test for
  // the prefix including its colon.
  for (const CString& title : hamburg) EXPECT_EQ(title.str().rfind(u"Hamburg:", 0), 0u) << title.ToUtf8();
}

TEST_F(ClusterStatisticsTest, SourceStatisticsGroupTheHitsBySourceGroupAndSource) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = SearchAll(session);
  ASSERT_TRUE(suche);
  LONG total = 0;
  suche->get_m_NrOfTreffer(&total);
  LONG groups = 0;
  ASSERT_EQ(suche->get_m_NrOfStatistikBranches(&groups), S_OK);
  ASSERT_EQ(groups, 2) << "the German and the English agencies";
  LONG sum = 0;
  for (LONG g = 0; g < groups; ++g) {
    // The statistic is walked on two levels: the counts of a group's sources are added in
    // inSources and compared with the group, and the groups are added in sum and compared with the
    // list. A hit missing from or doubled in a branch breaks one of the two sums.
    CComPtr<IZavSuche> group;
    ASSERT_EQ(suche->get_m_StatistikBranch(g, &group), S_OK);
    CComPtr<IZavSuche> parent;
    group->get_m_ParentStatistik(&parent);
    EXPECT_EQ(parent.get(), suche.get());
    SuchType kind = SuchType::Search;
    group->get_m_Suchtyp(&kind);
    EXPECT_EQ(kind, SuchType::Statistik);
    LONG count = 0, sources = 0, inSources = 0;
    group->get_m_NrOfTreffer(&count);
    sum += count;
    CComBSTR meta, description;
    group->get_m_MetaDescription(&meta);
    group->get_m_Description(&description);
    // The caption is built from a string resource with the count first and the name second. A
    // count of exactly 1 takes resource 263, any other count 262.
    EXPECT_EQ(WireText(description), CString::Formatted(zavnet::LoadResString(count == 1 ? 263 : 262).c_str(),
                                                    static_cast<long>(count), WireText(meta).c_str()));
    ASSERT_EQ(group->get_m_NrOfStatistikBranches(&sources), S_OK);
    ASSERT_GT(sources, 0);
    for (LONG s = 0; s < sources; ++s) {
      CComPtr<IZavSuche> source;
      ASSERT_EQ(group->get_m_StatistikBranch(s, &source), S_OK);
      LONG n = 0;
      source->get_m_NrOfTreffer(&n);
      inSources += n;
      // The branch's own search finds as many hits as the statistic counted.
      CComPtr<IZavTreffer> first;
      // The count n was read before this fetch. Asking for a row makes the branch run its own
      // search, so the count read afterwards comes from that search and can be compared with n.
      ASSERT_EQ(source->get_m_Treffer(0, 0, &first), S_OK);
      LONG own = 0;
      source->get_m_NrOfTreffer(&own);
      EXPECT_EQ(own, n);
    }
    EXPECT_EQ(inSources, count);
  }
  EXPECT_EQ(sum, total);
  CComPtr<IZavSuche> beyond;
  EXPECT_EQ(suche->get_m_StatistikBranch(groups, &beyond), E_FAIL);
}

TEST_F(ClusterStatisticsTest, TimeSlicesCountTheHitsPerDayAndARangeOfThemIsASearch) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = SearchAll(session);
  ASSERT_TRUE(suche);
  CComPtr<IZavTimeSlice> none;
  // Slices exist only after FetchTimeDistribution, so index 0 is refused at first with the same
  // code that an index past the end gets below.
  EXPECT_EQ(suche->get_m_TimeSlice(0, &none), 1413) << "nothing fetched yet";
  ULONG slices = 0;
  ErrorLevel level = StopOp;
  ASSERT_EQ(suche->FetchTimeDistribution(Tag, &slices, &level), S_OK);
  EXPECT_EQ(level, None);
  ASSERT_GE(slices, 28u);
  LONG total = 0;
  suche->get_m_NrOfTreffer(&total);
  ULONG sum = 0;
  std::vector<ULONG> counts;
  for (ULONG i = 0; i < slices; ++i) {
    CComPtr<IZavTimeSlice> slice;
    ASSERT_EQ(suche->get_m_TimeSlice(i, &slice), S_OK);
    ULONG n = 0;
    slice->get_m_NrOfTreffer(&n);
    counts.push_back(n);
    sum += n;
  }
  // The slices together hold each hit once: a hit outside them or in two of them would change the
  // sum.
  EXPECT_EQ(static_cast<LONG>(sum), total);
  CComPtr<IZavSuche> beyond;
  EXPECT_EQ(suche->SelectRange(static_cast<LONG>(slices), static_cast<LONG>(slices), &beyond), 1413);
  // A valid start does not save the range: both ends are checked, and here the end is one past the
  // last slice.
  EXPECT_EQ(suche->SelectRange(0, static_cast<LONG>(slices), &beyond), 1413);
  CComPtr<IZavSuche> day;
  // Both ends belong to the range, so 3, 3 is a single slice and its search must find exactly
  // counts[3] hits.
  ASSERT_EQ(suche->SelectRange(3, 3, &day), S_OK);
  ASSERT_TRUE(day);
  LONG n = 0;
  day->get_m_NrOfTreffer(&n);
  EXPECT_EQ(static_cast<ULONG>(n), counts[3]);
  CComPtr<IZavSuche> parent;
  day->get_m_ParentTimeDistribution(&parent);
  EXPECT_EQ(parent.get(), suche.get());
  CComPtr<IZavSuche> all;
  ASSERT_EQ(suche->SelectRange(-1, -1, &all), S_OK);
  ASSERT_TRUE(all);
  all->get_m_NrOfTreffer(&n);
  EXPECT_EQ(n, total);

  // New hits make the slices stale: the next fetch counts them.
  CComPtr<CComObject<CSucheSink>> sink;
  ASSERT_EQ(zav::com::MakeObject(sink), S_OK);
  // Attached before the messages are fed, so the wait below cannot miss the arrival. One
  // announcement per interface makes two events.
  AdviseBoth(suche, sink);
  ASSERT_EQ(server.Server().Feed().AddNow(2), 2);
  ASSERT_TRUE(sink->WaitFor(2));
  ULONG after = 0;
  ASSERT_EQ(suche->FetchTimeDistribution(Tag, &after, &level), S_OK);
  sum = 0;
  for (ULONG i = 0; i < after; ++i) {
    CComPtr<IZavTimeSlice> slice;
    ASSERT_EQ(suche->get_m_TimeSlice(i, &slice), S_OK);
    ULONG c = 0;
    slice->get_m_NrOfTreffer(&c);
    sum += c;
  }
  // total was read before the two messages came in, so the fresh slices must add up to two more.
  // Slices kept from the first fetch would still give the old total.
  EXPECT_EQ(static_cast<LONG>(sum), total + 2);
}

TEST_F(ClusterStatisticsTest, SelectedHitsAreThePlainIndexesAdded) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = SearchAll(session);
  ASSERT_TRUE(suche);
  LONG total = 0, selected = 0;
  suche->get_m_NrOfTreffer(&total);
  // The end of the range is inclusive, so total itself is already one past the last hit. Both this
  // call and the reversed range below must add nothing, which the count of 6 confirms.
  EXPECT_EQ(suche->AddSelectedTL(0, total), E_INVALIDARG);
  EXPECT_EQ(suche->AddSelectedTL(5, 2), E_INVALIDARG);
  ASSERT_EQ(suche->AddSelectedTL(3, 3), S_OK);
  ASSERT_EQ(suche->AddSelectedTL(3, 3), S_OK);
  ASSERT_EQ(suche->AddSelectedTL(2, 5), S_OK);
  suche->get_m_NrOfSelectedTL(&selected);
  // Repeated indexes are not merged: 3 to 3 adds one, the second 3 to 3 adds another, and 2 to 5
  // adds four, which makes 6 although only four different hits are involved.
  EXPECT_EQ(selected, 6);
  CComPtr<IZavTreffer> hit;
  ASSERT_EQ(suche->get_m_Treffer(7, 0, &hit), S_OK);
  ASSERT_EQ(suche->AddTrefferSelectedTL(hit), S_OK);
  EXPECT_EQ(suche->AddTrefferSelectedTL(nullptr), E_INVALIDARG);
  suche->get_m_NrOfSelectedTL(&selected);
  // The hit at row 7 adds one to the 6. The refused null leaves the count as it was.
  EXPECT_EQ(selected, 7);
  ASSERT_EQ(suche->ClearSelectedTL(), S_OK);
  suche->get_m_NrOfSelectedTL(&selected);
  EXPECT_EQ(selected, 0);
}

} // namespace

namespace {

using namespace resulttest;

class ClusterEdgeTest : public CResultListTest {
 protected:
  ClusterEdgeTest() : CResultListTest(0, 1) {}

  // Clusters the list and waits for the announcement on both interfaces.
  void StartAndWait(IZavSuche* suche, TimeInterval interval = Jahr) {
    CComPtr<CComObject<CSucheSink>> sink;
    ASSERT_EQ(zav::com::MakeObject(sink), S_OK);
    AdviseBoth(suche, sink);
    ErrorLevel level = StopOp;
    ASSERT_EQ(suche->StartClustering(interval, &level), S_OK);
    ASSERT_EQ(level, None);
    // Waits for two events without looking at their content or at the final state. Tests of a
    // failing clustering can therefore use it too, and each reads the state itself.
    ASSERT_TRUE(sink->WaitFor(2));
  }

  ClusterStateType StateOf(IZavSuche* suche) {
    ClusterStateType state = NotClustered;
    suche->get_m_ClusterState(&state);
    return state;
  }
};

TEST_F(ClusterEdgeTest, AFailedFetchAnnouncesTheClusteringAndLeavesTheListInError) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = SearchAll(session);
  ASSERT_TRUE(suche);
  // Set before the start and aimed at the fetch of the clusters, not at the start call.
  // StartAndWait therefore still sees level None, and the failure shows only in the state
  // afterwards.
  server.Core().Faults().Set(zav::server::CFaultSwitches::Parse("status:r_GetThemenCluster:3:Nicht jetzt").value());
  StartAndWait(suche);
  EXPECT_EQ(StateOf(suche), ClusteringError);
  LONG clusters = -1;
  suche->get_m_NrOfClusters(&clusters);
  EXPECT_EQ(clusters, 0);
  EXPECT_EQ(suche->AddClusterSelection(0), E_HANDLE);
}

TEST_F(ClusterEdgeTest, AFailedStartReleasesTheFormerClusters) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = SearchAll(session);
  ASSERT_TRUE(suche);
  StartAndWait(suche);
  ErrorLevel level = None;
  LONG clusters = 0;
  suche->get_m_NrOfClusters(&clusters);
  ASSERT_GT(clusters, 0);
  // Set after a successful clustering, so that there are former clusters to release.
  server.Core().Faults().Set(zav::server::CFaultSwitches::Parse("status:r_StartThemenClustering:3:Nein").value());
  ASSERT_EQ(suche->StartClustering(Jahr, &level), S_OK);
  // The refusal by the server is reported through the level while the call itself returns S_OK. A
  // caller that checks the HRESULT alone would miss it.
  EXPECT_EQ(level, StopOp);
  EXPECT_EQ(StateOf(suche), NotClustered);
  suche->get_m_NrOfClusters(&clusters);
  EXPECT_EQ(clusters, 0);
  EXPECT_EQ(suche->StartClustering(Jahr, nullptr), E_POINTER);
}

TEST_F(ClusterEdgeTest, AClusterWhoseSearchFailsStaysPendingAndAsksAgainAtItsNextUse) {
  CComPtr<IZavRechercheAgentur> session = Create();
  CComPtr<IZavSuche> suche = Search(session, Template(session, u"Tempolimit ODER Streik"));
  ASSERT_TRUE(suche);
  StartAndWait(suche);
  CComPtr<IZavSuche> cluster;
  ASSERT_EQ(suche->get_m_Cluster(0, &cluster), S_OK);
  ASSERT_TRUE(cluster);
  USHORT parentId = 0, id = 0;
  suche->get_m_RechercheId(&parentId);
  // Set before the cluster's first use. A cluster creates its search on the server when a row is
  // first asked for, so getting the cluster above did not need this call.
  server.Core().Faults().Set(zav::server::CFaultSwitches::Parse("status:r_CreateRechercheThemenCluster:3:Nein").value());
  CComPtr<IZavTreffer> hit;
  // The return value is left unchecked. Whether the cluster got a search of its own is read from
  // its id, which stays the parent's as long as none was created.
  cluster->get_m_Treffer(0, 0, &hit);
  cluster->get_m_RechercheId(&id);
  EXPECT_EQ(id, parentId) << "still its parent's session";
  server.Core().Faults().Clear();
  // Emptied so that the hit tested below can only come from the second attempt.
  hit.Release();
  ASSERT_EQ(cluster->get_m_Treffer(0, 0, &hit), S_OK);
  EXPECT_TRUE(hit);
  cluster->get_m_RechercheId(&id);
  EXPECT_NE(id, parentId) << "a search of its own now";
  // The bounds of the cluster and entity properties.
  CComPtr<IZavSuche> none;
  LONG clusters = 0;
  suche->get_m_NrOfClusters(&clusters);
  // The bounds are not symmetrical: the index just past the end gives S_OK and no object, while a
  // negative index is an error.
  EXPECT_EQ(suche->get_m_Cluster(clusters, &none), S_OK);
  EXPECT_FALSE(none);
  EXPECT_EQ(suche->get_m_Cluster(-1, &none), E_FAIL);
  CComBSTR name;
  LONG names = 0;
  cluster->get_m_NrOfParentClusterNames(&names);
  // A cluster directly below the list has one parent name, so 0 is the valid index and 1, passed
  // next, is refused.
  EXPECT_EQ(names, 1);
  EXPECT_EQ(cluster->get_m_ParentClusterName(names, &name), E_INVALIDARG);
  LONG cardinality = 0;
  EXPECT_EQ(suche->get_m_EntityCardinality(CComBSTR(u"Firma"), 0, &cardinality), S_OK);
  // An entity that does not exist is answered with S_OK and -1, so callers have to check the
  // value, not just the return code.
  EXPECT_EQ(cardinality, -1);
}

TEST_F(ClusterEdgeTest, AResultWithoutHitsHasNoClustersNoStatisticAndOneEmptySlice) {
  CComPtr<IZavRechercheAgentur> session = Create();
  CComPtr<IZavSuche> suche = Search(session, Template(session, u"Gibtesnichtwort"));
  ASSERT_TRUE(suche);
  StartAndWait(suche, Monat);
  // Finding nothing to cluster is a success, and the clusters count as available with a number of
  // 0. ClusteringError is kept apart from this case.
  EXPECT_EQ(StateOf(suche), ClusteringAvail);
  ErrorLevel level = StopOp;
  LONG n = -1;
  suche->get_m_NrOfClusters(&n);
  EXPECT_EQ(n, 0);
  suche->get_m_NrOfEntityTypes(&n);
  EXPECT_EQ(n, 0);
  CComPtr<IZavSuche> selection;
  // With nothing chosen the call succeeds without handing out a list, so callers must check the
  // pointer as well.
  EXPECT_EQ(suche->DoClusterSelection(&selection), S_OK);
  EXPECT_FALSE(selection);
  ASSERT_EQ(suche->get_m_NrOfStatistikBranches(&n), S_OK);
  EXPECT_EQ(n, 0);
  ULONG slices = 0;
  ASSERT_EQ(suche->FetchTimeDistribution(Monat, &slices, &level), S_OK);
  EXPECT_EQ(slices, 1u);
  CComPtr<IZavTimeSlice> slice;
  ASSERT_EQ(suche->get_m_TimeSlice(0, &slice), S_OK);
  // Starts at a value that cannot pass, so the 0 must really have been written by the slice.
  ULONG count = 99;
  slice->get_m_NrOfTreffer(&count);
  EXPECT_EQ(count, 0u);
}

} // namespace

namespace {

using namespace resulttest;

class StatistikArrivalTest : public CResultListTest {
 protected:
  StatistikArrivalTest() : CResultListTest(0, 1) {}
};

LONG CountOf(IZavSuche* suche) {
  LONG n = 0;
  suche->get_m_NrOfTreffer(&n);
  return n;
}

// Every branch under the list, at every level, names its own count in its
// caption, and the counts of a level add up to the count of their parent.
void ExpectCaptionsAddUp(IZavSuche* suche, const std::string& path = "") {
  LONG branches = 0;
  ASSERT_EQ(suche->get_m_NrOfStatistikBranches(&branches), S_OK);
  // A branch without branches ends the recursion here. It has to return before the sum is
  // compared, because an empty sum of 0 would not match the hits of a source.
  if (branches == 0) return;
  LONG sum = 0;
  for (LONG b = 0; b < branches; ++b) {
    CComPtr<IZavSuche> branch;
    ASSERT_EQ(suche->get_m_StatistikBranch(b, &branch), S_OK);
    const LONG count = CountOf(branch);
    sum += count;
    CComBSTR meta, description;
    branch->get_m_MetaDescription(&meta);
    branch->get_m_Description(&description);
    // The names from the root down form the path, as in "/group/source", so a failure tells which
    // branch is wrong.
    const std::string at = path + "/" + WireText(meta).ToUtf8();
    EXPECT_EQ(WireText(description), CString::Formatted(zavnet::LoadResString(count == 1 ? 263 : 262).c_str(),
                                                         static_cast<long>(count), WireText(meta).c_str()))
        << at;
    ExpectCaptionsAddUp(branch, at);
  }
  EXPECT_EQ(sum, CountOf(suche)) << path;
}

TEST_F(StatistikArrivalTest, NewHitsJoinTheBranchesOfTheirSources) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = SearchAll(session);
  ASSERT_TRUE(suche);
  LONG groups = 0;
  // Asks for the branches before the new messages arrive, so the statistic already exists and has
  // to be brought up to date instead of being counted for the first time.
  ASSERT_EQ(suche->get_m_NrOfStatistikBranches(&groups), S_OK);
  ASSERT_GT(groups, 0);
  CComPtr<CComObject<CSucheSink>> sink;
  ASSERT_EQ(zav::com::MakeObject(sink), S_OK);
  AdviseBoth(suche, sink);
  ASSERT_EQ(server.Server().Feed().AddNow(4), 4);
  ASSERT_TRUE(sink->WaitFor(2));
  LONG sum = 0;
  for (LONG g = 0; g < groups; ++g) {
    CComPtr<IZavSuche> group;
    suche->get_m_StatistikBranch(g, &group);
    sum += CountOf(group);
  }
  // Both sides are read after the arrival, so they agree only if the branches grew along with the
  // list.
  EXPECT_EQ(sum, CountOf(suche)) << "each new hit counted in the group of its source";
  // The captions the statistics pane shows follow the counts, down to the sources.
  ExpectCaptionsAddUp(suche);
  LONG again = 0;
  ASSERT_EQ(suche->get_m_NrOfStatistikBranches(&again), S_OK);
  EXPECT_EQ(again, groups);
}

TEST_F(StatistikArrivalTest, ANewHitThatCannotBeLoadedIsToldToTheUserAndStopsNothing) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = SearchAll(session);
  ASSERT_TRUE(suche);
  LONG groups = 0;
  ASSERT_EQ(suche->get_m_NrOfStatistikBranches(&groups), S_OK);
  ASSERT_GT(groups, 0);
  // Set after the list and its statistic are loaded, so the failure hits the fetch of the new
  // message and not the preparation.
  server.Core().Faults().Set(zav::server::CFaultSwitches::Parse("status:r_GetTreffer:3:Nein").value());
  ASSERT_EQ(server.Server().Feed().AddNow(1), 1);
  const std::u16string told = u"ErrorCallback " + zavnet::LoadResString(324).str() + u" ";
  // Reads the sink afresh on each call, since the wait below repeats it until a line with the
  // expected start turns up.
  auto reports = [&] {
    std::vector<std::u16string> lines;
    for (const auto& line : signIn.sink->dual)
      if (line.rfind(told, 0) == 0) lines.push_back(line);
    return lines;
  };
  ASSERT_TRUE(signintest::WaitFor([&] { return !reports().empty(); }));
  // The single character after the known start of the line is the level of the report.
  EXPECT_EQ(reports().front().substr(told.size(), 1), u"1") << "shown to the user, not a stop";
}

TEST_F(StatistikArrivalTest, ALaterPeriodSetsTheSameTwoObjectsAnew) {
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche = SearchAll(session);
  ASSERT_TRUE(suche);
  // The period is set on the implementation object, and its effect is read back through the
  // interface.
  CSucheCore* list = SucheOf(suche);
  ASSERT_TRUE(list);
  zav::wire::_CSuchzeit period{};
  period.From = {'A', const_cast<char16_t*>(u"20240101"), const_cast<char16_t*>(u"0815")};
  period.To = {'A', const_cast<char16_t*>(u"20240131"), const_cast<char16_t*>(u"2359")};
  list->SetTrefferPeriode(&period);
  CComPtr<IZavSuchzeit> bis;
  // Fetched while the first period is in force and never fetched again. Reading February and 12
  // from it later proves that the object was changed in place, not replaced.
  ASSERT_EQ(suche->get_m_TrefferPeriodeBis(&bis), S_OK);
  period.To = {'A', const_cast<char16_t*>(u"20240229"), const_cast<char16_t*>(u"1200")};
  list->SetTrefferPeriode(&period);
  LONG month = 0, hour = 0;
  bis->get_m_Monat(&month);
  bis->get_m_Stunde(&hour);
  EXPECT_EQ(month, 2) << "the reference taken before shows the new period";
  EXPECT_EQ(hour, 12);
  // A null period removes it, and from then on the getter refuses instead of handing out the old
  // object.
  list->SetTrefferPeriode(nullptr);
  CComPtr<IZavSuchzeit> none;
  EXPECT_EQ(suche->get_m_TrefferPeriodeBis(&none), E_ACCESSDENIED);
}

} // namespace

namespace {

using namespace resulttest;

class TimeIntervalRuleTest : public CResultListTest {
 protected:
  // The keyword the list asked the server for, from the call's trace line.
  std::string AskedKeyword() {
    const std::string log = Log();
    // Searches from the end of the log, so the second round of the test reads its own call and not
    // that of the first.
    const std::size_t call = log.rfind("r_GetTimeSlices(");
    if (call == std::string::npos) return {};
    const std::size_t open = log.find('"', call);
    // Cuts out the text between the first two quotes after the call: with quotes at 20 and 25 the
    // length is 25 - 20 - 1 = 4, enough for JAHR.
    return log.substr(open + 1, log.find('"', open + 1) - open - 1);
  }
  CComPtr<IZavSuche> SearchFrom(IZavRechercheAgentur* session, bool today) {
    CComPtr<IZavSuchvorlageAgentur> vorlage = Template(session, u"");
    CComPtr<CComObject<CSuchzeit>> start;
    EXPECT_EQ(zav::com::MakeObject(start), S_OK);
    // Both variants end up as BEGIN and differ only in the date stored underneath: either today's,
    // taken from a second object set to HEUTE, or the one a new object starts with.
    if (today) {
      CComPtr<CComObject<CSuchzeit>> now;
      EXPECT_EQ(zav::com::MakeObject(now), S_OK);
      now->InitRelativ(CComBSTR(u"HEUTE"));
      LONG y = 0, m = 0, d = 0;
      now->get_m_Jahr(&y);
      now->get_m_Monat(&m);
      now->get_m_Tag(&d);
      start->Init(y, m, d, 0, 0);
    }
    // Comes after Init, so the time is relative when the search starts while the date set before
    // can still make a difference.
    start->InitRelativ(CComBSTR(u"BEGIN"));
    vorlage->putref_m_SuchzeitVon(start);
    return Search(session, vorlage);
  }
};

TEST_F(TimeIntervalRuleTest, FromTheBeginningSetTodayAsksForYearsButKeepsTheAskedInterval) {
  CComPtr<IZavRechercheAgentur> session = Create();
  for (const bool today : {true, false}) {
    SCOPED_TRACE(today ? "stored date today" : "stored date of a new time");
    CComPtr<IZavSuche> suche = SearchFrom(session, today);
    ASSERT_TRUE(suche);
    ULONG slices = 0;
    ErrorLevel level = StopOp;
    ASSERT_EQ(suche->FetchTimeDistribution(Tag, &slices, &level), S_OK);
    // The stored date alone decides the keyword sent: with today's date the server is asked for
    // JAHR although Tag was requested. The slices must still report Tag in both rounds, as checked
    // below.
    EXPECT_EQ(AskedKeyword(), today ? "JAHR" : "TAG");
    ASSERT_GT(slices, 0u);
    CComPtr<IZavTimeSlice> slice;
    ASSERT_EQ(suche->get_m_TimeSlice(0, &slice), S_OK);
    TimeInterval interval = Jahr;
    slice->get_m_TimeInterval(&interval);
    EXPECT_EQ(interval, Tag);
  }
}

} // namespace

namespace {

// A statistic of groups A (sources X and Y; below it A1 with X and A2 with Y)
// and B (X again): one hit of a source lowers the first group of each level
// that lists it, along its path only.
TEST(StatistikTreeTest, AHitLowersTheCountsAlongThePathOfItsSource) {
  // Builds a new tree for each case, because the decrement changes the records in place and the
  // counts would otherwise carry over.
  auto tree = [] {
    return std::vector<StatistikRecord>{
        {u"A", 120, {u"X", u"Y"}, {{u"A1", 70, {u"X"}, {}}, {u"A2", 50, {u"Y"}, {}}}},
        {u"B", 30, {u"X", u"Z"}, {}}};
  };
  struct Case {
    const char16_t* kuerzel;
    LONG a, a1, a2, b;
  };
  // X lowers A from 120 to 119 and A1 from 70 to 69, while B keeps its 30 although it lists X too,
  // because A came first. Z is missing in A and so lowers B to 29. The lower-case x and the
  // unknown Q match nothing and change no count.
  for (const Case& c : {Case{u"X", 119, 69, 50, 30}, Case{u"Y", 119, 70, 49, 30}, Case{u"Z", 120, 70, 50, 29},
                        Case{u"x", 120, 70, 50, 30}, Case{u"Q", 120, 70, 50, 30}}) {
    SCOPED_TRACE(CString(c.kuerzel).ToUtf8());
    std::vector<StatistikRecord> records = tree();
    CSucheCore::DecrementQuellenStatistik(c.kuerzel, records);
    EXPECT_EQ(records[0].count, c.a);
    EXPECT_EQ(records[0].children[0].count, c.a1);
    EXPECT_EQ(records[0].children[1].count, c.a2);
    EXPECT_EQ(records[1].count, c.b);
  }
}

} // namespace
