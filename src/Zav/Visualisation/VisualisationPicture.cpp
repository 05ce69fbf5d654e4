/*
 * Keeps pictures that can be painted again without their view. PaintViewPicture has the view draw
 * at once into an image and into an SVG recording, and later calls hand out those results.
 * FramePicture takes finished pixels and fits them to the size at each Paint, from which its SVG
 * is recorded on request.
 */
#include "Visualisation/VisualisationPicture.h"

#include "Visualisation/GenericVisualisationWnd.h"
#include "uikit/Color.h"
#include "uikit/Dc.h"
#include "uikit/SvgPicture.h"

#include <QImage>
#include <QPainter>

#include <utility>

QByteArray IVisualisationPicture::Svg(const QString& title) {
  return zui::RecordSvg(Size(), title, [this](QPainter& painter) { Paint(painter); });
}

namespace {

class CPaintedPicture : public IVisualisationPicture {
 public:
  CPaintedPicture(IGenericVisualisationWnd& view, QSize size, const QString& title)
      : m_pixels(size, QImage::Format_RGB32) {
    const QColor back = zui::toQColor(view.GetBackColor());
    // Run once on the image and once for the SVG, so both come from the same drawing steps. It
    // captures by reference and must not outlive the constructor.
    auto paint = [&](QPainter& painter) {
      painter.fillRect(QRect(QPoint(0, 0), size), back);
      zui::Dc dc(painter);
      view.DrawToDC(&dc, &view.m_formatter, nullptr);
    };
    {
      QPainter painter(&m_pixels);
      paint(painter);
    }
    m_svg = zui::RecordSvg(size, title, paint);
  }
  QSize Size() const override { return m_pixels.size(); }
  void Paint(QPainter& painter) override { painter.drawImage(0, 0, m_pixels); }
  // The argument has no effect: the SVG was recorded with the constructor's title.
  QByteArray Svg(const QString&) override { return m_svg; }

 private:
  QImage m_pixels;
  QByteArray m_svg;
};

class CFramePicture : public IVisualisationPicture {
 public:
  CFramePicture(QImage frame, QColor back, QSize size) : m_frame(std::move(frame)), m_back(back), m_size(size) {}
  QSize Size() const override { return m_size; }
  void Paint(QPainter& painter) override {
    const QRect area(QPoint(0, 0), m_size);
    painter.fillRect(area, m_back);
    // Stretches the frame over the whole area without keeping its proportions: 800 by 600 painted
    // at 400 by 400 is squeezed sideways.
    if (!m_frame.isNull()) painter.drawImage(area, m_frame);
  }

 private:
  const QImage m_frame;
  const QColor m_back;
  const QSize m_size;
};

} // namespace

std::unique_ptr<IVisualisationPicture> FramePicture(QImage frame, QColor back, QSize size) {
  if (size.isEmpty()) return nullptr;
  return std::make_unique<CFramePicture>(std::move(frame), back, size);
}

std::unique_ptr<IVisualisationPicture> PaintViewPicture(IGenericVisualisationWnd& view, QSize size,
                                                        const QString& title) {
  // An empty size would give a null image, on which QPainter cannot paint.
  if (size.isEmpty()) return nullptr;
  return std::make_unique<CPaintedPicture>(view, size, title);
}
