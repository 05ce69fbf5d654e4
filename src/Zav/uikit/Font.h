#pragma once
// The stored-font record of the settings (LOGFONT) and its QFont. Windows face
// names are mapped to the Debian fonts that stand in for them.
#include "platform/CString.h"
#include "uikit/WinDefs.h"

#include <QFont>
#include <QString>

class QPaintDevice;

constexpr LONG FW_DONTCARE = 0;
constexpr LONG FW_THIN = 100;
constexpr LONG FW_LIGHT = 300;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_MEDIUM = 500;
constexpr LONG FW_SEMIBOLD = 600;
constexpr LONG FW_BOLD = 700;
constexpr LONG FW_HEAVY = 900;
constexpr int LF_FACESIZE = 32;

struct LOGFONT {
  LONG lfHeight = 0;     // < 0: character height in pixels; > 0: cell height; 0: default
  LONG lfWidth = 0;
  LONG lfEscapement = 0;
  LONG lfOrientation = 0;
  LONG lfWeight = FW_NORMAL;
  BYTE lfItalic = 0;
  BYTE lfUnderline = 0;
  BYTE lfStrikeOut = 0;
  BYTE lfCharSet = 1;
  BYTE lfOutPrecision = 0;
  BYTE lfClipPrecision = 0;
  BYTE lfQuality = 0;
  BYTE lfPitchAndFamily = 0;
  char16_t lfFaceName[LF_FACESIZE] = {};

  CString FaceName() const;
  void SetFaceName(std::u16string_view face); // cut to 31 characters
  friend bool operator==(const LOGFONT&, const LOGFONT&) = default;
};

namespace zui {

// The installed family that stands in for a Windows face name ("Arial" →
// "Liberation Sans", "Tahoma" → "DejaVu Sans", …); other names pass unchanged.
QString MapFaceName(const QString& windowsFace);

// The device resolution fonts are sized for (96 without a device).
int LogicalDpiY(const QPaintDevice* device = nullptr);

// Point size ↔ the negative character height of a LOGFONT at that resolution.
LONG PointsToHeight(double points, int dpi = 96);
double HeightToPoints(LONG height, int dpi = 96);

QFont toQFont(const LOGFONT& lf, const QPaintDevice* device = nullptr);
LOGFONT fromQFont(const QFont& font, const QPaintDevice* device = nullptr);

} // namespace zui
