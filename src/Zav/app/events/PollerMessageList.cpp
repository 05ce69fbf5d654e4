/*
 * Queues messages under a timed lock and posts at most one per PostOne call. m_count follows the
 * deque's size and changes only under the lock, so it can be read without waiting for it.
 */
#include "app/events/PollerMessageList.h"

#include "app/trace/TraceLog.h"

bool CPollerMessageList::AddPollerMsgListItem(PollerMsgItem item) {
  WriteTraceLog(u"RACE_DEBUG: CZavApp::AddPollerMsgListItem lock", kTraceLock);
  std::unique_lock guard(m_lock, kLockTimeout);
  if (!guard.owns_lock()) return false;
  m_items.push_back(std::move(item));
  ++m_count;
  WriteTraceLog(u"RACE_DEBUG: CZavApp::AddPollerMsgListItem unlock", kTraceLock);
  return true;
}

// False means either an empty list or a lock not obtained in time; out is untouched in both cases.
bool CPollerMessageList::GetPollerMsgListItem(PollerMsgItem& out) {
  WriteTraceLog(u"RACE_DEBUG: CZavApp::GetPollerMsgListItem lock", kTraceLock);
  std::unique_lock guard(m_lock, kLockTimeout);
  if (!guard.owns_lock()) return false;
  bool taken = false;
  if (!m_items.empty()) {
    out = std::move(m_items.front());
    m_items.pop_front();
    --m_count;
    taken = true;
  }
  WriteTraceLog(u"RACE_DEBUG: CZavApp::GetPollerMsgListItem unlock", kTraceLock);
  return taken;
}

std::size_t CPollerMessageList::PostOne() {
  if (m_count.load() != 0 && !m_postingSuspended) {
    PollerMsgItem item;
    // When the take fails nothing is posted and the list stays as it was, so a later turn can try
    // again.
    if (GetPollerMsgListItem(item))
      zui::postAppMessage(item.window, item.message, item.wParam, item.lParam, std::move(item.payload));
  }
  return m_count.load();
}
