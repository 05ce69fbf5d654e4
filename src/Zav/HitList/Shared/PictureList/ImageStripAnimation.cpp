/*
 * Draws the waiting strip and shows one frame of it at a time. Start sets the geometry and turns
 * the indicator on, the owner's ticks move the frame number, and Draw cuts that frame out of the
 * strip and clears its magenta. The strip is painted anew for each Draw, so no picture is held
 * between paintings.
 */
#include "HitList/Shared/PictureList/ImageStripAnimation.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr QRgb kStripMagenta = qRgb(255, 0, 255);
}

QImage WaitStripBitmap() {
  constexpr int size = CImageStripAnimation::kFrameSize;
  QImage strip(size * 10, size, QImage::Format_RGB32);
  strip.fill(kStripMagenta);
  QPainter painter(&strip);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  for (int frame = 0; frame < 8; ++frame) {
    const QPointF centre(frame * size + size / 2.0, size / 2.0);
    for (int dot = 0; dot < 8; ++dot) {
      // In frame 3, dot 3 has age 0 (radius 5, opaque) and dot 4 has age 7 (radius 1.5, alpha 87),
      // so the ring fades backwards from the largest dot.
      const int age = (frame - dot + 8) % 8; // 0: the largest dot
      const double angle = dot * M_PI / 4.0 - M_PI / 2.0;
      const QPointF at = centre + QPointF(std::cos(angle), std::sin(angle)) * 16.0;
      const double radius = 5.0 - age * 0.5;
      painter.setBrush(QColor(0x1f, 0x4e, 0x8c, 255 - age * 24));
      painter.drawEllipse(at, radius, radius);
    }
  }
  return strip;
}

void CImageStripAnimation::Start(int clientWidth, int clientHeight) {
  m_nBitmapID = kWaitStripId;
  m_nFrameWidth = m_nFrameHeight = kFrameSize;
  m_nLeft = (clientWidth - kFrameSize) / 2;
  m_nTop = (clientHeight - kFrameSize) / 2;
  m_bShow = true;
}

void CImageStripAnimation::Draw(QPainter* painter) const {
  if (!m_bShow || !painter || m_nFrameWidth <= 0) return;
  if (m_nBitmapID != kWaitStripId) return; // no other strip is known
  const QImage strip = WaitStripBitmap();
  const int frame = m_nCurFrame % m_nFrameCount;
  // The strip is 480 pixels wide: frame 9 ends exactly there, and a frame that would reach beyond
  // it is not drawn.
  if (frame < 0 || (frame + 1) * m_nFrameWidth > strip.width()) return;
  // The strip's format has no alpha channel; without the conversion a cleared pixel would paint
  // black.
  QImage image = strip.copy(frame * m_nFrameWidth, 0, m_nFrameWidth, strip.height()).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & 0xFFFFFF) == (kStripMagenta & 0xFFFFFF)) line[x] = 0; // what the owner painted shows through
  }
  painter->drawImage(QPoint(m_nLeft, m_nTop), image);
}
