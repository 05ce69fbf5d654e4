#include "PdfViewer/PdfThread.h"

#include "PdfViewer/PdfDocument.h"

#include <QCoreApplication>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace pdfthread {
namespace {

class CPdfThread {
 public:
  CPdfThread() : m_thread([this] { Run(); }) {}
  ~CPdfThread() { Stop(); }
  // Runs the jobs still held and ends the thread; once only. The PDF module's
  // own lock is a static made at its first use, after this thread, so at the
  // program's exit it is gone before this object: the last jobs (a document's
  // close among them) must run while the application is still there.
  void Stop() {
    {
      std::lock_guard lock(m_mutex);
      m_stopping = true;
    }
    m_wake.notify_one();
    std::lock_guard joining(m_joinMutex);
    if (m_thread.joinable()) m_thread.join();
  }
  CPdfThread(const CPdfThread&) = delete;
  CPdfThread& operator=(const CPdfThread&) = delete;

  void Post(std::function<void()> job) {
    bool queued = false;
    {
      std::lock_guard lock(m_mutex);
      if (!m_stopping) {
        m_jobs.push_back(std::move(job));
        ++m_unfinished;
        queued = true;
      }
    }
    if (queued) {
      m_wake.notify_one();
      return;
    }
    // The thread has ended with the application: what still comes (a window
    // closed late) is done here, while the module is still there.
    try {
      job();
    } catch (...) {
    }
  }
  bool Busy() {
    std::lock_guard lock(m_mutex);
    return m_unfinished > 0;
  }

 private:
  void Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
      m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
      if (m_jobs.empty()) return; // stopping, and every job done
      std::function<void()> job = std::move(m_jobs.front());
      m_jobs.pop_front();
      lock.unlock();
      try {
        job();
      } catch (...) {
        // A job that fails posts nothing; its window keeps what it shows.
      }
      job = nullptr; // what it held goes here, on this thread
      lock.lock();
      --m_unfinished;
    }
  }

  std::mutex m_joinMutex; // Stop from the application's end and from exit
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<std::function<void()>> m_jobs;
  int m_unfinished = 0;
  bool m_stopping = false;
  std::thread m_thread; // last: it starts once the rest is there
};

CPdfThread& Thread() {
  // The module first, so that it is unloaded only after the thread has ended
  // and its documents are gone.
  (void)PdfModuleAvailable();
  static CPdfThread thread;
  static const bool stopsWithTheApplication = [] {
    if (QCoreApplication::instance()) qAddPostRoutine([] { Thread().Stop(); });
    return true;
  }();
  (void)stopsWithTheApplication;
  return thread;
}

} // namespace

void Post(std::function<void()> job) { Thread().Post(std::move(job)); }

bool Busy() { return Thread().Busy(); }

} // namespace pdfthread
