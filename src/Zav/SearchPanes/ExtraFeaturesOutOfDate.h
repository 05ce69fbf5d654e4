#pragma once
// Which views of the extra features new hits made out of date, and when each
// was computed, per search and view kind (0 clusters, 1 time distribution).
// A mark holds its search's identity, so the search stays the one it was made
// for: a later search can never take over a mark by landing at the address of
// one that is gone. The marks of searches the tabs no longer show are dropped.
#include "middleware/interfaces/IZavSuche.h"
#include "utility/HighTime.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <vector>

class CEfOutOfDateMarks {
 public:
  // The view was computed now: up to date, computed at `at`.
  void MarkCurrent(IZavSuche* search, int kind, const CHighTime& at);
  void MarkOutOfDate(IZavSuche* search, int kind);
  bool IsOutOfDate(IZavSuche* search, int kind) const;
  std::optional<CHighTime> ComputedAt(IZavSuche* search, int kind) const;
  // Drops every mark whose search is none of these.
  void KeepOnly(std::initializer_list<IZavSuche*> searches);
  std::size_t Count() const { return m_marks.size(); }

 private:
  struct Mark {
    CComPtr<IUnknown> identity;
    int kind = 0;
    bool outOfDate = false;
    CHighTime computedAt;
  };
  Mark* Find(IZavSuche* search, int kind);
  const Mark* Find(IZavSuche* search, int kind) const;
  Mark& Get(IZavSuche* search, int kind);

  std::vector<Mark> m_marks;
};

namespace efhint {

// The hint of an out-of-date view: its computed-at time in the first text,
// then the link. Selections (search kinds 2, 3, 12) get the second link,
// which drops the selection first; the others the plain refresh.
struct Hint {
  QString html;
  bool lighter = false;   // the lighter background of a selection's hint
  int clickCommand = -1;  // 1: a click anywhere refreshes; -1: only the link
};
Hint HintFor(int viewKind, int searchKind, const CHighTime& computedAt);
bool IsSelectionKind(int searchKind);

} // namespace efhint
