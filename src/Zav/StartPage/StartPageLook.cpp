/*
 * Blends colours channel by channel and applies that blend to whole pictures, pixel by pixel, on a
 * converted copy.
 */
#include "StartPage/StartPageLook.h"

namespace startpage {

COLORREF Tint(COLORREF colour, COLORREF target, int percent) {
  auto channel = [&](int shift) {
    const int from = (colour >> shift) & 0xFF;
    const int to = (target >> shift) & 0xFF;
    // The division drops the fraction: black moved 60 percent towards 0xEFF1F1 gives 241 * 60 /
    // 100 = 144 in the low channel.
    return static_cast<COLORREF>(from + (to - from) * percent / 100) << shift;
  };
  return channel(0) | channel(8) | channel(16);
}

QImage PictureFor(const QImage& picture, bool startPageMode) {
  if (picture.isNull()) return {};
  QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb rgb = line[x];
      // Alpha is left out of the comparison, and the pixel is cleared before tinting, which would
      // otherwise blend the key colour into a visible one.
      if ((rgb & 0xFFFFFF) == 0xFF00FF) {
        line[x] = 0;
        continue;
      }
      if (!startPageMode) continue;
      const COLORREF c = RGB(qRed(rgb), qGreen(rgb), qBlue(rgb));
      const COLORREF tinted = Tint(c, kTintTarget, kTintPercent);
      line[x] = qRgba(GetRValue(tinted), GetGValue(tinted), GetBValue(tinted), qAlpha(rgb));
    }
  }
  return image;
}

} // namespace startpage
