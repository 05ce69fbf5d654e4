#pragma once
// The picture-properties bar's rules: its colour table, the filter values
// its radio groups and colour give the image-filter search, and the groups
// shown again for a filter's values. Pure values, without widgets.
#include "uikit/WinDefs.h"

#include <array>

// The radio groups (0 = no restriction) and the chosen colour's table index (-1 none).
struct ImageFilterChoice {
  int motive = 0;      // 1 smooth, 2 complex
  int persons = 0;     // 1 groups, 2 portraits, 3 feature
  int orientation = 0; // 1 landscape, 2 portrait
  LONG colour = -1;    // the middleware's colour value
  bool operator==(const ImageFilterChoice&) const = default;
};

// The middleware's filter values; -1 is off.
struct ImageFilterValues {
  LONG colour = -1, colourSpace = -1, segments = -1, faceType = -1, orientation = -1;
  bool AllOff() const { return colour == -1 && colourSpace == -1 && segments == -1 && faceType == -1 && orientation == -1; }
  bool operator==(const ImageFilterValues&) const = default;
};

struct ImageFilterColourEntry {
  LONG index; // the middleware's colour value; -1 for no restriction
  COLORREF colour;
  UINT nameId;
};

// Row order of the colour list: no restriction first, then the colours by value.
const std::array<ImageFilterColourEntry, 12>& ImageFilterColours();

// The colour value of a list colour: the last entry of that colour; -1 for none.
LONG ImageFilterColourOf(COLORREF colour);

// The filter values of a choice; the colour space has no control and stays off.
ImageFilterValues ImageFilterValuesOf(const ImageFilterChoice& choice);

// The groups that show a filter's values (a square orientation has a radio of its own index 3).
ImageFilterChoice ImageFilterChoiceOf(const ImageFilterValues& values);
