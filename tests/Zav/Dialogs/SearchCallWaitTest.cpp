// The shared wait behind a search call: the window's thread never waits for
// the start barrier while a worker holds it (the wait dialog takes it once
// the worker has let go), and a search asked for while another wait is open
// is refused with a word to the user in the interface's language.
#include "Dialogs/SearchCallWait.h"
#include "Dialogs/YieldDlg.h"
#include "platform/Semaphore.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Search workers on threads of the test, joined when it ends.
class TestWorkers {
 public:
  ~TestWorkers() { JoinAll(); }
  void JoinAll() {
    std::vector<std::thread> threads;
    {
      std::lock_guard guard(m_lock);
      threads.swap(m_threads);
    }
    for (std::thread& t : threads) t.join();
  }
  SearchWaitEnvironment Environment(CSemaphore* barrier) {
    SearchWaitEnvironment environment;
    environment.barrier = barrier;
    environment.runWorker = [this](std::function<void()> work) {
      std::lock_guard guard(m_lock);
      m_threads.emplace_back(std::move(work));
      return true;
    };
    return environment;
  }

 private:
  std::mutex m_lock;
  std::vector<std::thread> m_threads;
};

// A flag one thread raises and another waits for (bounded, so that a fault
// fails the test instead of hanging it).
class Signal {
 public:
  void Raise() {
    {
      std::lock_guard guard(m_lock);
      m_raised = true;
    }
    m_changed.notify_all();
  }
  bool Wait() {
    std::unique_lock guard(m_lock);
    return m_changed.wait_for(guard, 20s, [this] { return m_raised; });
  }

 private:
  std::mutex m_lock;
  std::condition_variable m_changed;
  bool m_raised = false;
};

// The call as a search worker makes it: it passes the barrier first.
CComPtr<IZavSuche> PassBarrier(CSemaphore& barrier) {
  if (barrier.Lock()) barrier.Unlock();
  return nullptr;
}

TEST(SearchCallWaitTest, ABarrierAWorkerHoldsIsTakenByTheWaitDialogOnceFree) {
  CSemaphore barrier;
  TestWorkers workers;
  Signal held, release;
  // A worker passing the barrier holds it until the wait dialog is up.
  std::thread holder([&] {
    barrier.Lock();
    held.Raise();
    release.Wait();
    barrier.Unlock();
  });
  ASSERT_TRUE(held.Wait());
  std::atomic<bool> called{false};
  bool takingAtShow = false, calledAtShow = true;
  zuitest::whenModalShows([&](QWidget* modal) {
    auto* wait = qobject_cast<CYieldDlg*>(modal);
    takingAtShow = wait && wait->IsTakingBarrier();
    calledAtShow = called;
    release.Raise();
  });
  const SearchCallOutcome outcome = RunSearchCall(nullptr, workers.Environment(&barrier), QStringLiteral("test"), [&] {
    called = true;
    return PassBarrier(barrier);
  });
  release.Raise(); // in case the dialog never showed
  holder.join();
  workers.JoinAll();
  EXPECT_TRUE(outcome.ended) << "the call ran once the worker had let go";
  EXPECT_TRUE(called);
  EXPECT_TRUE(takingAtShow) << "the dialog, not this thread, waits for the barrier";
  EXPECT_FALSE(calledAtShow) << "nothing started before the barrier was had";
  EXPECT_TRUE(barrier.Lock(0)) << "the barrier was given back";
}

TEST(SearchCallWaitTest, ASearchAskedForWhileAnotherWaitIsOpenIsToldToTheUser) {
  struct GermanAfter {
    ~GermanAfter() { zui::setLanguage(zui::Language::German); }
  } restore;
  const std::pair<zui::Language, QString> rounds[] = {
      {zui::Language::German, QStringLiteral("Es wird bereits eine Suche durchgeführt. Bitte warten Sie, bis sie "
                                             "beendet ist, und versuchen Sie es dann erneut.")},
      {zui::Language::English,
       QStringLiteral("A search is already running. Please wait until it has finished and then try again.")},
  };
  CSemaphore barrier;
  zuitest::ScriptedMessageBoxes boxes;
  for (std::size_t round = 0; round < std::size(rounds); ++round) {
    SCOPED_TRACE(rounds[round].second.toStdString());
    zui::setLanguage(rounds[round].first);
    boxes.answer(IDOK);
    TestWorkers workers;
    Signal finish;
    SearchCallOutcome second;
    std::atomic<bool> secondCalled{false};
    zuitest::whenModalShows([&](QWidget*) {
      second = RunSearchCall(nullptr, workers.Environment(&barrier), QStringLiteral("second"), [&] {
        secondCalled = true;
        return CComPtr<IZavSuche>();
      });
      finish.Raise();
    });
    const SearchCallOutcome first =
        RunSearchCall(nullptr, workers.Environment(&barrier), QStringLiteral("first"), [&] {
          finish.Wait();
          return PassBarrier(barrier);
        });
    finish.Raise();
    workers.JoinAll();
    EXPECT_TRUE(first.ended);
    EXPECT_FALSE(second.ended);
    EXPECT_FALSE(secondCalled) << "the second search did not start";
    // A box inside the first wait would have held its hand-over until the user closed it.
    EXPECT_EQ(boxes.shown().size(), round) << "the first search is handed over before the user is told";
    ASSERT_TRUE(zuitest::pumpUntil([&] { return boxes.shown().size() == round + 1; }))
        << "the user hears why nothing happens";
    EXPECT_EQ(boxes.shown().back().text, rounds[round].second);
  }
}

// A first search inside whose wait a second one is started and refused;
// the first goes on once the second was tried (finish raised).
SearchCallOutcome RunAFirstSearchThatRefusesASecond(TestWorkers& workers, CSemaphore& barrier, Signal& finish) {
  zuitest::whenModalShows([&](QWidget*) {
    RunSearchCall(nullptr, workers.Environment(&barrier), QStringLiteral("refused"), [&] { return PassBarrier(barrier); });
    finish.Raise();
  });
  return RunSearchCall(nullptr, workers.Environment(&barrier), QStringLiteral("first"), [&] {
    finish.Wait();
    return PassBarrier(barrier);
  });
}

// The first search's hand-over starts the next search at once: the word
// owed to the refused one waits for that wait to end as well, and comes once.
TEST(SearchCallWaitTest, TheWordOwedToARefusedSearchWaitsForTheNextWaitToEnd) {
  CSemaphore barrier;
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  TestWorkers workers;
  Signal finish;
  const SearchCallOutcome first = RunAFirstSearchThatRefusesASecond(workers, barrier, finish);
  ASSERT_TRUE(first.ended);
  std::size_t boxesDuringNext = 99;
  Signal next;
  zuitest::whenModalShows([&](QWidget*) {
    zuitest::pump(); // the turn on which the owed word was posted
    boxesDuringNext = boxes.shown().size();
    next.Raise();
  });
  const SearchCallOutcome chained =
      RunSearchCall(nullptr, workers.Environment(&barrier), QStringLiteral("next"), [&] {
        next.Wait();
        return PassBarrier(barrier);
      });
  finish.Raise();
  workers.JoinAll();
  EXPECT_TRUE(chained.ended);
  EXPECT_EQ(boxesDuringNext, 0u) << "no box inside the next search's wait";
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !boxes.shown().empty(); }));
  EXPECT_EQ(boxes.shown().size(), 1u);
}

// The first search found nothing and its hand-over asks its own question
// ("did you mean …?"): that search has ended, so the word that one is under
// way is not told after (or on top of) the question.
TEST(SearchCallWaitTest, TheOwedWordIsDroppedWhenTheHandOverAsksItsOwnQuestion) {
  CSemaphore barrier;
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDNO);
  TestWorkers workers;
  Signal finish;
  const SearchCallOutcome first = RunAFirstSearchThatRefusesASecond(workers, barrier, finish);
  workers.JoinAll();
  ASSERT_TRUE(first.ended);
  const QString question = QStringLiteral("Keine Treffer. Wollten Sie Wahl suchen?");
  zui::messageBox(nullptr, question, {}, MB_YESNO | MB_ICONQUESTION);
  zuitest::pump();
  zuitest::pump();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown().front().text, question);
}

} // namespace
