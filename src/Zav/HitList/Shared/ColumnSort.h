#pragma once
// A click on a column header sorts the list: every hit of the search is
// loaded, the order is rebuilt by the column's criterion (direction 0: back
// to the search order, reversed while new hits go on top) and the list's
// rows move to their new places keeping their marks and the selection.
// The caller holds back the poller's messages meanwhile, so that no hit
// arrives or leaves while the order changes.
#include <QString>

#include <functional>
#include <vector>

struct IZavSuche;
class CTLControl;
class CTrefferSortOrder;

// 1 when done (also when nothing changed or the list is empty), 0 when
// there is no search or the load was cancelled or failed (the order and
// the list are then as they were).
int SortListByColumn(CTrefferSortOrder& order, CTLControl& list, IZavSuche* search, const QString& key, int direction,
                     bool newestFirst, const std::function<bool(int)>& progress);

// The same sort with its order made beforehand (on a worker, by
// CTrefferSortOrder::SortedSearchOrder for the column's criterion and the
// direction): the list's rows move to it. 0 when the order no longer fits
// the search (a hit came or went meanwhile), and nothing changed then.
int ApplyColumnOrder(CTrefferSortOrder& order, CTLControl& list, IZavSuche* search, const QString& key, int direction,
                     std::vector<int> sorted);
