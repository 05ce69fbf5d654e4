/*
 * Translates between a merged list and its two child lists by means of one vector of child and
 * kind pairs. Rebuild and Append fill it, At and Split lead from merged to child indexes, and Find
 * leads back. Append and Find start scanning at the child's own index, which is right only while
 * each kind's children ascend without gaps, so Remove ends with Renumber.
 */
#include "middleware/results/MergedIndex.h"

#include <algorithm>

void CMergedIndex::Rebuild(LONG tasks, LONG messages) {
  m_Entries.clear();
  m_Entries.reserve(static_cast<std::size_t>(std::max<LONG>(0, tasks) + std::max<LONG>(0, messages)));
  for (LONG i = 0; i < tasks; ++i) m_Entries.push_back({i, MergedKind::Zorb});
  for (LONG j = 0; j < messages; ++j) m_Entries.push_back({j, MergedKind::Nevo});
}

void CMergedIndex::Append(MergedKind kind, LONG child, bool unique) {
  const MergedEntry entry{child, kind};
  if (unique)
    for (std::size_t p = static_cast<std::size_t>(std::max<LONG>(0, child)); p < m_Entries.size(); ++p)
      if (m_Entries[p] == entry) return;
  m_Entries.push_back(entry);
}

bool CMergedIndex::At(LONG merged, MergedEntry& entry) const {
  if (merged < 0 || merged >= Count()) return false;
  entry = m_Entries[static_cast<std::size_t>(merged)];
  return true;
}

LONG CMergedIndex::Find(MergedKind kind, LONG child) const {
  const MergedEntry wanted{child, kind};
  for (std::size_t p = static_cast<std::size_t>(std::max<LONG>(0, child)); p < m_Entries.size(); ++p)
    if (m_Entries[p] == wanted) return static_cast<LONG>(p);
  return child;
}

std::vector<LONG> CMergedIndex::Remove(MergedKind kind, const std::vector<LONG>& children) {
  std::vector<LONG> removed;
  std::size_t p = 0;
  for (const LONG c : children) {
    const MergedEntry wanted{c, kind};
    while (p < m_Entries.size() && !(m_Entries[p] == wanted)) ++p;
    if (p == m_Entries.size()) break;
    m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(p));
    // The erase moves the next entry into p, so p stays, and adding the number already removed
    // gives the position before the call. With three Zorb and then two Nevo entries, removing Nevo
    // 0 and 1 erases at p = 3 twice and returns 3 and 4.
    removed.push_back(static_cast<LONG>(p + removed.size()));
  }
  Renumber();
  return removed;
}

void CMergedIndex::Renumber() {
  LONG nevo = 0, zorb = 0;
  for (MergedEntry& entry : m_Entries) entry.child = entry.kind == MergedKind::Nevo ? nevo++ : zorb++;
}

CMergedIndex::ChildRanges CMergedIndex::Split(LONG from, LONG to) const {
  ChildRanges ranges;
  bool nevo = false, zorb = false;
  for (LONG p = std::max<LONG>(0, from); p <= to && p < Count(); ++p) {
    const MergedEntry& entry = m_Entries[static_cast<std::size_t>(p)];
    auto& range = entry.kind == MergedKind::Nevo ? ranges.nevo : ranges.zorb;
    bool& seen = entry.kind == MergedKind::Nevo ? nevo : zorb;
    // Children of a kind ascend, so the first one met is the lowest and the last one the highest.
    if (!seen) range.first = entry.child;
    range.second = entry.child;
    seen = true;
  }
  return ranges;
}
