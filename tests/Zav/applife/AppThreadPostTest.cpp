// Workers hand their results to the application's thread; at the program's
// end a worker may still be posting while the application object goes. The
// suite makes and takes down applications of its own, so it has no shared one.
#include "uikit/AppThreadPost.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// Counts how often the posted work went, run or not: every piece exactly once.
struct Tally {
  std::atomic<int> made{0}, gone{0}, ran{0};
};

struct Piece {
  explicit Piece(Tally& tally) : tally(&tally) { ++tally.made; }
  Piece(const Piece& other) : tally(other.tally) { ++tally->made; }
  ~Piece() { ++tally->gone; }
  Tally* tally;
};

int g_argc = 1;
char g_name[] = "applife_tests";
char* g_argv[] = {g_name, nullptr};

TEST(AppThreadPost, WorkRunsOnTheApplicationsThreadAndIsRefusedOnceItWent) {
  for (int round = 0; round < 2; ++round) { // an application made again is posted to as well
    SCOPED_TRACE(round);
    Tally tally;
    {
      QCoreApplication app(g_argc, g_argv);
      EXPECT_TRUE(zui::onAppThread());
      std::atomic<bool> posted{false}, fromWorkerIsAppThread{true};
      std::thread worker([&] {
        fromWorkerIsAppThread = zui::onAppThread();
        posted = zui::postToAppThread([piece = Piece(tally)] {
          if (QThread::currentThread() == QCoreApplication::instance()->thread()) ++piece.tally->ran;
        });
      });
      worker.join();
      EXPECT_TRUE(posted);
      EXPECT_FALSE(fromWorkerIsAppThread);
      EXPECT_EQ(tally.ran, 0) << "queued, not run on the worker";
      QCoreApplication::processEvents();
      EXPECT_EQ(tally.ran, 1);
    }
    EXPECT_FALSE(zui::onAppThread());
    EXPECT_FALSE(zui::postToAppThread([piece = Piece(tally)] { ++piece.tally->ran; }));
    EXPECT_EQ(tally.ran, 1);
    EXPECT_EQ(tally.made, tally.gone) << "the refused work was let go of";
  }
}

// A worker posting without pause while the application is taken down: each
// post either reaches the whole application (and its work is run or let go
// of with the application's queue) or is refused; none reaches into it as it
// goes, and nothing is lost or freed twice.
TEST(AppThreadPost, AWorkerPostingWhileTheApplicationGoesNeverReachesIntoIt) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    Tally tally;
    std::atomic<int> accepted{0}, refused{0};
    std::atomic<bool> stop{false};
    std::thread worker;
    {
      auto app = std::make_unique<QCoreApplication>(g_argc, g_argv);
      worker = std::thread([&] {
        while (!stop) {
          if (zui::postToAppThread([piece = Piece(tally)] { ++piece.tally->ran; }))
            ++accepted;
          else
            ++refused;
          if (refused > 50) break; // well past the application's end
        }
      });
      while (accepted < 200) QCoreApplication::processEvents();
      app.reset();
    }
    while (refused == 0) std::this_thread::yield();
    stop = true;
    worker.join();
    EXPECT_GT(accepted, 0);
    EXPECT_EQ(tally.made, tally.gone);
  }
}

} // namespace
