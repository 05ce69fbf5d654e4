#pragma once
// What a hit list keeps of every row, loaded or not, in view or not: a flag
// byte (selected, pinned, preview shown, loaded, read, new-hit mark,
// displayed, newly arrived) and the last measured height. The row's position
// is its hit index; the cells of a row exist only while it is near the view.
// The pinned rows are also kept as a sorted list for the pinned-only view.
#include "HitList/Control/RowHeights.h"

#include <cstdint>
#include <vector>

enum TLRowFlag : std::uint8_t {
  kRowSelected = 0x01,
  kRowPinned = 0x02,
  kRowPreviewShown = 0x04,
  kRowLoaded = 0x08,
  kRowRead = 0x10,
  kRowNewHit = 0x20,
  kRowDisplayed = 0x40,
  kRowArrived = 0x80,
};

class CTLRowTable {
 public:
  void Reset(int count, int uniformHeight);
  int Count() const { return static_cast<int>(m_flags.size()); }
  bool IsValid(int row) const { return row >= 0 && row < Count(); }

  bool Has(int row, TLRowFlag flag) const { return (m_flags[static_cast<std::size_t>(row)] & flag) != 0; }
  // Returns whether the flag changed. Pinning goes through SetPinned.
  bool Set(int row, TLRowFlag flag, bool on);
  void SetAll(TLRowFlag flag, bool on);
  int SelectedCount() const { return m_selected; }
  int NewHitCount() const { return m_newHits; }

  CRowHeights& Heights() { return m_heights; }
  const CRowHeights& Heights() const { return m_heights; }

  // The pinned rows in row order.
  const std::vector<int>& Pinned() const { return m_pinned; }
  // Position of the row among the pinned rows, -1 when it is not pinned.
  int PinnedPosition(int row) const;
  // True when the flag changed.
  bool SetPinned(int row, bool on);
  void SetAllPinned(bool on);

  // count new rows before row with the given flags; later rows move down by count.
  void Insert(int row, std::uint8_t flags, int count = 1);
  // Removes one row; later rows move up by one.
  void Remove(int row);
  // Keeps the rows whose newIndex is not -1 (newIndex.size() == Count()).
  void RemoveMarked(const std::vector<int>& newIndex);
  // Row i moves to newRow[i] with its flags and height (a permutation of
  // 0 … Count() - 1; anything else changes nothing and gives false).
  bool Permute(const std::vector<int>& newRow);

  // The rows of a view: all rows, or only the pinned ones.
  int ViewCount(bool pinnedView) const { return pinnedView ? static_cast<int>(m_pinned.size()) : Count(); }
  int ViewRow(bool pinnedView, int index) const { return pinnedView ? m_pinned[static_cast<std::size_t>(index)] : index; }
  // The view index of a row, -1 when the view does not hold it.
  int ViewIndexOf(bool pinnedView, int row) const { return pinnedView ? PinnedPosition(row) : (IsValid(row) ? row : -1); }

 private:
  std::vector<std::uint8_t> m_flags;
  std::vector<int> m_pinned;
  CRowHeights m_heights;
  int m_selected = 0;
  int m_newHits = 0;
  void Tally(std::uint8_t flags, int delta) {
    if (flags & kRowSelected) m_selected += delta;
    if (flags & kRowNewHit) m_newHits += delta;
  }
};

// The heights of the rows of one view as the page computations see them.
class CTLViewHeights {
 public:
  CTLViewHeights(const CTLRowTable& rows, bool pinnedView) : m_rows(rows), m_pinned(pinnedView) {}
  int Count() const { return m_rows.ViewCount(m_pinned); }
  int Height(int index) const { return m_rows.Heights().Height(m_rows.ViewRow(m_pinned, index)); }
  // Pixels above the index (0 … Count()).
  std::int64_t Top(int index) const;
  std::int64_t Total() const { return Top(Count()); }
  // The index that holds pixel y; -1 for an empty view.
  int IndexAt(std::int64_t y) const;

 private:
  const CTLRowTable& m_rows;
  bool m_pinned;
};
