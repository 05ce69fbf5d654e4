/*
 * Translates between the picture bar's radio positions and the filter values of the image search,
 * and looks up colours in a fixed table. ImageFilterValuesOf and ImageFilterChoiceOf undo each
 * other for the positions the bar offers, so a change to one mapping needs the same change in the
 * other.
 */
#include "SearchPanes/ImageParameterRules.h"

namespace {
// COLORREF 0x00BBGGRR; 0x0FFFFFF1 lies outside the colours and stands for none.
constexpr std::array<ImageFilterColourEntry, 12> kColours = {{
    {-1, 0x0FFFFFF1, 829}, {0, 0x000000, 818}, {1, 0xFF0000, 819},  {2, 0x2A2AA6, 820},
    {3, 0x00FF00, 821},    {4, 0x7D7D7D, 822}, {5, 0x00A5FF, 823},  {6, 0xCBC0FF, 824},
    {7, 0xFF00FF, 825},    {8, 0x0000FF, 826}, {9, 0xFFFFFF, 827},  {10, 0x00FFFF, 828},
}};
} // namespace

const std::array<ImageFilterColourEntry, 12>& ImageFilterColours() { return kColours; }

LONG ImageFilterColourOf(COLORREF colour) {
  // The loop runs on after a match, which lets a later entry win; 0xFF0000 gives 1, an unlisted
  // colour -1.
  LONG found = -1;
  for (const ImageFilterColourEntry& entry : kColours)
    if (entry.colour == colour) found = entry.index;
  return found;
}

ImageFilterValues ImageFilterValuesOf(const ImageFilterChoice& choice) {
  ImageFilterValues values;
  values.colour = choice.colour;
  // Radio 0 becomes -1 (off) and radio 2 becomes 1. Orientation cannot use this shift, because its
  // square radio 3 stands for value 0.
  values.faceType = choice.persons - 1;
  values.segments = choice.motive - 1;
  switch (choice.orientation) {
    case 1: values.orientation = 1; break; // landscape
    case 2: values.orientation = 2; break; // portrait
    case 3: values.orientation = 0; break; // square
    default: values.orientation = -1; break;
  }
  return values;
}

ImageFilterChoice ImageFilterChoiceOf(const ImageFilterValues& values) {
  ImageFilterChoice choice;
  choice.colour = values.colour;
  choice.motive = static_cast<int>(values.segments) + 1;
  choice.persons = static_cast<int>(values.faceType) + 1;
  switch (values.orientation) {
    case 1: choice.orientation = 1; break;
    case 2: choice.orientation = 2; break;
    case 0: choice.orientation = 3; break;
    default: choice.orientation = 0; break;
  }
  return choice;
}
