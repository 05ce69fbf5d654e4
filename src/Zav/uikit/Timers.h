#pragma once
// Timers by id, as windows keep them: setting an id again restarts it,
// killing an unknown id answers false. The callback runs on the owner's thread.
#include "uikit/WinDefs.h"

#include <QObject>

#include <functional>
#include <map>

namespace zui {

class TimerSet : public QObject {
 public:
  TimerSet(QObject* owner, std::function<void(UINT id)> onTimer);
  ~TimerSet() override;

  // Returns id, or 0 when the timer could not be started.
  UINT SetTimer(UINT id, UINT elapseMs);
  bool KillTimer(UINT id);
  bool isActive(UINT id) const { return m_byId.count(id) != 0; }
  void killAll();

 protected:
  void timerEvent(QTimerEvent* event) override;

 private:
  std::function<void(UINT)> m_onTimer;
  std::map<UINT, int> m_byId;   // our id → Qt's
  std::map<int, UINT> m_byQt;
};

} // namespace zui
