/*
 * Exercises the pane base class without a main frame: key events go straight to a line edit inside
 * a pane, and a scripted header records what reaches it. The tab header source is set through a
 * static call and so outlives a single pane, which is why the tests that install one also clear it
 * at their end. The other tests call the pane or the title window directly and compare the
 * results.
 */
#include "MainWindowFixture.h"

#include "FrameManager/PaneTitleWnd.h"
#include "Panes/ZavDialogBase.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace mwtest {
namespace {

class RecordingHeader : public ITabHeader {
 public:
  std::vector<int> calls; // +1 / -1 a switch, 0 the end of a switch
  void SwitchTab(int direction) override { calls.push_back(direction); }
  void EndTabSwitch() override { calls.push_back(0); }
};

class HelpPane : public CZavDialogBase {
 public:
  HelpPane() { SetHelpBase(0x900); }
};

struct PaneInView {
  PaneInView() {
    // The lambda hands out a member of this object, so the destructor has to take the source away
    // again before a later test could reach a dead header.
    CZavDialogBase::SetTabHeaderSource([this](QWidget*) { return &header; });
    host.resize(400, 300);
    pane.CreateDlg(&host);
    pane.SetWnd(&host);
    edit = new QLineEdit(&pane);
    host.show();
    zuitest::pump();
  }
  ~PaneInView() { CZavDialogBase::SetTabHeaderSource({}); }
  // Sends one key event to the edit inside the pane; true when it was taken.
  bool Key(QEvent::Type type, int key, Qt::KeyboardModifiers mods) {
    QKeyEvent event(type, key, mods);
    // A new Qt event starts out accepted; clearing the flag first makes acceptance afterwards mean
    // that somebody took the key.
    event.setAccepted(false);
    QApplication::sendEvent(edit, &event);
    return taken(event);
  }
  static bool taken(const QKeyEvent& event) { return event.isAccepted(); }

  // Members are destroyed in reverse order: the pane goes before the host, so the host never
  // deletes a member as its child, and the services go last.
  Services services;
  RecordingHeader header;
  QWidget host;
  HelpPane pane;
  QLineEdit* edit = nullptr;
};

TEST(PaneBase, HelpIdFollowsTheDisplayMode) {
  Services services;
  HelpPane pane;
  EXPECT_EQ(pane.GetHelpId(), 0x20000);
  pane.SetDisplayMode(2);
  // 0x20920 is 0x20000 + 0x900 from the pane's help base + 0x20 with mode 2; before a mode is set
  // the base does not show.
  EXPECT_EQ(pane.GetHelpId(), 0x20920);
}

TEST(PaneBase, CtrlTabSwitchesUntilCtrlIsReleased) {
  PaneInView p;
  // Ctrl held: Tab three times, Shift+Tab once, then Ctrl released.
  for (int i = 0; i < 3; ++i) p.Key(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
  // Qt reports Shift+Tab as Key_Backtab, which must arrive as -1.
  p.Key(QEvent::KeyPress, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  p.Key(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  EXPECT_EQ(p.header.calls, (std::vector<int>{1, 1, 1, -1, 0}));
  EXPECT_FALSE(CZavDialogBase::IsTabSwitchInProgress());
  // Neither Tab alone nor a Ctrl release without a switch reaches the header.
  p.Key(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  p.Key(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  EXPECT_EQ(p.header.calls.size(), 5u);
}

// A pane that keeps its focus over a tab switch gets it back even when the
// switch moved it away.
TEST(PaneBase, CtrlTabLeavesTheFocusWhereItWasInAPaneThatKeepsIt) {
  struct KeepingPane : CZavDialogBase {
    bool eventFilter(QObject* watched, QEvent* event) override { return FilterKeepingFocus(watched, event); }
  };
  struct MovingHeader : ITabHeader {
    QWidget* elsewhere = nullptr;
    void SwitchTab(int) override { elsewhere->setFocus(); }
    void EndTabSwitch() override {}
  } header;
  Services services;
  CZavDialogBase::SetTabHeaderSource([&](QWidget*) { return &header; });
  QWidget host;
  host.resize(400, 300);
  KeepingPane pane;
  pane.CreateDlg(&host);
  pane.SetWnd(&host);
  auto* edit = new QLineEdit(&pane);
  // Has to be set before the Ctrl+Tab below, as SwitchTab uses the pointer unchecked.
  header.elsewhere = new QLineEdit(&host);
  host.show();
  // Qt gives a focus widget only within the active window.
  QApplication::setActiveWindow(&host);
  edit->setFocus();
  zuitest::pump();
  ASSERT_EQ(QApplication::focusWidget(), edit);
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
  QApplication::sendEvent(edit, &tab);
  EXPECT_EQ(QApplication::focusWidget(), edit);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
  QApplication::sendEvent(edit, &release);
  EXPECT_FALSE(CZavDialogBase::IsTabSwitchInProgress());
  CZavDialogBase::SetTabHeaderSource({});
}

TEST(PaneBase, SharedCommandsAreDisabledUnlessThePaneTakesThem) {
  Services services;
  CZavDialogBase pane;
  for (UINT id : {57634u, 32793u, 33650u}) {
    EXPECT_TRUE(CZavDialogBase::IsSharedCommand(id)) << id;
    zui::CmdUI ui(id);
    pane.OnUpdateCommand(&ui);
    EXPECT_FALSE(ui.enabled()) << id;
    EXPECT_FALSE(pane.OnCommandEx(id)) << id;
  }
  EXPECT_FALSE(CZavDialogBase::IsSharedCommand(33168));
}

TEST(PaneBase, TitleLinkColoursChangeOnlyWhenTheSettingsDo) {
  CFMPaneTitleWnd title;
  EXPECT_TRUE(title.SetLinkAppearance(0x112233, 0x445566, true, false));
  EXPECT_FALSE(title.SetLinkAppearance(0x112233, 0x445566, true, false));
  // Only the last flag differs from the previous call, and that alone counts as a change.
  EXPECT_TRUE(title.SetLinkAppearance(0x112233, 0x445566, true, true));
}

} // namespace
} // namespace mwtest
