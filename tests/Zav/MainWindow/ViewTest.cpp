/*
 * Drives the main view inside a whole main frame and checks which page or tab layout is on view,
 * what is remembered for going back, and how commands, queued messages and mouse input reach the
 * panes. Most tests build a signed-in frame first and act through the frame's router, the document
 * or the header strip, then read the result from the view and the active tab. Options and rights
 * come from the shared test services, so a test changes them there before the action that reads
 * them. Changes made through the header strip reach the view only through the event queue, hence
 * the pumps before the checks.
 */
#include "MainWindowFixture.h"

#include "Attachments/PdfArrangement.h"
#include "FrameManager/ProgramPanes.h"
#include "FrameManager/TemplateEditing.h"
#include "FrameManager/ZavFrameSetInfo.h"
#include "Panes/ZavDialogBase.h"
#include "SearchCenter/ZavSuchbegriffCtrlDlg.h"
#include "SearchControls/SearchInputServices.h"
#include "StartPage/DlgStart.h"
#include "TabStrip/DlgHeader.h"
#include "View/CommandIds.h"
#include "View/WheelRouting.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace mwtest {
namespace {

using zuitest::ScriptedMessageBoxes;

// A main frame after sign-in. The tests rely on the state this leaves: a search tab of type 0 with
// number 0 exists, has its layout and is the one on view.
struct SignedIn {
  SignedIn() {
    frame = MakeFrame();
    SignIn(services, *frame);
  }
  CZavView& View() { return *frame->View(); }
  CZavDoc& Doc() { return frame->Document(); }

  // Declared before the frame, so it is built first and destroyed last: the frame is made and torn
  // down while the services still exist.
  Services services;
  std::unique_ptr<CMainFrame> frame;
};

TEST(MainView, StartPageBeforeLoginAndTheTitleItShows) {
  Services services;
  auto frame = MakeFrame();
  CZavView& view = *frame->View();
  EXPECT_TRUE(view.IsStartPageShown());
  ASSERT_TRUE(view.LoginPane());
  EXPECT_FALSE(view.LoginPane()->IsLoggedInLayout());
  EXPECT_TRUE(frame->windowTitle().startsWith(zui::loadString(370)));
  EXPECT_FALSE(view.ActivateSearchTab(7, 0, true)); // no search tab
}

// The search settings dialog sits below the search center: the main view
// hands it the search center's term entry, so that a stored template's
// refinement in the template administration shows the term to edit.
TEST(MainView, TheSearchSettingsDialogTakesTheSearchCentersTermEntry) {
  // Both hooks are global and may still be set from an earlier frame. Cleared here, they can only
  // be filled again by MakeFrame below, which is what the test is to show.
  SetSearchInputServices(nullptr);
  TemplateEditing().edit = nullptr;
  QWidget parent;
  EXPECT_EQ(SearchInputServices().MakeTermBox(&parent), nullptr);
  Services services;
  auto frame = MakeFrame();
  EXPECT_TRUE(qobject_cast<CZavSuchbegriffCtrlDlg*>(SearchInputServices().MakeTermBox(&parent)));
  EXPECT_TRUE(TemplateEditing().edit);
}

TEST(MainView, TabsActivateTheirOwnLayoutsAndHomeReturnsToTheStartPage) {
  SignedIn s;
  CSearchTab* news = s.Doc().FindSearchTab(0, 0);
  ASSERT_TRUE(news && news->GetLayout());
  EXPECT_EQ(s.View().GetFrameLayout(), news->GetLayout());
  // The full-text, statistics and entity panes are there.
  EXPECT_TRUE(PaneAs<ITextPane>(news->GetLayout()->FindByFrameId(144)->GetWindow()));
  EXPECT_TRUE(PaneAs<IStatisticsPane>(news->GetLayout()->FindByFrameId(145)->GetWindow()));
  EXPECT_TRUE(PaneAs<IEntityPane>(news->GetLayout()->FindByFrameId(698)->GetWindow()));
  // The right is withdrawn after sign-in, so the refusal must come from a check made at
  // activation.
  s.services.app.allowedTypes[2] = false;
  EXPECT_FALSE(s.View().ActivateSearchTab(2, 0, true)); // not entitled
  s.frame->Router().execute(cmd::Home);
  EXPECT_TRUE(s.View().IsStartPageShown());
  EXPECT_TRUE(s.View().LoginPane()->IsLoggedInLayout());
  // The start page covers the tab but the view keeps its type, 0, and the toggle command below
  // uses what was kept to bring the same layout back.
  EXPECT_EQ(s.View().LastTabType(), 0);
  EXPECT_TRUE(s.frame->windowTitle().startsWith(zui::loadString(731)));
  // F12 goes back to the tab the start page replaced.
  s.frame->Router().execute(cmd::ToggleStartPage);
  EXPECT_EQ(s.View().GetFrameLayout(), news->GetLayout());
}

TEST(MainView, CtrlQIsAMainWindowKeyOfTheSourcePaneOnlyWhileItShows) {
  SignedIn s;
  CSearchTab* news = s.Doc().FindSearchTab(0, 0);
  ASSERT_TRUE(news && news->GetLayout());
  QWidget* sources = news->GetLayout()->FindByFrameId(141)->GetWindow();
  ASSERT_TRUE(sources);
  QAction* key = s.frame->Router().action(cmd::QuerySources);
  EXPECT_TRUE(key->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_Q)));
  sources->hide();
  s.frame->Router().updateActions();
  EXPECT_FALSE(key->isEnabled());
  // The command is executed although its action is disabled. An unchanged focus widget shows that
  // it does not move the focus into the hidden pane either.
  QWidget* focus = QApplication::focusWidget();
  s.frame->Router().execute(cmd::QuerySources);
  EXPECT_EQ(QApplication::focusWidget(), focus);
}

TEST(MainView, F12OnTheStartPageWithoutAnEarlierTabDoesNothing) {
  Services services;
  auto frame = MakeFrame();
  // Only the flag is set, without the full sign-in, so no search tab has been opened and the
  // toggle has no tab to return to.
  services.app.loggedIn = true;
  frame->View()->onCommand(cmd::ToggleStartPage);
  EXPECT_TRUE(frame->View()->IsStartPageShown());
}

TEST(MainView, ClosingTabsKeepsOrReplacesTheLayoutOnView) {
  for (bool singleLine : {true, false}) {
    SignedIn s;
    s.services.settings.PutBool(kOptionSingleLineTabs, singleLine);
    // Number 0 is taken by the tab from sign-in, so the document, left to choose by the -1, gives
    // the new tab 1.
    const int second = s.Doc().OpenSearchTab(0, -1, QString(), true, false);
    ASSERT_EQ(second, 1);
    zuitest::pump(); // the header's selection reaches the view
    CFMFrameInfo* shown = s.View().GetFrameLayout();
    ASSERT_EQ(shown, s.Doc().FindSearchTab(0, 1)->GetLayout());
    // Closing the tab that is not on view leaves the view as it is.
    EXPECT_TRUE(s.View().CloseSearchTab(0, 0));
    EXPECT_EQ(s.View().GetFrameLayout(), shown);
    // The user closes the last tab of a type, one with a search: a fresh
    // one opens only with multi-row tabs.
    s.Doc().MarkActiveTabUsed();
    CDlgHeader::GetInstance()->Strip().RemoveTab(1);
    zuitest::pump();
    // One tab of type 0 was left before the removal. With single-line tabs the count drops to 0;
    // with multi-row tabs the closed one is replaced, so the count is 1 again.
    EXPECT_EQ(s.Doc().CountSearchTabs(0), singleLine ? 0 : 1) << singleLine;
  }
}

// The station's answers come from its runner while the first tab may still
// be switching in: one dropped leaves the station's start waiting for ever.
TEST(MainView, ATabSwitchDropsInputButKeepsHitNotificationsAndTheStationsAnswers) {
  SignedIn s;
  // Opened but not selected, so that the switch takes place in the ActivateSearchTab call below,
  // when the messages are already waiting.
  const int number = s.Doc().OpenSearchTab(1, -1, QString(), false, false);
  ASSERT_GE(number, 0);
  const HWND frame = zui::windowId(s.frame.get());
  zui::postAppMessage(frame, 0xA29C, 3, 0);      // new hits
  zui::postAppMessage(frame, WM_COMMAND, cmd::FullScreen); // input queued during the switch
  zui::postAppMessage(frame, WM_NEVO_STATIONS, 7, 0, std::make_unique<zui::PayloadOf<int>>(41));
  zui::postAppMessage(frame, 0xA29B, 0, 1);      // removed hits
  zui::postAppMessage(frame, WM_NEVO_SIGNED_IN, 7, 0, std::make_unique<zui::PayloadOf<int>>(42));
  zui::postAppMessage(frame, WM_NEVO_CLOSE_MODE_FAILED, 8, 0);
  ASSERT_TRUE(s.View().ActivateSearchTab(1, number, false));
  // The queue is emptied by hand, with no pump since the posts: a pump would deliver the messages
  // to the frame and leave nothing to compare.
  const std::vector<zui::AppMessage> left = zui::takeAppMessages(frame);
  std::vector<UINT> kept;
  for (const zui::AppMessage& message : left) kept.push_back(message.message);
  // Six messages went in and five remain, in the order they were posted; only the WM_COMMAND is
  // gone. Order matters, as new and removed hits must be handled in sequence.
  EXPECT_EQ(kept, (std::vector<UINT>{0xA29C, WM_NEVO_STATIONS, 0xA29B, WM_NEVO_SIGNED_IN, WM_NEVO_CLOSE_MODE_FAILED}));
  // An ASSERT, because the lines below index into the vector; the comparison above would let the
  // test run on with too few messages.
  ASSERT_EQ(left.size(), 5u);
  EXPECT_EQ(left[0].wParam, 3u);
  // The answers keep their generation and their payload.
  EXPECT_EQ(left[1].wParam, 7u);
  ASSERT_NE(left[1].payloadAs<int>(), nullptr);
  EXPECT_EQ(*left[1].payloadAs<int>(), 41);
  ASSERT_NE(left[3].payloadAs<int>(), nullptr);
  EXPECT_EQ(*left[3].payloadAs<int>(), 42);
}

TEST(MainView, TheStatusBarCommandAsksBeforeReplacingAUserProfile) {
  SignedIn s;
  s.services.settings.PutDWORD(kOptionUserProfileAvailable, 1);
  ScriptedMessageBoxes boxes;
  boxes.answer(IDNO);
  ASSERT_TRUE(s.frame->IsStatusBarVisible());
  s.View().onCommand(cmd::StatusBar);
  EXPECT_EQ(boxes.shown().size(), 1u);
  // Answering No leaves both the profile and the bar alone. Only the Yes below moves the profile
  // from 0 to 2, hides the bar and stores the option as 0.
  EXPECT_EQ(LayoutProfile().GetLayoutProfile(), 0);
  EXPECT_TRUE(s.frame->IsStatusBarVisible());
  boxes.answer(IDYES);
  s.View().onCommand(cmd::StatusBar);
  EXPECT_EQ(LayoutProfile().GetLayoutProfile(), 2);
  EXPECT_FALSE(s.frame->IsStatusBarVisible());
  EXPECT_EQ(s.services.settings.GetDWORD(kOptionShowStatusBar), 0u);
}

TEST(MainView, TheBackMouseButtonGoesBackWhereItWasPressed) {
  SignedIn s;
  CSearchTab* tab = s.Doc().GetActiveSearchTab();
  ASSERT_TRUE(tab);
  // A second entry gives Back something to remove; the count then tells whether a click went back
  // (1) or not (2).
  tab->PushViewEntry(1, CTabPaneSet(tab->GetLayout()));
  ASSERT_EQ(tab->GetEntryCount(), 2);
  QWidget* target = s.View().GetRootWnd();
  auto button = [&](QEvent::Type type, QWidget* w) {
    // As Qt reports it, the buttons held during a press include the one just pressed, while on its
    // release that button is already missing from them.
    QMouseEvent event(type, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::BackButton,
                      type == QEvent::MouseButtonPress ? Qt::BackButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
  };
  button(QEvent::MouseButtonPress, target);
  button(QEvent::MouseButtonRelease, s.frame->menuBar()); // released elsewhere: nothing
  EXPECT_EQ(tab->GetEntryCount(), 2);
  // A fresh press is needed, since the release over the menu bar has ended the first one.
  button(QEvent::MouseButtonPress, target);
  button(QEvent::MouseButtonRelease, target);
  EXPECT_EQ(tab->GetEntryCount(), 1);
}

// A PDF the attachment pane opened covers the search center and the list:
// Back leaves it for the list it came from, however many PDFs it showed.
TEST(MainView, BackFromAPdfOfTheAttachmentPaneShowsTheListAgain) {
  SignedIn s;
  CSearchTab* tab = s.Doc().GetActiveSearchTab();
  ASSERT_TRUE(tab && tab->GetLayout());
  CZavFrameSetInfo frameSet(tab->GetLayout());
  auto* pdf = PaneAs<IPdfViewerPane>(frameSet.GetDialog(927));
  ASSERT_TRUE(pdf);
  QByteArray document;
  {
    // The PDF is complete only when the painter has ended. The inner scope destroys painter,
    // writer and buffer, in that order, before the bytes are used.
    QBuffer buffer(&document);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    QPainter painter(&writer);
    painter.drawText(QPointF(100, 100), QStringLiteral("Bericht"));
  }
  zui::CommandRouter* router = zui::CommandRouter::forWindow(s.frame.get());
  ASSERT_TRUE(router);
  const int entries = tab->GetEntryCount();
  ASSERT_FALSE(router->query(cmd::Back).enabled()) << "nothing to go back to yet";
  // The search center reduced to its title, as after a search.
  ASSERT_TRUE(frameSet.FrameOf(183)->SetPaneState(0, true));
  // Taken after the search center was reduced, so Back must restore the reduced state and not
  // merely some default arrangement.
  auto states = [&] {
    std::vector<int> all;
    for (int id : {139, 183, 124, 116}) all.push_back(frameSet.FrameOf(id)->GetPaneState());
    return all;
  };
  const std::vector<int> before = states();
  for (int shown = 0; shown < 2; ++shown) {
    ASSERT_TRUE(pdf->OpenPdf(document, shown, 0, true, false, QStringLiteral("bericht.pdf")));
    ASSERT_TRUE(ShowPdfViewerArrangement(frameSet, 0, &s.Doc()));
  }
  s.View().RecalcLayout();
  // Two PDFs were shown but only one entry was added: the second replaces the first in the viewer,
  // and a single Back is enough to leave both.
  EXPECT_EQ(tab->GetEntryCount(), entries + 1);
  EXPECT_EQ(frameSet.FrameOf(927)->GetPaneState(), 1);
  EXPECT_EQ(frameSet.FrameOf(116)->GetPaneState(), 0) << "the list and the text give way";
  ASSERT_TRUE(router->query(cmd::Back).enabled());
  router->execute(cmd::Back);
  EXPECT_FALSE(pdf->IsDocumentOpen()) << "the viewer let its document go";
  EXPECT_EQ(tab->GetEntryCount(), entries);
  EXPECT_EQ(frameSet.FrameOf(927)->GetPaneState(), 0);
  EXPECT_EQ(states(), before) << "the search center and the list as they were";
  QWidget* list = frameSet.GetDlgList<CFMDialogBase>();
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->isVisible());
}

TEST(MainView, TheWheelScrollsTheFocusedPaneUnlessItFollowsTheCursor) {
  SignedIn s;
  QWidget* root = s.View().GetRootWnd();
  ASSERT_TRUE(root);
  auto makeText = [&](int x) {
    auto* text = new QPlainTextEdit(root);
    QStringList lines;
    for (int i = 0; i < 300; ++i) lines << QStringLiteral("Zeile %1").arg(i);
    text->setPlainText(lines.join(QLatin1Char('\n')));
    text->setGeometry(x, 10, 200, 150);
    text->show();
    return text;
  };
  // The edits are children of the root window but owned here. Declared after the signed-in frame,
  // they are deleted before it and leave their parent, so the frame does not delete them again.
  std::unique_ptr<QPlainTextEdit> focused(makeText(10)), pointed(makeText(300));
  s.frame->activateWindow();
  // Qt names a focus widget only within the active window, so without activation the setFocus
  // below would not show in QApplication::focusWidget.
  QApplication::setActiveWindow(s.frame.get());
  focused->setFocus();
  zuitest::pump(5);
  ASSERT_EQ(QApplication::focusWidget(), focused.get());
  // One notch downwards, sent to the viewport of the pointed edit as Qt would for a cursor there.
  // If the focused edit scrolls instead, the routing has redirected the event.
  auto turn = [&] {
    QWidget* viewport = pointed->viewport();
    const QPointF local(50, 50);
    QWheelEvent wheel(local, viewport->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
  };
  auto position = [](QPlainTextEdit* text) { return text->verticalScrollBar()->value(); };

  turn(); // the option's default: the focused pane scrolls
  EXPECT_GT(position(focused.get()), 0);
  EXPECT_EQ(position(pointed.get()), 0);

  s.services.settings.PutDWORD(52, 1); // Prefs\ScrollFollowsMousePos
  // The first turn has already scrolled the focused edit, so its position is compared with this
  // value and not with 0.
  const int before = position(focused.get());
  turn();
  EXPECT_EQ(position(focused.get()), before);
  EXPECT_GT(position(pointed.get()), 0);

  // Over no window of ours the turn is dropped; a dialog keeps its own wheel.
  EXPECT_EQ(RouteWheel(true, focused.get(), nullptr, focused.get()).kind, WheelRoute::Consume);
  QWidget dialog;
  EXPECT_EQ(RouteWheel(false, &dialog, &dialog, focused.get()).kind, WheelRoute::Deliver);
}

} // namespace
} // namespace mwtest
