#include "app/events/ConnectionBoxes.h"

#include <algorithm>

bool CConnectionBoxes::Hold(const std::string& key, Event event) {
  if (m_open == 0) return false;
  const bool waiting = std::any_of(m_held.begin(), m_held.end(), [&](const Held& held) { return held.key == key; });
  if (!waiting) m_held.push_back({key, std::move(event)});
  return true;
}

void CConnectionBoxes::Show(const std::string& key, Event box) {
  if (Hold(key, [this, key, box] { Show(key, box); })) return;
  const Scope scope(*this);
  box();
}

void CConnectionBoxes::Close() {
  if (--m_open > 0) return;
  // Each runs on a later turn of the event loop; the first to show a box
  // holds the others again, in their order.
  std::deque<Held> released = std::move(m_held);
  m_held.clear();
  for (Held& held : released) m_post(std::move(held.event));
}
