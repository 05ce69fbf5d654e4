// Hook chains on a window, and the tool tip that follows items under the mouse.
#include "support/UiTest.h"
#include "uikit/ToolTipHandler.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

#include <memory>
#include <string>
#include <vector>

namespace {

using zuitest::mouseMove;
using zuitest::pump;

// A window whose own handling records the events it gets.
class OwnProcWindow : public QWidget {
 public:
  // May stay null: the window then handles events without recording them.
  std::vector<std::string>* log = nullptr;
  bool event(QEvent* e) override {
    // Only QEvent::User is recorded. Qt sends windows other events of its own accord, and those
    // would make the expected lists unpredictable.
    if (e->type() == QEvent::User && log) log->push_back("own");
    return QWidget::event(e);
  }
};

// A hook that notes itself and hands on (or consumes when told).
class NamedHook : public CSubclassWnd {
 public:
  // The log is held by reference and must outlive the hook, so the tests declare the vector before
  // their hooks.
  NamedHook(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}
  bool consume = false;
  bool useDefault = false;
  bool WindowProc(QEvent* e) override {
    if (e->type() != QEvent::User) return CSubclassWnd::WindowProc(e);
    m_log.push_back(m_name);
    if (consume) return true;
    // Both ways lead to the next link. Default() takes no argument, so it works only while an
    // event is being delivered to this hook.
    return useDefault ? Default() : CSubclassWnd::WindowProc(e);
  }

 private:
  std::string m_name;
  std::vector<std::string>& m_log;
};

// Sends one event and returns a copy of the names it left. The log is cleared first, so calls
// don't add up, and sendEvent is synchronous, so the list is complete on return.
std::vector<std::string> Deliver(QWidget& window, std::vector<std::string>& log) {
  log.clear();
  QEvent e(QEvent::User);
  QApplication::sendEvent(&window, &e);
  return log;
}

using Names = std::vector<std::string>;

TEST(SubclassWndTest, TheLaterHookSeesEventsFirstAndEachHandsDownToTheWindow) {
  std::vector<std::string> log;
  OwnProcWindow window;
  window.log = &log;
  NamedHook earlier("earlier", log), later("later", log);
  earlier.SubclassHwnd(&window);
  later.SubclassHwnd(&window);
  later.useDefault = true; // Default passes the current event on as the base would
  // The event reaches "later", whose Default() calls "earlier", whose base WindowProc reaches the
  // window's own handling.
  EXPECT_EQ(Deliver(window, log), (Names{"later", "earlier", "own"}));
  // A consuming hook returns true before handing on, so "own" drops out while the hook above it
  // still sees the event.
  earlier.consume = true;
  EXPECT_EQ(Deliver(window, log), (Names{"later", "earlier"}));
}

TEST(SubclassWndTest, UnhookingAnyLinkKeepsTheRestOfTheChain) {
  struct Case {
    const char* name;
    bool dropEarlierFirst;
    Names afterFirst;
  };
  // Both orders matter: one removes the inner link, which the remaining hook hands on to, the
  // other the outermost one, where events come in.
  for (const Case& c : {Case{"earlier first", true, {"later", "own"}}, Case{"later first", false, {"earlier", "own"}}}) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> log;
    OwnProcWindow window;
    window.log = &log;
    NamedHook earlier("earlier", log), later("later", log);
    earlier.SubclassHwnd(&window);
    later.SubclassHwnd(&window);
    (c.dropEarlierFirst ? earlier : later).SubclassHwnd(nullptr);
    EXPECT_EQ(Deliver(window, log), c.afterFirst);
    (c.dropEarlierFirst ? later : earlier).SubclassHwnd(nullptr);
    EXPECT_EQ(Deliver(window, log), (Names{"own"}));
    // Once the last hook has gone, the map holds no entry for the window, even though the window
    // still lives.
    EXPECT_EQ(GetSubclassWndMap().Lookup(&window), nullptr);
  }
}

TEST(SubclassWndTest, ADestroyedWindowUnhooksEveryObjectAndOthersAreUntouched) {
  std::vector<std::string> log;
  NamedHook a("a", log), b("b", log);
  auto window = std::make_unique<OwnProcWindow>();
  a.SubclassHwnd(window.get());
  b.SubclassHwnd(window.get());
  // Kept only as a key for the lookup once the window is gone.
  QWidget* const dead = window.get();
  window.reset();
  EXPECT_EQ(a.HookedWindow(), nullptr);
  EXPECT_EQ(b.HookedWindow(), nullptr);
  EXPECT_EQ(GetSubclassWndMap().Lookup(dead), nullptr);
  // Unhooking or hooking again after the window's death touches nothing dead.
  a.SubclassHwnd(nullptr);
  OwnProcWindow other;
  other.log = &log;
  // The hook outlived its first window and can take another. "a" was unhooked before, so only "b"
  // shows in the list.
  b.SubclassHwnd(&other);
  EXPECT_EQ(Deliver(other, log), (Names{"b", "own"}));
}

TEST(SubclassWndTest, AWindowWithoutChainIsNotAnswered) {
  QWidget plain;
  QEvent e(QEvent::User);
  // False tells the caller that no hook took the event.
  EXPECT_FALSE(GetSubclassWndMap().SubclassWndProc(&plain, &e));
}

TEST(SubclassWndTest, HookingAHookedObjectAgainMovesIt) {
  std::vector<std::string> log;
  OwnProcWindow one, two;
  one.log = two.log = &log;
  NamedHook hook("hook", log);
  hook.SubclassHwnd(&one);
  // No SubclassHwnd(nullptr) comes in between: hooking the second window must itself take the hook
  // off the first, or the first window's events would still log "hook".
  hook.SubclassHwnd(&two);
  EXPECT_EQ(Deliver(one, log), (Names{"own"}));
  EXPECT_EQ(Deliver(two, log), (Names{"hook", "own"}));
}

// Items are 20-pixel columns; column 3 and beyond are no item.
class ColumnTips : public CToolTipHandler {
 public:
  int textRequests = 0;

 protected:
  // Integer division picks the column: x = 45 gives 2, x = 59 still gives 2, and x = 60 gives -1,
  // which stands for no item. The row plays no part.
  int HitTest(const QPoint& p) override { return p.x() < 60 ? p.x() / 20 : -1; }
  QString GetTipText(int item) override {
    // The count shows whether a move within one item asks for the text again.
    ++textRequests;
    return QStringLiteral("Spalte %1").arg(item);
  }
};

struct TipFixture : ::testing::Test {
  QWidget window;
  ColumnTips tips;
  void SetUp() override {
    window.resize(100, 30);
    window.show();
    // The tip only follows the mouse while its window is active, as the test with a second window
    // shows.
    QApplication::setActiveWindow(&window);
    tips.Init(&window, nullptr, 10, 5, 0x7FFF);
  }
  // Moves the cursor there and lets the tip's delay pass (however long a
  // busy machine takes to run its timer).
  void RestAt(QPoint p) {
    // Cursor and mouse event are set to the same point, so code that asks QCursor and code that
    // reads the event agree.
    QCursor::setPos(window.mapToGlobal(p));
    mouseMove(&window, p);
    pump(20);
    // On failure ASSERT_TRUE leaves this helper but not the calling test, which therefore checks
    // the tip's visibility itself.
    ASSERT_TRUE(zuitest::pumpUntil([this] { return !tips.ToolTip()->IsShowPending(); }));
  }
};

TEST_F(TipFixture, TheTipFollowsTheItemUnderTheMouse) {
  RestAt({5, 5});
  ASSERT_TRUE(tips.ToolTip()->isVisible());
  EXPECT_EQ(tips.ToolTip()->text(), QStringLiteral("Spalte 0"));
  EXPECT_EQ(tips.textRequests, 1);
  RestAt({12, 5}); // same item: neither hidden nor asked again
  EXPECT_TRUE(tips.ToolTip()->isVisible());
  EXPECT_EQ(tips.textRequests, 1);
  RestAt({25, 5}); // another item: off and on, then its own text
  EXPECT_EQ(tips.ToolTip()->text(), QStringLiteral("Spalte 1"));
  EXPECT_EQ(tips.textRequests, 2);
  RestAt({80, 5}); // no item: hidden, the current item stays
  EXPECT_FALSE(tips.ToolTip()->isVisible());
  EXPECT_EQ(tips.CurrentItem(), 1);
}

TEST_F(TipFixture, DoubleClicksAreNotRelayedAndDeactivateHides) {
  RestAt({5, 5});
  ASSERT_TRUE(tips.ToolTip()->isVisible());
  // Sent straight to the hooked window, at a point where the tip is already showing. Were it
  // relayed like other mouse events, it could take the tip down.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), window.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                  Qt::LeftButton, {});
  QApplication::sendEvent(&window, &dbl);
  EXPECT_TRUE(tips.ToolTip()->isVisible());
  tips.Deactivate();
  EXPECT_FALSE(tips.ToolTip()->isVisible());
  // Deactivate isn't final: resting on another item, here column 1, brings the tip back.
  RestAt({25, 5});
  ASSERT_TRUE(tips.ToolTip()->isVisible());
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&window, &leave);
  EXPECT_FALSE(tips.ToolTip()->isVisible()) << "the mouse left the window";
  RestAt({5, 5});
  ASSERT_TRUE(tips.ToolTip()->isVisible());
  window.hide();
  EXPECT_FALSE(tips.ToolTip()->isVisible()) << "a hidden window's tip goes with it";
}

TEST_F(TipFixture, AVisibleTipStaysAsItIsWhileAnotherWindowIsActive) {
  RestAt({5, 5});
  ASSERT_TRUE(tips.ToolTip()->isVisible());
  QWidget other;
  other.show();
  QApplication::setActiveWindow(&other);
  // x = 25 is column 1, yet text, current item and request count all keep the values from column
  // 0.
  RestAt({25, 5});
  EXPECT_TRUE(tips.ToolTip()->isVisible());
  EXPECT_EQ(tips.ToolTip()->text(), QStringLiteral("Spalte 0"));
  EXPECT_EQ(tips.CurrentItem(), 0);
  EXPECT_EQ(tips.textRequests, 1);
}

TEST(ToolTipHandlerTest, TheTextAtTheCursorIsOnlyGivenInsideTheWindowOverAnItem) {
  QWidget window;
  window.resize(100, 30);
  window.show();
  ColumnTips tips;
  QString text;
  EXPECT_FALSE(tips.GetTipTextAtCursor(text)); // not hooked
  tips.Init(&window, nullptr, 500, 300, 0x7FFF);
  QCursor::setPos(window.mapToGlobal(QPoint(45, 10)));
  // Works from the cursor position alone, with no mouse event and no waiting for a tip: 45 / 20
  // gives item 2, which also becomes the current item.
  ASSERT_TRUE(tips.GetTipTextAtCursor(text));
  EXPECT_EQ(text, QStringLiteral("Spalte 2"));
  EXPECT_EQ(tips.CurrentItem(), 2);
  // x = 70 is still inside the window, which is 100 wide, but HitTest answers -1 there.
  QCursor::setPos(window.mapToGlobal(QPoint(70, 10)));
  EXPECT_FALSE(tips.GetTipTextAtCursor(text));
  QCursor::setPos(window.mapToGlobal(QPoint(150, 10)));
  EXPECT_FALSE(tips.GetTipTextAtCursor(text));
}

} // namespace
