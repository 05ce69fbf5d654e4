/*
 * Keeps the flag bytes, the sorted pinned list, the selected and new-hit counts and the row
 * heights in step. Single changes adjust the counts through Tally; bulk changes set them or count
 * again. Operations that move rows must renumber m_pinned and pass the same move to m_heights,
 * since all of them use the row number as their key.
 */
#include "HitList/Control/RowTable.h"

#include <algorithm>

void CTLRowTable::Reset(int count, int uniformHeight) {
  m_flags.assign(static_cast<std::size_t>(std::max(0, count)), 0);
  m_pinned.clear();
  m_heights.Reset(count, uniformHeight);
  m_selected = m_newHits = 0;
}

bool CTLRowTable::Set(int row, TLRowFlag flag, bool on) {
  std::uint8_t& f = m_flags[static_cast<std::size_t>(row)];
  const bool was = (f & flag) != 0;
  if (was == on) return false;
  f = static_cast<std::uint8_t>(on ? f | flag : f & ~flag);
  Tally(flag, on ? 1 : -1);
  return true;
}

void CTLRowTable::SetAll(TLRowFlag flag, bool on) {
  // Pinning has a list beside the flag, so it takes the path that rebuilds both.
  if (flag == kRowPinned) return SetAllPinned(on);
  for (std::uint8_t& f : m_flags) f = static_cast<std::uint8_t>(on ? f | flag : f & ~flag);
  if (flag == kRowSelected) m_selected = on ? Count() : 0;
  if (flag == kRowNewHit) m_newHits = on ? Count() : 0;
}

int CTLRowTable::PinnedPosition(int row) const {
  const auto it = std::lower_bound(m_pinned.begin(), m_pinned.end(), row);
  return it != m_pinned.end() && *it == row ? static_cast<int>(it - m_pinned.begin()) : -1;
}

bool CTLRowTable::SetPinned(int row, bool on) {
  std::uint8_t& f = m_flags[static_cast<std::size_t>(row)];
  if (((f & kRowPinned) != 0) == on) return false;
  f = static_cast<std::uint8_t>(on ? f | kRowPinned : f & ~kRowPinned);
  // The insertion point keeps the list sorted. When unpinning, it is the row's own entry, because
  // flag and list agree.
  const auto it = std::lower_bound(m_pinned.begin(), m_pinned.end(), row);
  if (on) m_pinned.insert(it, row);
  else m_pinned.erase(it);
  return true;
}

void CTLRowTable::SetAllPinned(bool on) {
  m_pinned.clear();
  for (std::size_t i = 0; i < m_flags.size(); ++i) {
    m_flags[i] = static_cast<std::uint8_t>(on ? m_flags[i] | kRowPinned : m_flags[i] & ~kRowPinned);
    if (on) m_pinned.push_back(static_cast<int>(i));
  }
}

void CTLRowTable::Insert(int row, std::uint8_t flags, int count) {
  if (count <= 0) return;
  row = std::clamp(row, 0, Count());
  // New rows start unpinned, since nothing is added to m_pinned for them.
  flags = static_cast<std::uint8_t>(flags & ~kRowPinned);
  m_flags.insert(m_flags.begin() + row, static_cast<std::size_t>(count), flags);
  Tally(flags, count);
  // Pinned {2, 5} with 3 rows inserted before row 4 becomes {2, 8}.
  for (int& p : m_pinned)
    if (p >= row) p += count;
  m_heights.Insert(row, count);
}

void CTLRowTable::Remove(int row) {
  if (!IsValid(row)) return;
  Tally(m_flags[static_cast<std::size_t>(row)], -1);
  // The row's own entry is looked up before the later ones move up, while the list still matches
  // the old numbers.
  if (const int at = PinnedPosition(row); at >= 0) m_pinned.erase(m_pinned.begin() + at);
  for (int& p : m_pinned)
    if (p > row) --p;
  m_flags.erase(m_flags.begin() + row);
  m_heights.Erase(row, 1);
}

void CTLRowTable::RemoveMarked(const std::vector<int>& newIndex) {
  if (newIndex.size() != m_flags.size()) return;
  std::vector<bool> keep(newIndex.size());
  std::size_t out = 0;
  for (std::size_t i = 0; i < newIndex.size(); ++i) {
    keep[i] = newIndex[i] != -1;
    // Flags close up in row order, while pinned rows take their number from newIndex. Both agree
    // when the kept entries count 0, 1, 2 … upward, as in {0, -1, 1}.
    if (keep[i]) m_flags[out++] = m_flags[i];
  }
  m_flags.resize(out);
  std::vector<int> pinned;
  for (int p : m_pinned)
    if (keep[static_cast<std::size_t>(p)]) pinned.push_back(newIndex[static_cast<std::size_t>(p)]);
  std::sort(pinned.begin(), pinned.end());
  m_pinned = std::move(pinned);
  m_selected = static_cast<int>(std::count_if(m_flags.begin(), m_flags.end(), [](std::uint8_t f) { return f & kRowSelected; }));
  m_newHits = static_cast<int>(std::count_if(m_flags.begin(), m_flags.end(), [](std::uint8_t f) { return f & kRowNewHit; }));
  m_heights.Keep(keep);
}

bool CTLRowTable::Permute(const std::vector<int>& newRow) {
  if (newRow.size() != m_flags.size()) return false;
  std::vector<bool> seen(newRow.size());
  for (int r : newRow) {
    // An equal size, the range check and no duplicates together prove a permutation, and nothing
    // has been changed up to here.
    if (r < 0 || r >= Count() || seen[static_cast<std::size_t>(r)]) return false;
    seen[static_cast<std::size_t>(r)] = true;
  }
  std::vector<std::uint8_t> flags(m_flags.size());
  // 0 marks a row without a measurement, so it still follows the uniform height after the move.
  std::vector<int> heights(m_flags.size(), 0);
  for (std::size_t i = 0; i < newRow.size(); ++i) {
    const auto to = static_cast<std::size_t>(newRow[i]);
    flags[to] = m_flags[i];
    if (m_heights.IsMeasured(static_cast<int>(i))) heights[to] = m_heights.Height(static_cast<int>(i));
  }
  m_flags = std::move(flags);
  for (int& p : m_pinned) p = newRow[static_cast<std::size_t>(p)];
  std::sort(m_pinned.begin(), m_pinned.end());
  m_heights.Reset(Count(), m_heights.Uniform());
  for (std::size_t r = 0; r < heights.size(); ++r)
    if (heights[r] != 0) m_heights.Set(static_cast<int>(r), heights[r]);
  return true;
}

std::int64_t CTLViewHeights::Top(int index) const {
  if (!m_pinned) return m_rows.Heights().Top(index);
  // The tree sums over neighbouring table rows, which pinned rows need not be, so this view adds
  // them one by one in time linear in index.
  std::int64_t sum = 0;
  const int n = std::min(index, Count());
  for (int i = 0; i < n; ++i) sum += Height(i);
  return sum;
}

int CTLViewHeights::IndexAt(std::int64_t y) const {
  if (!m_pinned) return m_rows.Heights().RowAt(y);
  const int n = Count();
  if (n == 0) return -1;
  std::int64_t top = 0;
  for (int i = 0; i < n; ++i) {
    top += Height(i);
    // A negative y ends at index 0, as it does in RowAt.
    if (y < top) return i;
  }
  return n - 1;
}
