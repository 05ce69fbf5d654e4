#include "middleware/session/AblageNamen.h"

#include <algorithm>

std::optional<std::vector<CString>> CAblageNamen::Names() const {
  std::lock_guard lock(m_Lock);
  if (!m_Loaded) return std::nullopt;
  return m_Names;
}

bool CAblageNamen::Contains(const CString& name) const {
  std::lock_guard lock(m_Lock);
  return std::ranges::find(m_Names, name) != m_Names.end();
}

std::uint64_t CAblageNamen::Generation() const {
  std::lock_guard lock(m_Lock);
  return m_Generation;
}

std::optional<std::vector<CString>> CAblageNamen::Keep(std::vector<CString> names, bool ok,
                                                       std::uint64_t generation) {
  if (!ok) return std::nullopt;
  std::lock_guard lock(m_Lock);
  if (generation != m_Generation) return names;
  m_Loaded = true;
  m_Names = std::move(names);
  return m_Names;
}

void CAblageNamen::Drop() {
  std::lock_guard lock(m_Lock);
  m_Names.clear();
  m_Loaded = false;
  ++m_Generation;
}
