#include "app/events/ConnectionBoxes.h"

bool CConnectionBoxes::Hold(const std::string& key, Event event) {
  if (m_open == 0) return false;
  const bool told = std::find(m_openKeys.begin(), m_openKeys.end(), key) != m_openKeys.end() ||
                    std::any_of(m_held.begin(), m_held.end(), [&](const Held& held) { return held.key == key; });
  if (!told) m_held.push_back({key, std::move(event)});
  return true;
}

void CConnectionBoxes::Show(const std::string& key, Event box) {
  if (Hold(key, [this, key, box] { Show(key, box); })) return;
  const Scope scope(*this, key);
  box();
}

void CConnectionBoxes::Close(const std::string& key) {
  if (!key.empty())
    if (auto open = std::find(m_openKeys.begin(), m_openKeys.end(), key); open != m_openKeys.end()) m_openKeys.erase(open);
  if (--m_open > 0) return;
  // Each runs on a later turn of the event loop; the first to show a box
  // holds the others again, in their order.
  std::deque<Held> released = std::move(m_held);
  m_held.clear();
  for (Held& held : released) m_post(std::move(held.event));
}
