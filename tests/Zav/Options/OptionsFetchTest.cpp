// The option sheets' server values are fetched on a worker: the user-interface
// thread keeps turning while the server holds its answer, the sheet opens
// only with the answer, a newer request drops the older answer, and the
// writes run in their order.
#include "Options/OptionsFetch.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QWidget>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace {

// A gate the worker waits at, as a server that holds its answer.
struct Gate {
  // Guards both flags, which the worker and the user-interface thread share.
  std::mutex lock;
  std::condition_variable changed;
  bool open = false;
  bool reached = false;
  // Reports the arrival first and then waits. The wait checks open itself, so an Open that came
  // earlier is not missed.
  void Pass() {
    std::unique_lock hold(lock);
    reached = true;
    changed.notify_all();
    changed.wait(hold, [this] { return open; });
  }
  void Open() {
    std::lock_guard hold(lock);
    open = true;
    changed.notify_all();
  }
  bool Reached() {
    std::lock_guard hold(lock);
    return reached;
  }
};

// Gives up after 20 seconds instead of hanging the run. The condition is called once more for the
// result, so one that counts its calls goes one step further.
bool TurnUntil(const std::function<bool()>& done) {
  QDeadlineTimer deadline(20000);
  while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  return done();
}

TEST(OptionsFetch, OpensWithTheAnswerAndNeverWaitsOnTheWorker) {
  QWidget anchor;
  // Not deleted by the test; it is tied to the anchor window it is given.
  auto* fetcher = new COptionsFetcher(&anchor);
  Gate gate;
  QThread* const ui = QThread::currentThread();
  QThread* fetchedOn = nullptr;
  QThread* openedOn = nullptr;
  int opened = 0, value = 0;
  // The work runs on the worker and returns a second function, the answer, which runs on the
  // user-interface thread.
  fetcher->Start([&]() -> COptionsFetcher::Answer {
    fetchedOn = QThread::currentThread();
    gate.Pass();
    // The value is captured by copy, because the worker's function has returned by the time the
    // answer runs.
    return [&, fetched = 42] {
      openedOn = QThread::currentThread();
      value = fetched;
      ++opened;
    };
  });
  // The event loop turns while the answer is held; nothing opens.
  ASSERT_TRUE(TurnUntil([&] { return gate.Reached(); }));
  int turns = 0;
  // Lets the loop turn more than 50 times with the gate shut, so an answer that came too early
  // would be seen.
  ASSERT_TRUE(TurnUntil([&] { return ++turns > 50; }));
  EXPECT_TRUE(fetcher->Waiting());
  EXPECT_EQ(opened, 0);
  gate.Open();
  ASSERT_TRUE(TurnUntil([&] { return opened > 0; }));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(value, 42);
  EXPECT_NE(fetchedOn, ui);
  EXPECT_EQ(openedOn, ui);
  EXPECT_FALSE(fetcher->Waiting());
}

TEST(OptionsFetch, ANewerRequestDropsTheOlderAnswerAndFailuresAreTold) {
  QWidget anchor;
  auto* fetcher = new COptionsFetcher(&anchor);
  std::vector<int> opened;
  QString failure;
  fetcher->Start([&]() -> COptionsFetcher::Answer { return [&] { opened.push_back(1); }; });
  // No events are processed between the two starts, so the first answer has had no chance to run
  // when the second request replaces it.
  fetcher->Start([&]() -> COptionsFetcher::Answer { return [&] { opened.push_back(2); }; });
  ASSERT_TRUE(TurnUntil([&] { return !fetcher->Waiting(); }));
  EXPECT_EQ(opened, std::vector<int>{2});

  // An exception in the work reaches the failure callback as its text, and the fetcher stops
  // waiting just as after an answer.
  fetcher->Start([]() -> COptionsFetcher::Answer { throw std::runtime_error("server gone"); },
                 [&](const QString& what) { failure = what; });
  ASSERT_TRUE(TurnUntil([&] { return !fetcher->Waiting(); }));
  EXPECT_EQ(failure, QStringLiteral("server gone"));
  EXPECT_EQ(opened, std::vector<int>{2});
}

TEST(OptionsFetch, WritesRunInTheirOrderAndAClosedWindowDropsTheAnswers) {
  std::vector<int> ran, answered;
  std::mutex lock;
  {
    QWidget anchor;
    auto* fetcher = new COptionsFetcher(&anchor);
    // The number is captured by value, since the loop moves on before the worker runs.
    for (int n = 1; n <= 5; ++n)
      fetcher->Queue([&, n]() -> COptionsFetcher::Answer {
        std::lock_guard hold(lock);
        ran.push_back(n);
        return [&, n] { answered.push_back(n); };
      });
    ASSERT_TRUE(TurnUntil([&] { return answered.size() == 5; }));
    EXPECT_EQ(answered, (std::vector<int>{1, 2, 3, 4, 5}));
    // The window goes at the end of this block with no events processed in between, so the answer
    // that would add 6 must be dropped. The work leaves ran alone, which is why ran still ends at
    // 5.
    fetcher->Queue([&]() -> COptionsFetcher::Answer { return [&] { answered.push_back(6); }; });
  }
  // Waits for the worker before the locals it refers to go out of scope. The turn of the loop
  // after it would deliver an answer still on its way.
  ASSERT_TRUE(COptionsFetcher::Drain(20000));
  QCoreApplication::processEvents();
  std::lock_guard hold(lock);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(answered.size(), 5u);
}

} // namespace
