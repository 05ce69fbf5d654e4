#include "uikit/AppThreadPost.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <mutex>

namespace {

struct AppLife {
  std::mutex lock;
  QCoreApplication* app = nullptr; // the live application, null once it is going
};

AppLife& Life() {
  static AppLife life;
  return life;
}

// Called from the application's destructor before it lets anything go; a
// post running meanwhile is waited for, so it finished on a whole object.
void MarkAppGone() {
  std::lock_guard guard(Life().lock);
  Life().app = nullptr;
}

// Runs as every application starts (also one made again after another).
void MarkAppLive() {
  std::lock_guard guard(Life().lock);
  Life().app = QCoreApplication::instance();
  qAddPostRoutine(MarkAppGone);
}

Q_COREAPP_STARTUP_FUNCTION(MarkAppLive)

} // namespace

namespace zui {

bool postToAppThread(std::function<void()> work) {
  {
    std::lock_guard guard(Life().lock);
    if (Life().app) {
      QMetaObject::invokeMethod(Life().app, std::move(work), Qt::QueuedConnection);
      return true;
    }
  }
  work = nullptr; // outside the lock: what it held may take its time to go
  return false;
}

bool onAppThread() {
  std::lock_guard guard(Life().lock);
  return Life().app && QThread::currentThread() == Life().app->thread();
}

} // namespace zui
