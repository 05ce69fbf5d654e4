#pragma once
// The system's sleep as the login manager announces it (logind's
// PrepareForSleep on the system bus): the program repairs its connection
// when the machine goes to sleep. Without a system bus nothing is watched.
#include <QObject>

#include <functional>

class CPowerWatch : public QObject {
  Q_OBJECT
 public:
  explicit CPowerWatch(std::function<void()> onSuspend);
  bool IsWatching() const { return m_watching; }

 public slots:
  // start: the system is about to sleep; false: it has woken (not handled).
  void OnPrepareForSleep(bool start);

 private:
  std::function<void()> m_onSuspend;
  bool m_watching = false;
};
