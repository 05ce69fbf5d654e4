#pragma once
// The labels' sizes and places for a frame, worked out again only when what
// they depend on changed: a frame from a still camera (a print, a hover, a
// window on top going away) reuses the boxes of the frame before, and the
// texts are measured and laid out again only for new hills or a new font.
#include "Visualisation/ThreeD/HillsLabels.h"

#include <QFont>
#include <QSize>
#include <QStaticText>
#include <QString>
#include <QVector3D>

#include <vector>

class CHillsLabelLayout {
 public:
  // texts and peaks in the hills' order; peaks projected as PlaceLabels takes them.
  const std::vector<C3DLabelBox>& Layout(const QFont& font, const std::vector<QString>& texts,
                                         const std::vector<QVector3D>& peaks, QSize view);
  // The label's text laid out once, for drawing at its text box's top left.
  const QStaticText& Text(std::size_t i) const { return m_laidOut[i]; }

 private:
  QFont m_font;
  std::vector<QString> m_texts;
  std::vector<QSize> m_sizes;
  std::vector<QStaticText> m_laidOut;
  std::vector<QVector3D> m_peaks;
  QSize m_view;
  std::vector<C3DLabelBox> m_boxes;
  bool m_bPlaced = false;
};
