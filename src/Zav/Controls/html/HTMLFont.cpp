/*
 * Converts between a QFont, the font description of an HTML run and a LOGFONT, and scales HTML
 * size steps. Sizes are stored in points and become pixels when a font is made for a device.
 */
#include "Controls/html/HTMLFont.h"

#include "uikit/Font.h"

#include <QPaintDevice>

#include <algorithm>
#include <cmath>

namespace {
// Hostile sizes ("size=99999") must not ask the font engine for glyphs of
// kilometres: character heights are kept within this range.
constexpr LONG kMaxCharacterHeight = 1000;
} // namespace

CHTMLFont::CHTMLFont(const QFont& font, const QPaintDevice* device) {
  const LOGFONT lf = zui::fromQFont(font, device);
  face = font.family();
  charSet = lf.lfCharSet;
  underline = lf.lfUnderline != 0;
  bold = lf.lfWeight >= FW_BOLD;
  italic = lf.lfItalic != 0;
  // lfHeight is negative for a character height, hence the minus: -11 at 96 dpi gives 8.25 points.
  pointSize = -static_cast<double>(lf.lfHeight) * 72.0 / (device ? zui::LogicalDpiY(device) : 96);
}

LOGFONT CHTMLFont::CreateLogFont(const QPaintDevice* device) const {
  const int dpi = device ? zui::LogicalDpiY(device) : 90;
  LOGFONT lf;
  const double height = dpi * pointSize / 72.0;
  // The 1e6 cap precedes the cast because converting a double beyond LONG's range is undefined;
  // NaN and infinity become 1 pixel. At 96 dpi 8 points make 10.67, so lfHeight is -10.
  lf.lfHeight = -std::clamp<LONG>(static_cast<LONG>(std::isfinite(height) ? std::min(height, 1e6) : 1.0), 1,
                                  kMaxCharacterHeight);
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = italic ? 1 : 0;
  lf.lfUnderline = underline ? 1 : 0;
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.SetFaceName(face.toStdU16String());
  return lf;
}

QFont CHTMLFont::CreateFont(const QPaintDevice* device) const { return zui::toQFont(CreateLogFont(device), device); }

double HtmlSizeFactor(int step) {
  static const double kFactors[] = {0.625, 0.8, 1.0, 1.125, 1.5, 2.0, 3.0};
  if (step <= 0) return 1.0;
  // Beyond the table the scale grows linearly: 14 gives 6.0.
  if (step > 7) return step / 7.0 * 3.0;
  return kFactors[step - 1];
}
