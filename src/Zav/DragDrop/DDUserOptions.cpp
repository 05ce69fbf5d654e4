/*
 * Converts between the packed user options word and the radio positions of a dialog, and decides
 * from the drag's mode whether that dialog is asked. Text, picture and graphic each have their own
 * bits in the word, unpacked by ApplyChoiceToRadios and packed by ChoiceOfRadios, so both must
 * agree on what a position means.
 */
#include "DragDrop/DDUserOptions.h"

namespace {
constexpr DWORD kPictureOfRadio[] = {0x1000000, 0x2000000, 0x4000000};
constexpr DWORD kGraphicOfRadio[] = {0x100000, 0x200000, 0x400000, 0x800000};

template <std::size_t N>
DWORD BitOf(const DWORD (&table)[N], int radio) {
  // A position outside the table, such as -1, gives 0, which leaves that field of the word empty.
  return radio >= 0 && radio < static_cast<int>(N) ? table[radio] : 0;
}
} // namespace

void ApplyChoiceToRadios(DWORD c, bool popup, bool fullPictureAvailable, DDUserRadios& radios) {
  if (!c) return;
  // In the popup a full format the hit lacks falls back to position 1: 0x4000000 selects picture
  // 1, which packs back as 0x2000000.
  const int bestFull = popup && !fullPictureAvailable ? 1 : 2;
  if (c >= 0x10000000 && c <= 0x1FFFFFFF) radios.text = 1;
  else if (c >= 0x20000000 && c <= 0x2FFFFFFF) radios.text = 0;
  // Bits that match no case leave the radio as the caller set it.
  switch (c & dd::kChoicePictureBits) {
    case 0x1000000: radios.picture = 0; break;
    case 0x2000000: radios.picture = 1; break;
    case 0x4000000: radios.picture = bestFull; break;
    default: break;
  }
  switch ((c >> 20) & 0xF) {
    case 1: radios.graphic = 0; break;
    case 2: radios.graphic = 1; break;
    case 4: radios.graphic = bestFull; break;
    case 8: radios.graphic = 3; break;
    default: break;
  }
}

DWORD ChoiceOfRadios(const DDUserRadios& radios, DWORD base, int mode, bool popup) {
  const DWORD text = radios.text == 0 ? 0x20000000 : radios.text == 1 ? 0x10000000 : 0;
  const DWORD picture = BitOf(kPictureOfRadio, radios.picture);
  const DWORD graphic = BitOf(kGraphicOfRadio, radios.graphic);
  // The popup replaces only the fields of its mode and keeps the rest of base: in picture mode,
  // base 0x21100000 with picture 1 becomes 0x22100000.
  const bool textField = !popup || mode == dd::kModeHitList;
  const bool pictureField = !popup || mode == dd::kModePicture || mode == dd::kModeItems;
  const bool graphicField = !popup || mode == dd::kModeGraphic || mode == dd::kModeItems;
  DWORD word = base;
  if (textField) word = (word & ~dd::kChoiceTextBits) | text;
  if (pictureField) word = (word & ~dd::kChoicePictureBits) | picture;
  if (graphicField) word = (word & ~dd::kChoiceGraphicBits) | graphic;
  return word;
}

bool FullPictureHintShown(DWORD choice, DWORD available, int mode) {
  return !(available & dd::kFullPicture) && (choice & dd::kPictureAndGraphicBits) &&
         (mode == dd::kModePicture || mode == dd::kModeGraphic);
}

bool UserOptionsAsked(int mode, const DDShowOptions& show, const std::set<QString>& types) {
  bool asked = false;
  switch (mode) {
    case dd::kModeHitList: asked = show.hitList; break;
    case dd::kModePicture: asked = show.picture; break;
    case dd::kModeGraphic: asked = show.graphic; break;
    case dd::kModeItems:
      // One show option is enough here, but the dragged items must include a picture or graphic
      // type.
      asked = (show.graphic || show.picture) && (types.count(QStringLiteral("BILD")) || types.count(QStringLiteral("GRAFIK")));
      break;
    default: break;
  }
  return asked && show.dialog;
}

std::vector<int> ShowOptionsTurnedOff(int mode) {
  switch (mode) {
    case dd::kModeHitList: return {dd::kOptionShowTL};
    case dd::kModePicture: return {dd::kOptionShowPicture};
    case dd::kModeGraphic: return {dd::kOptionShowGraphic};
    // Both go off, since either one alone would still bring up the question for items.
    case dd::kModeItems: return {dd::kOptionShowGraphic, dd::kOptionShowPicture};
    default: return {};
  }
}

int ShowStateOf(DWORD tl, DWORD picture, DWORD graphic) {
  if (!tl && !picture && !graphic) return 0;
  if (tl == 1 && picture == 1 && graphic == 1) return 1;
  // Mixed values end here, and so does any value other than 0 or 1, even if all three are equal.
  return -1;
}
