#include "Output/BackgroundWork.h"

#include "platform/WorkerThread.h"
#include "uikit/AppThreadPost.h"

#include <QEventLoop>
#include <QTimer>

namespace {
constexpr int kLookMs = 20;
} // namespace

std::function<void()> ReleasedOnAppThread(std::function<void()> body) {
  auto held = std::make_shared<std::function<void()>>(std::move(body));
  return [held]() mutable {
    try {
      (*held)();
    } catch (...) {
      // nothing escapes a worker: its result simply does not come
    }
    // What the work captured goes on the application's thread.
    if (!zui::onAppThread()) zui::postToAppThread([work = std::move(held)]() mutable { work.reset(); });
  };
}

bool StartBackgroundWork(std::function<void()> body) {
  std::unique_ptr<zav::WorkerThread> thread = zav::WorkerThread::Start(ReleasedOnAppThread(std::move(body)));
  if (!thread) return false;
  thread->Release(); // it frees itself when it ends
  return true;
}

bool WaitAnswering(const std::function<bool()>& done, const std::function<bool()>& cancelled) {
  if (done()) return true;
  QEventLoop loop;
  QTimer look;
  look.setInterval(kLookMs);
  bool finished = false;
  QObject::connect(&look, &QTimer::timeout, &loop, [&] {
    if (done()) {
      finished = true;
      loop.quit();
    } else if (cancelled && cancelled()) {
      // Asking may have run the progress window's events: the work may have ended meanwhile.
      finished = done();
      loop.quit();
    }
  });
  look.start();
  loop.exec();
  return finished || done();
}
