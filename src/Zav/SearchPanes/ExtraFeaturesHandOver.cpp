#include "SearchPanes/ExtraFeaturesHandOver.h"

#include <QEvent>

CEfClusterHandOver::CEfClusterHandOver(QObject* owner, Send send)
    : m_send(std::move(send)), m_timers(owner, [this](UINT id) { OnTimer(id); }) {}

void CEfClusterHandOver::OnSelectionChanged(std::vector<int> clusters, int focus, int clusterCount, bool notify,
                                            bool delayed) {
  if (clusters == m_selected) return; // reported again: no second request
  m_selected = clusters;
  if (!notify) return;
  if (focus < 0 || clusterCount <= 0) m_request.clear();
  else if (focus >= clusterCount) return; // a cluster the search no longer has asks nothing
  else m_request.assign(clusters.begin(), clusters.end());
  m_timers.SetTimer(kTimerId, delayed ? kKeyboardDelayMs : kMouseDelayMs);
  m_pending = true;
}

bool CEfClusterHandOver::SendPending() {
  if (!m_pending) return false;
  m_timers.KillTimer(kTimerId);
  m_pending = false;
  // The pane may set new searches while it handles the request, and so reach back here.
  const std::vector<int32_t> request = std::move(m_request);
  m_request.clear();
  if (m_send) m_send(request);
  return true;
}

void CEfClusterHandOver::Forget() {
  m_timers.KillTimer(kTimerId);
  m_pending = false;
  m_request.clear();
  m_selected.clear();
}

void CEfClusterHandOver::OnTimer(UINT id) {
  if (id == kTimerId) SendPending();
}

bool CEfInputKind::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: m_keyboard = true; break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: m_keyboard = false; break;
    default: break;
  }
  return QObject::eventFilter(watched, event);
}
