/*
 * Converts font sizes between points and LOGFONT heights and picks display fonts from the frame
 * services. The conversions go through MulDiv with the device's resolution, and the font choice
 * first maps the id for the monitoring station.
 */
#include "FrameSupport/DisplayFonts.h"

#include "FrameManager/FrameServices.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>

#include <cstdint>
#include <cstdlib>

namespace {
constexpr int kNevoOptionPrinterUsesDisplayFonts = 16;
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // The 64-bit product of two ints cannot overflow. Rounding works on magnitudes and the sign is
  // put back after: 7 * 1 / 2 gives 4, and -7 * 1 / 2 gives -4. A result outside the int range
  // returns -1, just like a zero divisor.
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  const std::int64_t half = std::llabs(c) / 2;
  const bool negative = (product < 0) != (c < 0);
  const std::int64_t magnitude = (std::llabs(product) + half) / std::llabs(c);
  const std::int64_t result = negative ? -magnitude : magnitude;
  if (result > INT32_MAX || result < INT32_MIN) return -1;
  return static_cast<int>(result);
}

int GetLogPixelsY(const QPaintDevice* device) {
  if (device) return device->logicalDpiY();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) return static_cast<int>(screen->logicalDotsPerInchY());
  return 96;
}

// The sign flips because a negative LOGFONT height means character height: at 96 dpi a height of
// -16 gives 12 points, and 10 points give a height of -13.
int FontHeightToPoints(int height, const QPaintDevice* device) { return -MulDiv(height, 72, GetLogPixelsY(device)); }
int PointsToFontHeight(int points, const QPaintDevice* device) { return -MulDiv(points, GetLogPixelsY(device), 72); }
int GetFontHeight(const LOGFONT* font) { return font ? font->lfHeight : -1; }
int FontPointsOf(const LOGFONT* font, const QPaintDevice* device) { return FontHeightToPoints(GetFontHeight(font), device); }
int FontHeightAsPoints(const LOGFONT* font, const QPaintDevice* device) {
  return -MulDiv(GetFontHeight(font), GetLogPixelsY(device), 72);
}

int MapNevoFontId(int fontId) {
  switch (fontId) {
    case 1: return 11;
    case 2: return 12;
    case 6: return 9;
    case 7: return 10;
    default: return fontId;
  }
}

LOGFONT GetDisplayFont(int fontId, bool printerVariant, bool monitoring) {
  if (monitoring) fontId = MapNevoFontId(fontId);
  IFrameServices& settings = FrameServices();
  // Ids 9 to 13 go to the Nevo fonts even without monitoring, and printerVariant has no effect on
  // them. With monitoring, id 1 becomes 11 and lands here; an id the mapping leaves alone, such as
  // 3, still takes the normal font.
  if (fontId >= 9 && fontId <= 13) return settings.GetNevoFont(fontId);
  return settings.GetDisplayFont(fontId, printerVariant);
}

LOGFONT GetNoneFont() { return FrameServices().GetDisplayFont(kFontNone, false); }

bool PrinterUsesDisplayFonts(bool monitoring) {
  IFrameServices& settings = FrameServices();
  if (monitoring) return settings.GetNevoOption(kNevoOptionPrinterUsesDisplayFonts) != 0;
  return settings.GetBool(kOptionPrinterUsesDisplayFonts);
}
