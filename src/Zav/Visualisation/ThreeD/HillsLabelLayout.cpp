#include "Visualisation/ThreeD/HillsLabelLayout.h"

#include <QFontMetrics>
#include <QTransform>

const std::vector<C3DLabelBox>& CHillsLabelLayout::Layout(const QFont& font, const std::vector<QString>& texts,
                                                          const std::vector<QVector3D>& peaks, QSize view) {
  // QFont's == also tells a font whose resolution or style strategy differs.
  const bool measured = m_sizes.size() == texts.size() && m_font == font && m_texts == texts;
  if (!measured) {
    const QFontMetrics metrics(font);
    m_sizes.clear();
    m_laidOut.clear();
    m_sizes.reserve(texts.size());
    m_laidOut.reserve(texts.size());
    for (const QString& text : texts) {
      m_sizes.emplace_back(metrics.horizontalAdvance(text), metrics.height());
      QStaticText& laidOut = m_laidOut.emplace_back(text);
      // A label is its words, never markup.
      laidOut.setTextFormat(Qt::PlainText);
      laidOut.prepare(QTransform(), font);
    }
    m_font = font;
    m_texts = texts;
  }
  // Exact comparison: a peak that moved by any amount is placed again.
  if (!m_bPlaced || !measured || m_view != view || m_peaks != peaks) {
    m_boxes = hills3d::PlaceLabels(peaks, m_sizes, view);
    m_peaks = peaks;
    m_view = view;
    m_bPlaced = true;
  }
  return m_boxes;
}
