#pragma once
// The numeric fields of a LOGFONT as the settings store them, one value per
// field; the byte fields keep the low byte of what is read.
#include "uikit/Font.h"

#include <cstddef>

struct LogFontField {
  const char16_t* name;
  LONG LOGFONT::*wide;
  BYTE LOGFONT::*narrow;
  bool serverSide; // also kept among the server-side options (precision and quality are not)
};

inline constexpr LogFontField kLogFontFields[] = {
    {u"lfHeight", &LOGFONT::lfHeight, nullptr, true},
    {u"lfWidth", &LOGFONT::lfWidth, nullptr, true},
    {u"lfEscapement", &LOGFONT::lfEscapement, nullptr, true},
    {u"lfOrientation", &LOGFONT::lfOrientation, nullptr, true},
    {u"lfWeight", &LOGFONT::lfWeight, nullptr, true},
    {u"lfItalic", nullptr, &LOGFONT::lfItalic, true},
    {u"lfUnderline", nullptr, &LOGFONT::lfUnderline, true},
    {u"lfStrikeOut", nullptr, &LOGFONT::lfStrikeOut, true},
    {u"lfCharSet", nullptr, &LOGFONT::lfCharSet, true},
    {u"lfOutPrecision", nullptr, &LOGFONT::lfOutPrecision, false},
    {u"lfClipPrecision", nullptr, &LOGFONT::lfClipPrecision, false},
    {u"lfQuality", nullptr, &LOGFONT::lfQuality, false},
    {u"lfPitchAndFamily", nullptr, &LOGFONT::lfPitchAndFamily, true},
};

inline LONG FieldValue(const LOGFONT& font, const LogFontField& field) {
  return field.wide ? font.*field.wide : static_cast<LONG>(font.*field.narrow);
}
inline void SetField(LOGFONT& font, const LogFontField& field, LONG value) {
  if (field.wide) font.*field.wide = value;
  else font.*field.narrow = static_cast<BYTE>(value & 0xFF);
}

// A font the settings know by number, with the default it starts from.
struct FontDefault {
  int id;
  const char16_t* key;
  const char16_t* face;
  LONG points;
  LONG weight;
};

template <std::size_t N>
const FontDefault* FindFontDefault(const FontDefault (&table)[N], int id) {
  for (const FontDefault& font : table)
    if (font.id == id) return &font;
  return nullptr;
}

// A default font: every field 0 but face, height (points) and weight. Without
// a record: the given height and face, weight 400.
inline LOGFONT DefaultLogFont(const FontDefault* record, LONG heightWithout, const char16_t* faceWithout) {
  LOGFONT font;
  font.lfCharSet = 0;
  font.lfWeight = record ? record->weight : 400;
  font.lfHeight = record ? record->points : heightWithout;
  if (const char16_t* face = record ? record->face : faceWithout) font.SetFaceName(face);
  return font;
}
