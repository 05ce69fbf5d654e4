#pragma once
// The option tables of the settings store: constant records searched from the
// first until the end marker, the first record with an id winning. Ids are
// neither sorted nor without gaps, which is why the search is linear.
#include "uikit/WinDefs.h"

#include <span>

struct DwordOption {
  int id;
  const char16_t* name;
  LONG def;
};

struct StringOption {
  int id;
  const char16_t* name;
  const char16_t* def;
};

// A colour whose default is a system colour has that index in sysColor and
// takes its value from the snapshot of FillColorTable; fixed defaults have
// sysColor kFixedColor.
struct ColorOption {
  int id;
  const char16_t* name;
  COLORREF def;
  int sysColor;
};
constexpr int kFixedColor = -1;

struct RectOption {
  int id;
  const char16_t* name;
  LONG left, top, right, bottom;
};

std::span<const DwordOption> DwordOptions();
std::span<const StringOption> StringOptions();
std::span<const ColorOption> ColorOptions();
std::span<const RectOption> RectOptions();

const DwordOption* FindDwordOption(int id);
const StringOption* FindStringOption(int id);
const ColorOption* FindColorOption(int id);
const RectOption* FindRectOption(int id);

// Takes the system colours of the table's defaults once, at start-up before
// any window exists; later palette changes leave the defaults as they were.
void FillColorTable();
// The default of a colour record (the snapshot for system colours; before the
// table is filled, the system colour as it is now).
COLORREF ColorOptionDefault(const ColorOption& option);
