// The SVG module (uikit/SvgPicture.h): the only code that links Qt SVG.
#include "uikit/SvgPicture.h"

#include <QPainter>
#include <QSvgGenerator>
#include <QSvgRenderer>

namespace {

// The renderer loads the file in the constructor, so IsValid can be asked right after it.
class CSvgPicture : public zui::ISvgPicture {
 public:
  explicit CSvgPicture(const QString& file) : m_renderer(file) {}
  bool IsValid() const { return m_renderer.isValid(); }
  QSize DefaultSize() const override { return m_renderer.defaultSize(); }
  void Render(QPainter& painter, const QRectF& bounds) override { m_renderer.render(&painter, bounds); }

 private:
  QSvgRenderer m_renderer;
};

} // namespace

// C linkage keeps the name unmangled, so that it can be looked up as a plain string; the
// definition below takes its linkage from this declaration.
extern "C" __attribute__((visibility("default"))) zui::ISvgPicture* ZavLoadSvgPicture(const QString& file);

zui::ISvgPicture* ZavLoadSvgPicture(const QString& file) {
  auto picture = std::make_unique<CSvgPicture>(file);
  // A valid picture passes to the caller, who must delete it; an invalid one is destroyed here.
  return picture->IsValid() ? picture.release() : nullptr;
}

extern "C" __attribute__((visibility("default"))) bool ZavWriteSvg(QIODevice& device, QSize size, const QString& title,
                                                                  const std::function<void(QPainter&)>& draw);

bool ZavWriteSvg(QIODevice& device, QSize size, const QString& title, const std::function<void(QPainter&)>& draw) {
  if (size.isEmpty()) return false;
  QSvgGenerator generator;
  generator.setOutputDevice(&device);
  generator.setSize(size);
  // With the view box equal to the size, one painter unit is one unit of the document.
  generator.setViewBox(QRect(QPoint(0, 0), size));
  generator.setTitle(title);
  QPainter painter;
  if (!painter.begin(&generator)) return false;
  draw(painter);
  // Ended explicitly, so that a failure to finish reaches the caller.
  return painter.end();
}
