/*
 * Stores row colours in a list that Set lengthens when needed and Remove may shorten. ForRow wraps
 * a row onto the current length, so a change of length also changes which entry later rows take.
 */
#include "Visualisation/LineColors.h"

COLORREF CLineColors::Set(int line, COLORREF colour) {
  if (line < 0) return 0;
  if (static_cast<std::size_t>(line) >= m_entries.size()) m_entries.resize(static_cast<std::size_t>(line) + 1);
  Entry& e = m_entries[static_cast<std::size_t>(line)];
  const COLORREF before = e.colour;
  e = {true, colour};
  return before;
}

COLORREF CLineColors::Remove(int line) {
  if (line < 0 || static_cast<std::size_t>(line) >= m_entries.size()) return 0;
  const COLORREF colour = m_entries[static_cast<std::size_t>(line)].colour;
  if (static_cast<std::size_t>(line) + 1 == m_entries.size()) {
    m_entries.pop_back();
    while (!m_entries.empty() && !m_entries.back().set) m_entries.pop_back();
  } else {
    m_entries[static_cast<std::size_t>(line)].set = false;
  }
  return colour;
}

std::optional<COLORREF> CLineColors::ForRow(int row) const {
  if (m_entries.empty() || row < 0) return std::nullopt;
  const Entry& e = m_entries[static_cast<std::size_t>(row) % m_entries.size()];
  if (!e.set) return std::nullopt;
  return e.colour;
}
