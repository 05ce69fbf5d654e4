// The responsiveness probe: a user-interface thread held up shows as a long
// wait of the posted event, and each second's longest wait is logged.
#include "app/trace/EventLoopProbe.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include <chrono>
#include <thread>

namespace {

TEST(EventLoopProbeTest, AHeldUpLoopIsMeasuredAndEachSecondsLongestWaitLogged) {
  QStringList lines;
  CEventLoopProbe probe([&](const QString& line) { lines << line; });
  zuitest::pump(50); // the probe's first events posted
  // The thread held up (the hold-up is what is measured): an event posted
  // before it waits all that time.
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return probe.Longest().count() >= 100; }, 2000))
      << "longest " << probe.Longest().count() << " ms";
  // Told at once, and again as the longest wait of its second.
  const QRegularExpression heldUp(QStringLiteral("^Event loop probe: held up (\\d+) ms$"));
  const QRegularExpression second(QStringLiteral("^Event loop probe: longest wait (\\d+) ms$"));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !lines.filter(second).isEmpty(); }, 3000)) << lines.join(u'\n').toStdString();
  ASSERT_FALSE(lines.filter(heldUp).isEmpty()) << lines.join(u'\n').toStdString();
  EXPECT_GE(heldUp.match(lines.filter(heldUp).front()).captured(1).toInt(), 100);
  EXPECT_GE(second.match(lines.filter(second).front()).captured(1).toInt(), 100) << "the second of the hold-up logs it";
}

} // namespace
