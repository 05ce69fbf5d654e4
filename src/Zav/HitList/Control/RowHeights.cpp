/*
 * Turns rows into pixels and back by adding the tree's sums of differences to row * uniform. One
 * measurement updates a single path of the tree, while a row shift or a new uniform height
 * rebuilds it in one linear pass. m_heights, m_tree and m_topBit must agree after each change,
 * because RowAt descends by all three.
 */
#include "HitList/Control/RowHeights.h"

#include <algorithm>

void CRowHeights::Reset(int count, int uniform) {
  m_uniform = std::max(1, uniform);
  m_heights.assign(static_cast<std::size_t>(std::max(0, count)), 0);
  Rebuild();
}

void CRowHeights::SetUniform(int uniform) {
  uniform = std::max(1, uniform);
  if (uniform == m_uniform) return;
  m_uniform = uniform;
  Rebuild();
}

int CRowHeights::Height(int row) const {
  const std::uint16_t h = m_heights[static_cast<std::size_t>(row)];
  return h ? h : m_uniform;
}

int CRowHeights::Delta(int row) const {
  const std::uint16_t h = m_heights[static_cast<std::size_t>(row)];
  return h ? h - m_uniform : 0;
}

void CRowHeights::Set(int row, int height) {
  // The lower bound is 1 because a stored 0 would read as not measured.
  const auto h = static_cast<std::uint16_t>(std::clamp(height, 1, 65535));
  const int before = Delta(row);
  m_heights[static_cast<std::size_t>(row)] = h;
  const int after = Delta(row);
  if (after != before) Add(row, after - before);
}

void CRowHeights::ForgetMeasurements() {
  std::fill(m_heights.begin(), m_heights.end(), std::uint16_t(0));
  std::fill(m_tree.begin(), m_tree.end(), 0);
}

void CRowHeights::Add(int row, int delta) {
  const auto n = m_tree.size() - 1;
  // i & (~i + 1) is the lowest set bit of i. With 8 rows, row 4 updates nodes 5, 6 and 8, whose
  // ranges contain it.
  for (std::size_t i = static_cast<std::size_t>(row) + 1; i <= n; i += i & (~i + 1)) m_tree[i] += delta;
}

std::int64_t CRowHeights::Top(int row) const {
  row = std::clamp(row, 0, Count());
  std::int64_t sum = static_cast<std::int64_t>(row) * m_uniform;
  for (std::size_t i = static_cast<std::size_t>(row); i > 0; i -= i & (~i + 1)) sum += m_tree[i];
  return sum;
}

int CRowHeights::RowAt(std::int64_t y) const {
  const int n = Count();
  if (n == 0) return -1;
  if (y < 0) return 0;
  // Descend the tree: each node at pos + step covers exactly step rows.
  std::size_t pos = 0;
  std::int64_t remaining = y;
  for (int step = m_topBit; step > 0; step >>= 1) {
    const std::size_t next = pos + static_cast<std::size_t>(step);
    if (next > static_cast<std::size_t>(n)) continue;
    const std::int64_t span = static_cast<std::int64_t>(step) * m_uniform + m_tree[next];
    // With <=, a pixel on a boundary belongs to the row that starts there: three rows of 20 and y
    // = 20 take the step of 1 and give row 1.
    if (span <= remaining) {
      pos = next;
      remaining -= span;
    }
  }
  return std::min(static_cast<int>(pos), n - 1);
}

void CRowHeights::Insert(int row, int count) {
  if (count <= 0) return;
  row = std::clamp(row, 0, Count());
  m_heights.insert(m_heights.begin() + row, static_cast<std::size_t>(count), std::uint16_t(0));
  Rebuild();
}

void CRowHeights::Erase(int row, int count) {
  row = std::clamp(row, 0, Count());
  count = std::clamp(count, 0, Count() - row);
  if (count == 0) return;
  m_heights.erase(m_heights.begin() + row, m_heights.begin() + row + count);
  Rebuild();
}

void CRowHeights::Keep(const std::vector<bool>& keep) {
  std::size_t out = 0;
  for (std::size_t i = 0; i < m_heights.size() && i < keep.size(); ++i)
    if (keep[i]) m_heights[out++] = m_heights[i];
  m_heights.resize(out);
  Rebuild();
}

void CRowHeights::Rebuild() {
  const std::size_t n = m_heights.size();
  m_tree.assign(n + 1, 0);
  for (std::size_t i = 1; i <= n; ++i) {
    m_tree[i] += Delta(static_cast<int>(i - 1));
    // A node is complete when the loop reaches it, so one push to its parent is enough.
    const std::size_t parent = i + (i & (~i + 1));
    if (parent <= n) m_tree[parent] += m_tree[i];
  }
  m_topBit = 1;
  while (static_cast<std::size_t>(m_topBit) * 2 <= n) m_topBit *= 2;
  if (n == 0) m_topBit = 0;
}
