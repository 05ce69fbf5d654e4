// A rebuild of a view out of sight is put off until the view shows or is
// read: pages behind another are out of sight, a window never shown is not;
// a marked view is rebuilt once, an unmarked one never, a deleted one is
// forgotten, and a rebuild that throws at the show stays inside the event.
#include "SearchPanes/DeferredViewRefresh.h"

#include <gtest/gtest.h>

#include <QStackedWidget>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

struct CStack {
  CStack() {
    front = new QWidget(&stack);
    back = new QWidget(&stack);
    stack.addWidget(front);
    stack.addWidget(back);
    stack.resize(200, 100);
  }
  QStackedWidget stack;
  QWidget* front;
  QWidget* back;
};

TEST(DeferredViewRefresh, APageBehindAnotherIsRebuiltOnceWhenItShows) {
  CStack pages;
  std::vector<QWidget*> rebuilt;
  CDeferredViewRefresh deferred([&](QWidget* view) { rebuilt.push_back(view); });
  EXPECT_FALSE(deferred.Defer(pages.front)) << "the front page of a window never shown is in sight";
  EXPECT_TRUE(deferred.Defer(pages.back));
  EXPECT_TRUE(deferred.Defer(pages.back)) << "marked twice, rebuilt once";
  pages.stack.show();
  EXPECT_TRUE(rebuilt.empty()) << "still behind the front page";
  EXPECT_TRUE(deferred.Defer(pages.back));

  pages.stack.setCurrentWidget(pages.back);
  EXPECT_EQ(rebuilt, std::vector<QWidget*>{pages.back});
  EXPECT_FALSE(deferred.IsMarked(pages.back));
  pages.stack.setCurrentWidget(pages.front);
  pages.stack.setCurrentWidget(pages.back);
  EXPECT_EQ(rebuilt.size(), 1u) << "shown again without a change: nothing to rebuild";

  deferred.CatchUp(pages.front);
  EXPECT_EQ(rebuilt.size(), 1u) << "an unmarked view is current";
}

TEST(DeferredViewRefresh, AMarkedViewReadIsRebuiltAndADeletedOneForgotten) {
  CStack pages;
  int rebuilds = 0;
  CDeferredViewRefresh deferred([&](QWidget*) { ++rebuilds; });
  ASSERT_TRUE(deferred.Defer(pages.back));
  deferred.CatchUp(pages.back);
  deferred.CatchUp(pages.back);
  EXPECT_EQ(rebuilds, 1);

  ASSERT_TRUE(deferred.Defer(pages.back));
  deferred.Unmark(pages.back);
  deferred.CatchUp(pages.back);
  EXPECT_EQ(rebuilds, 1) << "the caller's own rebuild covered it";

  auto* gone = new QWidget(&pages.stack);
  pages.stack.addWidget(gone);
  ASSERT_TRUE(deferred.Defer(gone));
  delete gone;
  EXPECT_FALSE(deferred.IsMarked(gone));
  EXPECT_FALSE(CDeferredViewRefresh::IsOutOfSight(nullptr));
}

TEST(DeferredViewRefresh, ARebuildThatThrowsAtTheShowStaysInsideTheEvent) {
  CStack pages;
  CDeferredViewRefresh deferred([](QWidget*) { throw std::runtime_error("unreadable search"); });
  pages.stack.show();
  ASSERT_TRUE(deferred.Defer(pages.back));
  pages.stack.setCurrentWidget(pages.back);
  EXPECT_TRUE(pages.back->isVisible());
  EXPECT_FALSE(deferred.IsMarked(pages.back)) << "the next change rebuilds it again";
}

} // namespace
