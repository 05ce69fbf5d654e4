#pragma once
// A diagnostic of the program's responsiveness, off unless the settings ask
// for it ([DEBUG] EVENTLOOPPROBE=1): a thread of its own posts an event to
// the user-interface thread every few milliseconds, and the time until each
// is handled is measured, so that work holding the event loop up keeps the
// events waiting and shows. Once a second the longest wait of that second is
// logged, for a test to read, and a wait of 50 ms or more at once.
#include <QObject>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class QEvent;

class CEventLoopProbe : public QObject {
 public:
  // Made on the user-interface thread, which it then measures.
  explicit CEventLoopProbe(std::function<void(const QString&)> log, QObject* parent = nullptr);
  ~CEventLoopProbe() override;
  // The longest wait since the probe started.
  std::chrono::milliseconds Longest() const { return m_longest; }

 protected:
  bool event(QEvent* event) override;

 private:
  std::function<void(const QString&)> m_log;
  std::chrono::steady_clock::time_point m_secondStarted;
  std::chrono::milliseconds m_secondLongest{0}, m_longest{0};
  bool m_inHoldUp = false; // the events now handled waited behind one told already
  std::mutex m_mutex;
  std::condition_variable m_stop;
  bool m_stopping = false;
  std::thread m_poster;
};
