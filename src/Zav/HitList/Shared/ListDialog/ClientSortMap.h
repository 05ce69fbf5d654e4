#pragma once
// The client-side order of a monitoring list as the hit-list dialog uses it:
// a permutation between rows and search indexes, built for a search and the
// newest-first setting, sorted by a column's criterion, and kept up to date
// as hits arrive and leave. The list's sort order implements it; the dialog
// holds one once it is installed.
#include "middleware/interfaces/IZavSuche.h"
#include "platform/com/Com.h"

#include <QString>

#include <functional>
#include <vector>

class ITLClientSortMap {
 public:
  virtual ~ITLClientSortMap() = default;
  // Rebuilds for the search and the flag when either changed.
  virtual void SetSearchAndOrder(IZavSuche* suche, bool newestFirst) = 0;
  virtual void SetSearch(IZavSuche* suche) = 0;
  virtual CComPtr<IZavSuche> GetSearch() = 0;
  // Back to the order of the search (mode 0).
  virtual void Reset() = 0;
  // mode 0 search order, 1 reverse, 2… a criterion; false when nothing changed.
  virtual bool SetSort(int mode, int direction) = 0;
  virtual int GetMode() const = 0;
  virtual int GetSearchIndex(int row) const = 0;
  virtual int GetRowIndex(int searchIndex) const = 0;
  // A hit the search has just appended; its row.
  virtual int AddNewSearchIndex() = 0;
  // count hits appended at once; how many took a row.
  virtual int AddNewSearchIndices(int count) {
    int added = 0;
    for (int i = 0; i < count && AddNewSearchIndex() >= 0; ++i) ++added;
    return added;
  }
  // The list shows the search's first rows hits: the map holds exactly
  // those, whatever the search counts by now.
  virtual void SetRowCount(int rows) = 0;
  // After ranges of hits left the search: the old-to-new map (its extra last entry included).
  virtual void Remap(const std::vector<int>& newIndex, bool rebuildInverse) = 0;
  // Loads every hit not loaded yet; false when that failed.
  virtual bool LoadAllTreffer(QWidget* owner) = 0;
  // The sort criterion of a column key, 0 for a column without one.
  virtual int CriterionOf(const QString& columnKey) const = 0;
};

// Holds the poller's messages back while it lives: new and removed hits
// wait until it goes, on every way out of the work it guards. lock(true)
// answers whether the hold was had; only a hold had is given back.
class CPollerMessagesHold {
 public:
  template <class Lock>
  explicit CPollerMessagesHold(Lock&& lock) : m_lock(std::forward<Lock>(lock)), m_held(m_lock(true)) {}
  ~CPollerMessagesHold() {
    if (m_held) m_lock(false);
  }
  CPollerMessagesHold(const CPollerMessagesHold&) = delete;
  CPollerMessagesHold& operator=(const CPollerMessagesHold&) = delete;
  bool Held() const { return m_held; }

 private:
  std::function<bool(bool)> m_lock;
  bool m_held;
};
