/*
 * Passes the events of hooked widgets through linked chains of objects. The map's event filter
 * finds the chain of the widget and calls WindowProc of its first object; the base version calls
 * the next one, until an object consumes the event or the chain ends with false and the widget
 * handles it. Hook and Unhook keep the links, the filter and the destroyed connection in step.
 */
#include "uikit/SubclassWnd.h"

namespace {
// The event the shared procedure is handling now (nested events save and
// restore it), for CSubclassWnd::Default.
QEvent* g_currentHookedEvent = nullptr;
} // namespace

CSubclassWndMap& GetSubclassWndMap() {
  // Never destroyed: hooked windows may outlive static destruction order.
  static CSubclassWndMap* map = new CSubclassWndMap;
  return *map;
}

CSubclassWnd::~CSubclassWnd() {
  // Without this the chain would keep a pointer to a dead object.
  if (m_hWnd) GetSubclassWndMap().Unhook(this);
}

bool CSubclassWnd::SubclassHwnd(QWidget* window) {
  CSubclassWndMap& map = GetSubclassWndMap();
  if (m_hWnd) map.Unhook(this);
  if (window) map.Hook(this, window);
  return true;
}

bool CSubclassWnd::WindowProc(QEvent* event) { return m_pNext ? m_pNext->WindowProc(event) : false; }

bool CSubclassWnd::Default() {
  // The qualified call bypasses the override that is running, which would otherwise enter itself
  // again. Outside an event there is nothing to pass on, and the answer is false.
  return g_currentHookedEvent ? CSubclassWnd::WindowProc(g_currentHookedEvent) : false;
}

CSubclassWnd* CSubclassWndMap::Lookup(const QWidget* window) const {
  const auto found = m_chains.find(window);
  return found == m_chains.end() ? nullptr : found->second.first;
}

void CSubclassWndMap::Hook(CSubclassWnd* object, QWidget* window) {
  auto [entry, added] = m_chains.try_emplace(window);
  // The new object goes in front: hooking A and then B gives B, A.
  object->m_pNext = entry->second.first;
  entry->second.first = object;
  object->m_hWnd = window;
  if (added) {
    window->installEventFilter(this);
    entry->second.destroyed =
        connect(window, &QObject::destroyed, this, [this](QObject* gone) { WindowDestroyed(gone); });
  }
}

void CSubclassWndMap::Unhook(CSubclassWnd* object) {
  QWidget* window = object->m_hWnd;
  const auto entry = m_chains.find(window);
  if (entry != m_chains.end()) {
    Chain& chain = entry->second;
    if (chain.first == object) {
      chain.first = object->m_pNext;
      if (!chain.first) {
        // The last object has left: the filter and the connection go before the entry that holds
        // the connection is erased.
        window->removeEventFilter(this);
        disconnect(chain.destroyed);
        m_chains.erase(entry);
      }
    } else {
      // With the chain C, B, A, unhooking B finds C as its predecessor and links it to A.
      for (CSubclassWnd* link = chain.first; link; link = link->m_pNext) {
        if (link->m_pNext == object) {
          link->m_pNext = object->m_pNext;
          break;
        }
      }
    }
  }
  object->m_hWnd = nullptr;
  object->m_pNext = nullptr;
}

// destroyed is emitted from the QObject destructor, when the widget part is already gone, so the
// pointer serves only as a key here.
void CSubclassWndMap::WindowDestroyed(QObject* window) {
  const auto entry = m_chains.find(window);
  if (entry == m_chains.end()) return;
  for (CSubclassWnd* link = entry->second.first; link;) {
    // Read before the link is cleared, or the walk would stop at the first object.
    CSubclassWnd* next = link->m_pNext;
    link->m_hWnd = nullptr;
    link->m_pNext = nullptr;
    link = next;
  }
  m_chains.erase(entry);
}

bool CSubclassWndMap::SubclassWndProc(QWidget* window, QEvent* event) {
  CSubclassWnd* first = Lookup(window);
  if (!first) return false;
  QEvent* const saved = g_currentHookedEvent;
  g_currentHookedEvent = event;
  const bool consumed = first->WindowProc(event);
  g_currentHookedEvent = saved;
  return consumed;
}

bool CSubclassWndMap::eventFilter(QObject* watched, QEvent* event) {
  if (!watched->isWidgetType()) return false;
  return SubclassWndProc(static_cast<QWidget*>(watched), event);
}
