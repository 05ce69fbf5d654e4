#pragma once
// CMergedIndex: the one index space a monitoring folder shows over its two
// lists, the folder's messages and the editorial tasks. Position in the
// entries is the merged index; each entry names its list and the index
// there. The entries of one list stand in ascending child index without
// gaps, so a child entry never stands before its own child index. Not
// locked: its owner guards it.
#include "platform/CString.h"

#include <utility>
#include <vector>

enum class MergedKind : LONG { Nevo = 0, Zorb = 1 };

struct MergedEntry {
  LONG child = 0;
  MergedKind kind = MergedKind::Nevo;
  bool operator==(const MergedEntry&) const = default;
};

class CMergedIndex {
 public:
  // The tasks first, then the messages.
  void Rebuild(LONG tasks, LONG messages);
  // One more entry at the end; with unique, none when the entry is there already.
  void Append(MergedKind kind, LONG child, bool unique);
  LONG Count() const { return static_cast<LONG>(m_Entries.size()); }
  // The entry at a merged index; false outside the list.
  bool At(LONG merged, MergedEntry& entry) const;
  // The merged index of a child's hit, the child index itself when it has none.
  LONG Find(MergedKind kind, LONG child) const;
  // Takes the entries of these child indexes (ascending) out, with one
  // forward scan; a child index that has no entry ends the matching. The
  // merged indexes the removed entries had; the rest renumbered.
  std::vector<LONG> Remove(MergedKind kind, const std::vector<LONG>& children);
  // Each list's entries numbered 0, 1, 2, … in merged order again.
  void Renumber();
  // The closed range of child indexes a merged range covers, per list
  // (first > second: none of that list in it).
  struct ChildRanges {
    std::pair<LONG, LONG> nevo{0, -1};
    std::pair<LONG, LONG> zorb{0, -1};
  };
  ChildRanges Split(LONG from, LONG to) const;
  const std::vector<MergedEntry>& Entries() const { return m_Entries; }

 private:
  std::vector<MergedEntry> m_Entries;
};
