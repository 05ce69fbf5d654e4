// The program ended (its termination signal, the session's end) while an
// error box is open over a pane's menu: the box and the menu run loops of
// their own inside the main loop, and the menu lives on the stack as the
// pane's child. Nothing is torn down under them: the loops end first, and the
// main frame closes, signing out and taking the panes down, once control is
// back in the main loop.
#include "MainWindowFixture.h"

#include "Dialogs/ProgressWnd.h"
#include "View/ZavView.h"
#include "uikit/AppMessage.h"
#include "uikit/MessageBox.h"
#include "uikit/NestedLoops.h"

#include <QDialog>
#include <QEventLoop>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace mwtest {
namespace {

// Signing out takes the search tabs and their panes down, as the program's does.
class SigningOutApp : public TestApp {
 public:
  void ResetSession(bool closing) override {
    TestApp::ResetSession(closing);
    loggedIn = false;
    if (frame) frame->ResetAfterLogout();
  }
  void PostQuit() override {
    TestApp::PostQuit();
    if (mainLoop) mainLoop->quit();
  }
  CMainFrame* frame = nullptr;
  QEventLoop* mainLoop = nullptr;
};

// Signed in with a search tab shown: its search center is the pane that
// signing out takes down with its tab.
class Termination : public ::testing::Test {
 protected:
  void SetUp() override {
    SetAppServices(&app);
    frame = MakeFrame();
    app.loggedIn = true;
    frame->RebuildBarsAfterLogin();
    frame->OpenStartProduct(0);
    zuitest::pump(10);
    pane = frame->View()->findChild<QWidget*>(QStringLiteral("CDlgSearchCenter"));
    ASSERT_TRUE(pane && pane->isVisible()) << "a search tab is shown";
  }
  void TearDown() override { SetAppServices(&services.app); }

  Services services;
  SigningOutApp app;
  std::unique_ptr<CMainFrame> frame;
  QPointer<QWidget> pane;
};

TEST_F(Termination, WhileAnErrorBoxIsOpenOverAPaneMenuTheFrameClosesOnceTheLoopsHaveEnded) {
  QEventLoop mainLoop; // the program's main loop
  app.frame = frame.get();
  app.mainLoop = &mainLoop;
  bool paneAliveAfterTermination = false, boxReturned = false, menuReturned = false;
  QTimer::singleShot(0, pane.data(), [&] {
    QMenu menu(pane); // on the stack, the pane's child, as a pane's context menu is
    menu.addAction(QStringLiteral("Kopieren"));
    QTimer::singleShot(0, &menu, [&] {
      QTimer::singleShot(0, frame.get(), [&] {
        // What the termination signal does, inside the box's loop: quitting closes the windows.
        frame->SetEndingSession();
        zui::EndNestedEventLoops();
        QApplication::closeAllWindows();
        paneAliveAfterTermination = !pane.isNull();
      });
      zui::messageBox(nullptr, QStringLiteral("Fehler beim Cachen der Agentur-Wertelisten (1)."), {}, MB_ICONERROR);
      boxReturned = true;
    });
    menu.exec(pane->mapToGlobal(QPoint(10, 10)));
    menuReturned = true;
  });
  QTimer::singleShot(10000, &mainLoop, [&] { mainLoop.quit(); }); // a stuck close fails below, not the suite
  mainLoop.exec();

  EXPECT_TRUE(paneAliveAfterTermination) << "no pane is deleted under the open loops";
  EXPECT_TRUE(boxReturned);
  EXPECT_TRUE(menuReturned);
  EXPECT_FALSE(frame->isVisible()) << "the frame closed once the loops had ended";
  EXPECT_TRUE(app.calls.contains(QStringLiteral("ResetSession 1")));
  EXPECT_TRUE(app.calls.contains(QStringLiteral("PostQuit")));
  EXPECT_FALSE(pane) << "signing out took the pane down";
}

// A pane's command shows a progress window that pumps the events itself (no
// loop of its own): the termination that arrives in the pump waits, as for a
// loop, until the command has returned, and the frame closes after it.
TEST_F(Termination, WhileAProgressWindowPumpsInsideAPanesCommandTheFrameClosesAfterTheCommand) {
  QEventLoop mainLoop;
  app.frame = frame.get();
  app.mainLoop = &mainLoop;
  bool terminated = false, paneAliveThroughTheCommand = true, commandReturned = false;
  QTimer::singleShot(0, pane.data(), [&] {
    // The command: a progress window over a walk that pumps at each step.
    CProgressWnd progress(pane);
    progress.show();
    QTimer::singleShot(0, frame.get(), [&] {
      frame->SetEndingSession();
      zui::EndNestedEventLoops();
      QApplication::closeAllWindows();
      terminated = true;
    });
    for (int step = 0; step < 20; ++step) {
      progress.PumpMessages();
      paneAliveThroughTheCommand = paneAliveThroughTheCommand && !pane.isNull();
    }
    commandReturned = true;
  });
  QTimer::singleShot(10000, &mainLoop, [&] { mainLoop.quit(); });
  mainLoop.exec();

  EXPECT_TRUE(terminated);
  EXPECT_TRUE(paneAliveThroughTheCommand) << "no pane is deleted under the command's pump";
  EXPECT_TRUE(commandReturned);
  EXPECT_FALSE(frame->isVisible()) << "the frame closed once the command had returned";
  EXPECT_TRUE(app.calls.contains(QStringLiteral("ResetSession 1")));
  EXPECT_FALSE(pane) << "signing out took the pane down";
}

// The session ends (the server closed it) while a pane's dialog runs its
// loop: the sign-out waits until that loop has ended, as the program's close
// does, and the dialogs shown beside the window go with the session.
TEST_F(Termination, ASignOutInsideAPanesDialogWaitsForItsLoopAndClosesTheDialogsBesideTheWindow) {
  app.frame = frame.get();
  QPointer<QDialog> beside = new QDialog(frame.get()); // modeless, without a loop of its own
  beside->show();
  QPointer<QDialog> besideOfPane = new QDialog(pane);
  besideOfPane->show();

  QEventLoop mainLoop;
  bool paneAliveWhenTheDialogReturned = false, signedOutUnderTheDialog = true;
  int result = -1;
  QTimer::singleShot(0, pane.data(), [&] {
    QDialog dialog(pane); // on the stack, the pane's child
    QTimer::singleShot(0, &dialog, [&] {
      zui::postAppMessage(frame.get(), WM_ZAV_CONNECTIONERROR, app.sessionGeneration, 2);
    });
    result = dialog.exec();
    paneAliveWhenTheDialogReturned = !pane.isNull();
    signedOutUnderTheDialog = app.calls.contains(QStringLiteral("ResetSession 0"));
  });
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &mainLoop, [&] {
    if (app.calls.contains(QStringLiteral("ResetSession 0"))) mainLoop.quit();
  });
  poll.start(10);
  QTimer::singleShot(10000, &mainLoop, [&] { mainLoop.quit(); }); // a sign-out that never comes fails below
  mainLoop.exec();

  EXPECT_EQ(result, QDialog::Rejected) << "the sign-out ended the dialog's loop";
  EXPECT_TRUE(paneAliveWhenTheDialogReturned) << "no pane is deleted under the dialog";
  EXPECT_FALSE(signedOutUnderTheDialog);
  EXPECT_TRUE(app.calls.contains(QStringLiteral("ResetSession 0")));
  EXPECT_FALSE(pane) << "then the sign-out took the pane down";
  ASSERT_TRUE(beside);
  EXPECT_FALSE(beside->isVisible()) << "the dialog beside the window went with the session";
  EXPECT_EQ(beside->result(), QDialog::Rejected);
  EXPECT_FALSE(besideOfPane && besideOfPane->isVisible());
  delete beside.data();
}

} // namespace
} // namespace mwtest
