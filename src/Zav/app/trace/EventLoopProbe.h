#pragma once
// A diagnostic of the program's responsiveness, off unless the settings ask
// for it ([DEBUG] EVENTLOOPPROBE=1): every few milliseconds an event is
// posted to the user-interface thread, and the time until it is handled is
// measured. Once a second the longest wait of that second is logged, so that
// a test can tell whether some work held the event loop up.
#include <QObject>

#include <chrono>
#include <functional>

class QEvent;
class QTimer;

class CEventLoopProbe : public QObject {
 public:
  explicit CEventLoopProbe(std::function<void(const QString&)> log, QObject* parent = nullptr);
  // The longest wait since the probe started.
  std::chrono::milliseconds Longest() const { return m_longest; }

 protected:
  bool event(QEvent* event) override;

 private:
  void Post();

  std::function<void(const QString&)> m_log;
  QTimer* m_timer = nullptr;
  std::chrono::steady_clock::time_point m_secondStarted;
  std::chrono::milliseconds m_secondLongest{0}, m_longest{0};
};
