// The monitoring frame over a recording station: the mode questions at the
// start and on closing with the options that steer them, the stored
// rectangle, the title, the status panes, the menu's state and the close.
#include "MonitoringStation/FrameWndNevo.h"

#include "Dialogs/MessageCheckWnd.h"
#include "Export/SaveMeldungskeyDlg.h"
#include "Document/ZavDoc.h"
#include "FrameManager/AppServices.h"
#include "FrameManager/FormatText.h"
#include "MonitoringStation/NevoDocumentHost.h"
#include "RecordingStation.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace {

// The tests' name for what the user does with a question. AnswerQuestion maps Yes to the first
// button, No to the second and Escape to a reject without a button; where a plain message box is
// expected, the start test maps Yes to IDYES and the rest to IDNO.
enum class Answer { Yes, No, Escape };

// Stands in for the program around the frame: options, rectangle and close count live in the
// fixture and the host's callbacks read and write them. The callbacks capture this, so a frame may
// not outlive the fixture; the tests keep theirs as locals.
class FrameFixture : public ::testing::Test {
 protected:
  FrameFixture() {
    session.SetConnection(station);
    // An option that was never set reads as 0, so a test names just the ones it needs. The count
    // check keeps a read from inserting an entry.
    host.getOption = [this](int id) { return options.count(id) ? options[id] : 0; };
    host.putOption = [this](int id, DWORD value) { options[id] = value; };
    host.storedRect = [this] { return rect; };
    host.storeRect = [this](const QRect& r) { rect = r; };
    host.kiv = [] { return false; };
    host.closed = [this] { ++closed; };
  }
  // Gives the frame and the station the same starting mode, so a later difference can only come
  // from a switch. Set the host's callbacks a test needs before calling this, since the frame
  // takes the host when it is built.
  std::unique_ptr<CFrameWndNevo> MakeFrame(NevoModus mode, bool nightAvailable = true) {
    NevoSignInResult signIn;
    signIn.mode = mode;
    signIn.nightAvailable = nightAvailable;
    signIn.description = u"Nachrichtenredaktion"_qs;
    station->modus = mode;
    auto frame = std::make_unique<CFrameWndNevo>(session, host, signIn);
    frame->CreateBars();
    return frame;
  }
  // Answers the next question dialog with a check box, ticking it when asked to.
  static void AnswerQuestion(Answer answer, bool tick) {
    // Has to be called before the code that opens the dialog, because the modal loop holds the
    // caller until something answers. Another kind of modal window is left alone.
    zuitest::whenModalShows([answer, tick](QWidget* modal) {
      auto* box = qobject_cast<CDlgQuestionCheck*>(modal);
      if (!box) return;
      // The tick comes before the button, which ends the dialog. It is also set for Escape, so a
      // test can show that a ticked box is not stored when the question is dismissed.
      box->CheckBox()->setChecked(tick);
      if (answer == Answer::Yes) box->FirstButton()->click();
      else if (answer == Answer::No) box->SecondButton()->click();
      else box->reject();
    });
  }

  // Declared before the session so that it exists when the constructor hands it over and is still
  // held here when the session is destroyed.
  CComPtr<CComObject<stationtest::CRecordingStation>> station = stationtest::CRecordingStation::Make();
  CNevoSession session{nullptr};
  NevoFrameHost host;
  // The option store by id. It outlives a single frame, so the tests with case tables assign it
  // afresh for each case.
  std::map<int, DWORD> options;
  QRect rect;
  int closed = 0;
};

// Each case starts in night mode, so EMDay afterwards means the switch was made. 111 goes before
// 103: with both on, just the plain box appears. Under 103 a ticked answer is kept in 105 and 103
// is cleared: {103: 1, 105: 0} with Yes becomes {103: 0, 105: 1}, the state in which "105 alone"
// switches without a question.
TEST_F(FrameFixture, TheStartQuestionFollowsItsOptions) {
  struct Case {
    const char* what;
    std::map<int, DWORD> options;
    Answer answer;
    bool tick;
    NevoModus mode;                    // afterwards
    std::map<int, DWORD> stored;       // options afterwards (only those named)
    bool plainBox;
  };
  const std::vector<Case> cases = {
      {"111 on: a plain box, Yes", {{111, 1}, {103, 1}}, Answer::Yes, false, EMDay, {}, true},
      {"111 on: a plain box, No", {{111, 1}, {103, 1}}, Answer::No, false, EMNight, {}, true},
      {"103: Yes, ticked", {{103, 1}, {105, 0}}, Answer::Yes, true, EMDay, {{103, 0}, {105, 1}}, false},
      {"103: Yes, not ticked", {{103, 1}, {105, 0}}, Answer::Yes, false, EMDay, {{103, 1}, {105, 0}}, false},
      {"103: No, ticked", {{103, 1}, {105, 1}}, Answer::No, true, EMNight, {{103, 0}, {105, 0}}, false},
      {"103: Escape stores nothing", {{103, 1}, {105, 1}}, Answer::Escape, true, EMNight, {{103, 1}, {105, 1}}, false},
      {"105 alone switches silently", {{105, 1}}, Answer::Yes, false, EMDay, {}, false},
      {"nothing on", {}, Answer::Yes, false, EMNight, {}, false},
  };
  for (const Case& c : cases) {
    options = c.options;
    auto frame = MakeFrame(EMNight);
    zuitest::ScriptedMessageBoxes boxes;
    if (c.plainBox) boxes.answer(c.answer == Answer::Yes ? IDYES : IDNO);
    else if (c.options.count(103) && c.options.at(103)) AnswerQuestion(c.answer, c.tick);
    frame->CheckModeAtStart();
    EXPECT_EQ(frame->Mode(), c.mode) << c.what;
    // The scripted boxes count plain message boxes alone; the dialog with the check box is
    // answered elsewhere, so the 103 cases expect 0 here.
    EXPECT_EQ(boxes.shown().size(), c.plainBox ? 1u : 0u) << c.what;
    for (const auto& [id, value] : c.stored) EXPECT_EQ(options[id], value) << c.what << " option " << id;
    // The switch reaches the station on the runner.
    const int switches = c.mode == EMDay ? 1 : 0;
    EXPECT_TRUE(zuitest::pumpUntil([&] { return station->modeSwitches == switches; })) << c.what;
    // The station is shared by all the cases, so its count goes back to zero or the next case
    // would start with this one's switch.
    station->modeSwitches = 0;
  }
}

// Every case starts in day mode. The call returns true only when the switch is to follow without a
// question, and says through its argument whether it asked. With 106 alone it returns true while
// the mode is still EMDay, so the switch itself is left to the caller.
TEST_F(FrameFixture, TheCloseQuestionFollowsItsOptions) {
  struct Case {
    const char* what;
    std::map<int, DWORD> options;
    // False rules out both the question and the silent switch, even with 104, 106 and 111 all on.
    bool nightAvailable;
    Answer answer;
    bool asked;
    bool silently; // the answer: switch without asking
    NevoModus mode;
  };
  const std::vector<Case> cases = {
      {"111: plain box, Yes", {{111, 1}}, true, Answer::Yes, true, false, EMNight},
      {"104: No", {{104, 1}, {106, 1}}, true, Answer::No, true, false, EMDay},
      {"104: Escape", {{104, 1}}, true, Answer::Escape, true, false, EMDay},
      {"106 alone", {{106, 1}}, true, Answer::Yes, false, true, EMDay},
      {"night not available", {{104, 1}, {106, 1}, {111, 1}}, false, Answer::Yes, false, false, EMDay},
  };
  for (const Case& c : cases) {
    options = c.options;
    auto frame = MakeFrame(EMDay, c.nightAvailable);
    zuitest::ScriptedMessageBoxes boxes;
    // Being listed is enough here, as every option in these cases has the value 1. 111 is looked
    // at before 104, the same precedence as at the start.
    if (c.options.count(111) && c.nightAvailable) boxes.answer(IDYES);
    else if (c.options.count(104) && c.nightAvailable) AnswerQuestion(c.answer, false);
    bool asked = false;
    EXPECT_EQ(frame->AskNightModeOnClose(asked), c.silently) << c.what;
    EXPECT_EQ(asked, c.asked) << c.what;
    EXPECT_EQ(frame->Mode(), c.mode) << c.what;
  }
}

// A null rectangle, one without width and one off the screen each fall back to 800 by 600 at the
// origin; a usable one comes back unchanged.
TEST_F(FrameFixture, TheWindowTakesItsStoredRectangleOrAVisibleOne) {
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(CFrameWndNevo::UsableRect(QRect(10, 20, 500, 450)), QRect(10, 20, 500, 450));
  EXPECT_EQ(CFrameWndNevo::UsableRect(QRect()), QRect(0, 0, 800, 600));
  EXPECT_EQ(CFrameWndNevo::UsableRect(QRect(10, 10, 0, 300)), QRect(0, 0, 800, 600));
  // The left edge lies 5000 pixels past the right edge of the primary screen, so no part of the
  // 400 wide window would show there.
  EXPECT_EQ(CFrameWndNevo::UsableRect(QRect(screen.right() + 5000, 0, 400, 400)), QRect(0, 0, 800, 600));
  auto frame = MakeFrame(EMDay);
  EXPECT_EQ(frame->minimumSize(), QSize(300, 400));
  EXPECT_EQ(frame->windowTitle(), zui::loadString(840) + u" - Nachrichtenredaktion"_qs);
  // Pane 1 names the mode: text 866 in day mode, 867 after a switch to night mode.
  EXPECT_EQ(frame->StatusPane(1)->text(), zui::loadString(866));
  ASSERT_TRUE(frame->ButtonDock());
  // The button bar stands as a column beside the pages: no band under the menu.
  frame->resize(800, 600);
  frame->show();
  // Lets the event loop run so that the layout is done before positions are compared.
  zuitest::pump(50);
  EXPECT_TRUE(frame->ButtonDock()->isVisible());
  EXPECT_EQ(frame->dockWidgetArea(frame->ButtonDock()), Qt::LeftDockWidgetArea);
  // QRect::bottom() is the last row inside the rectangle, hence the + 1: a menu bar of height 22
  // at the top has bottom 21, and the widget right below it starts at 22.
  EXPECT_LE(frame->centralWidget()->geometry().top(), frame->menuBar()->geometry().bottom() + 1)
      << "the folder tabs follow the menu";
}

TEST_F(FrameFixture, OnlyCommandsThatActAreEnabled) {
  auto frame = MakeFrame(EMDay);
  EXPECT_TRUE(frame->Router().query(CFrameWndNevo::ID_EXIT).enabled());
  EXPECT_TRUE(frame->Router().query(CFrameWndNevo::ID_NIGHT_MODE).enabled());
  EXPECT_FALSE(frame->Router().query(CFrameWndNevo::ID_DAY_MODE).enabled()) << "already in day mode";
  for (UINT waiting : {33320u, 32793u, 34253u, 36359u, 37380u})
    EXPECT_FALSE(frame->Router().query(waiting).enabled()) << waiting;
  // The station's filters are its own; its profiles need the user's right on the main connection (none here).
  EXPECT_TRUE(frame->Router().query(CFrameWndNevo::ID_FILTER_ADMIN).enabled());
  EXPECT_FALSE(frame->Router().query(CFrameWndNevo::ID_PROFILE_ADMIN).enabled());
  // The message keys of a period: the command opens the export dialog over the frame.
  ASSERT_TRUE(frame->Router().query(CFrameWndNevo::ID_SAVE_MELDUNGSKEYS).enabled());
  bool opened = false;
  // Queued before the command runs, because execute returns only after the modal dialog is gone.
  // The timer fires inside the dialog's own loop and rejects it. With no such dialog active the
  // cast gives null and opened stays false.
  QTimer::singleShot(0, [&opened] {
    if (auto* dialog = dynamic_cast<CSaveMeldungskeyDlg*>(QApplication::activeModalWidget())) {
      opened = true;
      // Called through QDialog, where reject is public, so it does not depend on the access the
      // derived class gives it.
      static_cast<QDialog*>(dialog)->reject();
    }
  });
  frame->Router().execute(CFrameWndNevo::ID_SAVE_MELDUNGSKEYS);
  EXPECT_TRUE(opened);
  // The layouts: both on offer, the one shown checked.
  EXPECT_TRUE(frame->Router().query(CFrameWndNevo::ID_LAYOUT_STANDARD).enabled());
  EXPECT_FALSE(frame->Router().query(CFrameWndNevo::ID_LAYOUT_STANDARD).check());
  EXPECT_TRUE(frame->Router().query(CFrameWndNevo::ID_LAYOUT_REDAKTION).check());
  // The switch asks first; Cancel leaves the mode.
  zuitest::ScriptedMessageBoxes boxes;
  // The answer is queued before the command, since the box opens inside execute. This question is
  // answered with OK or Cancel, unlike the Yes and No of the start and close questions.
  boxes.answer(IDCANCEL);
  frame->Router().execute(CFrameWndNevo::ID_NIGHT_MODE);
  EXPECT_EQ(frame->Mode(), EMDay);
  boxes.answer(IDOK);
  frame->Router().execute(CFrameWndNevo::ID_NIGHT_MODE);
  EXPECT_EQ(frame->Mode(), EMNight);
  EXPECT_EQ(frame->StatusPane(1)->text(), zui::loadString(867));
}

TEST_F(FrameFixture, TheOptionsCommandOpensTheProgramsDialogOverTheWindow) {
  {
    // Built while the host has no showOptions callback, which is what keeps the command off. The
    // scope ends this frame before the callback is set and the second one is built.
    auto frame = MakeFrame(EMDay);
    EXPECT_FALSE(frame->Router().query(CFrameWndNevo::ID_OPTIONS).enabled()) << "no dialog to open";
  }
  QWidget* opened = nullptr;
  // Opens nothing and just notes the parent it is given, which must be the frame itself so that
  // the dialog lies over the right window.
  host.showOptions = [&opened](QWidget* over) { opened = over; };
  auto frame = MakeFrame(EMDay);
  EXPECT_TRUE(frame->Router().query(CFrameWndNevo::ID_OPTIONS).enabled());
  ASSERT_TRUE(frame->Router().execute(CFrameWndNevo::ID_OPTIONS));
  EXPECT_EQ(opened, frame.get());
}

// The text format of the station's messages: flowing text everywhere, HTML
// only in the Kiv edition, where a stored 9 is its own check mark.
TEST_F(FrameFixture, TheMessageFormatCommandsStoreAndShowTheFormat) {
  // Option 93 holds the format. A stored 9 counts as flowing text outside the Kiv edition and as
  // HTML inside it; 5 is flowing text in both; the stored 1 checks neither command.
  struct Case {
    bool kiv;
    DWORD stored;
    bool flowingChecked, htmlEnabled, htmlChecked;
  };
  for (const Case& c : {Case{false, 5, true, false, false}, Case{false, 9, true, false, false},
                        Case{true, 5, true, true, false}, Case{true, 9, false, true, true},
                        Case{false, 1, false, false, false}}) {
    // Copied so that the callback captures a plain value. The host keeps the callback after the
    // loop, when the case it came from no longer exists.
    const bool kiv = c.kiv;
    host.kiv = [kiv] { return kiv; };
    options[93] = c.stored;
    auto frame = MakeFrame(EMDay);
    const auto flowing = frame->Router().query(CFrameWndNevo::ID_FORMAT_FLOWING);
    const auto html = frame->Router().query(CFrameWndNevo::ID_FORMAT_HTML);
    EXPECT_TRUE(flowing.enabled()) << c.kiv << ' ' << c.stored;
    EXPECT_EQ(flowing.check() != 0, c.flowingChecked) << c.kiv << ' ' << c.stored;
    EXPECT_EQ(html.enabled(), c.htmlEnabled) << c.kiv << ' ' << c.stored;
    EXPECT_EQ(html.check() != 0, c.htmlChecked) << c.kiv << ' ' << c.stored;
  }
  // Outside the Kiv edition HTML is off, so it stores nothing.
  auto frame = MakeFrame(EMDay);
  frame->Router().execute(CFrameWndNevo::ID_FORMAT_HTML);
  EXPECT_EQ(options[93], 1u);
  host.kiv = [] { return true; };
  // A new frame, built after the edition changed. HTML then stores 9 and flowing text stores 5.
  frame = MakeFrame(EMDay);
  frame->Router().execute(CFrameWndNevo::ID_FORMAT_HTML);
  EXPECT_EQ(options[93], 9u);
  frame->Router().execute(CFrameWndNevo::ID_FORMAT_FLOWING);
  EXPECT_EQ(options[93], 5u);
}

// The preview answers with its refusal; the options, whose dialog is not
// there without a host, stay off.
TEST_F(FrameFixture, ThePreviewIsRefusedAndTheMissingDialogsStayOff) {
  auto frame = MakeFrame(EMDay);
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  ASSERT_TRUE(frame->Router().query(CFrameWndNevo::ID_PRINT_PREVIEW).enabled());
  frame->Router().execute(CFrameWndNevo::ID_PRINT_PREVIEW);
  // Asserted, not just expected, because the next line reads the first box.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, zui::loadString(26490));
  // Without this, a missing text would match an empty box and the comparison above would prove
  // nothing.
  EXPECT_FALSE(zui::loadString(26490).isEmpty());
  EXPECT_FALSE(frame->Router().query(33141u).enabled());
}

TEST_F(FrameFixture, TheStatusPanesShowWhatTheRunnerReadWithoutWaitingOnThePoller) {
  host.monitoredStation = [] { return u"NEVO2"_qs; };
  // Built by hand instead of through MakeFrame, because this sign-in carries the owned stations
  // and the poll has to be under way before the frame is constructed.
  NevoSignInResult signIn;
  signIn.mode = EMDay;
  signIn.ownedStations = u"NEVO1 "_qs;
  station->modus = EMDay;
  station->BeginPoll(); // a poll in flight holds the poller's lock
  CFrameWndNevo frame(session, host, signIn);
  frame.CreateBars();
  // Panes 2 and 3 are filled while the poll still holds the lock: the first from the host's
  // callback, the second from the sign-in result.
  EXPECT_EQ(frame.StatusPane(2)->text(), zui::FormatText(zui::loadString(63), u"NEVO2"_qs));
  EXPECT_EQ(frame.StatusPane(3)->text(), u"NEVO1 "_qs);
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  frame.Router().execute(CFrameWndNevo::ID_NIGHT_MODE);
  // The mode text changes at once, with the poll still in flight; only the list of owned stations
  // has to wait.
  EXPECT_EQ(frame.StatusPane(1)->text(), zui::loadString(867));
  // From here the runner can read the list. Pane 3 then goes from "NEVO1 " to "NEVO1 NEVO3 ", each
  // name followed by a space.
  station->EndPoll();
  // Night mode brings the deputy's station: read again on the runner.
  EXPECT_TRUE(zuitest::pumpUntil([&] { return frame.StatusPane(3)->text() == u"NEVO1 NEVO3 "_qs; }))
      << frame.StatusPane(3)->text().toStdString();
  EXPECT_EQ(station->ownedReadsOnUi, 0) << "the user-interface thread never asks the poller's list";
  frame.PrepareClose();
}

// The repeats' rule and the watched station reach the connection when the
// window opens and again after every change of the options, on the runner:
// the watched stations are the poller's list, which a poll in flight holds.
TEST_F(FrameFixture, TheConnectionTakesTheRepeatsRuleAndTheWatchedStationAtTheStartAndAfterTheOptions) {
  // Both callbacks capture these by reference, so changing the variables later acts like a change
  // of the options without replacing a callback.
  LONG duplicates = 1;
  QString watched = u"NEVO2"_qs;
  host.nevoOption = [&duplicates](int id) -> LONG { return id == 48 ? duplicates : 0; };
  host.monitoredStation = [&watched] { return watched; };
  station->BeginPoll();
  auto frame = MakeFrame(EMDay);
  // The frame was built although the poll was in flight, and no call has been recorded yet: the
  // work is queued, not done in the constructor or CreateBars.
  EXPECT_TRUE(station->OptionCalls().empty()) << "nothing waits on the poller here";
  station->EndPoll();
  // The order matters: the rule first, then the old list is cleared, then the watched station is
  // added.
  const std::vector<std::string> atStart{"duplicates 1", "clear", "add NEVO2"};
  // Waits for at least the expected number and then compares the whole list, so a surplus call
  // already recorded fails the test too.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return station->OptionCalls().size() >= atStart.size(); }));
  EXPECT_EQ(station->OptionCalls(), atStart);

  duplicates = 0;
  watched.clear();
  frame->ApplyOptions();
  // The station's record keeps growing, so the full list is expected: the three calls of the
  // start, then "duplicates 0" and "clear". An empty name adds no station.
  std::vector<std::string> afterOptions = atStart;
  afterOptions.insert(afterOptions.end(), {"duplicates 0", "clear"});
  ASSERT_TRUE(zuitest::pumpUntil([&] { return station->OptionCalls().size() >= afterOptions.size(); }));
  EXPECT_EQ(station->OptionCalls(), afterOptions) << "no station is watched any more";
  EXPECT_EQ(station->optionCallsOnUi, 0);
  frame->PrepareClose();
}

// The document's host of a test: the fixture's window is the station's window.
class StationDocumentHost : public CNevoDocumentHost {
 public:
  CFMFrameInfo* GetShownLayout() override { return nullptr; }
  QWidget* GetFocusWindow() override { return nullptr; }
  QWidget* GetMainWindow() override { return &main; }
  void OnStatusTextsChanged() override {}
  void RestoreLayoutAfterAttachmentView(CSearchTab&, const std::array<int, 4>&) override {}
  void SetCloseAfterNevo(bool on) override { closeAfter = on; }
  // Not owned. OpenFrame sets it, and a test that destroys a frame and goes on must reset it
  // first.
  CFrameWndNevo* window = nullptr;
  // A real widget, because the document tells the main frame from the station's by the pointer
  // passed to CanCloseFrame.
  QWidget main;
  bool closeAfter = false;

 protected:
  CFrameWndNevo* NevoWindow() override { return window; }
};

// The window's close goes through the document's close check, as the program wires it.
class FrameCloseFixture : public FrameFixture {
 protected:
  FrameCloseFixture() {
    doc.SetHost(&documentHost);
    host.canClose = [this](QWidget* frame) { return doc.CanCloseFrame(frame); };
  }
  // The document is declared last and so destroyed first; taking the host away here means its
  // destructor runs with none set.
  ~FrameCloseFixture() override { doc.SetHost(nullptr); }
  // Tells the document's host about the frame before it is shown, so the close check can find it.
  // The size, 640 by 480, lies above the minimum of 300 by 400 and comes back as the stored
  // rectangle's size.
  std::unique_ptr<CFrameWndNevo> OpenFrame(NevoModus mode) {
    auto frame = MakeFrame(mode);
    documentHost.window = frame.get();
    frame->setGeometry(40, 50, 640, 480);
    frame->show();
    return frame;
  }
  StationDocumentHost documentHost;
  CZavDoc doc;
};

// Opened in night mode, so no question about switching to it comes up and the boxes counted are
// the close question alone: one cancelled, one answered with Yes.
TEST_F(FrameCloseFixture, ClosingAsksOnceStoresThePlacementAndTellsTheProgram) {
  auto frame = OpenFrame(EMNight);
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDCANCEL);
  EXPECT_FALSE(frame->close()) << "Cancel keeps the station open";
  EXPECT_EQ(closed, 0);
  // A refused close has to withdraw its request; the second close below is asked again only
  // because of that.
  EXPECT_FALSE(frame->IsCloseRequested()) << "a later close asks again";
  EXPECT_EQ(documentHost.GetNevoFrame(), frame.get());
  boxes.answer(IDYES);
  EXPECT_TRUE(frame->close());
  EXPECT_EQ(closed, 1);
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].text, AppServices().LoadBrandedString(860));
  EXPECT_EQ(rect.size(), QSize(640, 480));
  // The test's host still points at the frame here, so the null comes from the frame having closed
  // and not from a cleared pointer.
  EXPECT_EQ(documentHost.GetNevoFrame(), nullptr) << "a closed window is gone for the document";
  EXPECT_FALSE(documentHost.HasNevoConnection());
  // Shown again so that close has a visible window to act on. Neither the count nor the boxes may
  // grow.
  frame->show();
  frame->close(); // a second close runs nothing again
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(boxes.shown().size(), 2u);
}

// Who hears of a switch at close that failed.
class ReportWindow : public QWidget, public zui::AppMessageHandler {
 public:
  // Needs only to match what the test puts into host.closeReportMessage; messages with another
  // number are answered with 0.
  static constexpr UINT kReport = 0xA7F0;
  LRESULT onAppMessage(zui::AppMessage& message) override {
    if (message.message != kReport) return 0;
    if (auto* result = message.payloadAs<StationResult<int>>()) error = result->error;
    return 1;
  }
  QString error;
};

TEST_F(FrameCloseFixture, ASwitchToNightModeThatFailsAtCloseIsToldAfterTheWindowWent) {
  // Declared before the frame and so destroyed after it, which keeps the report's target alive for
  // as long as the frame is.
  ReportWindow report;
  host.closeReportWindow = zui::windowId(&report);
  host.closeReportMessage = ReportWindow::kReport;
  options = {{111, 1}};
  station->failModeSwitch = true;
  auto frame = OpenFrame(EMDay);
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDYES); // into night mode
  // The close succeeds and is counted before the failure is known. The switch runs apart from it,
  // and its error arrives later through the event loop.
  EXPECT_TRUE(frame->close());
  EXPECT_EQ(closed, 1);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !report.error.isEmpty(); })) << "the failure is not dropped";
  EXPECT_EQ(station->modus, EMDay) << "the station stayed in day mode";
}

// Asks the document about the main frame, not the station's, and expects the station to be closed
// on the way. A refusal there has to stop the main frame as well, with no switch made and the main
// window still enabled.
TEST_F(FrameCloseFixture, TheMainFramesCloseClosesTheStationFirst) {
  struct Case {
    const char* what;
    int answer;
    bool mainMayClose;
    int switchesToNight; // option 106: the station goes into night mode without a question
  };
  const std::vector<Case> cases = {
      {"the station closes, into night mode", IDYES, true, 1},
      {"the station refuses: the main frame stays", IDCANCEL, false, 0},
  };
  for (const Case& c : cases) {
    // Count, options and switches are shared with the case before, so each case begins by
    // resetting them.
    closed = 0;
    options = {{106, 1}};
    station->modeSwitches = 0;
    auto frame = OpenFrame(EMDay);
    zuitest::ScriptedMessageBoxes boxes;
    boxes.answer(c.answer);
    EXPECT_EQ(doc.CanCloseFrame(&documentHost.main), c.mainMayClose) << c.what;
    EXPECT_EQ(closed, c.mainMayClose ? 1 : 0) << c.what;
    EXPECT_EQ(frame->HasClosed(), c.mainMayClose) << c.what;
    EXPECT_TRUE(documentHost.main.isEnabled()) << c.what;
    EXPECT_FALSE(documentHost.closeAfter) << c.what;
    ASSERT_EQ(boxes.shown().size(), 1u) << c.what << ": the station's question, the user not signed in";
    EXPECT_TRUE(zuitest::pumpUntil([&] { return station->modeSwitches == c.switchesToNight; })) << c.what;
    EXPECT_EQ(frame->Mode(), c.switchesToNight ? EMNight : EMDay) << c.what;
    // The frame is destroyed at the end of this pass. Clearing the pointer first keeps the
    // document from reaching a dead window while the next one is built.
    documentHost.window = nullptr;
  }
}

TEST_F(FrameFixture, TheShortcutDigitsShowWhileCtrlIsHeld) {
  auto frame = MakeFrame(EMDay);
  frame->show();
  // The keys go to a child and not to the frame, so the frame has to notice those meant for the
  // widgets inside it.
  QWidget* target = frame->centralWidget();
  bool held = true;
  // Replaces the look at the real keyboard, which the test cannot press; the events alone would
  // disagree with it.
  frame->ctrlHeld = [&] { return held; };
  auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(type, key, modifiers);
    QApplication::sendEvent(target, &event);
  };
  auto pressCtrl = [&] { send(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier); };
  struct Case {
    const char* what;
    std::function<void()> then;
    bool shown;
  };
  // Each step runs with Ctrl already down and the digits showing. A digit or Shift leaves them, as
  // a Ctrl and digit shortcut may still follow; another key with Ctrl, or letting Ctrl go, takes
  // them away.
  const std::vector<Case> cases = {
      {"Ctrl held", [] {}, true},
      {"Ctrl let go", [&] { send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier); }, false},
      {"Ctrl+1 sends by the digit", [&] { send(QEvent::KeyPress, Qt::Key_1, Qt::ControlModifier); }, true},
      {"Shift beside Ctrl", [&] { send(QEvent::KeyPress, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier); }, true},
      {"Ctrl+F is taken as a shortcut", [&] { send(QEvent::ShortcutOverride, Qt::Key_F, Qt::ControlModifier); }, false},
      {"Ctrl+P pressed", [&] { send(QEvent::KeyPress, Qt::Key_P, Qt::ControlModifier); }, false},
      {"Ctrl+Tab steps the tabs", [&] { send(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier); }, false},
  };
  for (const Case& c : cases) {
    pressCtrl();
    ASSERT_TRUE(frame->CtrlDigitsShown()) << c.what;
    c.then();
    EXPECT_EQ(frame->CtrlDigitsShown(), c.shown) << c.what;
    // Brings each case back to the start. It also shows that a release after the digits have
    // already gone does not bring them back.
    send(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    EXPECT_FALSE(frame->CtrlDigitsShown()) << c.what;
  }

  // Held: the digits stay however often the key is looked at.
  int looks = 0;
  // Counts the look and then returns held. No key event follows the press, so reaching three looks
  // shows that the frame keeps checking by itself.
  frame->ctrlHeld = [&] { return ++looks, held; };
  pressCtrl();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return looks >= 3; }));
  EXPECT_TRUE(frame->CtrlDigitsShown());
  // Let go where the window hears nothing of it (a dialog had the keyboard): the digits go.
  held = false;
  EXPECT_TRUE(zuitest::pumpUntil([&] { return !frame->CtrlDigitsShown(); }));
}

} // namespace
