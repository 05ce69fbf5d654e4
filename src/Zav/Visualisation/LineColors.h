#pragma once
// A repeating list of row background colours: row r takes entry r modulo
// the list's length, and an entry may be left unset (the row keeps the
// view's own background).
#include "uikit/WinDefs.h"

#include <optional>
#include <vector>

class CLineColors {
 public:
  struct Entry {
    bool set = false;
    COLORREF colour = 0;
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  // Grows the list with unset entries up to line; the colour it held before (0 when new).
  COLORREF Set(int line, COLORREF colour);
  // Unsets the line; the last one goes, with every unset entry that then ends the list.
  // Its colour (0 for a line beyond the list).
  COLORREF Remove(int line);
  // The colour of a row, none when its entry is unset or there are no entries.
  std::optional<COLORREF> ForRow(int row) const;
  const std::vector<Entry>& Entries() const { return m_entries; }

 private:
  std::vector<Entry> m_entries;
};
