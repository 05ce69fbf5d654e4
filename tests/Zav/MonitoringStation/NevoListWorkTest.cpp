// Working the station's lists against zavserver: hits moved between lists
// by a drop, copied onto a folder tab with Shift, deleted into the completed
// folder and brought back, marked with a category; each change one job on
// the station's runner that gives the poller lock back on every path.
#include "CommandBars/DockingDropTarget.h"
#include "CommandBars/DroppedWindowData.h"
#include "FrameManager/FrameServices.h"
#include "HitList/Control/DefaultColumns.h"
#include "HitList/DlgList.h"
#include "FrameManager/ListCommands.h"
#include "HitList/Control/TLControl.h"
#include "HitList/Control/TLHeader.h"
#include "HitList/Control/TLPaintManager.h"
#include "HitList/Control/TLTreffer.h"
#include "HitList/Control/TLTrefferItemImage.h"
#include "Message/DlgText.h"
#include "Message/MeldungsAnzeigeDlg.h"
#include "Message/MessageContextMenu.h"
#include "MonitoringStation/Bar/NevoDlgBar.h"
#include "MonitoringStation/Dialogs/NevoHistoryDlg.h"
#include "MonitoringStation/FrameWndNevo.h"
#include "MonitoringStation/Lists/DlgNevoListMain.h"
#include "MonitoringStation/Lists/NevoTrefferListeDlg.h"
#include "MonitoringStation/NevoSession.h"
#include "MonitoringStation/NevoTabGroup.h"
#include "Send/SendFlow.h"
#include "middleware/interfaces/IZavRechercheNevo.h"
#include "middleware/interfaces/IZavTreffer.h"

#include "RecordingStation.h"
#include "StationServer.h"
#include "support/UiTest.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QStackedWidget>

#include <map>

#include <gtest/gtest.h>

namespace {

constexpr UINT WM_WORK_SIGNED_IN = 0xA602;

// Receives the session's sign-in answer as a window message and keeps it, so that SetUp can wait
// for it and Open can hand its value to the station window.
class WorkSignInWindow : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& message) override {
    // The 1 is the number SetUp passes to SignIn. A message for which CurrentResult yields nothing
    // leaves the member empty, and SetUp keeps pumping.
    if (auto* signIn = CurrentResult<NevoSignInResult>(message, 1)) this->signIn = std::move(*signIn);
    return 1;
  }
  // Empty until the answer has come. It has to stay filled after SetUp, because Open reads it
  // again when it builds the frame.
  std::optional<StationResult<NevoSignInResult>> signIn;
};

// Gives each test its own server, a signed-in session and, once Open has run, a station window.
// Moves run on the session's runner and are answered through the event loop, so the tests start
// something, call Settle and then pump until the counts are right.
class NevoListWorkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    session.SignIn(zui::windowId(&window), WM_WORK_SIGNED_IN, 1, u"nevo1"_qs, u"6.8.2.0"_qs, 0);
    // The answer arrives through the event loop, so events have to be pumped here. A plain wait
    // would not let the window receive it.
    ASSERT_TRUE(zuitest::pumpUntil([&] { return window.signIn.has_value(); }, 30000));
    ASSERT_FALSE(window.signIn->Failed()) << window.signIn->error.toStdString();
    // Create and HitsOf go through session.Connection(), so the connection from the sign-in is set
    // before a test body runs.
    session.SetConnection(window.signIn->value.connection);
    // Options read as 0 and writes are dropped, so one test's settings cannot reach another. A
    // test that needs station options sets host.nevoOption before it opens the window.
    host.getOption = [](int) -> DWORD { return 0; };
    host.putOption = [](int, DWORD) {};
    host.kiv = [] { return false; };
  }
  // Takes things down in the reverse order of their use: the window first, since it was built on
  // the session and the host, then the sign-in, then the runner, which gets ten seconds to finish.
  void TearDown() override {
    // A test that did not open a window, or failed before it could, has no frame.
    if (frame) frame->PrepareClose();
    frame.reset();
    session.SignOut();
    EXPECT_TRUE(session.Finish(std::chrono::milliseconds(10000)));
  }
  // Builds and shows the station window from the kept sign-in result. The fixture owns the frame,
  // so the returned reference is good until TearDown. Folders and host options that the window
  // should start with must be in place before this call.
  CFrameWndNevo& Open() {
    frame = std::make_unique<CFrameWndNevo>(session, host, window.signIn->value);
    frame->CreateBars();
    frame->resize(1000, 700);
    frame->show();
    return *frame;
  }
  // Creates a station folder and returns its index, or -1 when the call does not fill it in. The
  // tests call it before OpenWith, so that the window comes up with the folder's tab.
  LONG Create(const QString& name) {
    LONG index = -1;
    CComPtr<IZavRechercheNevo> folder;
    EXPECT_EQ(session.Connection()->CreateRechercheNevo(CComBSTR(name.toStdU16String().c_str()), &index, &folder), S_OK);
    return index;
  }
  // Asks the middleware, not the window, how many hits a folder holds. The result stays -1 when
  // the folder or its list cannot be had, so a failed read is not taken for an empty folder.
  LONG HitsOf(LONG folder) {
    CComPtr<IZavRechercheNevo> recherche;
    CComPtr<IZavSuche> list;
    LONG hits = -1;
    if (SUCCEEDED(session.Connection()->get_m_RechercheNevo(folder, &recherche)) && recherche &&
        SUCCEEDED(recherche->get_m_Suche(&list)) && list)
      list->get_m_NrOfTreffer(&hits);
    return hits;
  }
  // The cast is unchecked. It holds for the panes that the station window returns from ShownLists,
  // which are what the tests pass in.
  static CDlgNevoListNew* Pane(IListPane* pane) { return static_cast<CDlgNevoListNew*>(pane); }
  static CNevoTrefferListeDlg& List(IListPane* pane) { return Pane(pane)->NevoList(); }
  static int Rows(IListPane* pane) { return List(pane).GetTrefferCount(); }
  // The runner idle, the list's job answered and the rows as the folders say.
  void Settle(IListPane* pane) {
    // Both conditions are needed: the runner can be out of jobs while its answer is still on the
    // way to the list, and the list counts as busy until it has handled that answer.
    ASSERT_TRUE(zuitest::pumpUntil([&] { return session.Jobs().Pending() == 0 && !List(pane).JobInFlight(); }, 30000));
    // A short extra pump for whatever the answer itself set off. Row and hit counts may still lag
    // behind, which is why callers go on with pumpUntil.
    zuitest::pump(50);
  }
  // Makes the given hits the whole selection. The numbers are indexes of hits, and an empty vector
  // leaves nothing selected.
  void Select(IListPane* pane, std::vector<int> indexes) {
    CNevoTrefferListeDlg& list = List(pane);
    // Index -1 with false clears the old selection. Without it the calls below would add to what
    // an earlier step had selected.
    list.SetSelection(-1, false);
    for (int index : indexes) list.SetSelection(index, true);
  }
  // The window opened over the messages that arrived; the list that holds them.
  IListPane* OpenWith(const std::vector<std::string>& titles) {
    // The messages are on the server before the window exists, so they belong to its first load.
    for (const std::string& title : titles) server->Arrive(title);
    CFrameWndNevo& nevo = Open();
    // The inbox page shows two lists. Which of them receives the messages is not assumed: the wait
    // adds up both, and the fuller one is returned.
    std::vector<IListPane*> lists = nevo.ShownLists();
    EXPECT_EQ(lists.size(), 2u);
    if (lists.size() != 2) return nullptr;
    const int count = static_cast<int>(titles.size());
    const bool arrived = zuitest::pumpUntil([&] { return Rows(lists[0]) + Rows(lists[1]) == count; }, 30000);
    EXPECT_TRUE(arrived) << Rows(lists[0]) << " + " << Rows(lists[1]) << " rows, " << HitsOf(0) << " + " << HitsOf(1)
                         << " hits";
    // Callers check for null with ASSERT_TRUE, so a load that did not complete ends the test
    // instead of running on with too few rows.
    if (!arrived) return nullptr;
    IListPane* filled = Rows(lists[0]) >= Rows(lists[1]) ? lists[0] : lists[1];
    // The sum alone would also fit a split such as 3 and 2, but the tests address hits by index in
    // one list, so that list has to hold them all.
    EXPECT_EQ(Rows(filled), count);
    return filled;
  }
  // A drop of the dragging list's hits on the target's rows, as Qt hands it over.
  static void Drop(CNevoTrefferListeDlg& target, QWidget* dragging, qint64 process = QCoreApplication::applicationPid()) {
    QMimeData data;
    // The drag carries the dragging list's window id and a process id. Passing another process id
    // imitates a drag from a second running program.
    data.setData(ZavInternHwndFormat(), DroppedWindowBytes(zui::windowId(dragging), process));
    // Qt delivers drag and drop events for a scrolling view to its viewport, so they are sent
    // there and not to the list itself.
    QWidget* rows = target.List().viewport();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(rows, &enter);
    // Qt sends a drop only where the enter was accepted. Stopping here keeps that order, so a
    // refused drag cannot reach the drop code by way of the test.
    if (!enter.isAccepted()) return;
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction | Qt::MoveAction, &data, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(rows, &drop);
  }

  // The order of these members matters. The session is built from the server's main connection, so
  // the server comes first, and destruction in reverse order takes the frame, the host and the
  // session away before the server.
  std::unique_ptr<CStationServer> server = CStationServer::Start();
  WorkSignInWindow window;
  CNevoSession session{server->Main()};
  NevoFrameHost host;
  // Null until Open is called; TearDown checks for that.
  std::unique_ptr<CFrameWndNevo> frame;
};

// Checks two small rules without opening a window: where the focus goes after rows have left, and
// which category a click gives.
TEST_F(NevoListWorkTest, FocusAfterAMoveIsTheOldIndexOrTheLastRow) {
  struct Case {
    int rows, first, focus;
  };
  // Each entry is rows left, first moved index, expected focus. With 5 rows and first 2 the focus
  // stays at 2; with 3 rows and first 4 it falls back to the last row, 2. No rows, or no first
  // index, gives -1.
  for (const Case& c : std::vector<Case>{{5, 2, 2}, {3, 4, 2}, {1, 0, 0}, {0, 0, -1}, {4, -1, -1}})
    EXPECT_EQ(NevoFocusAfterMove(c.rows, c.first), c.focus) << c.rows << " rows, first " << c.first;
  EXPECT_EQ(NevoCategoryAfterClick(0), 1) << "a row without category turns red";
  EXPECT_EQ(NevoCategoryAfterClick(1), 0);
  // A click is a toggle between none and red: 0 becomes 1, while 7 goes back to 0 and not on to
  // the next colour.
  EXPECT_EQ(NevoCategoryAfterClick(7), 0);
}

// The category number is used directly as the index into the tag images, so a change in the order
// of the images would give rows the wrong colour. The centre pixel of each tag is checked against
// its expected colour.
TEST(NevoCategoryTagsTest, EachCategoryNumberIsDrawnInItsColour) {
  CTLPaintManager& paint = NevoTLPaintManager();
  paint.Init(0);
  const CImageList& tags = paint.ImageList(1689);
  // Index 0 for none and 1 to 8 for the colours make nine images. The loop reads up to index 8, so
  // fewer must end the test here.
  ASSERT_GE(tags.GetImageCount(), 9);
  EXPECT_EQ(tags.GetImage(0).pixelColor(8, 8).alpha(), 0) << "none: no tag";
  struct Case {
    int category;
    const char* colour;
    // The checks compare channels within ranges instead of exact values, so a slightly different
    // shade still passes. Grey, for example, needs red and green each within 20 of blue.
    std::function<bool(const QColor&)> is;
  };
  for (const Case& c : std::vector<Case>{
           {1, "red", [](const QColor& p) { return p.red() > 180 && p.green() < 110 && p.blue() < 110; }},
           {2, "green", [](const QColor& p) { return p.green() > p.red() + 40 && p.green() > p.blue() + 40; }},
           {3, "blue", [](const QColor& p) { return p.blue() > p.red() + 80 && p.blue() > p.green() + 60; }},
           {4, "yellow", [](const QColor& p) { return p.red() > 180 && p.green() > 160 && p.blue() < 100; }},
           {5, "grey", [](const QColor& p) { return std::abs(p.red() - p.blue()) < 20 && std::abs(p.green() - p.blue()) < 20; }},
           {6, "orange", [](const QColor& p) { return p.red() > 200 && p.green() > 100 && p.green() < 180 && p.blue() < 90; }},
           {7, "light blue", [](const QColor& p) { return p.blue() > 200 && p.green() > 150 && p.red() < 160; }},
           {8, "brown", [](const QColor& p) { return p.red() > p.green() && p.green() > p.blue() && p.red() < 180; }}}) {
    const QColor centre = tags.GetImage(c.category).pixelColor(8, 8);
    EXPECT_TRUE(c.is(centre)) << c.category << " should be " << c.colour << ", is " << centre.name().toStdString();
  }
}

// Runs five drags one after the other on the same window. The cases build on each other: every row
// gives the totals after its own step, so changing or moving one shifts the numbers of those that
// follow.
TEST_F(NevoListWorkTest, DropsAndTabsMoveOrCopyTheSelectionAndTheFocusStaysAtItsIndex) {
  // The folder has to exist before the window opens, because two of the drops go to its tab.
  const LONG sport = Create(u"Sport"_qs);
  IListPane* source = OpenWith({"Bahn eins", "Bahn zwei", "Bahn drei", "Bahn vier", "Bahn fuenf"});
  CFrameWndNevo& nevo = *frame;
  ASSERT_TRUE(source);
  const std::vector<IListPane*> lists = nevo.ShownLists();
  IListPane* other = lists[0] == source ? lists[1] : lists[0];
  CNevoTrefferListeDlg& list = List(source);
  // Taken before the first drag, so that the other list's expected counts are relative to its
  // start.
  const int otherBefore = Rows(other);

  struct Case {
    const char* what;
    std::function<void()> act;
    // Absolute row counts once the step is done: the source goes 5, 5, 3, 3, 2 through the table.
    int sourceRows, otherRows;
    LONG sportHits;
  };
  // The index the focus should keep, or -1 when a step has no focus to check. The first two cases
  // leave it at -1.
  int focusIndex = -1;
  const std::vector<Case> cases = {
      {"a drop on its own list moves nothing",
       [&] {
         Select(source, {0});
         Drop(list, &list);
         // Checked straight after the drop: a drop on the list's own rows must not even start a
         // job, not just end with the same rows.
         EXPECT_FALSE(list.JobInFlight());
       },
       5, otherBefore, 0},
      {"a drag of another process is refused",
       [&] {
         Select(source, {0});
         // The window id is a valid one of this program, and only the process id differs. The
         // refusal must therefore rest on the process.
         Drop(List(other), &list, QCoreApplication::applicationPid() + 1);
         EXPECT_FALSE(list.JobInFlight());
       },
       5, otherBefore, 0},
      {"a drop on the list above moves the selection there",
       [&] {
         Select(source, {1, 2});
         // Read before the drop, since the move takes the selected rows away and the index could
         // not be had afterwards.
         focusIndex = list.CaptureSelection().firstIndex;
         Drop(List(other), &list);
       },
       3, otherBefore + 2, 0},
      {"Shift on a folder tab copies",
       [&] {
         Select(source, {0});
         // The list asks this hook which keys are down, so Shift can be held without real keyboard
         // input. The hook stays in place until a later case replaces it.
         list.modifiers = [] { return Qt::KeyboardModifiers(Qt::ShiftModifier); };
         nevo.Tabs()->DropOnTab(nevo.TabOfFolder(sport), zui::windowId(&list));
         // A copy leaves the source's rows as they are, so there is no focus move to check.
         focusIndex = -1;
       },
       3, otherBefore + 2, 1},
      {"without Shift the tab moves",
       [&] {
         Select(source, {2});
         // Puts the hook back to no keys; otherwise the Shift of the case before would turn this
         // move into a copy.
         list.modifiers = [] { return Qt::KeyboardModifiers(); };
         // Hit 2 is the last of three. Two rows remain after the move, so the focus is expected on
         // hit 1, the new last row.
         focusIndex = list.CaptureSelection().firstIndex;
         nevo.Tabs()->DropOnTab(nevo.TabOfFolder(sport), zui::windowId(&list));
       },
       2, otherBefore + 2, 2},
  };
  for (const Case& c : cases) {
    c.act();
    Settle(source);
    // Rows shown, hits the middleware holds, items the server files: where a count goes wrong.
    EXPECT_TRUE(zuitest::pumpUntil([&] { return Rows(source) == c.sourceRows && Rows(other) == c.otherRows; }, 30000))
        << c.what << ": " << Rows(source) << " and " << Rows(other) << " rows, " << HitsOf(0) << " + " << HitsOf(1)
        << " hits, " << server->InFolder("NEVO1", "INBOX") << " + " << server->InFolder("NEVO1", "INBOXABLAGE")
        << " on the server";
    // The folder's page is not on view, so its count is asked of the middleware and not read from
    // rows.
    EXPECT_TRUE(zuitest::pumpUntil([&] { return HitsOf(sport) == c.sportHits; }, 30000)) << c.what << ": " << HitsOf(sport);
    if (focusIndex >= 0) {
      // The rule gives an index among the hits. RowFromTreffer turns it into the value that the
      // active list's focus is compared with.
      const int expected = list.RowFromTreffer(NevoFocusAfterMove(Rows(source), focusIndex));
      EXPECT_EQ(list.Active()->GetFocusTrefferIndex(), expected) << c.what;
    }
  }
}

// Options are read when they are applied, not just when the window is built: ApplyOptions has to
// change the open lists and the button bar in both directions and leave the rows alone.
TEST_F(NevoListWorkTest, ChangedOptionsShowInTheOpenWindowWithoutReopeningIt) {
  constexpr int kNewestFirst = 45, kHideNote = 26;
  std::map<int, LONG> options;
  // The hook looks into the map at the moment it is called, so later changes to the map are seen
  // without setting it again. It has to be in place before OpenWith builds the window.
  host.nevoOption = [&options](int id) -> LONG { return options.count(id) ? options[id] : 0; };
  IListPane* source = OpenWith({"Bahn eins", "Bahn zwei"});
  ASSERT_TRUE(source);
  CNevoDlgBar* bar = frame->ButtonBar();
  ASSERT_TRUE(bar);
  // The starting state is asserted, because the checks after ApplyOptions would show nothing if
  // the option were already in force.
  ASSERT_FALSE(List(source).GetNewestFirst());
  ASSERT_TRUE(bar->FindButton(CNevoDlgBar::ID_NOTE));

  // As the options' OK leaves them: stored, the window still open.
  options[kNewestFirst] = 1;
  options[kHideNote] = 1;
  frame->ApplyOptions();
  // The option has to reach both lists on view, not just the one that holds the rows.
  for (IListPane* pane : frame->ShownLists()) EXPECT_TRUE(List(pane).GetNewestFirst());
  EXPECT_FALSE(bar->FindButton(CNevoDlgBar::ID_NOTE)) << "the note button went with its option";
  EXPECT_TRUE(bar->FindButton(CNevoDlgBar::ID_DELETE));
  EXPECT_EQ(Rows(source), 2) << "the rows stay";

  // An emptied map reads as 0 for every id. The second ApplyOptions must therefore bring the
  // removed button back, not merely hide further ones.
  options.clear();
  frame->ApplyOptions();
  EXPECT_FALSE(List(source).GetNewestFirst());
  EXPECT_TRUE(bar->FindButton(CNevoDlgBar::ID_NOTE));
}

// Every font a face of its own: the program's named by their id, the
// station's by their id and the station's current choice.
class CNamedFonts : public CDefaultFrameServices {
 public:
  // The face name carries the font id, so a list that asks for the wrong id is told apart from one
  // that asks the wrong source.
  LOGFONT GetDisplayFont(int fontId, bool) override { return Named(u"Program %1"_qs.arg(fontId)); }
  // Built from stationChoice on each call, so changing that member acts like a changed font option
  // at the next read.
  LOGFONT GetNevoFont(int fontId) override { return Named(u"%1 %2"_qs.arg(stationChoice).arg(fontId)); }
  QString stationChoice = u"Station"_qs;

 private:
  // The faces need not be installed: the tests compare the family name that was asked for, not the
  // font that is drawn.
  static LOGFONT Named(const QString& face) {
    LOGFONT font;
    font.SetFaceName(face.toStdU16String());
    return font;
  }
};

// Installs frame services for one scope and takes them out again at its end, also when an ASSERT
// leaves the test early. Declare it after the services object, so that the pointer is cleared
// before the object goes.
struct InstalledFrameServices {
  explicit InstalledFrameServices(IFrameServices& services) { SetFrameServices(&services); }
  ~InstalledFrameServices() { SetFrameServices(nullptr); }
};

// Returns the family name of the font that a list's paint manager uses for one role.
std::string FaceOf(CZavTrefferListeDlg& list, TLFormatterRole role) {
  return list.GetPaintManager().Formatter(role).Font().family().toStdString();
}

// Station lists and the program's inbox list share the same list code but must take some of their
// fonts from different sources. Both kinds are opened side by side and compared role by role.
TEST_F(NevoListWorkTest, TheStationsListsTakeTheStationsFontsAndTheInboxListKeepsTheProgramsOnes) {
  CNamedFonts fonts;
  // Installed before the window is opened, so the station's lists already find these fonts when
  // they are set up.
  InstalledFrameServices installed(fonts);
  IListPane* station = OpenWith({"Bahn eins"});
  ASSERT_TRUE(station);
  CDlgList inbox;
  // The kind is set before the dialog is created and its settings are applied, as it decides which
  // fonts the list asks for.
  inbox.SetDisplayMode(kInboxListKind);
  inbox.CreateDlg(nullptr);
  inbox.ApplyListSettings(true);

  // The column layout's info and title fonts and the rich text have station
  // counterparts; the block layout's fonts are the program's for both.
  struct Case {
    // For the cell role the station reads font 9 from its own set where the inbox reads 6 from the
    // program's. The block layout's role gives the same face on both sides.
    TLFormatterRole role;
    const char* station;
    const char* inbox;
  } cases[] = {{kFormatterColumnCell, "Station 9", "Program 6"},
               {kFormatterColumnTitle, "Station 10", "Program 7"},
               {kFormatterRichText, "Station 11", "Program 1"},
               {kFormatterCell, "Program 5", "Program 5"}};
  for (const Case& c : cases) {
    EXPECT_EQ(FaceOf(List(station), c.role), c.station) << "role " << c.role;
    EXPECT_EQ(FaceOf(inbox.ListDialog(), c.role), c.inbox) << "role " << c.role;
  }

  // The station's options change with the window open: its lists follow, the inbox stays.
  fonts.stationChoice = u"Changed"_qs;
  frame->ApplyOptions();
  // The inbox list is made to read its settings again too. Its unchanged face then shows that it
  // does not use the station's choice, not that it was left out.
  inbox.ApplyListSettings(true);
  EXPECT_EQ(FaceOf(List(station), kFormatterColumnCell), "Changed 9");
  EXPECT_EQ(FaceOf(List(station), kFormatterColumnTitle), "Changed 10");
  EXPECT_EQ(FaceOf(inbox.ListDialog(), kFormatterColumnCell), "Program 6");
}

// Picks a folder from the row menu and checks that the selected hit goes to that folder, that the
// list refuses a second move meanwhile, and that indexes past the menu's end are turned down.
TEST_F(NevoListWorkTest, TheRowMenusStationFolderTakesTheSelectionOnTheRunner) {
  const LONG sport = Create(u"Sport"_qs);
  const LONG kultur = Create(u"Kultur"_qs);
  IListPane* source = OpenWith({"Bahn eins", "Bahn zwei", "Bahn drei"});
  ASSERT_TRUE(source);
  CNevoTrefferListeDlg& list = List(source);
  Select(source, {1});
  // Fills the menu and returns its entries. The command ids in these entries are what onCommand
  // maps back to a folder, so the test uses them and does not compute ids of its own.
  const std::vector<TLFolderEntry> entries = list.FillNevoAblageMenu();
  QStringList names;
  for (const TLFolderEntry& entry : entries) names << entry.caption;
  // The names must stand in the order of creation, since the next step relies on entry 1 being
  // Kultur. ASSERT also protects the two index accesses below.
  ASSERT_EQ(names, (QStringList{u"Sport"_qs, u"Kultur"_qs})) << "the station's own folders, not the fixed lists";
  ASSERT_TRUE(list.onCommand(entries[1].id));
  // Checked before events are pumped again. After that, the job's answer may already have freed
  // the list.
  EXPECT_TRUE(list.JobInFlight()) << "the move is the runner's";
  zui::CmdUI again(entries[0].id);
  ASSERT_TRUE(list.onUpdateCommand(again));
  EXPECT_FALSE(again.enabled()) << "no second move while the first is on its way";
  Settle(source);
  // Both folders are counted: a hit filed under the neighbouring entry would leave Kultur at 0 and
  // Sport at 1.
  EXPECT_EQ(HitsOf(kultur), 1);
  EXPECT_EQ(HitsOf(sport), 0);
  EXPECT_EQ(Rows(source), 2);
  // An entry past the menu's names moves nothing.
  Select(source, {0});
  // entries.size() is the first index past the end, the closest miss there is. The call has to
  // return false without starting a job.
  EXPECT_FALSE(list.MoveSelectionToNamedFolder(entries.size()));
  EXPECT_FALSE(list.JobInFlight());
  // The program's "Ablage verschicken" sends a storage tab's folder: a
  // station's folder is none, so the list does not offer it.
  zui::CmdUI folderSend(tlcmd::SendFolder);
  // The list answers for this command itself and switches it off, so the query returns true
  // although the command is disabled.
  ASSERT_TRUE(list.onUpdateCommand(folderSend));
  EXPECT_FALSE(folderSend.enabled());
}

// Sends a hit to another station from the row menu. The send counts as a job of the list, so
// commands that act on the same selection stay off until its answer, and the sent hit ends in the
// completed folder.
TEST_F(NevoListWorkTest, TheStationMenusSendGoesOnTheRunnerAndHoldsTheListsBulkCommands) {
  IListPane* source = OpenWith({"Bahn eins", "Bahn zwei"});
  ASSERT_TRUE(source);
  CNevoTrefferListeDlg& list = List(source);
  Select(source, {0});
  // The stations come from the program's main connection.
  list.SetConnection(session.Main());
  // Filled after the connection has been set, since the station names are read through it. ASSERT
  // on the count below guards stations[0].
  const std::vector<TLFolderEntry> stations = list.FillStationMenu();
  ASSERT_EQ(stations.size(), 1u) << "the station's own is left out";
  ASSERT_TRUE(list.onCommand(stations[0].id));
  EXPECT_TRUE(list.JobInFlight()) << "the send is the runner's";
  for (UINT id : {stations[0].id, tlcmd::DeleteArticle, tlcmd::SendArticle}) {
    zui::CmdUI held(id);
    ASSERT_TRUE(list.onUpdateCommand(held));
    EXPECT_FALSE(held.enabled()) << id << ": held while the send holds the list's selection";
  }
  Settle(source);
  // The send is confirmed on the receiving side first: the message must be in the other station's
  // inbox before its disappearance here counts as correct.
  EXPECT_TRUE(zuitest::pumpUntil([&] { return server->InFolder("NEVO2", "INBOX") == 1; }));
  EXPECT_FALSE(list.JobInFlight()) << "the answer frees the list's bulk commands";
  // Sent on to a station with the move, the hit is done with here: it goes
  // into the completed folder and its row leaves the list.
  EXPECT_TRUE(zuitest::pumpUntil([&] { return server->InFolder("NEVO1", "COMPLETE") == 1; }));
  // An assertion and not an expectation, because the next lines select hit 0 of what is left.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return Rows(source) == 1; }, 30000))
      << "sent on, the hit leaves the inbox: " << Rows(source) << " rows, " << HitsOf(0) << " + " << HitsOf(1) << " + "
      << HitsOf(2) << " hits, server " << server->InFolder("NEVO1", "INBOX") << " / "
      << server->InFolder("NEVO1", "INBOXABLAGE") << " / " << server->InFolder("NEVO1", "COMPLETE");
  // The command needs a selection to be on, and the sent hit took the old one with it. Without a
  // fresh selection this check could fail for the wrong reason.
  Select(source, {0});
  zui::CmdUI again(tlcmd::DeleteArticle);
  ASSERT_TRUE(list.onUpdateCommand(again));
  EXPECT_TRUE(again.enabled()) << "free again once the send is answered";
}

// The session lost while the station menu's send is on the server: the
// window tells the program's own words for the failed send (not the code's
// bare system text), frees the list, and the hit stays where it was.
TEST_F(NevoListWorkTest, AStationMenuSendWhoseConnectionBreaksSaysSoAndKeepsTheHit) {
  IListPane* source = OpenWith({"Bahn eins", "Bahn zwei"});
  ASSERT_TRUE(source);
  CNevoTrefferListeDlg& list = List(source);
  Select(source, {0});
  list.SetConnection(session.Main());
  const std::vector<TLFolderEntry> stations = list.FillStationMenu();
  ASSERT_EQ(stations.size(), 1u);
  // In place before the send starts, so that the failure box is recorded and answered with OK.
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  // The fault names the server call, a number and a text. That text must not be what the user
  // reads: the box is compared with the program's own string further down.
  server->Fault("status:r_NevoSendMeldung:4:Die Sitzung ist abgelaufen.");
  ASSERT_TRUE(list.onCommand(stations[0].id));
  Settle(source);
  // Cleared only after Settle. Taken away earlier, the send could still go through and the test
  // would not see the failure.
  server->Fault("");
  // The box may come up a little after the job is done, so it is waited for before shown()[0] is
  // read.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !boxes.shown().empty(); }));
  EXPECT_EQ(boxes.shown()[0].text.toStdString(), zui::loadString(CSendFlow::kStringSendFailed).toStdString());
  EXPECT_FALSE(list.JobInFlight());
  EXPECT_EQ(server->InFolder("NEVO2", "INBOX"), 0);
  EXPECT_EQ(server->InFolder("NEVO1", "COMPLETE"), 0) << "not moved on as sent";
  // Both hits are still listed, so the failed send was not treated like a finished one, which
  // would have taken its row away.
  EXPECT_EQ(Rows(source), 2);
}

// Works on a list without window or server, since the answer depends on the preview mode and the
// column alone.
TEST(NevoListTipsTest, TheTitlesTooltipOrTheMessagesPreviewAsThePreviewModeSays) {
  CNevoTrefferListeDlg list;
  struct Case {
    int mode;
    bool titleTip, messagePreview;
  };
  // Mode 1 gives the title its cell tip, mode 2 gives the message column its linked preview, and
  // mode 0 gives neither. The two kinds of tip are asked separately, so Titel keeps its linked tip
  // in every one of these modes.
  for (const Case& c : std::vector<Case>{{1, true, false}, {2, false, true}, {0, false, false}}) {
    list.SetPreviewMode(c.mode);
    EXPECT_EQ(list.IsCellTipAllowed(u"Titel"_qs), c.titleTip) << "mode " << c.mode;
    EXPECT_EQ(list.IsLinkedTipAllowed(u"Meldung"_qs), c.messagePreview) << "mode " << c.mode;
    // Every other column keeps its tips.
    EXPECT_TRUE(list.IsCellTipAllowed(u"Meldung"_qs));
    EXPECT_TRUE(list.IsLinkedTipAllowed(u"Titel"_qs));
    EXPECT_TRUE(list.IsCellTipAllowed(u"Quelle"_qs));
  }
}

// Follows a hit into the completed folder and back. Folder 2 is the completed folder; deleting
// moves a hit there, restoring works only from there, and a further delete is refused.
TEST_F(NevoListWorkTest, DeletedHitsGoToTheCompletedFolderWhenceOnlyTheyComeBack) {
  IListPane* source = OpenWith({"Bahn alt", "Bahn neu"});
  CFrameWndNevo& nevo = *frame;
  ASSERT_TRUE(source);
  // Later counts are taken relative to this one, so the test does not depend on the completed
  // folder being empty at the start.
  const LONG completedBefore = HitsOf(2);
  CNevoTrefferListeDlg& list = List(source);
  Select(source, {0});
  // This CmdUI is asked again of the completed list further down, so the answer there has to
  // switch it on after it was switched off here.
  zui::CmdUI restore(tlcmd::RestoreToInbox);
  ASSERT_TRUE(list.onUpdateCommand(restore));
  EXPECT_FALSE(restore.enabled()) << "only the completed folder brings hits back";
  ASSERT_TRUE(list.onCommand(tlcmd::DeleteArticle));
  zui::CmdUI deleting(tlcmd::DeleteArticle);
  ASSERT_TRUE(list.onUpdateCommand(deleting));
  EXPECT_FALSE(deleting.enabled()) << "the list's commands wait for its job";
  Settle(source);
  // Both sides are waited for together: the row has to leave the list and the hit has to turn up
  // in the completed folder.
  EXPECT_TRUE(zuitest::pumpUntil([&] { return Rows(source) == 1 && HitsOf(2) == completedBefore + 1; }, 30000));

  // The completed folder's tab.
  nevo.Tabs()->setCurrentIndex(nevo.TabOfFolder(2));
  // The completed folder's page has one list, unlike the inbox page with its two.
  ASSERT_EQ(nevo.ShownLists().size(), 1u);
  IListPane* completed = nevo.ShownLists()[0];
  // The list fills after the tab change, so its rows are waited for before hit 0 is selected.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return Rows(completed) == completedBefore + 1; }, 30000));
  CNevoTrefferListeDlg& done = List(completed);
  Select(completed, {0});
  ASSERT_TRUE(done.onUpdateCommand(restore));
  EXPECT_TRUE(restore.enabled());
  ASSERT_TRUE(done.onUpdateCommand(deleting));
  EXPECT_FALSE(deleting.enabled()) << "nothing goes further than the completed folder";

  // A delete dropped on a send button is refused there with 861.
  {
    zuitest::ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    std::vector<QString> traces;
    done.traceLine = [&](const QString& line) { traces.push_back(line); };
    NevoSendRequest request;
    request.m_nKind = 2;
    request.m_nAction = 1;
    request.m_strName = u"Papierkorb"_qs;
    // The request goes along as a pointer to a local. The message is sent and not posted, so it is
    // handled before the local goes, and the box can be checked on the next line.
    zui::sendAppMessage(&done, WM_NEVO_SEND_REQUEST, reinterpret_cast<WPARAM>(&request), 0);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, zui::loadString(CNevoTrefferListeDlg::kStringCompletedDelete));
    EXPECT_FALSE(done.JobInFlight());
    // The drop is traced when it arrives and a second line would follow an action that ran. One
    // line therefore means received but not carried out.
    EXPECT_EQ(traces, std::vector<QString>{u"Drop on button bar, receiver: Papierkorb"_qs}) << "no \"done\" line";
  }

  // The window's menu brings the completed list's selection back; on the
  // inbox's page it offers nothing.
  zui::CmdUI menuRestore(CFrameWndNevo::ID_RESTORE_TO_INBOX);
  ASSERT_TRUE(nevo.onUpdateCommand(menuRestore));
  EXPECT_TRUE(menuRestore.enabled());
  ASSERT_TRUE(nevo.onCommand(CFrameWndNevo::ID_RESTORE_TO_INBOX));
  // The job belongs to the completed list here, so that is the list to wait for.
  Settle(completed);
  EXPECT_TRUE(zuitest::pumpUntil([&] { return HitsOf(2) == completedBefore && Rows(completed) == completedBefore; }, 30000));
  // The restored hit may come back in either inbox list, hence the sum of folders 0 and 1.
  EXPECT_TRUE(zuitest::pumpUntil([&] { return HitsOf(0) + HitsOf(1) == 2; }, 30000)) << "back among the new messages";
}

// Deletes from the message text instead of the list. The text passes its shown hit to the list
// that holds it, so the list's selection plays no part, and what happens depends on the folder
// that list shows.
TEST_F(NevoListWorkTest, TheMessageTextsDeleteCompletesItsHitThroughTheListThatHoldsIt) {
  IListPane* source = OpenWith({"Bahn eins", "Bahn zwei"});
  ASSERT_TRUE(source);
  const LONG completedBefore = HitsOf(2);
  CDlgText* text = frame->ShownText();
  ASSERT_TRUE(text);
  // Without a message DeleteMessage returns false and starts nothing.
  EXPECT_FALSE(text->DeleteMessage()) << "no message shown";
  // Shown, not selected: the list's selection is not what goes.
  Select(source, {});
  CComPtr<IZavTreffer> shown;
  // The row holds its hit once its block has come.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return (shown = List(source).Active()->GetTreffer(1, false)) != nullptr; }, 30000));
  // The hit is put into the text directly. That keeps the list's selection empty, so a delete that
  // worked on the selection would move nothing.
  text->SetTreffer(shown, true, 0, false, false);
  ASSERT_TRUE(text->HasTreffer());
  ASSERT_TRUE(text->DeleteMessage());
  // The text empties as soon as the delete has been started, before the move is answered.
  // Restoring a message behaves differently and waits for the answer.
  EXPECT_FALSE(text->HasTreffer()) << "the text lets the deleted message go";
  EXPECT_TRUE(List(source).JobInFlight()) << "the move runs on the station's runner";
  Settle(source);
  EXPECT_TRUE(zuitest::pumpUntil([&] { return Rows(source) == 1 && HitsOf(2) == completedBefore + 1; }, 30000));

  // In the completed folder a plain delete goes no further; a printed status is set and the text stays.
  frame->Tabs()->setCurrentIndex(frame->TabOfFolder(2));
  ASSERT_EQ(frame->ShownLists().size(), 1u);
  IListPane* completed = frame->ShownLists()[0];
  ASSERT_TRUE(zuitest::pumpUntil([&] { return Rows(completed) == completedBefore + 1; }, 30000));
  CDlgText* doneText = frame->ShownText();
  ASSERT_TRUE(doneText);
  CComPtr<IZavTreffer> done;
  // GetTreffer is asked until it returns a hit: the row count can be right before the hit behind a
  // row has been loaded.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return (done = List(completed).Active()->GetTreffer(0, false)) != nullptr; }, 30000));
  doneText->SetTreffer(done, true, 0, false, false);
  // The completed folder is the last stop, so a delete without a status has nothing to do. It
  // returns false, leaves the text alone and starts no job.
  EXPECT_FALSE(doneText->DeleteMessage());
  EXPECT_TRUE(doneText->HasTreffer());
  EXPECT_FALSE(List(completed).JobInFlight());
  // With a status and its recipient the same call does have work, since the status is stored on
  // the hit. It returns true although the hit is not moved.
  ASSERT_TRUE(doneText->DeleteMessage(ESAusgedruckt, u"Drucker"_qs));
  EXPECT_TRUE(doneText->HasTreffer()) << "a printed message stays in the completed folder and on the screen";
  Settle(completed);
  // The count is unchanged after the job: storing the status neither removed the hit nor filed it
  // a second time.
  EXPECT_EQ(HitsOf(2), completedBefore + 1);

  // A message no list of the page holds is left alone.
  frame->Tabs()->setCurrentIndex(frame->TabOfFolder(0));
  // The hit in done still belongs to the completed folder. Shown in the inbox page's text it is
  // found in neither of that page's lists, so the delete must be refused.
  CDlgText* inboxText = frame->ShownText();
  ASSERT_TRUE(inboxText);
  inboxText->SetTreffer(done, true, 0, false, false);
  EXPECT_FALSE(inboxText->DeleteMessage());
  EXPECT_TRUE(inboxText->HasTreffer());
}

// The message text's "Wieder in Eingang einstellen": offered only where the
// station's list beside it shows the completed folder and holds the shown
// message; it moves that message (not the list's selection) back among the
// new messages on the station's runner and lets it go from the text.
TEST_F(NevoListWorkTest, TheMessageTextBringsItsCompletedMessageBackToTheNewMessages) {
  IListPane* source = OpenWith({"Bahn eins", "Bahn zwei"});
  ASSERT_TRUE(source);
  // Asks the text's display whether the restore entry is on, with a fresh CmdUI each time so that
  // no earlier answer carries over.
  const auto restoreOffered = [](CDlgText* text) {
    zui::CmdUI restore(msgmenu::RestoreToInbox);
    EXPECT_TRUE(text->Display()->onUpdateCommand(restore));
    return restore.enabled();
  };
  // Among the new messages the entry stays off, also for a message the list holds.
  CDlgText* inboxText = frame->ShownText();
  ASSERT_TRUE(inboxText);
  CComPtr<IZavTreffer> held;
  ASSERT_TRUE(zuitest::pumpUntil([&] { return (held = List(source).Active()->GetTreffer(0, false)) != nullptr; }, 30000));
  inboxText->SetTreffer(held, true, 0, false, false);
  EXPECT_FALSE(restoreOffered(inboxText));
  // Empties the text before the hits are deleted through the list, so the next part starts without
  // a shown message.
  inboxText->SetTreffer(nullptr, true, 0, false, false);

  const LONG completedBefore = HitsOf(2);
  // Both hits are moved, so that later one can be shown while the other is selected.
  Select(source, {0, 1});
  ASSERT_TRUE(List(source).onCommand(tlcmd::DeleteArticle));
  Settle(source);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return HitsOf(2) == completedBefore + 2; }, 30000));

  frame->Tabs()->setCurrentIndex(frame->TabOfFolder(2));
  ASSERT_EQ(frame->ShownLists().size(), 1u);
  IListPane* completed = frame->ShownLists()[0];
  ASSERT_TRUE(zuitest::pumpUntil([&] { return Rows(completed) == completedBefore + 2; }, 30000));
  CDlgText* doneText = frame->ShownText();
  ASSERT_TRUE(doneText);
  EXPECT_FALSE(restoreOffered(doneText)) << "no message shown";
  CComPtr<IZavTreffer> shown;
  ASSERT_TRUE(zuitest::pumpUntil([&] { return (shown = List(completed).Active()->GetTreffer(1, false)) != nullptr; }, 30000));
  // Shown, the other one selected: the shown one goes back.
  Select(completed, {0});
  // Hit 1 is shown while hit 0 is selected. If the command used the selection, the wrong message
  // would go back.
  doneText->SetTreffer(shown, true, 0, false, false);
  ASSERT_TRUE(restoreOffered(doneText));

  // Refused by the server: the message stays in the completed folder, and so in the text.
  {
    zuitest::ScriptedMessageBoxes boxes;
    // The first attempt is made to fail at the server. Message, text and count must then be as
    // before, so that the second attempt can start from the same state.
    server->SetFault("status:r_NevoMoveTreffer:3:Verschieben abgelehnt");
    // Through the window's menu: with the text in front it is the text's message that goes.
    frame->activateWindow();
    // The window's menu command goes by what has the focus, so the test waits until the text, or a
    // child widget inside it, really has it.
    doneText->setFocus();
    ASSERT_TRUE(zuitest::pumpUntil([&] {
      QWidget* focus = QApplication::focusWidget();
      return focus && (focus == doneText || doneText->isAncestorOf(focus));
    }));
    zui::CmdUI menuRestore(CFrameWndNevo::ID_RESTORE_TO_INBOX);
    ASSERT_TRUE(frame->onUpdateCommand(menuRestore));
    EXPECT_TRUE(menuRestore.enabled());
    ASSERT_TRUE(frame->onCommand(CFrameWndNevo::ID_RESTORE_TO_INBOX));
    Settle(completed);
    // The fault is lifted after Settle, once the refused move has been answered, and before the
    // second attempt, which has to succeed.
    server->ClearFaults();
    EXPECT_TRUE(doneText->HasTreffer()) << "the text keeps a message the server did not move";
    EXPECT_EQ(HitsOf(2), completedBefore + 2);
    EXPECT_LE(boxes.shown().size(), 1u) << "told once";
  }

  // Held at the server: the text keeps the message until the move's answer.
  const long long heldBefore = server->Calls("held:r_NevoMoveTreffer");
  // Now the move is stopped at the server instead of refused. The counter read just before rises
  // when the call has got there, which gives a sure moment to look at the text while the move is
  // open.
  server->SetFault("hold:r_NevoMoveTreffer");
  // An ASSERT that fails below would leave the test with the call still held. The guard releases
  // it on that way out, so that TearDown can finish the runner.
  const auto clear = qScopeGuard([&] { server->ClearFaults(); });
  ASSERT_TRUE(restoreOffered(doneText));
  ASSERT_TRUE(doneText->Display()->onCommand(msgmenu::RestoreToInbox));
  // Waiting for the counter shows that the call has reached the server. Checking the text earlier
  // would say nothing about a move under way.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return server->Calls("held:r_NevoMoveTreffer") > heldBefore; }, 30000));
  EXPECT_TRUE(List(completed).JobInFlight()) << "the move runs on the station's runner";
  EXPECT_TRUE(doneText->HasTreffer()) << "nothing is let go before the server moved it";
  // Lets the held call go on. From here the answer arrives, and with it the text gives the message
  // up.
  server->ClearFaults();
  Settle(completed);
  EXPECT_FALSE(doneText->HasTreffer()) << "the text lets the moved message go";
  // One of the two hits has left the completed folder and the selected one is still there.
  EXPECT_TRUE(zuitest::pumpUntil([&] { return HitsOf(2) == completedBefore + 1 && Rows(completed) == completedBefore + 1; }, 30000));
  EXPECT_TRUE(zuitest::pumpUntil([&] { return HitsOf(0) + HitsOf(1) == 1; }, 30000)) << "back among the new messages";
}

// A status the server refuses (one it has no word for) is told by the
// connection: the message stays where it is, never taken into the completed
// folder without its status, and the list adds no message of its own.
TEST_F(NevoListWorkTest, ARefusedStatusLeavesTheMessageWhereItIsAndIsToldOnce) {
  IListPane* source = OpenWith({"Bahn eins"});
  ASSERT_TRUE(source);
  const LONG completedBefore = HitsOf(2);
  CDlgText* text = frame->ShownText();
  ASSERT_TRUE(text);
  CComPtr<IZavTreffer> shown;
  ASSERT_TRUE(zuitest::pumpUntil([&] { return (shown = List(source).Active()->GetTreffer(0, false)) != nullptr; }, 30000));
  text->SetTreffer(shown, true, 0, false, false);
  zuitest::ScriptedMessageBoxes boxes;
  // The call returns true because a job was started. That the server refuses status 99 becomes
  // known only in that job, so the result is judged after Settle.
  ASSERT_TRUE(text->DeleteMessage(99, u"Drucker"_qs));
  Settle(source);
  // Status and move belong together: if the status cannot be stored, the move must not follow.
  // Both the folder's count and the list's rows therefore stay as they were.
  EXPECT_EQ(HitsOf(2), completedBefore);
  EXPECT_EQ(Rows(source), 1);
  EXPECT_TRUE(boxes.shown().empty()) << "the connection tells it; the list adds none of its own";
}

// Sends a request for each action of a send button and compares what ran with what was traced.
// Action 1, the delete, is left out, as it is covered with the completed folder.
TEST_F(NevoListWorkTest, SendButtonActionsRunTheirHookAndTraceOnlyWhatRan) {
  IListPane* source = OpenWith({"Bahn Meldung"});
  ASSERT_TRUE(source);
  CNevoTrefferListeDlg& list = List(source);
  Select(source, {0});
  std::vector<int> ran;
  std::vector<QString> traces;
  // Stands in for the actions that the list passes on. Returning true reports them as done, which
  // is what leads to the second trace line.
  list.sendButtonAction = [&](int action, const NevoSendRequest&) {
    ran.push_back(action);
    return true;
  };
  list.traceLine = [&](const QString& line) { traces.push_back(line); };
  int notesAsked = 0;
  // The list handles the note itself through this hook. An empty optional means the dialog was
  // cancelled, so no note is stored.
  list.runNoteDialog = [&](const QString&, const QString&, const QString&) {
    ++notesAsked;
    return std::optional<QString>();
  };
  for (int action : {0, 2, 3, 4, 5, 6, 7, 8, 9}) {
    NevoSendRequest request;
    request.m_nKind = 2;
    request.m_nAction = action;
    request.m_strName = u"Station 2"_qs;
    zui::sendAppMessage(&list, WM_NEVO_SEND_REQUEST, reinterpret_cast<WPARAM>(&request), 0);
  }
  Settle(source);
  // Action 3 is missing here because the note does not go through the hook; it is counted in
  // notesAsked instead.
  EXPECT_EQ(ran, (std::vector<int>{0, 2, 4, 6, 7})) << "5 and 8 and up do nothing; the note is the list's own";
  EXPECT_EQ(notesAsked, 1);
  const QString drop = u"Drop on button bar, receiver: Station 2"_qs;
  // Six actions, 0, 2, 3, 4, 6 and 7, leave a pair of lines each. Actions 5, 8 and 9 leave none,
  // not even the drop line, and the note counts as done although its dialog was cancelled.
  EXPECT_EQ(traces, (std::vector<QString>{drop, u"Send action done"_qs, drop, u"Print action done"_qs, drop,
                                          u"Note action done"_qs, drop, u"Outlook action done"_qs, drop,
                                          u"Zorb export action done"_qs, drop, u"Generic station action done"_qs}));
  EXPECT_EQ(Rows(source), 1) << "no request moved a hit";
}

// Sets categories in three ways, by command, by a click on the cell and from the menu, and reads
// the result from the drawn cell and once from the station's data.
TEST_F(NevoListWorkTest, CategoriesFollowTheCommandsTheClickAndTheMenu) {
  IListPane* source = OpenWith({"Bahn rot", "Bahn blau"});
  ASSERT_TRUE(source);
  CNevoTrefferListeDlg& list = List(source);
  CTLControl* rows = list.ActiveList();
  ASSERT_TRUE(rows);
  const QString key = MonitoringColumnKeys(false).category;
  // The category column is made visible so that the rows have a cell for it that can be read and
  // clicked.
  rows->GetHeader()->SetColumnVisible(key, true);
  zuitest::pump(50);
  // Returns the image index of a row's category cell, which equals the category number. A missing
  // row or cell gives -1 and so is not confused with 0, a row without category.
  const auto shown = [&](int index) {
    CTLTreffer* entry = rows->GetTrefferEntry(list.RowFromTreffer(index));
    auto* cell = entry ? dynamic_cast<CTLTrefferItemImage*>(entry->FindItem(key)) : nullptr;
    return cell ? cell->GetImageIndex() : -1;
  };
  ASSERT_TRUE(zuitest::pumpUntil([&] { return shown(0) == 0 && shown(1) == 0; }, 30000));
  const auto state = [&](UINT id) {
    zui::CmdUI ui(id);
    EXPECT_TRUE(list.onUpdateCommand(ui));
    return ui.enabled();
  };

  // No selected row: nothing asked of the station.
  list.SetSelection(-1, false);
  // Called directly, past the disabled command: without a selected row it must refuse by itself
  // and start no job.
  EXPECT_FALSE(list.SetCategory(3));
  EXPECT_FALSE(list.JobInFlight());
  EXPECT_FALSE(state(CNevoTrefferListeDlg::kFirstCategoryCommand + 3)) << "off without a selected row";

  Select(source, {1});
  // The first category command plus n sets category n, and plus 0 clears it. Clearing is off as
  // long as the selected row has no category.
  EXPECT_FALSE(state(CNevoTrefferListeDlg::kFirstCategoryCommand)) << "nothing to clear yet";
  EXPECT_TRUE(state(CNevoTrefferListeDlg::kFirstCategoryCommand + 3));
  ASSERT_TRUE(list.onCommand(CNevoTrefferListeDlg::kFirstCategoryCommand + 3));
  // The list is still working on the first change, so the same command is off even though a row is
  // selected.
  EXPECT_FALSE(state(CNevoTrefferListeDlg::kFirstCategoryCommand + 3)) << "off while the job is on its way";
  Settle(source);
  EXPECT_EQ(shown(1), 3);
  EXPECT_EQ(shown(0), 0) << "only the selected row";
  EXPECT_TRUE(state(CNevoTrefferListeDlg::kFirstCategoryCommand));

  // The station keeps it: the hit read again from the server says so.
  CComPtr<IZavSuche> search = Pane(source)->GetSuche();
  ASSERT_TRUE(search);
  CComPtr<IZavTreffer> hit;
  // The cell alone could show a value that was never stored, so the hit is fetched from the search
  // again and its category is read there.
  ASSERT_EQ(search->get_m_Treffer(1, 0, &hit), S_OK);
  USHORT category = 0;
  ASSERT_EQ(hit->get_m_NevoCategory(&category), S_OK);
  EXPECT_EQ(category, 3);

  // A click on the category cell: red for none, none for any.
  int x = 0;
  // Adds up the widths of the columns in front of the category column to find its left edge.
  for (const CTLColumn* column : rows->GetHeader()->Columns()) {
    if (column->Key() == key) break;
    x += column->m_width;
  }
  // OnRowClick takes a screen position. The point lies 4 pixels inside the column.
  const QPoint screen = rows->GetHeader()->mapToGlobal(QPoint(x + 4, 0));
  Select(source, {0});
  // A result of 1 means the click was used to mark the row; 0 means it is left to ordinary
  // selecting.
  ASSERT_EQ(list.OnRowClick(list.RowFromTreffer(0), 0, screen), 1);
  Settle(source);
  EXPECT_EQ(shown(0), 1);
  // The same click again: the row is red by now, so it goes back to none.
  ASSERT_EQ(list.OnRowClick(list.RowFromTreffer(0), 0, screen), 1);
  Settle(source);
  EXPECT_EQ(shown(0), 0);
  EXPECT_EQ(list.OnRowClick(list.RowFromTreffer(0), Qt::ControlModifier, screen), 0) << "a modifier selects, it does not mark";
  // Moves the point from x + 4 to 2 pixels from the header's left edge, which lies in the first
  // column.
  EXPECT_EQ(list.OnRowClick(list.RowFromTreffer(0), 0, screen - QPoint(x + 2, 0)), 0) << "outside the column";

  // The menu over the column: clear, a separator, then the eight colours with their tags.
  std::unique_ptr<QMenu> menu = list.BuildCategoryMenu();
  const QList<QAction*> actions = menu->actions();
  // One entry to clear, one separator and eight colours. The entry at position i from 2 on
  // therefore stands for category i - 1, so position 3 is category 2.
  ASSERT_EQ(actions.size(), 10);
  EXPECT_EQ(actions[0]->text(), u"Kategorie löschen"_qs);
  EXPECT_TRUE(actions[1]->isSeparator());
  EXPECT_EQ(actions[2]->text(), u"Rote Kategorie"_qs);
  EXPECT_EQ(actions[9]->text(), u"Braune Kategorie"_qs);
  for (int i = 2; i < 10; ++i) EXPECT_FALSE(actions[i]->icon().isNull()) << i;
  actions[3]->trigger(); // green
  // The menu entry works on the selection, which is still hit 0 from the click part.
  Settle(source);
  EXPECT_EQ(shown(0), 2);
  zuitest::saveArtefact(zuitest::grabWidget(frame.get()), u"nevo_list_categories"_qs);
}

// A note is read on the runner, edited in a dialog and stored on the runner again. Three rounds
// check storing for several hits, cancelling, and a second job that starts while the dialog is
// open.
TEST_F(NevoListWorkTest, ANoteIsReadAndStoredOnTheRunnerForEverySelectedHit) {
  IListPane* source = OpenWith({"Bahn Notiz eins", "Bahn Notiz zwei", "Bahn ohne Notiz"});
  ASSERT_TRUE(source);
  CNevoTrefferListeDlg& list = List(source);
  CComPtr<IZavSuche> search = Pane(source)->GetSuche();
  ASSERT_TRUE(search);
  // A failed read gives "?" instead of an empty text, so it cannot pass for a hit without a note.
  const auto noteOf = [&](int index) {
    CComPtr<IZavTreffer> hit;
    CComBSTR note;
    if (FAILED(search->get_m_Treffer(index, 0, &hit)) || !hit || FAILED(hit->get_m_NevoNote(&note))) return u"?"_qs;
    return QString::fromStdU16String(std::u16string(note.view()));
  };
  struct Asked {
    QString number, title, note;
  };
  std::vector<Asked> asked;
  // Holds a line break and a tab, since both must come back from the server unchanged.
  QString answer = u"Erste Zeile\r\nzweite\tZeile"_qs;
  list.runNoteDialog = [&](const QString& number, const QString& title, const QString& note) {
    asked.push_back({number, title, note});
    return std::optional<QString>(answer);
  };
  Select(source, {0, 1});
  // The dialog opens once for the whole selection and shows the title of its first hit. That title
  // is read here beforehand for the comparison.
  const int first = list.CaptureSelection().firstIndex;
  CComPtr<IZavTreffer> firstHit;
  ASSERT_EQ(search->get_m_Treffer(first, 0, &firstHit), S_OK);
  CComBSTR title;
  firstHit->get_m_Titel(&title);
  ASSERT_TRUE(list.onCommand(tlcmd::NoteOnArticle));
  Settle(source);
  // Two hits are selected but one dialog is expected; its answer is then stored for both.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, QString::fromStdU16String(std::u16string(title.view())));
  EXPECT_FALSE(asked[0].number.isEmpty()) << "the message's number";
  EXPECT_EQ(asked[0].note, QString());
  EXPECT_EQ(noteOf(0), answer);
  EXPECT_EQ(noteOf(1), answer) << "every selected hit";
  EXPECT_EQ(noteOf(2), QString()) << "only the selected ones";

  // Opened again, the dialog shows the stored note; cancelling changes nothing.
  answer.clear();
  // This hook cancels: an empty optional is not the same as an empty note, which would overwrite
  // the stored one.
  list.runNoteDialog = [&](const QString& number, const QString& t, const QString& note) {
    asked.push_back({number, t, note});
    return std::optional<QString>();
  };
  ASSERT_TRUE(list.EditNote());
  Settle(source);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].note, u"Erste Zeile\r\nzweite\tZeile"_qs);
  // Compared with the literal text, as answer has been cleared by now.
  EXPECT_EQ(noteOf(0), u"Erste Zeile\r\nzweite\tZeile"_qs);

  // Another job of the list starts while the dialog is open: the typed note
  // waits for it rather than being dropped.
  Select(source, {2});
  bool categoryAsked = false;
  list.runNoteDialog = [&](const QString&, const QString&, const QString&) {
    // Starts a category job from inside the dialog hook. When the hook returns the note, the list
    // is therefore busy with another job.
    categoryAsked = list.SetCategory(5);
    return std::optional<QString>(u"Nachgereicht"_qs);
  };
  zuitest::ScriptedMessageBoxes boxes;
  ASSERT_TRUE(list.EditNote());
  // Waits for the category job and for the note that is stored after it.
  Settle(source);
  ASSERT_TRUE(categoryAsked) << "the other job began while the dialog was open";
  // The delay must stay unnoticed: no box tells the user that the list was busy.
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(noteOf(2), u"Nachgereicht"_qs);
  EXPECT_EQ(noteOf(0), u"Erste Zeile\r\nzweite\tZeile"_qs);
}

// The first word of the stored status is translated and the rest is kept as the recipient. Words
// the program does not know are shown as they came.
TEST(NevoStatusTextTest, TheServersStatusWordsReadInTheSessionsLanguageWithTheirRecipient) {
  struct Case {
    zui::Language language;
    const char16_t *raw, *shown;
  };
  // The word has to match as a whole. VERSENDET_EMAIL_LEER must not be read as VERSENDET_EMAIL
  // with something behind it, and VERSENDET_NEVOX stays untranslated. A trailing blank without a
  // recipient leaves none in the result.
  for (const Case& c : std::vector<Case>{
           {zui::Language::German, u"VERSENDET_NEVO NEVO2", u"Versendet an Station NEVO2"},
           {zui::Language::English, u"VERSENDET_NEVO NEVO2", u"Sent to station NEVO2"},
           {zui::Language::German, u"VERSENDET_EMAIL_LEER a@b.de", u"Versendet an E-Mail (ohne Text) a@b.de"},
           {zui::Language::German, u"VERSENDET_EMAIL a@b.de", u"Versendet an E-Mail a@b.de"},
           {zui::Language::German, u"EMPFANGEN_ZAV ", u"Empfangen in ZAV"}, // the client's word with its blank
           {zui::Language::German, u"AUSGEDRUCKT", u"Ausgedruckt"},
           {zui::Language::English, u"VERSCHOBEN", u"Moved"},
           {zui::Language::German, u"UNBEKANNT X", u"UNBEKANNT X"}, // a word the program does not know
           {zui::Language::German, u"VERSENDET_NEVOX N2", u"VERSENDET_NEVOX N2"},
           {zui::Language::German, u"", u""},
       }) {
    zui::setLanguage(c.language);
    EXPECT_EQ(NevoStatusText(QString::fromUtf16(c.raw)), QString::fromUtf16(c.shown));
  }
  // The language is shared by the whole program, so it is put back for the tests that run after
  // this one.
  zui::setLanguage(zui::Language::German);
}

// Opens the log book on a printed hit and switches its scope. Entries are fetched on the runner,
// so each reading waits until Fetching is over.
TEST_F(NevoListWorkTest, TheLogBookFetchesEachScopeOnTheRunnerAndShowsEachCellOnOneLine) {
  // The pair of carriage return and line feed becomes one blank, not two, and a lone line feed or
  // tab becomes a blank as well.
  EXPECT_EQ(NevoHistoryCell(u"eins\r\nzwei\ndrei\tvier"_qs), u"eins zwei drei vier"_qs);
  EXPECT_EQ(NevoHistoryScopeOf(zui::loadString(776)), EHSUnikey);
  // A caption that matches no scope falls back to the single message.
  EXPECT_EQ(NevoHistoryScopeOf(u"unbekannt"_qs), EHSSingleMessage);

  IListPane* source = OpenWith({"Bahn gedruckt"});
  ASSERT_TRUE(source);
  CNevoTrefferListeDlg& list = List(source);
  Select(source, {0});
  // Printed on a printer with a name of two lines: the log book names it on one.
  CZavTrefferListeDlg::TLNevoStatus printed;
  // Deleting with a status files the hit in the completed folder and records status and recipient,
  // which is the entry that the log book has to show.
  printed.status = ESAusgedruckt;
  printed.recipient = u"Drucker\nStock 2"_qs;
  ASSERT_TRUE(list.DeleteSelection(&printed));
  Settle(source);
  frame->Tabs()->setCurrentIndex(frame->TabOfFolder(2));
  ASSERT_EQ(frame->ShownLists().size(), 1u);
  IListPane* completed = frame->ShownLists()[0];
  ASSERT_TRUE(zuitest::pumpUntil([&] { return Rows(completed) == 1; }, 30000));

  // No hit is passed here, just its index 0. The renumbering test further down passes the hit
  // itself.
  CNevoHistoryDlg dialog(Pane(completed)->GetSuche(), nullptr, 0, session.Connection(), session.Jobs(), false);
  dialog.show();
  EXPECT_EQ(dialog.Scope()->count(), 4);
  EXPECT_EQ(dialog.Fetches(), 1) << "the current hit's, at once";
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.Fetching(); }, 30000));
  // Puts the cells of all four columns into one flat list, row by row.
  const auto texts = [&] {
    QStringList all;
    for (int row = 0; row < dialog.List()->topLevelItemCount(); ++row)
      for (int column = 0; column < 4; ++column) all << dialog.List()->topLevelItem(row)->text(column);
    return all;
  };
  const QStringList own = texts();
  // An empty log book would let the loop below pass without checking anything.
  EXPECT_FALSE(own.isEmpty());
  for (const QString& text : own) EXPECT_FALSE(text.contains(u'\n')) << text.toStdString();
  // The recipient was stored with a line break between "Drucker" and "Stock 2"; in the cell a
  // blank stands there.
  EXPECT_TRUE(own.join(u'|').contains(u"Ausgedruckt Drucker Stock 2"_qs)) << own.join(u'|').toStdString();
  EXPECT_FALSE(own.join(u'|').contains(u"AUSGEDRUCKT"_qs)) << "the server's word is not shown";
  zuitest::saveArtefact(zuitest::grabWidget(&dialog), u"nevo_logbook"_qs);

  dialog.Scope()->setCurrentIndex(3);
  EXPECT_EQ(dialog.Fetches(), 2) << "another scope asks again";
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.Fetching(); }, 30000));
  EXPECT_GE(texts().size(), own.size()) << "the whole office sees at least what the station did";
}

// Ctrl+J and Ctrl+Shift+U of the station's window reach the list on view:
// the selected hits' keys go to the clipboard, with their source letters and as unique keys.
TEST_F(NevoListWorkTest, TheWindowsKeyCommandsCopyTheSelectedHitsKeys) {
  // Three hits with the first and last selected: a command that copied everything, or a whole
  // range, would return three keys.
  IListPane* source = OpenWith({"Bahn Schluessel eins", "Bahn Schluessel zwei", "Bahn Schluessel drei"});
  ASSERT_TRUE(source);
  // The sinks take the place of the system clipboard, so the test neither depends on its contents
  // nor changes them. Both lists get one, as the command goes to the list on view that has the
  // focus.
  std::vector<QString> copied;
  for (IListPane* pane : frame->ShownLists())
    List(pane).clipboardSink = [&](std::unique_ptr<QMimeData> data) { copied.push_back(data->text()); };
  Select(source, {0, 2});
  QApplication::setActiveWindow(frame.get());
  // The window's commands are routed to the focused list, so the focus is set and events are
  // pumped before the router is asked.
  List(source).List().setFocus();
  zuitest::pump(50);
  for (const UINT id : {32779u, 32798u}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(frame->Router().query(id).enabled());
    frame->Router().execute(id);
  }
  // The keys may arrive after execute has returned, so both copies are waited for. They are read
  // in the order in which the commands ran.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return copied.size() == 2; }, 30000));
  CComPtr<IZavSuche> search = Pane(source)->GetSuche();
  // Reads one text field of a hit through the getter passed in, so the same helper serves both
  // kinds of key.
  const auto field = [&](int index, HRESULT (IZavTreffer::*get)(BSTR*)) {
    CComPtr<IZavTreffer> hit;
    CComBSTR text;
    if (FAILED(search->get_m_Treffer(index, 0, &hit)) || !hit) return QString();
    (hit.p->*get)(&text);
    return QString::fromStdU16String(std::u16string(text.view()));
  };
  const QStringList withSource = copied[0].split(u"\r\n"_qs);
  ASSERT_EQ(withSource.size(), 2);
  // The line carries more than the key, so it is searched for the key and not compared as a whole.
  EXPECT_TRUE(withSource[0].contains(field(0, &IZavTreffer::get_m_MeldungsKey))) << withSource[0].toStdString();
  EXPECT_TRUE(withSource[1].contains(field(2, &IZavTreffer::get_m_MeldungsKey))) << withSource[1].toStdString();
  EXPECT_EQ(copied[1].split(u"\r\n"_qs),
            (QStringList{field(0, &IZavTreffer::get_m_UniKey), field(2, &IZavTreffer::get_m_UniKey)}));
}

// The log book holds its message as the hit: a move that renumbers the
// rows while it is open leaves it on the same message.
TEST_F(NevoListWorkTest, TheLogBookStaysOnItsMessageWhenTheRowsAreRenumbered) {
  server->Arrive("Bahn vorn");
  // The second message has already been through the other station. It therefore has a send in its
  // workflow, which tells its log book apart from that of the first message.
  server->ArriveHandledBy("Bahn hinten", "NEVO2");
  std::vector<IListPane*> lists = Open().ShownLists();
  ASSERT_EQ(lists.size(), 2u);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return Rows(lists[0]) + Rows(lists[1]) == 2; }, 30000));
  // Both messages must be in one list, since the test needs a row that moves up when the one above
  // it goes.
  IListPane* source = Rows(lists[0]) == 2 ? lists[0] : lists[1];
  ASSERT_EQ(Rows(source), 2);
  CNevoTrefferListeDlg& list = List(source);
  CComPtr<IZavSuche> search = Pane(source)->GetSuche();
  CComPtr<IZavTreffer> later;
  ASSERT_EQ(search->get_m_Treffer(1, 0, &later), S_OK);
  CComBSTR title;
  later->get_m_Titel(&title);
  // Makes sure that index 1 is the message with the send before the dialog is built on it.
  ASSERT_EQ(QString::fromStdU16String(std::u16string(title.view())), u"Bahn hinten"_qs);

  // Gets the hit as well as its index 1. Once the first row has gone, that index is out of date
  // and only the hit still leads to the message.
  CNevoHistoryDlg dialog(search, later, 1, session.Connection(), session.Jobs(), false);
  dialog.show();
  dialog.Scope()->setCurrentIndex(1); // the workflow: with the send that brought it
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.Fetching(); }, 30000));
  // Joins the third column of all rows, where the kind of entry is looked for.
  const auto shown = [&] {
    QStringList all;
    for (int row = 0; row < dialog.List()->topLevelItemCount(); ++row) all << dialog.List()->topLevelItem(row)->text(2);
    return all.join(u'|');
  };
  const QString sent = zui::loadString(26648);
  ASSERT_TRUE(shown().contains(sent)) << shown().toStdString();

  // The row above it goes: the hit is now the first row.
  Select(source, {0});
  ASSERT_TRUE(list.DeleteSelection(nullptr));
  Settle(source);
  ASSERT_EQ(Rows(source), 1);
  zuitest::ScriptedMessageBoxes boxes;
  // Another scope forces a new fetch after the renumbering. A list of one row has nothing at index
  // 1, so a fetch by the old index could not find the message.
  dialog.Scope()->setCurrentIndex(2);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.Fetching(); }, 30000));
  EXPECT_TRUE(boxes.shown().empty()) << "no fetch at the old place";
  // The send entry is still there, so the second fetch was for the same message.
  EXPECT_TRUE(shown().contains(sent)) << shown().toStdString();
}

// The list takes the station's lock for each job and has to release it however the job ends. One
// job is made to fail and two run normally, and then the counts are compared.
TEST_F(NevoListWorkTest, EveryJobGivesThePollerLockBackAlsoWhenTheMiddlewareFails) {
  IListPane* source = OpenWith({"Bahn gesperrt"});
  ASSERT_TRUE(source);
  CNevoTrefferListeDlg& list = List(source);
  // Counts how often the lock is taken and released and how many are held now. It replaces the
  // station in the list, while the jobs still run on the session's runner.
  auto station = stationtest::CRecordingStation::Make();
  list.SetStationJobs(station, &session.Jobs());
  Select(source, {0});

  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  NevoMoveTarget nowhere;
  // No folder has this index, so the job begins but the middleware turns the move down.
  nowhere.folder = 999;
  ASSERT_TRUE(list.MoveSelection(nowhere));
  Settle(source);
  // Exactly one box: the failure is told, and told once. The hit stays in its list.
  EXPECT_EQ(boxes.shown().size(), 1u) << "the middleware's failure is shown";
  EXPECT_EQ(Rows(source), 1);

  ASSERT_TRUE(list.SetCategory(4));
  Settle(source);
  // Closing tasks is the third job on the same station, after the failed move and the category.
  ASSERT_TRUE(list.CloseTasks());
  Settle(source);
  EXPECT_EQ(station->taken.load(), 3);
  EXPECT_EQ(station->released.load(), 3);
  // Three taken and three released leave none held. A lock kept by the failed move would show up
  // here as 1.
  EXPECT_EQ(station->held.load(), 0);
}

// A row the focus moved onto opens its message by itself only with the
// single-click activation on and the focus kept in the list; on a folder's
// page, and under the inbox only while the inbox is folded away; never
// twice in a row for the same hit.
TEST(NevoSingleClickTest, AMovedFocusOpensOnlyWhereAndWhenTheOptionSays) {
  // The rule is tested as a plain function. Each row differs from a case that opens in one
  // respect, so a failing row points to the condition that broke.
  struct Case {
    bool singleClick, openFocus;
    LONG folder;
    bool collapsed, bound;
    // The hit under the focus and the one opened last; -1 stands for none. Index 4 opens after 2
    // but not after 4.
    int index, last;
    bool opens;
  } const cases[] = {
      {true, false, 2, false, true, 0, -1, true},    // the completed folder
      {true, false, 3, false, true, 4, 2, true},     // a named folder
      {false, false, 3, false, true, 0, -1, false},  // the option off
      {true, true, 3, false, true, 0, -1, false},    // the focus goes to the text: off
      {true, false, 3, false, false, 0, -1, false},  // no search bound yet
      {true, false, 3, false, true, 4, 4, false},    // the hit opened last
      {true, false, 3, false, true, -1, -1, false},  // no hit
      {true, false, 1, false, true, 0, -1, false},   // the inbox above the new messages
      {true, false, 0, false, true, 0, -1, false},   // the new messages under the inbox
      {true, false, 0, true, true, 0, -1, true},     // ... with the inbox folded away
  };
  for (const Case& c : cases) {
    // The four state fields come from the case; bound, index and last are passed as arguments.
    NevoSingleClickState state;
    state.singleClick = c.singleClick;
    state.openFocus = c.openFocus;
    state.folder = c.folder;
    state.mainListCollapsed = c.collapsed;
    EXPECT_EQ(NevoSingleClickOpens(state, c.bound, c.index, c.last), c.opens)
        << "folder " << c.folder << " index " << c.index << " last " << c.last << " option " << c.singleClick;
  }
}

// Through the window: a click on a row of the completed folder opens its
// message only while the option is on, a second click on it does not ask
// again, and a click in the inbox's lists opens nothing by itself.
TEST_F(NevoListWorkTest, ASingleClickOpensTheMessageWhereTheOptionAsks) {
  // Read through the hook at each query, so the test switches the option on and off while the
  // window stays open.
  LONG singleClick = 0;
  host.nevoOption = [&](int id) -> LONG { return id == CDlgNevoListNew::kOptionSingleClickActivation ? singleClick : 0; };
  IListPane* source = OpenWith({"Bahn alt", "Bahn neu"});
  CFrameWndNevo& nevo = *frame;
  ASSERT_TRUE(source);
  // Clicks near the top of the viewport, where the first row lies, and pumps briefly so that the
  // click is handled.
  const auto clickRow = [](IListPane* pane) {
    CTLControl* rows = List(pane).ActiveList();
    zuitest::click(rows->viewport(), QPoint(40, 6));
    zuitest::pump(20);
  };
  // The inbox's lists keep to a double-click or Enter.
  singleClick = 1;
  // The text's request number rises when a message is asked for. An unchanged number therefore
  // means that nothing was opened.
  const unsigned inboxAsked = nevo.ShownText()->RequestGeneration();
  clickRow(source);
  // Shows that the click did hit a row. Without this, the unchanged request number could also come
  // from a click that missed.
  EXPECT_TRUE(zuitest::pumpUntil([&] { return List(source).GetSelectedCount() > 0; }, 30000)) << "the click selected";
  EXPECT_EQ(nevo.ShownText()->RequestGeneration(), inboxAsked) << "nothing opened in the inbox's lists";

  // Both hits into the completed folder.
  Select(source, {0, 1});
  ASSERT_TRUE(List(source).onCommand(tlcmd::DeleteArticle));
  Settle(source);
  nevo.Tabs()->setCurrentIndex(nevo.TabOfFolder(2));
  ASSERT_EQ(nevo.ShownLists().size(), 1u);
  IListPane* completed = nevo.ShownLists()[0];
  ASSERT_TRUE(zuitest::pumpUntil([&] { return Rows(completed) >= 2; }, 30000));
  CDlgText* text = nevo.ShownText();
  ASSERT_TRUE(text);

  singleClick = 0;
  // Read again here, because the text on view is now that of the completed folder's page.
  unsigned asked = text->RequestGeneration();
  clickRow(completed);
  EXPECT_EQ(text->RequestGeneration(), asked) << "the option off: a click only selects";

  singleClick = 1;
  List(completed).SetSelection(-1, false);
  // The click with the option off has already left its mark on this row. Selection and last opened
  // hit are cleared, so that the next click counts as a new move of the focus.
  List(completed).ForgetActivated();
  asked = text->RequestGeneration();
  clickRow(completed);
  // The open is posted: under load it may come after the click's short pump.
  EXPECT_TRUE(zuitest::pumpUntil([&] { return text->RequestGeneration() > asked; }, 30000))
      << "the option on: the click opens the message";
  // The list has noted which hit it opened, which is what holds back the repeat below.
  EXPECT_GE(List(completed).LastActivated(), 0);
  // Taken again after the open, so that the second click is measured against the new number.
  asked = text->RequestGeneration();
  clickRow(completed);
  EXPECT_EQ(text->RequestGeneration(), asked) << "the message opened just now is not asked for again";
}

} // namespace
