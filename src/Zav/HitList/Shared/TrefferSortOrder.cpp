/*
 * Keeps one search index per row and the inverse of that list, and keeps the two in step while
 * hits arrive, leave or are sorted. A new search, hit source or sort mode ends in Rebuild, which
 * writes the whole order anew; the append methods and SetCount change the order in place. A
 * removal goes through RemoveOrderRow, or through Remap, whose -1 entries Compact then drops.
 * While the two vectors differ in size a removal is unfinished, and the append methods add no row.
 * SortedSearchOrder works without an object, and AdoptSort installs its result.
 */
#include "HitList/Shared/TrefferSortOrder.h"

#include "HitList/Shared/SortKeys.h"
#include "middleware/interfaces/IZavTreffer.h"

#include <QApplication>

#include <algorithm>
#include <numeric>

namespace {

// The wait cursor while a large order is built.
struct WaitCursor {
  // The cast gives null when no widget application is running; the cursor is then left alone, and
  // the destructor restores nothing.
  explicit WaitCursor(bool on) : active(on && qobject_cast<QApplication*>(QCoreApplication::instance())) {
    if (active) QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  ~WaitCursor() {
    if (active) QApplication::restoreOverrideCursor();
  }
  // Qt stacks override cursors, so a copy would restore one more than was set.
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
  bool active;
};

// COM promises a fixed pointer per object for IUnknown alone. Two interface pointers to one object
// may differ, so both are asked for IUnknown before they are compared.
bool SameObject(IUnknown* a, IUnknown* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  CComPtr<IUnknown> ia, ib;
  a->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ia));
  b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ib));
  return ia == ib;
}

} // namespace

void CTrefferSortOrder::SetSearch(IZavSuche* search) {
  m_search = search;
  m_source = nullptr;
  if (search) {
    // The function holds a reference of its own, so the search lives as long as the function or a
    // copy of it does.
    CComPtr<IZavSuche> held(search);
    m_source = [held](int index) {
      CComPtr<IZavTreffer> hit;
      if (FAILED(held->get_m_Treffer(index, 0, &hit))) return CComPtr<IZavTreffer>();
      return hit;
    };
  }
  Rebuild(true);
}

void CTrefferSortOrder::SetHitSource(std::function<int()> count, HitSource source) {
  m_search = nullptr;
  m_source = std::move(source);
  m_sourceCount = std::move(count);
  Rebuild(true);
}

void CTrefferSortOrder::SetNewestFirst(bool on) {
  if (on == m_newestFirst) return;
  m_newestFirst = on;
  // A column's sort stays as it is, and the flag then just decides where later hits go. The two
  // unsorted modes swap, with the row count kept.
  if (m_mode == kSortSearchOrder || m_mode == kSortReverseOrder) {
    m_direction = 0;
    m_mode = on ? kSortReverseOrder : kSortSearchOrder;
    Rebuild(false);
  }
}

void CTrefferSortOrder::SetSearchAndOrder(IZavSuche* search, bool newestFirst) {
  if (!search) return;
  if (SameObject(search, m_search) && newestFirst == m_newestFirst) return;
  m_newestFirst = newestFirst;
  // A column's order was made for its search: another search starts in its
  // own order. Sorting it here would read every key, loading each hit not
  // loaded yet from the server for whoever asked for a row.
  if (!SameObject(search, m_search)) m_mode = kSortSearchOrder;
  if (m_mode == kSortSearchOrder || m_mode == kSortReverseOrder) {
    m_direction = 0;
    m_mode = newestFirst ? kSortReverseOrder : kSortSearchOrder;
  }
  // Comes last, as its Rebuild reads the mode and direction settled above.
  SetSearch(search);
}

bool CTrefferSortOrder::SetSort(int mode, int direction) {
  if (mode == m_mode && direction == m_direction) return false;
  m_mode = mode;
  m_direction = direction;
  Rebuild(false);
  return true;
}

void CTrefferSortOrder::Reset() {
  m_mode = kSortSearchOrder;
  Rebuild(false);
}

int CTrefferSortOrder::SearchCount() const {
  if (!m_search) return m_sourceCount ? std::max(m_sourceCount(), 0) : 0;
  // A count that cannot be had is taken as 0, so callers never see a negative number.
  LONG count = 0;
  return SUCCEEDED(m_search->get_m_NrOfTreffer(&count)) ? std::max<LONG>(count, 0) : 0;
}

void CTrefferSortOrder::Rebuild(bool askCount) {
  // With neither a search nor a source there is nobody to ask, and the present number of rows
  // stays.
  const int count = askCount && (m_search || m_source) ? SearchCount() : Count();
  WaitCursor wait(count > 1000);
  // Without a source there are no keys to read, so a column mode also gets the plain search order.
  if (m_mode == kSortSearchOrder || m_mode == kSortReverseOrder || !m_source) {
    m_order.resize(static_cast<std::size_t>(count));
    std::iota(m_order.begin(), m_order.end(), 0);
    if (m_mode == kSortReverseOrder) std::reverse(m_order.begin(), m_order.end());
  } else {
    // Each hit's key once, then the keys are sorted.
    const CSortKeyReader reader(m_mode);
    std::vector<TrefferSortKey> keys;
    keys.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) keys.push_back(reader.Read(m_source(i)));
    // Direction 1 is passed on as 1, any other value, 0 included, as 2.
    m_order = SortedOrder(keys, m_mode, m_direction == 1 ? 1 : 2);
  }
  RebuildInverse();
}

std::optional<std::vector<int>> CTrefferSortOrder::SortedSearchOrder(IZavSuche* search, int mode, int direction,
                                                                   const std::atomic<bool>* cancelled) {
  LONG count = 0;
  if (!search || FAILED(search->get_m_NrOfTreffer(&count)) || count < 0) return std::nullopt;
  const CSortKeyReader reader(mode);
  std::vector<TrefferSortKey> keys;
  keys.reserve(static_cast<std::size_t>(count));
  for (LONG i = 0; i < count; ++i) {
    // The flag is read before hits 0, 1024, 2048 and so on, and once more before the sort, which
    // itself runs to its end.
    if (cancelled && i % 1024 == 0 && cancelled->load(std::memory_order_acquire)) return std::nullopt;
    CComPtr<IZavTreffer> hit;
    // A hit that cannot be had still gets a key, read from null: a key's position is its search
    // index, and a gap would shift all later ones.
    if (FAILED(search->get_m_Treffer(i, 0, &hit))) hit.Release();
    keys.push_back(reader.Read(hit));
  }
  if (cancelled && cancelled->load(std::memory_order_acquire)) return std::nullopt;
  return SortedOrder(keys, mode, direction == 1 ? 1 : 2);
}

bool CTrefferSortOrder::AdoptSort(int mode, int direction, std::vector<int> order) {
  // Hits may have come or gone while the order was being sorted. An order of the old size would
  // miss rows or name indexes that no longer exist.
  if (static_cast<int>(order.size()) != SearchCount()) return false;
  m_mode = mode;
  m_direction = direction;
  m_order = std::move(order);
  RebuildInverse();
  return true;
}

void CTrefferSortOrder::RebuildInverse() {
  // An index no row shows keeps -1, and -1 entries in the order are passed over.
  m_inverse.assign(m_order.size(), -1);
  for (std::size_t row = 0; row < m_order.size(); ++row) {
    const int index = m_order[row];
    if (index >= 0 && index < static_cast<int>(m_inverse.size())) m_inverse[static_cast<std::size_t>(index)] = static_cast<int>(row);
  }
}

int CTrefferSortOrder::GetSearchIndex(int row) const {
  if (m_order.empty()) return 0;
  return row >= 0 && row < Count() ? m_order[static_cast<std::size_t>(row)] : -1;
}

int CTrefferSortOrder::GetRowIndex(int searchIndex) const {
  if (m_inverse.empty()) return 0;
  return searchIndex >= 0 && searchIndex < static_cast<int>(m_inverse.size()) ? m_inverse[static_cast<std::size_t>(searchIndex)]
                                                                                 : -1;
}

int CTrefferSortOrder::AddNewSearchIndex() {
  // The sizes differ after RemoveOrderRow until the inverse is rebuilt; the order is left
  // untouched meanwhile.
  if (m_order.size() != m_inverse.size()) return static_cast<int>(m_inverse.size());
  const int old = Count();
  if ((m_search || m_source) && SearchCount() <= old) return old + 1;
  if (m_newestFirst) {
    m_order.insert(m_order.begin(), old);
    for (int& row : m_inverse) ++row;
    m_inverse.push_back(0);
    return old;
  }
  m_order.push_back(old);
  m_inverse.push_back(old);
  return old;
}

int CTrefferSortOrder::AddNewSearchIndices(int count) {
  if (count <= 0 || m_order.size() != m_inverse.size()) return 0;
  const int old = Count();
  // No more rows than the search has hits.
  if (m_search || m_source) count = std::min(count, SearchCount() - old);
  if (count <= 0) return 0;
  const auto added = static_cast<std::size_t>(count);
  if (m_newestFirst) {
    // The newest hit on top: the new hits in reverse above the old rows.
    std::vector<int> fresh(added);
    // With 3 old hits and 2 new ones, fresh becomes 4, 3. The old rows move down by 2, and the
    // inverse gets row 1 for index 3 and row 0 for index 4.
    for (std::size_t i = 0; i < added; ++i) fresh[i] = old + count - 1 - static_cast<int>(i);
    m_order.insert(m_order.begin(), fresh.begin(), fresh.end());
    for (int& row : m_inverse) row += count;
    for (std::size_t i = 0; i < added; ++i) m_inverse.push_back(count - 1 - static_cast<int>(i));
    return count;
  }
  for (int i = 0; i < count; ++i) {
    m_order.push_back(old + i);
    m_inverse.push_back(old + i);
  }
  return count;
}

bool CTrefferSortOrder::LoadAllTreffer(const std::function<bool(int)>& progress) {
  LONG notLoaded = 0;
  // A failed query also ends here with true, and nothing is loaded.
  if (m_search && (FAILED(m_search->get_m_NrOfTrefferNotInitialised(&notLoaded)) || notLoaded == 0)) return true;
  // A plain source cannot tell what is loaded, so all its hits count as not loaded.
  if (!m_search) notLoaded = SearchCount();
  const int total = SearchCount();
  for (int i = 0; i < total; ++i) {
    // At hit 50 of 200 this reports 25 percent.
    if (notLoaded > 20 && i % 10 == 0 && progress && !progress(static_cast<int>(100.0 / total * i))) return false;
    if (!m_source || !m_source(i)) return false;
  }
  return true;
}

// Order 2, 0, 1 set to 5 becomes 4, 3, 2, 0, 1 with newest first, else 2, 0, 1, 3, 4. Set to 2 it
// becomes 0, 1.
void CTrefferSortOrder::SetCount(int count) {
  count = std::max(0, count);
  // Asked with every row lookup: an order of that size is a permutation of those rows already.
  if (Count() == count && m_inverse.size() == m_order.size()) return;
  const auto size = static_cast<std::size_t>(count);
  std::vector<bool> present(size, false);
  // Drops indexes out of range and repeats of one already seen, so that adding the missing ones
  // yields each index exactly once.
  std::erase_if(m_order, [&](int index) {
    if (index < 0 || index >= count || present[static_cast<std::size_t>(index)]) return true;
    present[static_cast<std::size_t>(index)] = true;
    return false;
  });
  std::vector<int> missing;
  for (std::size_t index = 0; index < size; ++index)
    if (!present[index]) missing.push_back(static_cast<int>(index));
  // The newest on top with newest first, else at the bottom.
  if (m_newestFirst) m_order.insert(m_order.begin(), missing.rbegin(), missing.rend());
  else m_order.insert(m_order.end(), missing.begin(), missing.end());
  RebuildInverse();
}

void CTrefferSortOrder::RemoveOrderRow(int row) {
  if (row < 0 || row >= Count()) return;
  // The inverse keeps its length here; Compact or Remap brings it back to the order's size.
  for (int& r : m_inverse)
    if (r > row) --r;
  m_order.erase(m_order.begin() + row);
}

void CTrefferSortOrder::Compact() {
  m_order.erase(std::remove(m_order.begin(), m_order.end(), -1), m_order.end());
  RebuildInverse();
}

// With newIndex 0, -1, 1 the order 2, 1, 0 becomes 1, -1, 0 and 1 is returned. The -1 row stays
// until Compact, so row numbers do not move here.
int CTrefferSortOrder::Remap(const std::vector<int>& newIndex, bool rebuildInverse) {
  if (newIndex.empty()) return 0;
  const int size = static_cast<int>(newIndex.size());
  // The dropped hits, counted: the last entry alone says nothing when the last hit went too.
  const int removed = static_cast<int>(std::count(newIndex.begin(), newIndex.end(), -1));
  for (int& index : m_order) {
    if (index >= 0 && index < size) index = newIndex[static_cast<std::size_t>(index)];
    else if (index >= size) index -= removed;
  }
  if (rebuildInverse) {
    // Sized by the hits that remain, not by the rows, as the order may still hold -1 entries.
    const int count = std::max(static_cast<int>(m_inverse.size()) - removed, 0);
    m_inverse.assign(static_cast<std::size_t>(count), -1);
    for (std::size_t row = 0; row < m_order.size(); ++row) {
      const int index = m_order[row];
      if (index >= 0 && index < count) m_inverse[static_cast<std::size_t>(index)] = static_cast<int>(row);
    }
  }
  return removed;
}
