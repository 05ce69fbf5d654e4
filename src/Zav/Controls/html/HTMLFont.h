#pragma once
// The font of one run of HTML text: face, size in points and its HTML size
// step, bold, italic, underline, character set and colour.
#include "uikit/WinDefs.h"

#include <QFont>
#include <QString>

class QPaintDevice;
struct LOGFONT;

class CHTMLFont {
 public:
  CHTMLFont() = default;
  // From a widget's font: size in points at the device's resolution (96
  // without one), colour black, size step 3.
  explicit CHTMLFont(const QFont& font, const QPaintDevice* device = nullptr);

  // The font to paint with on the device: the character height is the point
  // size at the device's resolution, truncated to whole pixels.
  QFont CreateFont(const QPaintDevice* device) const;
  // The same as a font record.
  LOGFONT CreateLogFont(const QPaintDevice* device) const;

  friend bool operator==(const CHTMLFont&, const CHTMLFont&) = default;

  QString face = QStringLiteral("MS Sans Serif");
  double pointSize = 8.0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  WORD charSet = 0;
  COLORREF color = 0;
  int sizeStep = 3;
};

// The scale of an HTML font size step (3 is normal).
double HtmlSizeFactor(int step);
