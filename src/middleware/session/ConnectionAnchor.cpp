#include "middleware/session/ConnectionAnchor.h"

#include "middleware/session/ZavConnection.h"

#include <algorithm>

CConnectionAnchor::Hold CConnectionAnchor::Take() {
  Hold hold;
  std::lock_guard guard(m_Mutex);
  // Its count may be zero while the pointer is still set (an end handed to a
  // thread of its own has not begun): the hold is taken only while it lives.
  if (m_Connection && m_Connection->HoldIfAlive()) {
    hold.m_Reference.Attach(static_cast<IZavConnection*>(m_Connection));
    hold.m_Connection = m_Connection;
  }
  return hold;
}

void CConnectionAnchor::Watch(IConnectionAnchorWatcher* watcher) {
  std::lock_guard guard(m_Mutex);
  if (std::ranges::find(m_Watchers, watcher) == m_Watchers.end()) m_Watchers.push_back(watcher);
}

void CConnectionAnchor::Unwatch(IConnectionAnchorWatcher* watcher) {
  std::lock_guard guard(m_Mutex);
  std::erase(m_Watchers, watcher);
}

void CConnectionAnchor::Clear() {
  std::vector<CComPtr<IUnknown>> held;
  std::vector<IConnectionAnchorWatcher*> told;
  {
    std::lock_guard guard(m_Mutex);
    m_Connection = nullptr;
    for (IConnectionAnchorWatcher* watcher : m_Watchers)
      if (IUnknown* reference = watcher->HoldWatcherIfAlive()) {
        held.emplace_back().Attach(reference);
        told.push_back(watcher);
      }
  }
  for (IConnectionAnchorWatcher* watcher : told) watcher->ConnectionEnds();
}
