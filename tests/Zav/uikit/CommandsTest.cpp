/*
 * Tests commands, message boxes and timers from the caller's side. A command id goes down a chain
 * of targets until one takes it, and the same targets tell whether the id's QAction is enabled and
 * checked, so most command tests set a state on a recording target first and then run an update, a
 * menu or a key. The message box tests either script the answer or act on the real box from inside
 * its own event loop. The timer test waits on real time.
 */
#include "uikit/Commands.h"
#include "uikit/MessageBox.h"
#include "uikit/Timers.h"

#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include <memory>

namespace {

using zuitest::RecordingCommandTarget;

// Both targets know 101, only view knows 100 and only frame knows 102, so the recorded ids show
// which target took a command. window stands before router because router's initializer already
// uses it.
struct RoutedWindow {
  QWidget window;
  zui::CommandRouter* router = new zui::CommandRouter(&window);
  RecordingCommandTarget view{{100, 101}};
  RecordingCommandTarget frame{{101, 102}};
  RoutedWindow() {
    // The chain holds pointers to this struct's own members, so the struct has to stay where it is
    // for as long as the router may ask.
    router->setChain([this] { return std::vector<zui::CommandTarget*>{&view, &frame}; });
  }
};

TEST(Commands, TheFirstTargetOfTheChainThatHandlesWins) {
  RoutedWindow w;
  EXPECT_TRUE(w.router->execute(101));
  EXPECT_TRUE(w.router->execute(102));
  // No target lists 999, so the walk reaches the end of the chain and reports the command as not
  // handled.
  EXPECT_FALSE(w.router->execute(999));
  EXPECT_EQ(w.view.executed, std::vector<UINT>({101}));
  EXPECT_EQ(w.frame.executed, std::vector<UINT>({102}));
  EXPECT_EQ(zui::CommandRouter::forWindow(&w.window), w.router);
}

// A target that throws while it tells a command's state.
struct ThrowingTarget : zui::CommandTarget {
  bool onCommand(UINT) override { return false; }
  bool onUpdateCommand(zui::CmdUI& cmdUI) override {
    // Only 100 throws. For 101 the answer is false, which passes the question on to the next
    // target in the chain.
    if (cmdUI.m_nID == 100) throw std::runtime_error("the hit's list is gone");
    return false;
  }
};

TEST(Commands, ACommandWhoseStateThrowsIsOffAndTheOthersAndLaterPassesStillUpdate) {
  QWidget window;
  auto* router = new zui::CommandRouter(&window);
  ThrowingTarget broken;
  RecordingCommandTarget view{{100, 101}};
  router->setChain([&] { return std::vector<zui::CommandTarget*>{&broken, &view}; });
  QAction* failing = router->action(100);
  QAction* other = router->action(101);
  // 101 is off for the first pass and on and checked for the second, so the later match can't be a
  // leftover of the earlier pass.
  view.states[101] = {false, 0};
  EXPECT_NO_THROW(router->updateActions());
  EXPECT_FALSE(failing->isEnabled());
  EXPECT_FALSE(other->isEnabled());
  // The pass ended cleanly, so the next one runs too.
  view.states[101] = {true, 1};
  router->updateActions();
  EXPECT_TRUE(other->isEnabled());
  EXPECT_TRUE(other->isChecked());
}

TEST(Commands, UpdatePassSetsTheActionsAndDisabledCommandsDoNotRun) {
  RoutedWindow w;
  QAction* act = w.router->action(100);
  EXPECT_EQ(act->data().toUInt(), 100u);
  w.view.states[100] = {false, 0};
  w.router->updateActions();
  EXPECT_FALSE(act->isEnabled());
  act->trigger();
  // view does list 100, so this false comes from the disabled state and not from a missing
  // handler.
  EXPECT_FALSE(w.router->execute(100));
  EXPECT_TRUE(w.view.executed.empty());

  w.view.states[100] = {true, 1};
  QMenu menu;
  menu.addAction(act);
  w.router->watchMenu(&menu);
  // Emitting the signal by hand stands in for opening the menu. No updateActions call comes
  // between the new state and the checks, so the refresh can only come from watchMenu.
  emit menu.aboutToShow();
  EXPECT_TRUE(act->isEnabled());
  EXPECT_TRUE(act->isChecked());
  act->trigger();
  EXPECT_EQ(w.view.executed, std::vector<UINT>({100}));
}

// A command that came on after the last update pass (nothing changed the
// focus or opened a menu since) still answers its key, and one that went
// off meanwhile does not run.
TEST(Commands, AKeyAsksItsCommandsStateAfresh) {
  RoutedWindow w;
  auto* edit = new QLineEdit(&w.window);
  QAction* act = w.router->action(100);
  act->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
  w.window.show();
  edit->setFocus();
  // A QAction's shortcut belongs to its window by default, and Qt matches it only while that
  // window is active.
  QApplication::setActiveWindow(&w.window);
  w.view.states[100] = {false, 0};
  w.router->updateActions();
  ASSERT_FALSE(act->isEnabled());
  w.view.states[100] = {true, 0};
  // Qt doesn't fire the shortcut of a disabled action, so the key gets through only if the state
  // is asked before the shortcut is matched.
  QTest::keyClick(edit, Qt::Key_H, Qt::ControlModifier);
  EXPECT_EQ(w.view.executed, std::vector<UINT>({100}));
  w.view.states[100] = {false, 0};
  QTest::keyClick(edit, Qt::Key_H, Qt::ControlModifier);
  EXPECT_EQ(w.view.executed.size(), 1u);
}

TEST(MessageBox, ScriptedAnswersAndTheButtonsOfEachType) {
  {
    zuitest::ScriptedMessageBoxes boxes;
    // The answer is scripted before the call, since messageBox returns it without anyone pressing
    // a button.
    boxes.answer(IDNO);
    EXPECT_EQ(zui::messageBox(nullptr, QStringLiteral("Wirklich löschen?"), {}, MB_YESNO | MB_ICONQUESTION), IDNO);
    ASSERT_EQ(boxes.shown().size(), 1u);
    // The call passed an empty caption, which the box replaces with this one.
    EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("Zav"));
    EXPECT_EQ(boxes.shown()[0].type, MB_YESNO | MB_ICONQUESTION);
  }
  EXPECT_EQ(zui::messageBoxButtons(MB_OK), std::vector<int>({IDOK}));
  EXPECT_EQ(zui::messageBoxButtons(MB_YESNOCANCEL | MB_ICONERROR), std::vector<int>({IDYES, IDNO, IDCANCEL}));
  EXPECT_EQ(zui::messageBoxButtons(MB_ABORTRETRYIGNORE), std::vector<int>({IDABORT, IDRETRY, IDIGNORE}));
}

TEST(MessageBox, TheRealBoxAnswersWithThePressedButtonOrItsCloseChoice) {
  // The hook is set up first because messageBox blocks until the box is closed; the click has to
  // come from within that wait.
  zuitest::whenModalShows([](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    ASSERT_NE(box, nullptr);
    box->button(QMessageBox::Yes)->click();
  });
  EXPECT_EQ(zui::messageBox(nullptr, QStringLiteral("Frage"), QStringLiteral("Titel"), MB_YESNO), IDYES);

  zuitest::whenModalShows([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  EXPECT_EQ(zui::messageBox(nullptr, QStringLiteral("Frage"), {}, MB_OKCANCEL), IDCANCEL);
}

// The owner going away while the box is open (its pane taken down, the
// program ending) takes the box with it: the call answers with the close
// choice and leaves the check box's value as it was.
TEST(MessageBox, AnOwnerDestroyedWhileTheBoxIsOpenEndsItCleanly) {
  // The close choice depends on the buttons: a lone OK answers IDOK, Yes/No without a Cancel
  // answers IDNO, and with a Cancel it is IDCANCEL.
  const struct {
    UINT type;
    int answer;
  } cases[] = {{MB_OK, IDOK}, {MB_YESNO, IDNO}, {MB_YESNOCANCEL, IDCANCEL}};
  for (const auto [type, expected] : cases) {
    auto owner = std::make_unique<QWidget>();
    owner->show();
    zuitest::whenModalShows([&](QWidget*) { owner.reset(); });
    // Starts as true so that a call which wrote false on its way out would be noticed.
    bool checked = true;
    const int answer = zui::messageBoxCheck(owner.get(), QStringLiteral("Keine Treffer"), QStringLiteral("Nicht mehr fragen"),
                                            type, checked);
    EXPECT_EQ(owner, nullptr);
    EXPECT_EQ(answer, expected) << type;
    EXPECT_TRUE(checked);
  }
}

TEST(MessageBox, LibraryNotificationsArriveAsBoxes) {
  zui::InstallMessageBoxAsUserNotifier();
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  EXPECT_EQ(zav::NotifyUser(u"Fehler", u"Zav", MB_OK | MB_ICONERROR), IDOK);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Fehler"));
  // The notifier is set for the whole process, so it is taken out again before other tests run.
  zav::SetUserNotifier({});
}

TEST(Timers, FireByIdRestartOnSetAndStopOnKill) {
  QObject owner;
  std::vector<UINT> fired;
  // The callback writes to fired, which is declared earlier and so outlives the timers.
  zui::TimerSet timers(&owner, [&](UINT id) { fired.push_back(id); });
  EXPECT_EQ(timers.SetTimer(7, 10), 7u);
  EXPECT_EQ(timers.SetTimer(7, 10), 7u); // again: still one timer
  // With 100 seconds to go, timer 9 can't fire during the test; it is there to show that killing 7
  // leaves it running.
  EXPECT_EQ(timers.SetTimer(9, 100000), 9u);
  QElapsedTimer clock;
  clock.start();
  while (fired.empty() && clock.elapsed() < 2000) zuitest::pump(5);
  ASSERT_FALSE(fired.empty());
  EXPECT_EQ(fired.front(), 7u);
  EXPECT_TRUE(timers.KillTimer(7));
  // False on the second kill shows that setting 7 twice left a single timer behind.
  EXPECT_FALSE(timers.KillTimer(7));
  fired.clear();
  // Four periods of the killed 10 ms timer, time enough for a surviving one to show.
  zuitest::pump(40);
  EXPECT_TRUE(fired.empty());
  EXPECT_TRUE(timers.isActive(9));
}

} // namespace
