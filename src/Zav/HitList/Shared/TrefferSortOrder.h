#pragma once
// CTrefferSortOrder: the order in which a list shows its search's hits. It
// maps every row to a search index (and back): the search order, its
// reverse while new hits go on top, or sorted by a column's criterion.
// A sort reads each hit's key once and sorts the keys; new hits are not
// placed by the sort but go to the top (newest first) or the bottom, and
// removals shrink the order without disturbing the other rows.
#include "middleware/interfaces/IZavSuche.h"
#include "platform/com/Com.h"

#include <atomic>
#include <functional>
#include <optional>
#include <vector>

class CTrefferSortOrder {
 public:
  // The hit of a search index, null when it cannot be had.
  using HitSource = std::function<CComPtr<IZavTreffer>(int)>;

  CTrefferSortOrder() = default;

  // Takes the search and rebuilds with its count.
  void SetSearch(IZavSuche* search);
  IZavSuche* GetSearch() const { return m_search; }
  // A source of hits without a search, count() of them; rebuilds.
  void SetHitSource(std::function<int()> count, HitSource source);
  // The search and the newest-first flag: the order follows a change of
  // either, reversed while new hits go on top and no column sorts it.
  void SetSearchAndOrder(IZavSuche* search, bool newestFirst);
  // False when mode and direction are the current ones; else rebuilds.
  bool SetSort(int mode, int direction);
  // The newest-first flag alone, as SetSearchAndOrder takes it.
  void SetNewestFirst(bool on);
  void Reset();
  void Rebuild(bool askCount);

  int Mode() const { return m_mode; }
  int Direction() const { return m_direction; }
  bool NewestFirst() const { return m_newestFirst; }
  int Count() const { return static_cast<int>(m_order.size()); }
  const std::vector<int>& Order() const { return m_order; }

  // -1 outside; 0 while the order is empty.
  int GetSearchIndex(int row) const;
  int GetRowIndex(int searchIndex) const;

  // A hit appended to the search (its index is the old count): at the top
  // with newest first, else at the bottom. Returns the old count (the new
  // hit's search index), or the count + 1 when the search has no new hit.
  int AddNewSearchIndex();
  // Hits the search has just appended, count of them at once (one count of
  // the search, one shift of the rows); how many took a row.
  int AddNewSearchIndices(int count);
  // The list's rows are the search's first `count` hits, as its own count
  // and arrivals told it (the search itself may be ahead or behind): the
  // order holds exactly those. Indexes past them leave; missing ones come
  // in as arrivals do, the kept rows keep their places.
  void SetCount(int count);
  // The row leaves the order; the rows below move up.
  void RemoveOrderRow(int row);
  // Loads every hit of the search before a sort; progress(percent) is told
  // every ten hits of a load of more than 20 and cancels it by answering
  // false. False when cancelled or a hit cannot be had.
  bool LoadAllTreffer(const std::function<bool(int)>& progress);

  // The search's indexes sorted by the criterion, each hit's key read once:
  // for a worker, as it touches nothing of an order. Nothing when the
  // search cannot be asked or `cancelled` was set meanwhile.
  static std::optional<std::vector<int>> SortedSearchOrder(IZavSuche* search, int mode, int direction,
                                                           const std::atomic<bool>* cancelled);
  // Takes an order SortedSearchOrder gave for the criterion; false (and
  // nothing changed) when its size is no longer the search's count.
  bool AdoptSort(int mode, int direction, std::vector<int> order);

  // Drops the -1 entries Remap left and rebuilds the inverse.
  void Compact();
  // After the search dropped hits and renumbered the rest: newIndex[old]
  // (-1: dropped); returns how many were removed.
  int Remap(const std::vector<int>& newIndex, bool rebuildInverse);

 private:
  int SearchCount() const;
  void RebuildInverse();

  CComPtr<IZavSuche> m_search;
  HitSource m_source;
  std::function<int()> m_sourceCount;
  bool m_newestFirst = false;
  int m_mode = 0;
  int m_direction = 0;
  std::vector<int> m_order;   // row -> search index
  std::vector<int> m_inverse; // search index -> row
};
