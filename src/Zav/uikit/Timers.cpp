/*
 * Keeps two mirrored maps between the caller's timer ids and Qt's: one to stop a timer, the other
 * to name it when it fires.
 */
#include "uikit/Timers.h"

#include <QTimerEvent>

namespace zui {

TimerSet::TimerSet(QObject* owner, std::function<void(UINT)> onTimer) : QObject(owner), m_onTimer(std::move(onTimer)) {}

TimerSet::~TimerSet() { killAll(); }

UINT TimerSet::SetTimer(UINT id, UINT elapseMs) {
  KillTimer(id);
  // Qt takes an int: 4294967295 would turn negative, so it is capped at 2147483647.
  int qtId = startTimer(static_cast<int>(std::min<UINT>(elapseMs, 0x7FFFFFFF)));
  if (qtId == 0) return 0;
  m_byId[id] = qtId;
  m_byQt[qtId] = id;
  // Id 0 is kept under 0 but answered as 1, since 0 means failure.
  return id == 0 ? 1 : id;
}

bool TimerSet::KillTimer(UINT id) {
  auto it = m_byId.find(id);
  if (it == m_byId.end()) return false;
  killTimer(it->second);
  m_byQt.erase(it->second);
  m_byId.erase(it);
  return true;
}

void TimerSet::killAll() {
  for (auto& [id, qtId] : m_byId) killTimer(qtId);
  m_byId.clear();
  m_byQt.clear();
}

void TimerSet::timerEvent(QTimerEvent* event) {
  auto it = m_byQt.find(event->timerId());
  if (it != m_byQt.end() && m_onTimer) m_onTimer(it->second);
}

} // namespace zui
