#include "StripFixture.h"
#include "support/UiTest.h"

#include "FrameManager/FormatText.h"
#include "FrameManager/FrameServices.h"
#include "uikit/Strings.h"
#include "Document/ZavDoc.h"
#include "platform/Mutex.h"

#include "CommandBars/DockingDropTarget.h"
#include "CommandBars/DroppedWindowData.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

#include <future>
#include <thread>

namespace striptest {
namespace {

using zuitest::pump;

TEST(TabGroup, SingleLineStripFitsFourOfSixTabsInColumnsOfEqualWidth) {
  Strip s(true, 500, 40);
  for (int n = 0; n < 5; ++n) s.Add(0, n);
  s.Add(1, 0);
  EXPECT_EQ(s.strip->GetVisibleCount(), 4);
  EXPECT_TRUE(s.strip->HasOverflow());
  CMyXTPTabControl* control = s.control();
  ASSERT_TRUE(control);
  ASSERT_EQ(control->GetItemCount(), 6);
  EXPECT_EQ(control->geometry(), QRect(0, 40 - 21, 500, 21));
  const int lefts[] = {24, 136, 247, 359};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(control->GetItem(i).rect.left, lefts[i]) << i;
  EXPECT_EQ(control->GetItem(3).rect.right, 469);
  EXPECT_TRUE(control->GetItem(4).rect.IsRectEmpty()); // beyond the visible window
  EXPECT_TRUE(control->GetNavigateButton());
}

TEST(TabGroup, FitWidthShrinksTheStripToWhatItsTabsNeed) {
  struct Case {
    int tabs, width, fitted;
  } cases[] = {{6, 500, 500}, {2, 300, 300}, {2, 900, 400}, {1, 900, 200}, {3, 150, 215}};
  for (const Case& c : cases) {
    Strip s(true, 900, 40);
    for (int n = 0; n < c.tabs; ++n) s.Add(0, n);
    int width = c.width;
    s.strip->FitWidth(width);
    EXPECT_EQ(width, c.fitted) << c.tabs << " tabs in " << c.width;
  }
}

TEST(TabGroup, SelectingAHiddenTabScrollsItBeforeThePinnedTab) {
  Strip s(true, 500, 40);
  for (int n = 0; n < 5; ++n) s.Add(0, n);
  s.Add(1, 0);
  s.AddNewWindowTab();
  const int last = s.strip->SetCount() - 1;
  ASSERT_EQ(s.strip->GetVisibleCount(), 4);
  s.strip->SetSel(10);
  const int first = s.strip->GetFirstVisible();
  const int pinnedPlace = first + s.strip->GetVisibleCount() - 1;
  EXPECT_EQ(s.SetKeys()[pinnedPlace], 70);
  EXPECT_EQ(s.SetKeys()[pinnedPlace - 1], 10);
  (void)last;
  int group = 0;
  EXPECT_EQ(s.strip->GetSel(group), 10);
  EXPECT_EQ(group, 1);
}

TEST(TabGroup, ClosingTheSelectedTabLeavesNoSelectionAndTellsTheOwner) {
  Strip s(true, 600, 40);
  s.Add(0, 0, {}, true);
  s.Add(0, 1, {}, true);
  s.strip->SetSel(1);
  s.strip->MsgCloseTab({0, 0, 1}, true);
  int group = 0;
  EXPECT_EQ(s.strip->GetSel(group), -1);
  EXPECT_EQ(group, 65535);
  const auto closed = s.owner.Of(TAB_MSG_CLOSED);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].wParam, 1u);
  EXPECT_EQ(closed[0].key, 1);
  EXPECT_EQ(closed[0].type, 0);
  EXPECT_EQ(s.strip->GetAllKeys(), std::vector<int>{0});
}

TEST(TabGroup, ClickingATabAnnouncesTheSelectionWithThePollerHeldBack) {
  Strip s(true, 600, 40);
  s.Add(0, 0);
  s.Add(1, 0);
  s.strip->SetSel(0);
  pump();
  s.owner.messages.clear();
  s.services.app.calls.clear();
  zuitest::click(s.control(), s.Centre(1));
  pump();
  const auto changed = s.owner.Of(TAB_MSG_SELCHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].key, 10);
  EXPECT_EQ(changed[0].type, 1);
  EXPECT_EQ(s.services.app.calls, (QStringList{QStringLiteral("PollerMessagesUnLock 1"), QStringLiteral("PollerMessagesUnLock 0")}));
  EXPECT_FALSE(s.strip->IsPollerLocked());
  EXPECT_EQ(s.control()->GetCurSel(), 1);
}

TEST(TabGroup, ATabChosenWhileThePollerHoldsItsMessagesOpensOnceItLetsGoAndTheWindowAnswersMeanwhile) {
  Strip s(true, 600, 40);
  s.Add(0, 0);
  s.Add(1, 0);
  s.strip->SetSel(0);
  pump();
  s.owner.messages.clear();
  // The poller's message lock as the connection keeps it, and the program's short try of it.
  CMutex messages;
  s.services.app.pollerLock = [&](bool lock) { return lock ? messages.Lock(50) : messages.Unlock(); };
  std::promise<void> held, letGo;
  std::thread poller([&] { // delivering a burst of hits
    messages.Lock();
    held.set_value();
    letGo.get_future().wait();
    messages.Unlock();
  });
  held.get_future().wait();
  zuitest::click(s.control(), s.Centre(1));
  bool answered = false;
  QTimer::singleShot(0, &s.owner, [&] { answered = true; });
  const bool answeredMeanwhile = zuitest::pumpUntil([&] { return answered; });
  const bool waited = s.owner.Of(TAB_MSG_SELCHANGED).empty();
  letGo.set_value();
  poller.join();
  EXPECT_TRUE(answeredMeanwhile) << "the window goes on answering while the poller holds the lock";
  EXPECT_TRUE(waited) << "the tab waits for the poller";
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !s.owner.Of(TAB_MSG_SELCHANGED).empty(); }));
  const auto changed = s.owner.Of(TAB_MSG_SELCHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].key, 10);
  EXPECT_FALSE(s.strip->IsPollerLocked());
  EXPECT_TRUE(messages.Lock(0)) << "the strip gave back the hold it had";
  messages.Unlock();
  s.services.app.pollerLock = nullptr;
}

TEST(TabGroup, DraggingATabReordersTheStripAndEscapeCancels) {
  Strip s(true, 700, 40);
  for (int n = 0; n < 3; ++n) s.Add(0, n);
  s.AddNewWindowTab();
  ASSERT_EQ(s.SetKeys(), (std::vector<int>{0, 1, 2, 70}));
  // Escape cancels: nothing moves.
  zuitest::mousePress(s.control(), s.Centre(0));
  zuitest::mouseMove(s.control(), s.Centre(2), Qt::LeftButton);
  EXPECT_FALSE(s.control()->GetDropMarker().IsRectEmpty());
  zuitest::pressKey(s.control(), Qt::Key_Escape);
  zuitest::mouseRelease(s.control(), s.Centre(2));
  EXPECT_EQ(s.SetKeys(), (std::vector<int>{0, 1, 2, 70}));
  // A drag onto the third tab moves the first behind it and selects it.
  zuitest::drag(s.control(), s.Centre(0), s.Centre(2));
  pump();
  EXPECT_EQ(s.SetKeys(), (std::vector<int>{1, 2, 0, 70}));
  int group = 0;
  EXPECT_EQ(s.strip->GetSel(group), 0);
  // The pinned new-window tab is not a drop target, and it cannot be dragged.
  zuitest::drag(s.control(), s.Centre(0), s.Centre(3));
  pump();
  EXPECT_EQ(s.SetKeys(), (std::vector<int>{1, 2, 0, 70}));
  ScriptedPopups popups; // pressing the new-window tab opens its menu
  zuitest::drag(s.control(), s.Centre(3), s.Centre(0));
  pump();
  EXPECT_EQ(popups.shown.size(), 1u);
  EXPECT_EQ(s.SetKeys(), (std::vector<int>{1, 2, 0, 70}));
}

TEST(TabGroup, GroupStatesWithoutAFinalSemicolonStillSetTheLastGroup) {
  Strip s(false, 700, 65);
  s.strip->SetGroupMenu(true);
  s.Add(0, 0);
  s.Add(1, 0);
  s.strip->SetGroupStates(QStringLiteral("0(0);1(0)"));
  EXPECT_FALSE(s.strip->Groups()[0].shown);
  EXPECT_FALSE(s.strip->Groups()[1].shown);
  EXPECT_FALSE(s.strip->IsGroupActive(1));
  s.strip->SetGroupStates(QStringLiteral("1(1);x(1);9(0"));
  EXPECT_TRUE(s.strip->Groups()[1].shown);
  // Toggling a group in the group menu reports the new states.
  s.strip->OnCommand(ID_TABGROUP_FIRST + 0);
  const auto changed = s.owner.Of(TAB_MSG_GROUPSCHANGED);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_TRUE(changed[0].text.startsWith(QStringLiteral("0(1);1(1);2(1);")));
}

TEST(TabGroup, MultiRowStripStacksAGroupsTabsAndBringsAClickedOneToTheFront) {
  Strip s(false, 700, 65);
  for (int n = 0; n < 3; ++n) s.Add(0, n);
  s.Add(1, 0);
  ASSERT_EQ(s.strip->Rows().size(), 3u);
  EXPECT_EQ(s.strip->Rows()[0].back().tabList.size(), 2u); // the front row: both groups
  EXPECT_EQ(s.strip->GetTabCount(0), 3);
  EXPECT_EQ(s.strip->GetTabCount(-1), -1);
  // A click on the back row rotates the group so that tab 2 is in front.
  CTabGroupDlg::Tab* back = s.strip->Rows()[2][0].tabList[0];
  ASSERT_EQ(back->key, 2);
  ASSERT_TRUE(s.strip->MsgItemClick({2, 0, 0}));
  EXPECT_EQ(s.strip->Rows()[0][0].tabList[0]->key, 2);
  EXPECT_EQ(s.strip->Rows()[1][0].tabList[0]->key, 0);
  EXPECT_EQ(s.strip->Rows()[2][0].tabList[0]->key, 1);
  EXPECT_EQ(s.control(0, 0)->GetItem(0).caption, QStringLiteral("Tab 2"));
}

TEST(TabGroup, WindowTitleOfTheSelectedTab) {
  Strip s(true, 600, 40);
  s.Add(0, 0, QStringLiteral("Suche"));
  s.Add(4, 1, QStringLiteral("Meine Alarme"));
  s.Add(1, 0, QStringLiteral("G1"));
  s.strip->SetSel(0);
  EXPECT_EQ(s.strip->GetSelTitle(), QStringLiteral("G0 - Suche"));
  s.strip->SetSel(41);
  EXPECT_EQ(s.strip->GetSelTitle(), QStringLiteral("Meine Alarme")); // alerts show the tooltip alone
  s.strip->SetSel(10);
  EXPECT_EQ(s.strip->GetSelTitle(), QStringLiteral("G1")); // equal to the group title
}

TEST(TabGroup, NextKeyWrapsAndNextOfTypeMakesOnePass) {
  Strip s(true, 800, 40);
  s.Add(0, 0);
  s.Add(1, 0);
  s.Add(0, 1);
  ASSERT_EQ(s.strip->StripOrder(), (std::vector<int>{0, 10, 1}));
  EXPECT_EQ(s.strip->GetNextKey(1, 1), 0);
  EXPECT_EQ(s.strip->GetNextKey(0, -1), 1);
  EXPECT_EQ(s.strip->GetNextKey(55, 1), 55);
  s.strip->SetSel(0);
  s.strip->SelectNextOfType(0, false);
  int group = 0;
  EXPECT_EQ(s.strip->GetSel(group), 1);
  s.strip->SelectNextOfType(5, false); // none of the type: nothing moves
  EXPECT_EQ(s.strip->GetSel(group), 1);
}

// The storage folders' names come from a worker: while it has not answered
// the folder submenu holds a placeholder that does nothing, and the open
// submenu fills with the folders when the answer comes.
TEST(TabGroup, NewTabMenuGreysFullGroupsAndListsTheStorageFolders) {
  Strip s(true, 800, 40);
  CZavDoc doc;
  s.services.app.ablageNames = {QStringLiteral("Presse"), QStringLiteral("Wirtschaft")};
  s.services.app.allowedTypes[3] = false;
  s.services.app.holdFolderWork = true;
  s.strip->SetDocument(&doc); // reads the names
  s.Add(2, 0);
  doc.AddSearchTab(5, -1, QStringLiteral("Presse")); // also adds a header tab, unrelated to this strip
  QMenu menu;
  s.strip->BuildNewTabMenu(menu);
  QStringList texts;
  for (QAction* a : menu.actions()) texts << a->text();
  EXPECT_EQ(texts, (QStringList{QStringLiteral("G0"), QStringLiteral("G1"), QStringLiteral("G2"), QStringLiteral("G4"),
                                QStringLiteral("G5"), zui::loadString(792)}));
  EXPECT_FALSE(menu.actions()[2]->isEnabled()); // the one events tab is open
  QMenu* folders = menu.actions()[4]->menu();
  ASSERT_TRUE(folders);
  ASSERT_EQ(folders->actions().size(), 3);
  EXPECT_EQ(folders->actions()[0]->text(), QString(QChar(0x2026)));
  EXPECT_FALSE(folders->actions()[0]->isEnabled());
  EXPECT_EQ(folders->actions()[2]->data().toUInt(), ID_NEW_ABLAGE);
  ASSERT_EQ(s.services.app.heldFolderWork.size(), 1u) << "the menu waits for the read under way";
  folders->popup(QPoint(0, 0));
  s.services.app.RunHeldFolderWork();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return folders->actions().size() == 4; }));
  folders->hide();
  EXPECT_FALSE(folders->actions()[0]->isEnabled()); // open already
  EXPECT_TRUE(folders->actions()[1]->isEnabled());
  EXPECT_EQ(folders->actions()[3]->data().toUInt(), ID_NEW_ABLAGE);
  // Opening a folder from the menu opens its tab unless it is open.
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  s.strip->OnCommand(ID_OPEN_ABLAGE_FIRST);
  EXPECT_EQ(boxes.shown().size(), 1u);
  s.strip->SetDocument(nullptr);
}

// "New folder" chosen while the menu still shows its placeholder: the name
// is asked only once the worker has read the names (the dialog proposes a
// name none of them has); a read that fails is told and asks nothing.
TEST(TabGroup, NewFolderBeforeTheNamesAreKnownAsksOnceTheWorkerReadThem) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the read fails" : "the read answers");
    zuitest::ScriptedMessageBoxes boxes;
    Strip s(true, 800, 40);
    CZavDoc doc;
    stubs::StubApp& app = s.services.app;
    app.ablageNames = {QStringLiteral("Presse")};
    app.holdFolderWork = true;
    if (fails) app.folderResult = E_FAIL;
    s.strip->SetDocument(&doc); // the first read, still under way
    ASSERT_EQ(app.heldFolderWork.size(), 1u);
    s.strip->OnCommand(ID_NEW_ABLAGE);
    EXPECT_FALSE(app.calls.contains(QStringLiteral("OnNewAblage"))) << "asked before the names came";
    if (fails) boxes.answer(IDOK);
    app.RunHeldFolderWork();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return !s.strip->FolderNames().IsReading(); }));
    pump();
    EXPECT_EQ(app.calls.contains(QStringLiteral("OnNewAblage")), !fails);
    if (fails) {
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Ablage gesperrt"));
    } else {
      EXPECT_TRUE(boxes.shown().empty());
      EXPECT_EQ(app.newAblageNames, std::vector<QString>{QStringLiteral("Presse")});
    }
    s.strip->SetDocument(nullptr);
  }
}

TEST(TabGroup, ContextMenuOffersNewTabAndRightClickOnTheNewWindowTabOpensTheNewTabMenu) {
  Strip s(true, 800, 40);
  s.Add(0, 0);
  s.AddNewWindowTab();
  ScriptedPopups popups;
  popups.answers = {static_cast<int>(ID_TAB_NEW)};
  zuitest::click(s.control(), s.Centre(0), Qt::RightButton);
  ASSERT_EQ(popups.shown.size(), 1u);
  EXPECT_EQ(popups.shown[0].front(), zui::FormatText(zui::loadString(280), zui::loadString(541)));
  const auto requests = s.owner.Of(TAB_MSG_NEWTAB);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].type, 0);
  popups.answers = {static_cast<int>(ID_NEWTAB_FIRST + 1)};
  zuitest::click(s.control(), s.Centre(1), Qt::RightButton);
  pump();
  ASSERT_EQ(popups.shown.size(), 2u);
  EXPECT_EQ(popups.shown[1].front(), QStringLiteral("G0")); // the new-tab menu
  EXPECT_EQ(s.owner.Of(TAB_MSG_NEWTAB).back().type, 1);
}

// A dragged program window is asked whether it may be dropped on a tab only
// when the drag is this process's: another program's bytes name no window of
// ours (before, any four bytes were taken as a window id).
TEST(TabGroup, OnlyADragOfThisProcessAsksTheDraggedWindow) {
  Strip s(true, 500, 40);
  s.Add(0, 0);
  CMyXTPTabControl* control = s.control();
  ASSERT_TRUE(control);
  StripOwner dragged;
  const HWND id = zui::windowId(&dragged);
  const qint64 own = QCoreApplication::applicationPid();
  const struct {
    const char* name;
    QByteArray bytes;
    bool asked;
  } cases[] = {
      {"this process", DroppedWindowBytes(id, own), true},
      {"another process", DroppedWindowBytes(id, own + 1), false},
      {"a bare window id", DroppedWindowBytes(id, own).left(4), false},
      {"one byte more", DroppedWindowBytes(id, own) + 'x', false},
  };
  for (const auto& c : cases) {
    dragged.messages.clear();
    QMimeData data;
    data.setData(ZavInternHwndFormat(), c.bytes);
    QDragEnterEvent enter(QPoint(30, 10), Qt::MoveAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(control, &enter);
    EXPECT_EQ(dragged.Of(TAB_MSG_QUERYDRAG).size(), c.asked ? 1u : 0u) << c.name;
    EXPECT_FALSE(enter.isAccepted()) << c.name; // the window answered no
  }
}

// A program window dropped on a tab: the window of the tabs comes to the
// front, as the user looks there next.
TEST(TabGroup, TheWindowOfTheTabsComesToTheFrontAtADrop) {
  Strip s(true, 500, 40);
  s.Add(0, 0);
  CMyXTPTabControl* control = s.control();
  ASSERT_TRUE(control);
  struct DraggedWindow : StripOwner {
    LRESULT onAppMessage(zui::AppMessage& m) override {
      if (m.message == TAB_MSG_QUERYDRAG) *reinterpret_cast<BYTE*>(m.lParam) = 1; // it may go onto a tab
      return StripOwner::onAppMessage(m);
    }
  } dragged;
  dragged.resize(100, 60);
  dragged.show();
  dragged.activateWindow();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return QApplication::activeWindow() == &dragged; }));
  // The very data a program window's drag carries (the hit list's rows among them).
  const std::unique_ptr<QMimeData> data(CreateZavInternHwndData(&dragged));
  QDragEnterEvent enter(s.Centre(0), Qt::MoveAction, data.get(), Qt::LeftButton, {});
  QApplication::sendEvent(control, &enter);
  EXPECT_TRUE(enter.isAccepted()) << "the strip takes the program's own drag format";
  QDropEvent drop(QPointF(s.Centre(0)), Qt::MoveAction, data.get(), Qt::NoButton, {});
  QApplication::sendEvent(control, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(drop.dropAction(), Qt::IgnoreAction) << "the source sees no move or copy";
  EXPECT_EQ(dragged.Of(TAB_MSG_DROP).size(), 1u);
  EXPECT_TRUE(zuitest::pumpUntil([&] { return QApplication::activeWindow() == control->window(); }))
      << "the active window: " << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
}

// The flag the dragged window is asked with: set (as the monitoring
// station's strip sets it), a drag may go over any tab; unset, only over a
// tab that takes a drop of hits.
TEST(TabGroup, TheDropFlagIsHandedToTheDraggedWindowAndLetsADragOverAnyTab) {
  Strip s(true, 500, 40);
  s.Add(0, 0);
  CMyXTPTabControl* control = s.control();
  ASSERT_TRUE(control);
  struct DraggedWindow : StripOwner {
    WPARAM flag = 99;
    LRESULT onAppMessage(zui::AppMessage& m) override {
      if (m.message == TAB_MSG_QUERYDRAG) {
        flag = m.wParam;
        *reinterpret_cast<BYTE*>(m.lParam) = 1;
      }
      return StripOwner::onAppMessage(m);
    }
  } dragged;
  const std::unique_ptr<QMimeData> data(CreateZavInternHwndData(&dragged));
  for (const int flag : {0, 1}) {
    control->SetDropFlag(flag);
    QDragEnterEvent enter(s.Centre(0), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(control, &enter);
    EXPECT_EQ(dragged.flag, static_cast<WPARAM>(flag));
    QDragMoveEvent over(s.Centre(0), Qt::MoveAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(control, &over);
    // The strip's one tab is a search tab: it takes the drag only with the flag.
    EXPECT_EQ(over.isAccepted(), flag == 1) << flag;
  }
}

} // namespace
} // namespace striptest
