// The entity pane and its dialog: the entity text, the command states and
// which choices become searches; offscreen, the choice reaching the pane
// after its pause; against zavserver, in a layout beside the visualisation,
// the find hint, the clustering with its busy indicator, the lists, copy
// and save, a choice becoming an entity search, and the events notice.
#include "FrameManager/FMFrameInfo.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/FrameServices.h"
#include "Output/OutputTarget.h"
#include "Output/PrintJob.h"
#include "PaneSearches.h"
#include "SearchCenter/SearchTabLayout.h"
#include "SearchPanes/DlgEntity.h"
#include "SearchPanes/DlgSimilarTreffer.h"
#include "SearchPanes/DlgVisualisation.h"
#include "SearchPanes/EntityControlRules.h"
#include "SearchPanes/Related/EntityListDlg.h"
#include "SearchPanes/SimilarTrefferControlDlg.h"
#include "ServerPaneSettings.h"
#include "Visualisation/KCBusyProgressCtrl.h"
#include "Visualisation/LineColorListCtrl.h"
#include "Visualisation/OutOfDateHintWnd.h"
#include "support/RequiredTools.h"
#include "support/UiTest.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

using zuitest::pump;
using zuitest::pumpUntil;

// ----- the rules -----

TEST(EntityControlRules, TheEntityTextCountsRightAlignedWithTheWordForOneOrMore) {
  // The expected lines hold English words, so the language is set first. The count is padded to
  // four places, and 12345 simply runs wider. A carriage return and a line feed in a name become
  // one blank each, which keeps an entity on one line.
  zui::setLanguage(zui::Language::English);
  const struct {
    LONG count;
    QString name, line;
  } cases[] = {
      {1, QStringLiteral("Anna Berger"), QStringLiteral("\u00BFBR   1 Article - Anna Berger")},
      {2, QStringLiteral("Davos"), QStringLiteral("\u00BFBR   2 Articles - Davos")},
      {12345, QStringLiteral("Bern"), QStringLiteral("\u00BFBR12345 Articles - Bern")},
      {0, QStringLiteral("Zug\r\nam See"), QStringLiteral("\u00BFBR   0 Articles - Zug  am See")},
  };
  for (const auto& c : cases) EXPECT_EQ(zentity::EntityLine(c.count, c.name), c.line) << c.count;
  // Lines are put together without a separator: the mark at the start of each one is what
  // EntityLines splits at, and it is gone from the result while the padding stays.
  EXPECT_EQ(zentity::EntityLines(zentity::EntityLine(1, QStringLiteral("A")) + zentity::EntityLine(3, QStringLiteral("B"))),
            (QStringList{QStringLiteral("   1 Article - A"), QStringLiteral("   3 Articles - B")}));
  EXPECT_EQ(zentity::TabOfType(zentity::TabKey(zentity::kLocationsTab)), zentity::kLocationsTab);
  EXPECT_EQ(zentity::TabOfType(QStringLiteral("G")), zentity::kPersonsTab) << "any other type: the persons";
  EXPECT_TRUE(zentity::TabKey(2).isEmpty());
}

// A choice is valid when it has at least one row and each row lies in 0 to count - 1. With three
// entities row 2 passes and row 3 fails, and one bad row spoils a choice whose other rows are
// good.
TEST(EntityControlRules, OnlyRowsWithinTheEntitiesMakeAChoice) {
  const struct {
    std::vector<int32_t> rows;
    LONG count;
    bool valid;
  } cases[] = {{{0}, 1, true}, {{0, 2}, 3, true}, {{3}, 3, false}, {{-1}, 3, false}, {{}, 3, false}, {{0, 5}, 3, false}};
  for (const auto& c : cases) EXPECT_EQ(zentity::ChoiceValid(c.rows, c.count), c.valid) << c.rows.size() << ' ' << c.count;
}

TEST(EntityControlRules, CommandStates) {
  using F = zentity::CommandFacts;
  const F none{};
  const F unclustered{true, NotClustered, false, false, 0};
  const F clustered{true, ClusteringAvail, false, true, 4};
  // Differs from clustered in the last number alone, 4 against 0, and that is enough to switch
  // copying off: a finished clustering does not help when the tab shown has no entities.
  const F clusteredEmptyTab{true, ClusteringAvail, false, true, 0};
  // Differs from clustered in the third value alone. With it creating clusters and going back
  // become possible, while refreshing stays disabled.
  const F chosen{true, ClusteringAvail, true, true, 4};
  const struct {
    unsigned id;
    F facts;
    bool enabled;
  } cases[] = {
      {zentity::kRefresh, none, false},       {zentity::kRefresh, unclustered, true},   {zentity::kRefresh, chosen, false},
      {zentity::kCreateClusters, unclustered, true}, {zentity::kCreateClusters, clustered, false},
      {zentity::kCreateClusters, chosen, true},     {zentity::kCreateClustersMenu, unclustered, true},
      {zentity::kBack, clustered, false},     {zentity::kBack, chosen, true},          {zentity::kCancelSelection, chosen, true},
      {zentity::kCopy, unclustered, false},   {zentity::kCopy, clustered, true},       {zentity::kCopy, clusteredEmptyTab, false},
      {zentity::kPrint, clustered, true},     {zentity::kPrintMenu, clusteredEmptyTab, false},
      {zentity::kSaveMenu, clustered, true},  {zentity::kSave, none, false},
      {32823, clustered, false}, // the dialog's range, not one of its commands
  };
  for (const auto& c : cases) EXPECT_EQ(zentity::CommandEnabled(c.id, c.facts), c.enabled) << c.id;
  EXPECT_EQ(zentity::ClusterCommandCaption(unclustered), 466u);
  EXPECT_EQ(zentity::ClusterCommandCaption(chosen), 467u);
  // 32830 is the last id that counts as the dialog's own and 32831 the first beyond it. Being in
  // the range does not enable an id: 32823 lies inside it and still comes out disabled above.
  EXPECT_TRUE(zentity::IsOwnCommand(32830));
  EXPECT_FALSE(zentity::IsOwnCommand(32831));
}

// ----- the dialog and its pane, with the server's clustering -----

// The pane of a test: it writes down the entity choices it is sent.
class RecordingPane : public QWidget, public zui::AppMessageHandler {
 public:
  // The state behind lParam is copied, so a test can look at it after the sender's object is gone.
  // A choice message with a null lParam lands in others along with the other messages, and the
  // answer is 1 in each case.
  LRESULT onAppMessage(zui::AppMessage& message) override {
    if (message.message == WM_VIS_ENTITYSELECTION && message.lParam)
      choices.push_back(*reinterpret_cast<const CEntityListState*>(message.lParam));
    else
      others.push_back(message.message);
    return 1;
  }
  std::vector<CEntityListState> choices;
  std::vector<UINT> others;
};

// Stands in for the pane as the one who is asked to cluster: it notes the request and agrees, but
// starts nothing on the server. A test that needs real clusters calls ClusterDirectly, or uses
// EntityLayout with the real panes.
class RecordingOwner : public IEntityControlOwner {
 public:
  int GetKind() override { return kind; }
  bool GetAutoEntities() override { return true; }
  bool DoClusterSelection(const std::vector<int>& clusters) override {
    asked.push_back(clusters);
    return true;
  }
  int kind = 0;
  std::vector<std::vector<int>> asked;
};

// One server with seven messages serves the whole suite, while each test gets its own session and
// search. Clusters made in one test therefore do not show up in the next test's search object, but
// a fault set on the server would, and has to be cleared by the test that set it.
class EntityPaneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    zui::setLanguage(zui::Language::English);
    // Kept as a plain pointer because it must live from the first test to the last;
    // TearDownTestSuite deletes it.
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
    suche = AgencySearch(*server, session, u"Gletscherbahn ODER Lawinengefahr");
    ASSERT_TRUE(suche);
    // Four railway openings and three avalanche warnings match the two words joined by ODER. The 7
    // comes back in the hint texts below, so a story added to AddClusterStories changes those as
    // well.
    ASSERT_EQ(HitsOf(suche), 7);
  }
  // The call's result is not looked at: state starts as NotClustered, so a wait for
  // ClusteringAvail goes on until its time runs out if the state can't be read.
  static ClusterStateType StateOf(IZavSuche* search) {
    ClusterStateType state = NotClustered;
    search->get_m_ClusterState(&state);
    return state;
  }
  // Starts the clustering on the search itself, past the dialog and its owner. The call only
  // starts the work, so the wait keeps events running until the server reports clusters. The
  // assertions leave just this helper, not the test that called it.
  void ClusterDirectly() {
    ErrorLevel level = StopOp;
    ASSERT_EQ(suche->StartClustering(Viertelstunde, &level), S_OK);
    ASSERT_TRUE(pumpUntil([&] { return StateOf(suche) == ClusteringAvail; }));
  }
  static LONG EntitiesOf(IZavSuche* search, int tab) {
    LONG count = 0;
    search->get_m_NrOfEntities(CComBSTR(CString(zentity::TabKey(tab).toStdU16String())), &count);
    return count;
  }

  static CServerSession* server;
  // Reads the static server while the fixture is being constructed. That works because
  // SetUpTestSuite runs before the first fixture object is made. The search and the session,
  // declared later, are released before these settings.
  ServerPaneSettings settings{server->Connection()};
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche;
};
CServerSession* EntityPaneTest::server = nullptr;

TEST_F(EntityPaneTest, AValidChoiceReachesThePaneAfterItsPauseAndOnlyTheLastOfQuickOnes) {
  ClusterDirectly();
  RecordingPane pane;
  RecordingOwner owner;
  CZavEntityControlDlg control(&pane, &owner);
  control.resize(600, 300);
  control.SetActive(true);
  control.SetSearch(suche, nullptr);
  const LONG persons = EntitiesOf(suche, zentity::kPersonsTab);
  ASSERT_GE(persons, 1);
  // Starts from the state of the list shown, so type and search are already filled in and only the
  // rows are replaced. A state built from nothing would lack the search that is checked below.
  auto chosen = [&](std::vector<int32_t> rows) {
    CEntityListState state = control.CurrentList()->GetState();
    state.chosen = std::move(rows);
    return state;
  };

  // The second argument asks for a report, the third says the choice came from the keyboard.
  // Moving through a list by key passes many rows, so the report waits 1000 ms; a mouse click
  // waits 5 ms. Both use the one timer, which is why the later call takes the earlier one's place.
  control.OnEntitySelectionChanged(chosen({0}), true, true);
  EXPECT_EQ(control.ReportTimer().interval(), 1000) << "a keyboard choice waits a second";
  control.OnEntitySelectionChanged(chosen({0}), true, false);
  EXPECT_EQ(control.ReportTimer().interval(), 5) << "a newer choice by mouse replaces the pending one";
  ASSERT_TRUE(pumpUntil([&] { return !pane.choices.empty(); }));
  pump(50);
  ASSERT_EQ(pane.choices.size(), 1u) << "one message for both";
  EXPECT_EQ(pane.choices[0].type, zentity::TabKey(zentity::kPersonsTab));
  EXPECT_TRUE(pane.choices[0].search);

  pane.choices.clear();
  // The rows count from 0, so the number of persons is itself the first row that does not exist.
  // Neither this row nor -1 may start the timer.
  control.OnEntitySelectionChanged(chosen({static_cast<int32_t>(persons)}), true, false);
  control.OnEntitySelectionChanged(chosen({-1}), true, false);
  EXPECT_FALSE(control.ReportTimer().isActive()) << "a row beyond the entities sends nothing";
  pump(30);
  EXPECT_TRUE(pane.choices.empty());
  control.OnEntitySelectionChanged(chosen({0}), false, false);
  EXPECT_FALSE(control.ReportTimer().isActive()) << "without notify nothing is reported";

  // An emptied choice is reported: the pane steps back with it.
  control.OnEntitySelectionChanged(chosen({}), true, false);
  ASSERT_TRUE(pumpUntil([&] { return !pane.choices.empty(); }));
  EXPECT_TRUE(pane.choices[0].chosen.empty());
}

TEST_F(EntityPaneTest, TheHintLinksRefreshAndTheSecondGoesBackFirst) {
  RecordingPane pane;
  RecordingOwner owner;
  CZavEntityControlDlg control(&pane, &owner);
  control.SetSearch(suche, nullptr);
  // The first link asks the owner right away, with an empty cluster list that stands for the whole
  // search, and sends the pane nothing.
  zui::sendAppMessage(&control, WM_OUTOFDATE_COMMAND, 1);
  ASSERT_EQ(owner.asked.size(), 1u);
  EXPECT_TRUE(owner.asked[0].empty()) << "a refresh clusters the whole search";
  EXPECT_TRUE(pane.others.empty());
  // The recording owner has started no clustering, so this rebuild is what puts the dialog into
  // its busy state. The second link needs that state to show that its refresh is held back while
  // its step back still goes out.
  control.Rebuild(false); // nothing shown yet: the lists wait for the clustering
  EXPECT_TRUE(control.Busy()->IsRunning());
  zui::sendAppMessage(&control, WM_OUTOFDATE_COMMAND, 2);
  EXPECT_EQ(owner.asked.size(), 1u) << "no second request while the server clusters";
  // The step back is posted rather than sent, so it reaches the pane only once events are
  // processed.
  ASSERT_TRUE(pumpUntil([&] { return !pane.others.empty(); }));
  EXPECT_EQ(pane.others[0], WM_VIS_BACK) << "posted before the refresh";
}

TEST_F(EntityPaneTest, NewArticlesMarkOnlyTheirOwnSearchAndTheHintRefreshes) {
  ClusterDirectly();
  RecordingPane pane;
  RecordingOwner owner;
  CZavEntityControlDlg control(&pane, &owner);
  control.resize(600, 300);
  // Qt reports a widget as visible only when its ancestors are shown too, so without this the
  // check of the hint's visibility would fail however the dialog had set it.
  pane.show();
  control.SetActive(true);
  control.SetShowOutOfDate(true);
  control.SetSearch(suche, nullptr);
  CComPtr<IZavSuche> other = AgencySearch(*server, session, u"Lawinengefahr");
  // The dialog compares the reported search with its own. Both searches belong to one session, so
  // it is the search object that decides here, not the session.
  control.MarkOutOfDate(other);
  EXPECT_FALSE(control.IsOutOfDate()) << "new articles of another search";
  control.MarkOutOfDate(suche);
  EXPECT_TRUE(control.IsOutOfDate());
  EXPECT_TRUE(control.Hint()->isVisible());
  EXPECT_TRUE(control.Hint()->GetHtmlText().startsWith(QStringLiteral("New articles (Clustering: "))) << control.Hint()->GetHtmlText().toStdString();
  EXPECT_EQ(control.Hint()->GetCommand(), 1) << "a click anywhere on the line refreshes";
  control.SetSearch(other, nullptr);
  EXPECT_FALSE(control.IsOutOfDate()) << "the mark went with its search";
  EXPECT_FALSE(control.Hint()->isVisible());
}

// A layout of the visualisation and the entity pane, as a search tab has them.
class EntityLayoutFactory : public IFrameFactory {
 public:
  // The ids are the ones the frame infos in EntityLayout are built with: 142 the visualisation,
  // 698 the entity pane, 177 the splitter that holds both. An unknown id gives null. What is
  // created here is deleted again in DestroyFrame.
  QWidget* CreateFrame(int frameId) override {
    switch (frameId) {
      case 142: return new CDlgVisualisation;
      case 698: return new CDlgEntity;
      case 177: return new CFMSplitterBase;
      default: return nullptr;
    }
  }
  void DestroyFrame(QWidget* object, int) override { delete object; }
};

// Builds the two panes side by side under a real splitter, since the entity pane hands clustering
// on to the visualisation and needs it in the same layout. The host is shown before the frame is
// moved to its size. The pane pointers own nothing, and a window of another type leaves them null.
struct EntityLayout {
  EntityLayout() {
    FMSelectTheme(0);
    auto* visualisation = new CFMFrameInfoDialog(2, "Visualisation", &factory, 142);
    auto* entities = new CFMFrameInfoDialog(3, "Entity", &factory, 698);
    root = std::make_unique<CFMFrameInfoSplitter>(1, "Root", &factory, 177, 1, 3, visualisation, entities);
    root->SetSplitPos(300);
    host->root = root.get();
    host->resize(900, 500);
    CFMFrameBase* frame = root->Create(root.get(), host.get());
    host->show();
    if (frame) frame->MoveFrame(zui::Rect(0, 0, host->width(), host->height()));
    visualisationPane = dynamic_cast<CDlgVisualisation*>(root->FindByFrameId(142)->GetWindow());
    entityPane = dynamic_cast<CDlgEntity*>(root->FindByFrameId(698)->GetWindow());
  }
  ~EntityLayout() {
    // The frames must go while their host still exists. Left to the members the order would be the
    // reverse, as host is declared after root and so destroyed first, taking its child widgets
    // with it. The factory is declared before both and is still there for DestroyFrame.
    root.reset();
    host.reset();
  }
  EntityLayoutFactory factory;
  std::unique_ptr<CFMFrameInfoSplitter> root;
  // Initialised here so that it exists before the constructor's body runs, which already uses it
  // as the parent of the frames.
  std::unique_ptr<sctest::HostView> host = std::make_unique<sctest::HostView>();
  CDlgVisualisation* visualisationPane = nullptr;
  CDlgEntity* entityPane = nullptr;
};

TEST_F(EntityPaneTest, TheFindHintClusteringWithTheBusyIndicatorThenTheListsCopyAndSave) {
  EntityLayout layout;
  ASSERT_TRUE(layout.entityPane && layout.visualisationPane);
  CDlgEntity& pane = *layout.entityPane;
  pane.SetDisplayMode(0);
  CZavEntityControlDlg& control = *pane.Control();
  pane.SetSuche(suche, nullptr, 0);
  CEntityListDlg* persons = control.List(zentity::kPersonsTab);
  EXPECT_EQ(persons->StatusText(), QStringLiteral("Click here to find persons/locations (7 Articles)"));
  for (UINT id : {zentity::kCopy, zentity::kPrint, zentity::kSaveMenu}) EXPECT_FALSE(control.Action(id)->isEnabled()) << id;
  // AddOutputParts takes the wanted parts by reference and cuts them down to what the pane can
  // deliver. It needs a variable of its own here, and another one after the clustering.
  DWORD none = kPartEntities;
  EXPECT_FALSE(pane.AddOutputParts(none)) << "nothing to write yet";
  // Copying through the data works even while the command is disabled: the picture of the pane is
  // there, but the text formats are left out rather than offered empty.
  const std::unique_ptr<QMimeData> pictureOnly = control.CopyData();
  ASSERT_TRUE(pictureOnly);
  EXPECT_TRUE(pictureOnly->hasFormat(QStringLiteral("image/png")));
  EXPECT_FALSE(pictureOnly->hasText() || pictureOnly->hasFormat(QStringLiteral("text/rtf"))) << "no entities, no text";

  // The user clicks the hint: the visualisation clusters, the lists wait.
  QTest::mouseClick(persons, Qt::LeftButton, {}, persons->rect().center());
  EXPECT_TRUE(control.Busy()->IsRunning());
  EXPECT_EQ(persons->GetText(zvis::kHintInProgress), QStringLiteral("Creating clusters (7 Articles)"));
  ASSERT_TRUE(pumpUntil([&] { return StateOf(suche) == ClusteringAvail; }));
  // Called by hand in this test. The busy indicator stops within the call, but the lists are
  // filled only later, so reaching kReady needs another round of events.
  pane.OnSearchChanged(suche); // the visualisation passes the server's report on
  EXPECT_FALSE(control.Busy()->IsRunning());
  ASSERT_TRUE(pumpUntil([&] { return persons->GetDataState() == zvis::kReady; }));
  EXPECT_TRUE(persons->StatusText().isEmpty());
  EXPECT_TRUE(control.Action(zentity::kCopy)->isEnabled());

  const std::unique_ptr<QMimeData> copied = control.CopyData();
  ASSERT_TRUE(copied);
  EXPECT_TRUE(copied->hasFormat(QStringLiteral("image/png")));
  // Anna Berger is named in each of the four railway stories and in none of the warnings, hence 4,
  // padded to four places as in EntityLine.
  EXPECT_TRUE(copied->text().contains(QStringLiteral("   4 Articles - Anna Berger"))) << copied->text().toStdString();
  EXPECT_TRUE(copied->data(QStringLiteral("text/rtf")).contains("\\pngblip\\picwgoal10000\\pichgoal"));

  // Two parts are asked for and one is left: the message part is not this pane's and is taken out
  // of the mask.
  DWORD parts = kPartEntities | kPartMessage;
  ASSERT_TRUE(pane.AddOutputParts(parts));
  EXPECT_EQ(parts, kPartEntities);
  COutputOptions offer;
  pane.AddOutputOffer(offer, false);
  ASSERT_FALSE(offer.entityTypes.empty());
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("persons.txt"));
  COutputOptions run;
  // The type comes from the pane's own offer, not from a fixed key, so file and printout use a
  // type the pane has said it can write.
  run.EntityType = offer.entityTypes.front().first;
  EXPECT_GE(pane.WriteOutputRun(kPartEntities, path, run), 0);
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(written.readAll()).contains(QStringLiteral("Anna Berger")));

  // The printout is the entity text.
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext"}));
  // The run options that carry the entity type are used again here. The printout goes to a PDF and
  // is read back as text, which checks the words on the page without comparing pictures.
  std::shared_ptr<IPrintable> job = pane.GetPrintJob(kPartEntities, run);
  ASSERT_TRUE(job);
  const QString pdf = dir.filePath(QStringLiteral("persons.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  COutputOptions printRun;
  printRun.printRun = 1;
  CPrintJob print(printRun, {job});
  ASSERT_EQ(print.Print(printer), PrintResult::Printed);
  QProcess reader;
  // The dash makes pdftotext write to standard output, so no second file is needed.
  reader.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(reader.waitForFinished(30000));
  const QString printed = QString::fromUtf8(reader.readAllStandardOutput());
  EXPECT_TRUE(printed.contains(QStringLiteral("Articles - Anna Berger"))) << printed.toStdString();
}

TEST_F(EntityPaneTest, AChoiceOfEntitiesBecomesAnEntitySearchAndBadOnesAskNothing) {
  ClusterDirectly();
  EntityLayout layout;
  CDlgEntity& pane = *layout.entityPane;
  pane.SetDisplayMode(0);
  pane.SetSuche(suche, nullptr, 0);
  const LONG persons = EntitiesOf(suche, zentity::kPersonsTab);
  ASSERT_GE(persons, 1);
  // Sends what the dialog sends after its pause, but at once and with a result. The pointer only
  // has to hold for the length of the call, so the address of a local state will do.
  auto send = [&](const CEntityListState* state) {
    return zui::sendAppMessage(&pane, WM_VIS_ENTITYSELECTION, 0, reinterpret_cast<LPARAM>(state));
  };
  // A result of 0 means refused, 1 accepted. An emptied choice and a lone -1 both count as
  // stepping back, so they are accepted without starting an entity search. The dialog itself never
  // sends the -1, so this is the only test of it. The valid choice must stay last, as the check
  // after the loop looks for its row.
  const struct {
    QString type;
    std::vector<int32_t> chosen;
    bool withSearch;
    LRESULT result;
  } cases[] = {
      {zentity::TabKey(0), {static_cast<int32_t>(persons)}, true, 0}, // beyond the count
      {zentity::TabKey(0), {0}, false, 0},                             // no search in the state
      {QString(), {0}, true, 0},                                        // no type
      {zentity::TabKey(0), {}, true, 1},                                // emptied: back
      {zentity::TabKey(0), {-1}, true, 1},                              // back as well
      {zentity::TabKey(0), {0}, true, 1},
  };
  for (const auto& c : cases) {
    CEntityListState state;
    state.type = c.type;
    state.chosen = c.chosen;
    if (c.withSearch) state.search = suche;
    EXPECT_EQ(send(&state), c.result) << c.type.toStdString() << ' ' << c.chosen.size();
  }
  EXPECT_EQ(send(nullptr), 0);
  EXPECT_EQ(pane.Control()->CurrentList()->GetState().chosen, (std::vector<int32_t>{0}))
      << "the pane's own choice is kept in its list";

  // An entity search restores the choice it came from and keeps its kind.
  CEntityListState restored;
  restored.type = zentity::TabKey(zentity::kLocationsTab);
  // Row 1 is the second location. A row other than the first shows that the choice is really
  // restored and not just the list's starting position.
  restored.chosen = {1};
  CComPtr<IZavSuche> part = AgencySearch(*server, session, u"Lawinengefahr");
  // The search shown is the narrower one, and the second argument is the search it was made from.
  // The lists have to stay with that one: the restored row numbers count its locations and would
  // point at other entities in the lists of the narrower search.
  pane.SetSuche(part, suche, 12);
  pane.SetEntityState(restored.ToVariant()); // the history's form, without the search
  EXPECT_EQ(pane.GetSelectedPage(), zentity::kLocationsTab);
  CEntityListDlg* locations = pane.Control()->CurrentList();
  EXPECT_EQ(locations->GetState().chosen, (std::vector<int32_t>{1}));
  EXPECT_EQ(locations->GetSuche(), suche.get()) << "the locations of the search the step came from";
  EXPECT_EQ(locations->GetDataState(), zvis::kReady);
  ASSERT_TRUE(locations->List(0));
  EXPECT_TRUE(locations->List(0)->selectionModel()->isRowSelected(1, QModelIndex())) << "the choice shows";
  // The visualisation's report of the clustering rebuilds the lists: the step's choice stays shown.
  pane.RefreshPresentation();
  // Filling the lists again selects the row by code, which raises the same kind of selection
  // change as a click. It must not start the report timer, or the pane would run the entity search
  // once more by itself.
  pane.Control()->ShowEntities(true);
  EXPECT_EQ(locations->GetState().chosen, (std::vector<int32_t>{1}));
  ASSERT_TRUE(locations->List(0));
  EXPECT_TRUE(locations->List(0)->selectionModel()->isRowSelected(1, QModelIndex())) << "the choice still shows";
  EXPECT_FALSE(pane.Control()->ReportTimer().isActive()) << "a rebuild is no choice of the user's";
  EXPECT_TRUE(pane.Control()->Action(zentity::kBack)->isEnabled()) << "an entity search can go back";
  pane.SetSuche(suche, nullptr, 13);
  EXPECT_EQ(pane.Control()->GetSearch(), part.get()) << "kind 13 leaves the dialog's search";
  EXPECT_EQ(pane.GetSuche(), suche.get());
}

TEST_F(EntityPaneTest, EventsHaveNoClusteringAndTheListsSaySo) {
  EntityLayout layout;
  CDlgEntity& pane = *layout.entityPane;
  // The mode is set before the search, so the lists know that there is no clustering when the
  // search arrives. The result is true for this mode and false for 4 below.
  EXPECT_TRUE(pane.SetDisplayMode(CDlgEntity::kEventsMode));
  pane.SetSuche(suche, nullptr, 0);
  for (int tab : {zentity::kPersonsTab, zentity::kLocationsTab}) {
    EXPECT_EQ(pane.Control()->List(tab)->StatusText(), QStringLiteral("Clustering not available for Events.")) << tab;
    EXPECT_FALSE(pane.Control()->Tabs()->isTabEnabled(tab));
  }
  EXPECT_FALSE(pane.DoClusterSelection({})) << "no clustering is handed on";
  EXPECT_FALSE(pane.SetDisplayMode(4));
  pane.SetDisplayMode(0);
  EXPECT_FALSE(pane.Control()->Tabs()->isTabEnabled(0)) << "no other mode makes them available again";
}

TEST_F(EntityPaneTest, AClusteringTheServerRefusesIsToldWithItsErrorLevel) {
  EntityLayout layout;
  CDlgEntity& pane = *layout.entityPane;
  pane.SetDisplayMode(0);
  pane.SetSuche(suche, nullptr, 0);
  QStringList boxes;
  // Answers OK without opening a box, which would hold up the test. The handler keeps a reference
  // to boxes, so the old one is put back before that list goes out of scope; no assertion stands
  // in between that could leave early.
  const zui::MessageBoxHandler before = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest& box) {
    boxes << box.text;
    return IDOK;
  });
  // Makes the clustering call fail with status 2 and a message. The server is shared by the suite,
  // so the fault is cleared directly after the one request it is meant for.
  server->SetFault("status:r_StartThemenClustering:2:Die Gruppierung ist gerade nicht möglich.");
  pane.Control()->RequestClustering(true);
  server->ClearFaults();
  zui::setMessageBoxHandler(before);
  // Looks for exactly one box with this text, so a refusal that is told twice fails too.
  EXPECT_TRUE(boxes.filter(QStringLiteral("Unable to start grouping. Error level: ")).size() == 1) << boxes.join('|').toStdString();
  EXPECT_NE(StateOf(suche), ClusteringAvail);
  // A request without a search and a null pointer instead of a request are both answered with 0.
  const ClusteringRequest none{nullptr, Tag};
  EXPECT_EQ(zui::sendAppMessage(&pane, WM_VIS_STARTCLUSTERING, 0, reinterpret_cast<LPARAM>(&none)), 0);
  EXPECT_EQ(zui::sendAppMessage(&pane, WM_VIS_STARTCLUSTERING, 0, 0), 0);
}

TEST_F(EntityPaneTest, TheListLayoutIsKeptForTheTabShown) {
  CDefaultFrameServices services;
  // Registered for the whole program, not for this layout. The inner block destroys the panes
  // while the services can still be reached, and the pointer is set to null before the local
  // object goes.
  SetFrameServices(&services);
  {
    EntityLayout layout;
    CDlgEntity& pane = *layout.entityPane;
    auto send = [&](const QString* text) {
      return zui::sendAppMessage(&pane, WM_VIS_LISTLAYOUT, 0, reinterpret_cast<LPARAM>(text));
    };
    const QString persons = QStringLiteral("4;280;1;120;"), places = QStringLiteral("4;260;1;90;");
    EXPECT_EQ(send(&persons), 1);
    pane.SelectPage(zentity::kLocationsTab);
    EXPECT_EQ(send(&places), 1);
    EXPECT_EQ(send(nullptr), 0);
    // The message carries no tab: the pane files the text under the page shown when it arrives, 6
    // for the persons and 7 for the locations. The null in between is refused and leaves both
    // entries as they were.
    EXPECT_EQ(services.GetString(6), persons);
    EXPECT_EQ(services.GetString(7), places);
  }
  SetFrameServices(nullptr);
}

TEST_F(EntityPaneTest, TheSimilarPaneHandsItsWindowTheOpenHit) {
  CDlgSimilarTreffer pane;
  pane.resize(500, 150);
  pane.CreateDlg(nullptr);
  pane.show();
  CComPtr<IZavTreffer> hit;
  ASSERT_EQ(suche->get_m_Treffer(0, 0, &hit), S_OK);
  EXPECT_EQ(pane.Control()->Similar()->StatusText(), zui::loadString(229)) << "no hit open";
  // Text 229 is the notice for no open hit, so the check is only that it has gone; which similar
  // hits are found does not matter here.
  pane.SetTreffer(hit, QString());
  EXPECT_EQ(pane.Control()->GetTreffer(), hit.get());
  EXPECT_NE(pane.Control()->Similar()->StatusText(), zui::loadString(229));
  pane.OnSetEnabled(0, 0);
  EXPECT_FALSE(pane.Control()->Similar()->IsActive()) << "a closed pane does not search";
  pane.OnSetEnabled(1, 0);
  EXPECT_TRUE(pane.Control()->Similar()->IsActive());
}

} // namespace
