#include "uikit/Font.h"

#include <QFontMetrics>
#include <QStringList>
#include <QPaintDevice>

#include <algorithm>
#include <cmath>
#include <utility>

CString LOGFONT::FaceName() const {
  std::u16string_view face(lfFaceName, LF_FACESIZE);
  return CString(face.substr(0, face.find(u'\0')));
}

void LOGFONT::SetFaceName(std::u16string_view face) {
  std::fill(std::begin(lfFaceName), std::end(lfFaceName), u'\0');
  std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), lfFaceName);
}

namespace zui {

QString MapFaceName(const QString& windowsFace) {
  static const std::pair<const char*, const char*> kMap[] = {
      {"Arial", "Liberation Sans"},          {"Helvetica", "Liberation Sans"},
      {"MS Sans Serif", "Liberation Sans"},  {"Microsoft Sans Serif", "Liberation Sans"},
      {"Arial Narrow", "Liberation Sans Narrow"},
      {"Times New Roman", "Liberation Serif"}, {"Times", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},    {"Courier", "Liberation Mono"},
      {"Consolas", "DejaVu Sans Mono"},      {"Lucida Console", "DejaVu Sans Mono"},
      {"Tahoma", "DejaVu Sans"},             {"Verdana", "DejaVu Sans"},
      {"Segoe UI", "DejaVu Sans"},           {"MS Shell Dlg", "DejaVu Sans"},
      {"MS Shell Dlg 2", "DejaVu Sans"},     {"System", "DejaVu Sans"},
      {"Georgia", "DejaVu Serif"},
  };
  for (auto [from, to] : kMap)
    if (windowsFace.compare(QLatin1String(from), Qt::CaseInsensitive) == 0) return QString::fromLatin1(to);
  return windowsFace;
}

int LogicalDpiY(const QPaintDevice* device) {
  int dpi = device ? device->logicalDpiY() : 96;
  return dpi > 0 ? dpi : 96;
}

LONG PointsToHeight(double points, int dpi) { return -static_cast<LONG>(std::lround(points * dpi / 72.0)); }
double HeightToPoints(LONG height, int dpi) { return std::abs(height) * 72.0 / dpi; }

QFont toQFont(const LOGFONT& lf, const QPaintDevice* device) {
  QFont font;
  QString face = MapFaceName(QString::fromStdU16String(lf.FaceName().str()));
  if (!face.isEmpty()) font.setFamilies(QStringList{face});
  if (lf.lfHeight < 0) {
    font.setPixelSize(-lf.lfHeight);
  } else if (lf.lfHeight > 0) {
    // A positive height is the whole cell: scale the character height to fit it.
    font.setPixelSize(lf.lfHeight);
    int cell = QFontMetrics(font).height();
    if (cell > 0) font.setPixelSize(std::max(1, static_cast<int>(std::lround(double(lf.lfHeight) * lf.lfHeight / cell))));
  } else {
    font.setPointSizeF(9.0 * 96 / LogicalDpiY(device));
  }
  if (lf.lfWeight != FW_DONTCARE) font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(lf.lfWeight, 100, 900)));
  font.setItalic(lf.lfItalic != 0);
  font.setUnderline(lf.lfUnderline != 0);
  font.setStrikeOut(lf.lfStrikeOut != 0);
  return font;
}

LOGFONT fromQFont(const QFont& font, const QPaintDevice* device) {
  LOGFONT lf;
  lf.lfHeight = font.pixelSize() > 0 ? -font.pixelSize() : PointsToHeight(font.pointSizeF(), LogicalDpiY(device));
  lf.lfWeight = static_cast<LONG>(font.weight());
  lf.lfItalic = font.italic() ? 1 : 0;
  lf.lfUnderline = font.underline() ? 1 : 0;
  lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
  lf.SetFaceName(font.family().toStdU16String());
  return lf;
}

} // namespace zui
