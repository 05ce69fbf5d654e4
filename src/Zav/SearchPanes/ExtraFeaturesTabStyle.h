#pragma once
// The look of the extra features' tab strip: flat tab buttons in the pane's
// two colours (the selected tab in one, the others in the other once the
// pane gave its colours, else as the style draws them), each as high as a
// blank of the tab font plus 3 pixels.
#include "uikit/WinDefs.h"

#include <QProxyStyle>

#include <optional>

class CEfTabStyle : public QProxyStyle {
 public:
  CEfTabStyle();
  void SetColours(COLORREF selected, COLORREF normal);
  bool HasCustomColours() const { return m_custom; }
  // The fill of a tab button: the selected colour for the selected tab, the
  // normal colour for the others once the pane set them; nullopt: the style's own.
  std::optional<COLORREF> FillOf(bool selected) const;

  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const override;

 private:
  COLORREF m_selected = 0;
  COLORREF m_normal = 0;
  bool m_custom = false;
};
