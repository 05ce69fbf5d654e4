/*
 * Keeps equally sized images side by side in one ARGB strip, where image i starts at x = i * m_cx.
 * Add builds a longer strip and returns the index of the first new image, or -1 when nothing was
 * added; GetImage and Draw cut from the strip by index.
 */
#include "Controls/pictures/ImageList.h"

#include "uikit/Color.h"

#include <QPainter>

int CImageList::Add(const QImage& source, COLORREF mask) {
  if (source.isNull() || m_cx <= 0 || m_cy <= 0) return -1;
  QImage strip = source.convertToFormat(QImage::Format_ARGB32);
  if (mask != CLR_NONE) {
    // Alpha is left out of the comparison, since the mask names a colour only.
    const QRgb key = zui::toQColor(mask).rgb() & 0xFFFFFF;
    for (int y = 0; y < strip.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
      for (int x = 0; x < strip.width(); ++x)
        if ((line[x] & 0xFFFFFF) == key) line[x] = 0;
    }
  }
  // A remainder is dropped: a strip 50 wide holds three images of 16.
  const int added = strip.width() / m_cx;
  if (added <= 0) return -1;
  const int first = m_count;
  QImage grown(m_cx * (m_count + added), m_cy, QImage::Format_ARGB32);
  grown.fill(Qt::transparent);
  QPainter painter(&grown);
  // Source mode copies alpha as it is instead of blending.
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  if (!m_strip.isNull()) painter.drawImage(0, 0, m_strip);
  painter.drawImage(m_cx * m_count, 0, strip, 0, 0, added * m_cx, m_cy);
  painter.end();
  m_strip = grown;
  m_count += added;
  return first;
}

int CImageList::AddImage(const QImage& image) {
  if (image.isNull()) return -1;
  return Add(image.size() == QSize(m_cx, m_cy) ? image : image.scaled(m_cx, m_cy));
}

QImage CImageList::GetImage(int index) const {
  if (index < 0 || index >= m_count) return {};
  return m_strip.copy(index * m_cx, 0, m_cx, m_cy);
}

bool CImageList::Draw(QPainter& painter, int index, int x, int y) const {
  if (index < 0 || index >= m_count) return false;
  painter.drawImage(QPoint(x, y), m_strip, QRect(index * m_cx, 0, m_cx, m_cy));
  return true;
}

bool CImageList::Draw(zui::Dc& dc, int index, int x, int y, UINT) const { return Draw(dc.painter(), index, x, y); }
