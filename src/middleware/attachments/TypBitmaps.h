#pragma once
// The kind icons of attachments: one picture per type word with an icon of
// its own ("AUDIO", "BILD", "BONITAET", "FIRMENBUCH", "GRAFIK", "PDF", "TXT",
// "VIDEO", "WRI", "XLS") and the icon of an unknown kind for every other
// word, as BMP files drawn here (a card in the kind's colour): 134 x 99 for
// a kind of its own, in 8 or 24 bits per pixel, and 32 x 32 in 4 bits for
// the unknown kind.
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <vector>

namespace zav::anhang {

inline constexpr int kTypBitmapWidth = 134;
inline constexpr int kTypBitmapHeight = 99;
inline constexpr int kUnknownBitmapSide = 32;

// Whether the type word has an icon of its own.
bool HasTypBitmap(const CString& typ);
// The icon of the type word (that of the unknown kind for a word without one).
std::vector<BYTE> TypBitmapFile(const CString& typ);

} // namespace zav::anhang
