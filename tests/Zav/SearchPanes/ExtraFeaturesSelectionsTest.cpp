// The search side of the extra features against zavserver: the three
// hand-overs wait their pause (a newer choice replaces the pending one, the
// same choice asks nothing), an emptied period steps back, rows beyond the
// entities ask nothing, the intervals keep to the finest allowed, the hint
// says what is out of date per kind of search, a mark goes with its own
// search, and the time distribution and the clusters' alignment come back
// from a search thread once, the older of two fetches dropped.
#include "SearchPanes/ExtraFeaturesSelections.h"
#include "PaneSearches.h"
#include "Controls/dialogs/EFXTPTabControl.h"
#include "Output/OutputOptions.h"
#include "Output/OutputTarget.h"
#include "SearchPanes/EntityControlRules.h"
#include "SearchPanes/DlgExtraFeatures.h"
#include "SearchPanes/ExtraFeaturesControlDlg.h"
#include "SearchPanes/ExtraFeaturesOutput.h"
#include "Output/PrintJob.h"
#include "SearchPanes/Related/EntityListDlg.h"
#include "Visualisation/LineColorListCtrl.h"
#include "Visualisation/OutOfDateHintWnd.h"
#include "SearchPanes/VisualisationIntervals.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

namespace {

using zuitest::pumpUntil;

struct Sent {
  UINT message = 0;
  IZavSuche* search = nullptr;
  int interval = -1;
  std::vector<int32_t> indices;
  QString type;
};

// The dialog's side, as the selections see it: what goes to the pane, the
// tab shown and the entity list's state.
class CFakeHost : public IEfSelectionsHost {
 public:
  LRESULT SendToPane(UINT message, const void* record) override {
    Sent sent;
    sent.message = message;
    if (message == WM_VIS_ENTITYSELECTION && record) {
      const auto* state = static_cast<const CEntityListState*>(record);
      sent.search = state->search.get();
      sent.indices = state->chosen;
      sent.type = state->type;
    } else if (record && message != WM_VIS_LISTLAYOUT) {
      const auto* request = static_cast<const VisSelectionRequest*>(record);
      sent.search = request->search;
      sent.interval = request->interval;
      sent.indices = request->indices;
    }
    sent_.push_back(sent);
    return 1;
  }
  void PostToPane(UINT message) override { posted.push_back(message); }
  int CurrentFeature() const override { return feature; }
  int PreferredSlices() const override { return 36; }
  CEntityListState CurrentEntityState() const override { return entity; }
  void ClearTimeSelection() override { ++clearedSlices; }
  void TimeDistributionAnswered(bool ok) override { answers.push_back(ok); }
  void SelectionsChanged(int) override {}
  std::size_t Count(UINT message) const {
    return static_cast<std::size_t>(std::count_if(sent_.begin(), sent_.end(), [message](const Sent& s) { return s.message == message; }));
  }
  const Sent* Last(UINT message) const {
    for (auto it = sent_.rbegin(); it != sent_.rend(); ++it)
      if (it->message == message) return &*it;
    return nullptr;
  }

  std::vector<Sent> sent_;
  std::vector<UINT> posted;
  std::vector<bool> answers;
  int feature = 0;
  int clearedSlices = 0;
  CEntityListState entity;
};

// The window the search threads post to.
class CReceiver : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& message) override { return selections && selections->TakeAnswer(message) ? 1 : 0; }
  CEfSelections* selections = nullptr;
};

class ExtraFeaturesSelectionsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    zui::setLanguage(zui::Language::English);
    server = CServerSession::Start().release();
    ASSERT_TRUE(server->SignedIn());
    AddClusterStories(*server);
  }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
    suche = Clustered(u"Gletscherbahn ODER Lawinengefahr");
    ASSERT_TRUE(suche);
    selections = std::make_unique<CEfSelections>(host, &receiver, &receiver, [this](std::function<void()> work) {
      workers.emplace_back(std::move(work));
      return true;
    });
    receiver.selections = selections.get();
  }
  void TearDown() override {
    for (std::thread& t : workers) t.join();
    selections.reset();
  }
  CComPtr<IZavSuche> Clustered(const char16_t* term) {
    CComPtr<IZavSuche> search = AgencySearch(*server, session, term);
    if (!search) return search;
    ErrorLevel level = StopOp;
    EXPECT_EQ(search->StartClustering(Tag, &level), S_OK);
    EXPECT_TRUE(pumpUntil([&] {
      ClusterStateType state = NotClustered;
      search->get_m_ClusterState(&state);
      return state == ClusteringAvail;
    }));
    return search;
  }
  // Waits for count messages of that kind, and that no timer is still armed.
  bool Sends(UINT message, std::size_t count, int limitMs = 5000) {
    return pumpUntil([&] { return host.Count(message) >= count; }, limitMs) && host.Count(message) == count &&
           !selections->IsArmed(CEfSelections::kClusterTimer) && !selections->IsArmed(CEfSelections::kTimeSliceTimer) &&
           !selections->IsArmed(CEfSelections::kEntityTimer);
  }

  static CServerSession* server;
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche;
  CFakeHost host;
  CReceiver receiver;
  std::vector<std::thread> workers;
  std::unique_ptr<CEfSelections> selections;
};
CServerSession* ExtraFeaturesSelectionsTest::server = nullptr;

// Each of the three hand-overs: two choices with the keys within the pause
// give one message with the second, one second after it; the same choice
// again arms nothing; a mouse choice goes well before the keys' pause.
TEST_F(ExtraFeaturesSelectionsTest, EachHandOverSendsTheLastChoiceAfterItsPauseAndTheSameChoiceNothing) {
  selections->SetClusterSuche(suche, nullptr, 8);
  selections->SetSuche(suche, {}, -1, 8);
  host.entity.type = QStringLiteral("O");
  host.entity.search = suche;
  struct Case {
    const char* name;
    int feature;
    UINT message;
    std::function<void(std::vector<int>, bool)> choose;
  } cases[] = {
      {"clusters", 0, WM_VIS_CLUSTERSELECTION,
       [&](std::vector<int> c, bool keys) { selections->OnClusterSelectionChanged(c, c.back(), true, keys, -1); }},
      {"slices", 1, WM_VIS_TIMERANGE,
       [&](std::vector<int> c, bool keys) { selections->OnTimeSliceSelectionChanged(c, c.back(), true, keys, false); }},
      {"entities", 3, WM_VIS_ENTITYSELECTION,
       [&](std::vector<int> c, bool keys) {
         host.entity.chosen.assign(c.begin(), c.end());
         selections->OnEntitySelectionChanged(host.entity, true, keys);
       }},
  };
  selections->SetSearchKind(3); // the period stays chosen, so the same slices count as the same choice
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.feature = c.feature;
    const std::size_t before = host.Count(c.message);
    c.choose({0}, true);
    QElapsedTimer sinceLast;
    sinceLast.start();
    c.choose({0, 1}, true);
    EXPECT_EQ(host.Count(c.message), before) << "the keys' choice waits for the user to stop";
    ASSERT_TRUE(Sends(c.message, before + 1));
    EXPECT_GE(sinceLast.elapsed(), 900);
    EXPECT_EQ(host.Last(c.message)->indices, (std::vector<int32_t>{0, 1})) << "the second choice replaced the first";
    EXPECT_EQ(host.Last(c.message)->search, suche.get());

    if (c.message != WM_VIS_ENTITYSELECTION) { // an entity list reports every change; the pane compares
      c.choose({0, 1}, false);
      EXPECT_FALSE(selections->IsArmed(CEfSelections::kClusterTimer) || selections->IsArmed(CEfSelections::kTimeSliceTimer))
          << "the same choice again arms nothing";
    }
    sinceLast.restart();
    c.choose({1}, false);
    ASSERT_TRUE(Sends(c.message, before + 2, 900)) << "the mouse's choice goes after the short pause";
    EXPECT_LT(sinceLast.elapsed(), 900);
  }
  EXPECT_EQ(host.Last(WM_VIS_ENTITYSELECTION)->type, QStringLiteral("O"));
  EXPECT_EQ(host.Last(WM_VIS_TIMERANGE)->indices, (std::vector<int32_t>{1, 1})) << "a period from its first to its last slice";
}

TEST_F(ExtraFeaturesSelectionsTest, AnEmptiedPeriodStepsBackAndAHandedOverPeriodIsClearedUnlessKept) {
  selections->SetSuche(suche, {2, 3}, 3, 8);
  EXPECT_EQ(selections->GetState().selectedSlices, (std::vector<int>{2, 3})) << "the step's period is shown";
  host.feature = 1;
  selections->OnTimeSliceSelectionChanged({}, -1, true, false, false);
  EXPECT_EQ(host.posted, (std::vector<UINT>{WM_VIS_BACK})) << "emptied by the user: back, not an empty period";
  EXPECT_FALSE(selections->IsArmed(CEfSelections::kTimeSliceTimer));
  EXPECT_EQ(selections->GetState().selectedSlices, (std::vector<int>{2, 3}));
  selections->SetSuche(nullptr, {4}, 2, 8);
  EXPECT_TRUE(selections->GetState().selectedSlices.empty()) << "no search, no period";
  EXPECT_EQ(host.posted.size(), 1u) << "a search set without slices is no user's emptying";

  struct Case {
    int searchKind;
    bool kept;
  } cases[] = {{0, false}, {3, true}, {12, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.searchKind);
    selections->SetSearchKind(c.searchKind);
    selections->SetSuche(suche, {}, -1, 8);
    const std::size_t before = host.Count(WM_VIS_TIMERANGE);
    selections->OnTimeSliceSelectionChanged({5, 4}, 4, true, false, false);
    ASSERT_TRUE(Sends(WM_VIS_TIMERANGE, before + 1));
    EXPECT_EQ(host.Last(WM_VIS_TIMERANGE)->indices, (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(selections->GetState().selectedSlices.empty(), !c.kept);
  }
}

TEST_F(ExtraFeaturesSelectionsTest, EntityRowsBeyondTheSearchsEntitiesAskNothingAndAnEmptyChoiceGoesBack) {
  selections->SetClusterSuche(suche, nullptr, 8);
  LONG persons = 0;
  ASSERT_EQ(suche->get_m_NrOfEntities(CComBSTR(u"P"), &persons), S_OK);
  ASSERT_GE(persons, 1) << "the server groups its persons under P";
  host.feature = 2;
  host.entity.type = QStringLiteral("P");
  host.entity.search = suche;
  struct Case {
    std::vector<int32_t> chosen;
    bool armed;
  } cases[] = {{{persons}, false}, {{0, persons + 3}, false}, {{persons - 1}, true}, {{}, true}, {{-1}, true}};
  for (const Case& c : cases) {
    host.entity.chosen = c.chosen;
    selections->OnEntitySelectionChanged(host.entity, true, false);
    EXPECT_EQ(selections->IsArmed(CEfSelections::kEntityTimer), c.armed) << c.chosen.size();
    ASSERT_TRUE(Sends(WM_VIS_ENTITYSELECTION, host.Count(WM_VIS_ENTITYSELECTION) + (c.armed ? 1 : 0)));
  }
  host.entity.type = QStringLiteral("Person"); // the old name is no type of the server's
  host.entity.chosen = {0};
  selections->OnEntitySelectionChanged(host.entity, true, false);
  EXPECT_FALSE(selections->IsArmed(CEfSelections::kEntityTimer));
}

TEST_F(ExtraFeaturesSelectionsTest, IntervalsKeepToTheFinestAllowed) {
  struct Case {
    int interval, finest, capped;
  } cases[] = {{Tag, Monat, Monat}, {Monat, Tag, Monat}, {Viertelstunde, Viertelstunde, Viertelstunde},
               {-1, Monat, -1},      {Stunde, -1, Stunde}, {Jahr, Jahr, Jahr}};
  for (const Case& c : cases) EXPECT_EQ(efsel::CappedInterval(c.interval, c.finest), c.capped) << c.interval << ' ' << c.finest;

  // A period asked for in a finer interval than allowed is asked in the finest allowed.
  selections->SetSuche(suche, {}, -1, Jahr);
  selections->SetTimeInterval(Tag);
  selections->DoTimeSelection(0, 1, false);
  ASSERT_NE(host.Last(WM_VIS_TIMESELECTION), nullptr);
  EXPECT_EQ(host.Last(WM_VIS_TIMESELECTION)->interval, Jahr);
  EXPECT_EQ(host.Last(WM_VIS_TIMESELECTION)->indices, (std::vector<int32_t>{0, 1}));
  const std::size_t before = host.sent_.size();
  selections->DoTimeSelection(2, 1, false);
  selections->DoTimeSelection(-1, 3, false);
  EXPECT_EQ(host.sent_.size(), before) << "a reversed or half-open period asks nothing";

  // The clusters' interval likewise, for a new clustering of the whole search.
  selections->SetClusterSuche(suche, nullptr, Quartal);
  selections->DoClusterSelection({});
  ASSERT_NE(host.Last(WM_VIS_STARTCLUSTERING), nullptr);
  EXPECT_FALSE(zvisint::FinerThan(host.Last(WM_VIS_STARTCLUSTERING)->interval, Quartal));
  EXPECT_TRUE(host.Last(WM_VIS_STARTCLUSTERING)->indices.empty());
  selections->DoClusterSelection({1});
  ASSERT_NE(host.Last(WM_VIS_RECLUSTER), nullptr) << "sub clusters of the chosen ones";
  EXPECT_EQ(host.Last(WM_VIS_RECLUSTER)->indices, (std::vector<int32_t>{1}));
}

TEST_F(ExtraFeaturesSelectionsTest, TheHintSaysWhatIsOutOfDateAndOffersTheLinkOfTheKindOfSearch) {
  const CHighTime at(2026, 5, 14, 9, 5, 7, 0, 0, 0);
  struct Case {
    int viewKind, searchKind;
    const char* first;
    const char* link;
    bool lighter;
  } cases[] = {
      {0, 0, "New articles (Clustering: 09:05:07)...", "href=\"1\"", false},
      {0, 2, "New articles (Clustering: 09:05:07)...", "href=\"2\"", true},
      {1, 0, "New articles (Time distribution: 09:05:07)...", "href=\"1\"", false},
      {1, 3, "New articles (Time distribution: 09:05:07)...", "href=\"2\"", true},
      {1, 12, "New articles (Time distribution: 09:05:07)...", "href=\"2\"", true},
      {0, 5, "New articles (Clustering: 09:05:07)...", "href=\"1\"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.viewKind * 100 + c.searchKind);
    const efhint::Hint hint = efhint::HintFor(c.viewKind, c.searchKind, at);
    EXPECT_TRUE(hint.html.startsWith(QString::fromUtf8(c.first))) << hint.html.toStdString();
    EXPECT_TRUE(hint.html.contains(QString::fromUtf8(c.link))) << hint.html.toStdString();
    EXPECT_EQ(hint.lighter, c.lighter);
    EXPECT_EQ(hint.clickCommand, c.lighter ? -1 : 1) << "outside a selection a click anywhere refreshes";
  }
}

// New hits mark the view of their own search (or of an entity choice made
// of it) and nothing else; a mark never passes to another search, and the
// marks of searches no longer shown go.
TEST_F(ExtraFeaturesSelectionsTest, AnOutOfDateMarkBelongsToItsOwnSearchOnly) {
  CComPtr<IZavSuche> other = Clustered(u"Lawinengefahr");
  ASSERT_TRUE(other);
  selections->SetPaneVisible(true);
  selections->SetClusterSuche(suche, nullptr, 8);
  selections->SetSuche(suche, {}, -1, 8);
  EXPECT_FALSE(selections->IsOutOfDate(0));
  selections->OnNewHits(other);
  EXPECT_FALSE(selections->IsOutOfDate(0)) << "another search's hits mark nothing";
  EXPECT_FALSE(selections->IsOutOfDate(1));
  selections->OnNewHits(suche);
  EXPECT_TRUE(selections->IsOutOfDate(0));
  EXPECT_TRUE(selections->IsOutOfDate(1));
  EXPECT_TRUE(selections->HintNeeded());
  host.feature = 4; // hits per source: no hint
  EXPECT_FALSE(selections->HintNeeded());
  host.feature = 0;
  selections->SetCollapsed(true);
  EXPECT_FALSE(selections->HintNeeded());
  selections->SetCollapsed(false);

  selections->SetClusterSuche(other, nullptr, 8);
  EXPECT_FALSE(selections->IsOutOfDate(0)) << "the next search does not inherit the mark";
  EXPECT_TRUE(selections->IsOutOfDate(1)) << "the time distribution still shows the marked search";
  selections->SetSuche(other, {}, -1, 8);
  EXPECT_EQ(selections->Marks().Count(), 1u) << "only the marks of the searches shown are kept";
  selections->SetClusterSuche(suche, nullptr, 8);
  EXPECT_FALSE(selections->IsOutOfDate(0)) << "a search shown again was computed afresh";

  // An entity choice made of the cluster search counts as that search.
  CComBSTR name;
  ASSERT_EQ(suche->get_m_EntityName(CComBSTR(u"O"), 0, &name), S_OK);
  ASSERT_EQ(suche->ClearEntitySelection(), S_OK);
  ASSERT_EQ(suche->AddEntitySelection(CComBSTR(u"O"), name), S_OK);
  CComPtr<IZavSuche> entities;
  ASSERT_EQ(suche->DoEntitySelection(&entities), S_OK);
  ASSERT_TRUE(entities);
  selections->SetClusterSuche(entities, nullptr, 8);
  selections->OnNewHits(suche);
  EXPECT_TRUE(selections->IsOutOfDate(0));
}

// The time distribution and the clusters' alignment are asked on a search
// thread; each answer comes back once, and of two fetches only the newer one's counts.
TEST_F(ExtraFeaturesSelectionsTest, TheTimeDistributionAndTheClustersAlignmentComeBackFromASearchThreadOnce) {
  host.feature = 1;
  selections->SetSuche(suche, {}, -1, 8);
  selections->SetTimeInterval(Monat);
  selections->DoTimeSelection(-1, -1, false);
  selections->SetTimeInterval(Tag);
  selections->DoTimeSelection(-1, -1, false);
  EXPECT_EQ(workers.size(), 2u) << "both fetches off the user-interface thread";
  EXPECT_EQ(host.Count(WM_VIS_SAVESTATE), 2u);
  ASSERT_TRUE(pumpUntil([&] { return !selections->IsFetchingTimes(); }));
  for (std::thread& t : workers) t.join();
  workers.clear();
  QCoreApplication::processEvents();
  EXPECT_EQ(host.answers, (std::vector<bool>{true})) << "the older fetch's answer is dropped";
  EXPECT_TRUE(selections->Marks().ComputedAt(suche, 1).has_value()) << "the distribution counts as computed now";

  host.feature = 0;
  selections->SetClusterSuche(suche, nullptr, 8);
  selections->SetClusterInterval(Monat);
  ASSERT_TRUE(ClustersNeedInterval(suche, Monat));
  selections->OnClusteringAvailable(0);
  ASSERT_GE(workers.size(), 1u) << "the clusters are brought to one interval on a search thread";
  ASSERT_TRUE(pumpUntil([&] { return selections->AppliedClusterTimes() == 1; }));
  for (std::thread& t : workers) t.join();
  workers.clear();
  QCoreApplication::processEvents();
  EXPECT_EQ(selections->AppliedClusterTimes(), 1);
  EXPECT_FALSE(ClustersNeedInterval(suche, Monat));
}

// The pane's side of the dialog: what reaches it, in order.
class CMessagePane : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& m) override {
    messages.push_back(m.message);
    if (m.message == WM_VIS_ENTITYSELECTION && m.lParam)
      entities.push_back(reinterpret_cast<const CEntityListState*>(m.lParam)->chosen);
    return 1;
  }
  std::size_t Count(UINT message) const {
    return static_cast<std::size_t>(std::count(messages.begin(), messages.end(), message));
  }
  std::vector<UINT> messages;
  std::vector<std::vector<int32_t>> entities;
};

// The dialog around the selections: the hint line shows over the tabs of an
// out-of-date view with the link of the kind of search, its links refresh
// (the second one going back first), a tab whose window has its own hint
// gets none, and a clicked location goes to the pane after the short pause.
TEST_F(ExtraFeaturesSelectionsTest, TheDialogShowsTheHintWithItsLinksAndHandsAClickedLocationOver) {
  CMessagePane pane;
  CZavExtraFeaturesControlDlg control(&pane, [this](std::function<void()> work) {
    workers.emplace_back(std::move(work));
    return true;
  });
  pane.resize(800, 300);
  control.resize(800, 300);
  pane.show();
  control.SetVisible(true);
  control.SetKind(0);
  control.HoldBaseSuche(suche);
  control.SetClusterSuche(suche, nullptr, Tag, true);
  COutOfDateHintWnd* hint = control.HintBand();
  EXPECT_FALSE(hint->isVisible());
  control.OnSucheChanged(suche);
  ASSERT_TRUE(hint->isVisible()) << "new hits made the clusters out of date";
  EXPECT_TRUE(hint->GetHtmlText().contains(QStringLiteral("href=\"1\""))) << hint->GetHtmlText().toStdString();
  EXPECT_EQ(hint->GetCommand(), 1) << "a click anywhere refreshes";
  EXPECT_GT(control.Tabs()->geometry().top(), hint->geometry().top()) << "the tabs make room for the line";
  ASSERT_EQ(zui::sendAppMessage(&control, WM_OUTOFDATE_COMMAND, 1, 0), 1);
  EXPECT_EQ(pane.Count(WM_VIS_STARTCLUSTERING), 1u) << "the refresh clusters the whole search anew";
  EXPECT_EQ(pane.Count(WM_VIS_BACK), 0u);

  control.SetKind(2); // the hits of chosen clusters: the second link drops the choice first
  control.OnSucheChanged(suche);
  ASSERT_TRUE(hint->isVisible());
  EXPECT_TRUE(hint->GetHtmlText().contains(QStringLiteral("href=\"2\"")));
  EXPECT_EQ(hint->GetCommand(), -1);
  ASSERT_EQ(zui::sendAppMessage(&control, WM_OUTOFDATE_COMMAND, 2, 0), 1);
  ASSERT_EQ(pane.Count(WM_VIS_BACK), 1u);
  EXPECT_LT(std::find(pane.messages.begin(), pane.messages.end(), WM_VIS_BACK) - pane.messages.begin(),
            std::find(pane.messages.rbegin(), pane.messages.rend(), WM_VIS_STARTCLUSTERING).base() - 1 - pane.messages.begin())
      << "back before the refresh";
  control.LeaveHintTo(0);
  EXPECT_FALSE(hint->isVisible()) << "the tab's window shows its own hint";

  control.SelectTab(3, 0); // the locations
  CEntityListDlg* places = control.EntityList(3);
  ASSERT_TRUE(places && places->List(0));
  QAbstractItemView* first = places->List(0);
  ASSERT_GT(first->model()->rowCount(), 1);
  QElapsedTimer clicked;
  clicked.start();
  QTest::mouseClick(first->viewport(), Qt::LeftButton, {}, first->visualRect(first->model()->index(1, 0)).center());
  ASSERT_TRUE(pumpUntil([&] { return pane.entities.size() == 1; }, 900)) << "the mouse's choice goes after the short pause";
  EXPECT_LT(clicked.elapsed(), 900);
  EXPECT_EQ(pane.entities[0], (std::vector<int32_t>{1}));
  first->setFocus();
  QTest::keyClick(first, Qt::Key_Down);
  clicked.restart();
  QTest::keyClick(first, Qt::Key_Down);
  ASSERT_TRUE(pumpUntil([&] { return pane.entities.size() == 2; }, 3000));
  EXPECT_GE(clicked.elapsed(), 900) << "the keys' choice waits for the user to stop";
  EXPECT_EQ(pane.entities[1], (std::vector<int32_t>{3})) << "one request, with the last row";
}

} // namespace

namespace {

// The output of the extra features' entity tabs: the description counts
// "Article" for one hit and "Articles" for more, right-aligned in four; the
// copy holds the list's picture as PNG and SVG with the text and an RTF whose
// picture keeps the list's proportion; the save writes a BMP of the chosen
// width beside the text file, and the printout is the lines.
TEST_F(ExtraFeaturesSelectionsTest, TheEntityTabsAreOfferedCopiedSavedAndPrintedWithTheirDescription) {
  CMessagePane pane;
  CZavExtraFeaturesControlDlg control(&pane, [this](std::function<void()> work) {
    workers.emplace_back(std::move(work));
    return true;
  });
  pane.resize(800, 300);
  control.resize(800, 300);
  pane.show();
  control.HoldBaseSuche(suche);
  control.SetClusterSuche(suche, nullptr, Tag, true);
  control.SelectTab(3, 0);
  const QStringList places = zentity::EntityLines(efout::DescriptionOf(control, 3));
  EXPECT_TRUE(places.contains(QStringLiteral("   1 Article - Arosa"))) << places.join(u'|').toStdString();
  const QStringList persons = zentity::EntityLines(efout::DescriptionOf(control, 2));
  EXPECT_EQ(persons, QStringList{QStringLiteral("   4 Articles - Anna Berger")});
  EXPECT_TRUE(efout::DescriptionOf(control, 4).isEmpty()) << "the hits per source have no description";

  COutputOptions offer;
  efout::FillOutputOptions(control, offer, false);
  ASSERT_EQ(offer.visTypes.size(), 2u) << "persons and locations; the stand-in cluster list has no view";
  EXPECT_EQ(QString::fromStdU16String(offer.VisType.str()), control.Tabs()->tabText(3)) << "the tab shown is chosen";

  std::unique_ptr<QMimeData> copy = efout::CopyOfTab(control, 3);
  ASSERT_TRUE(copy);
  for (const char* format : {"image/png", "image/svg+xml", "text/plain", "text/rtf"})
    EXPECT_TRUE(copy->formats().contains(QString::fromLatin1(format))) << format;
  EXPECT_TRUE(copy->text().contains(QStringLiteral("   1 Article - Arosa")));
  const QWidget* list = control.EntityList(3);
  const QByteArray rtf = copy->data(QStringLiteral("text/rtf"));
  EXPECT_TRUE(rtf.contains(QByteArray("\\pngblip\\picwgoal10000\\pichgoal") +
                           QByteArray::number(10000LL * list->height() / list->width()) + ' '));
  EXPECT_FALSE(efout::CopyOfTab(control, 4)) << "nothing to copy of the hits per source";

  QTemporaryDir dir;
  COutputTarget target;
  target.Options().targetPath = dir.filePath(QStringLiteral("orte.txt"));
  target.Options().formats = QStringList{QStringLiteral("txt")};
  target.Options().VisSize = 640;
  target.Options().VisText = 1;
  target.Options().VisType = offer.VisType;
  EXPECT_EQ(efout::Save(control, target), 0);
  target.Close();
  const QImage picture(dir.filePath(QStringLiteral("orte.bmp")), "BMP");
  ASSERT_FALSE(picture.isNull());
  EXPECT_EQ(picture.width(), 640);
  EXPECT_EQ(picture.height(), 640 * list->height() / list->width());
  QFile text(dir.filePath(QStringLiteral("orte.txt")));
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(text.readAll()).contains(QStringLiteral("1 Article - Arosa")));

  EXPECT_TRUE(efout::PrintJob(control, offer)) << "the locations print as their lines";
  COutputOptions none;
  none.VisType = CString(u"Gruppierung");
  control.SelectTab(4, 0);
  EXPECT_FALSE(efout::PrintJob(control, none)) << "a tab without a view prints nothing";
}

} // namespace

namespace {

// The main view's save and print reach the pane: it offers the tabs with
// something to show, writes the chosen one's picture and text, and prints
// it once whichever of its two parts is asked.
TEST_F(ExtraFeaturesSelectionsTest, ThePaneSavesAndPrintsTheChosenTabForTheMainView) {
  CDlgExtraFeatures pane;
  pane.resize(900, 260);
  pane.CreateDlg(nullptr);
  pane.show();
  pane.SetSuche(suche, nullptr, 0, nullptr);
  pane.Control()->SelectTab(2, 0);
  DWORD parts = kPartVisualisation | kPartEntities | kPartTitleList;
  ASSERT_TRUE(pane.AddOutputParts(parts));
  EXPECT_EQ(parts, kPartVisualisation | kPartEntities);
  COutputOptions offer;
  pane.AddOutputOffer(offer, false);
  ASSERT_FALSE(offer.visTypes.empty());
  // The time tab's chart is offered too once it has its distribution: the persons are found by their caption.
  std::size_t persons = 0;
  while (persons < offer.visTypes.size() && offer.visTypes[persons] != offer.VisType) ++persons;
  ASSERT_LT(persons, offer.visSizes.size()) << "the tab shown is offered";
  EXPECT_EQ(offer.visSizes[persons].size(), 1u) << "a list is saved at its own size";

  QTemporaryDir dir;
  offer.VisText = 1;
  offer.VisSize = offer.visSizes[persons].front().first;
  EXPECT_EQ(pane.WriteOutputRun(kPartVisualisation | kPartEntities, dir.filePath(QStringLiteral("personen.txt")), offer), 0);
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("personen.bmp"))));
  QFile text(dir.filePath(QStringLiteral("personen.txt")));
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(text.readAll()).contains(QStringLiteral("Anna Berger")));

  offer.parts = kPartVisualisation | kPartEntities;
  EXPECT_TRUE(pane.GetPrintJob(kPartVisualisation, offer));
  EXPECT_FALSE(pane.GetPrintJob(kPartEntities, offer)) << "printed once";
  EXPECT_FALSE(pane.GetPrintJob(kPartTitleList, offer));
}

} // namespace
