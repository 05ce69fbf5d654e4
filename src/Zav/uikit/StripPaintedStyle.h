#pragma once
// A style for tall controls (a list's vertical scroll bar) that draws them
// in bands of fewer than 96 lines. Qt's raster engine hands every blended or
// gradient fill of 96 lines or more to the global thread pool and waits for
// it: on a busy machine the wake-ups cost the UI thread about ten times what
// drawing the bar itself does. Drawn band by band on the UI thread alone, it
// looks the same. Everything else is the application's desktop style.
#include <QProxyStyle>

namespace zui {

class CStripPaintedStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  static constexpr int kBandHeight = 90;

  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;
};

// The program's one instance, owned by the application (a widget's style must outlive the widget).
QStyle* StripPaintedStyle();

} // namespace zui
