/*
 * Exercises a message queue that takes items from producers and gives them up one at a time, and a
 * counter whose value appears as a badge. A PostOne call posts the oldest item to its window
 * unless posting is suspended, and the window records it once the event loop is pumped. The
 * counter asks a callback for its surface, so the tests can plug in a recorder or the badge that
 * draws on the program icon; it keeps counting when there is no surface.
 */
#include "app/desktop/LauncherBadge.h"
#include "app/events/PollerMessageList.h"
#include "app/desktop/TaskbarOverlay.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <thread>

namespace {

TEST(PollerMessageListTest, OneItemPerIdleTurnInOrder) {
  zuitest::RecordingWindow frame;
  CPollerMessageList list;
  for (UINT m : {0xA44Fu, 0xA264u, 0xA44Fu})
    ASSERT_TRUE(list.AddPollerMsgListItem({zui::windowId(&frame), m, m, 0, nullptr}));
  // The return value is the number of items still waiting, so three items give 2, 1 and 0. The
  // first and third carry the same message and are not merged.
  EXPECT_EQ(list.PostOne(), 2u);
  EXPECT_EQ(list.PostOne(), 1u);
  EXPECT_EQ(list.PostOne(), 0u);
  EXPECT_EQ(list.PostOne(), 0u); // an empty list posts nothing
  zuitest::pump();
  ASSERT_EQ(frame.records.size(), 3u);
  EXPECT_EQ(frame.records[0].message, 0xA44Fu);
  EXPECT_EQ(frame.records[1].message, 0xA264u);
  EXPECT_EQ(frame.records[2].message, 0xA44Fu);
}

TEST(PollerMessageListTest, SuspendedPostingKeepsTheItems) {
  zuitest::RecordingWindow frame;
  CPollerMessageList list;
  list.AddPollerMsgListItem({zui::windowId(&frame), 0xA44F, 0, 0, nullptr});
  list.SetPostingSuspended(true);
  // The 1 means the item is still queued, not that it was posted.
  EXPECT_EQ(list.PostOne(), 1u);
  list.SetPostingSuspended(false);
  EXPECT_EQ(list.PostOne(), 0u);
  zuitest::pump();
  EXPECT_EQ(frame.records.size(), 1u);
}

TEST(PollerMessageListTest, ProducersOnManyThreadsKeepTheirOwnOrder) {
  CPollerMessageList list;
  constexpr int kThreads = 8, kEach = 200;
  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t)
    producers.emplace_back([&, t] {
      // The message field carries the producer's number and wParam its running index, so the
      // consumer can check order per producer. Nothing is assumed about how the producers
      // interleave.
      for (int i = 0; i < kEach; ++i) list.AddPollerMsgListItem({0, static_cast<UINT>(t), static_cast<WPARAM>(i), 0, nullptr});
    });
  std::vector<int> next(kThreads, 0);
  int taken = 0;
  while (taken < kThreads * kEach) {
    PollerMsgItem item;
    // The consumer runs alongside the producers and may find the list empty; it then tries again
    // until all 1600 items have come through.
    if (!list.GetPollerMsgListItem(item)) continue;
    EXPECT_EQ(static_cast<int>(item.wParam), next[item.message]++) << "producer " << item.message;
    ++taken;
  }
  for (std::thread& p : producers) p.join();
  EXPECT_EQ(list.Count(), 0u);
}

TEST(PollerMessageListTest, AnItemThatCannotGetTheLockIsDroppedAndItsPayloadFreed) {
  CPollerMessageList list;
  auto payload = std::make_unique<zui::PayloadOf<std::shared_ptr<int>>>(std::make_shared<int>(1));
  // Watches the payload without owning it, so it expires only when the refused item has released
  // the value.
  std::weak_ptr<int> alive = payload->value;
  std::unique_lock holder(list.Lock());
  bool added = true;
  std::thread producer([&] { added = list.AddPollerMsgListItem({0, 0xA264, 0, 0, std::move(payload)}); });
  // Joined before the lock is released; unlocking first would let the add succeed.
  producer.join(); // gives up after its one-second wait
  holder.unlock();
  EXPECT_FALSE(added);
  EXPECT_TRUE(alive.expired());
  EXPECT_EQ(list.Count(), 0u);
}

// Appends every call, so a test can tell an unchanged badge from one set again to the same icon.
struct RecordingSurface : IOverlaySurface {
  void SetOverlayIcon(UINT iconId, const QString& description) override {
    icons.push_back(iconId);
    descriptions.push_back(description);
  }
  std::vector<UINT> icons;
  std::vector<QString> descriptions;
};

TEST(TaskbarOverlayTest, BadgesFollowTheCount) {
  RecordingSurface surface;
  CZavTaskbarOverlay overlay([&] { return &surface; });
  overlay.DisplayCount(1);
  EXPECT_EQ(surface.icons.back(), IDI_OVERLAY_1);
  EXPECT_EQ(surface.descriptions.back(), QStringLiteral("1"));
  // DisplayCount adds to the count: 9 plus 1 is 10, which shows as "9+". From 11 to 12 the badge
  // needs no new icon.
  overlay.SetCount(9);
  overlay.DisplayCount(1);
  EXPECT_EQ(surface.icons.back(), IDI_OVERLAY_9PLUS);
  EXPECT_EQ(surface.descriptions.back(), QStringLiteral("9+"));
  overlay.SetCount(11);
  const std::size_t shown = surface.icons.size();
  overlay.DisplayCount(1); // already past ten: the badge stays as it is
  EXPECT_EQ(surface.icons.size(), shown);
  EXPECT_EQ(overlay.Count(), 12);
  // SetCount returns the count it replaces, here 12. The following -1 then brings 1 down to 0,
  // which removes the badge.
  EXPECT_EQ(overlay.SetCount(1), 12);
  overlay.DisplayCount(-1);
  EXPECT_EQ(surface.icons.back(), IDI_OVERLAY_NONE);

  CZavTaskbarOverlay withoutFrame;
  withoutFrame.DisplayCount(3);
  EXPECT_EQ(withoutFrame.Count(), 3);
  withoutFrame.HideOverlay(); // no frame: the count stays
  EXPECT_EQ(withoutFrame.Count(), 3);
}

} // namespace

namespace {

TEST(LauncherBadgeTest, TheCountGoesOntoTheProgramIcon) {
  CLauncherBadge badge;
  CZavTaskbarOverlay overlay([&] { return &badge; });
  overlay.DisplayCount(3);
  EXPECT_EQ(badge.Shown(), QStringLiteral("3"));
  const QImage withBadge = QGuiApplication::windowIcon().pixmap(64, 64).toImage();
  EXPECT_EQ(zuitest::pixel(withBadge, 33, 46), 0xC80000u) << "a red badge in the corner";
  overlay.DisplayCount(-3);
  EXPECT_TRUE(badge.Shown().isEmpty());
  const QImage plain = QGuiApplication::windowIcon().pixmap(64, 64).toImage();
  // Without a program icon of its own the window icon may be null again, which also counts as
  // having no badge.
  EXPECT_TRUE(plain.isNull() || zuitest::pixel(plain, 33, 46) != 0xC80000u) << "the badge is gone";
}

} // namespace
