/*
 * Switches the application between looks, paints into off-screen images and counts matching pixels
 * in them. A look lives in process-wide state, so the scope object saves the palette before
 * changing it and its destructor puts it back. Painting and counting touch no such state and work
 * on images alone.
 */
#include "ControlsFixture.h"

#include "Controls/common/ThemeHelper.h"

#include <QPainter>

namespace controlstest {

LookScope::LookScope(const Look& look) : m_palette(QApplication::palette()) {
  CXThemeHelper::SetAppThemed(look.themed);
  if (look.dark) {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(45, 45, 48));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 30));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Button, QColor(60, 60, 64));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    dark.setColor(QPalette::Highlight, QColor(40, 90, 160));
    dark.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    dark.setColor(QPalette::Light, QColor(90, 90, 96));
    dark.setColor(QPalette::Midlight, QColor(75, 75, 80));
    dark.setColor(QPalette::Mid, QColor(40, 40, 44));
    dark.setColor(QPalette::Dark, QColor(25, 25, 28));
    dark.setColor(QPalette::Shadow, QColor(0, 0, 0));
    QApplication::setPalette(dark);
  }
}

LookScope::~LookScope() {
  QApplication::setPalette(m_palette);
  // Visual styles go back on whatever they were before, because only the palette is saved.
  CXThemeHelper::SetAppThemed(true);
}

QImage Paint(int width, int height, const std::function<void(zui::Dc&)>& paint, QRgb background) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(background);
  QPainter painter(&image);
  zui::Dc dc(painter);
  // A fixed font keeps text measurements independent of the application font.
  dc.SelectFont(QFont(QStringLiteral("DejaVu Sans"), 9));
  paint(dc);
  return image;
}

int CountColour(const QImage& image, QRgb colour, int tolerance) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      // The bounds are inclusive and alpha is ignored: with tolerance 40, a red of 200 accepts 160
      // to 240.
      if (std::abs(qRed(p) - qRed(colour)) <= tolerance && std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
          std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
        ++n;
    }
  return n;
}

} // namespace controlstest
