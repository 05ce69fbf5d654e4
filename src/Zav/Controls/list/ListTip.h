#pragma once
// The popup that shows the whole text of a cut list cell under the mouse.
#include "uikit/Geometry.h"

#include <QWidget>

class CZavListTip : public QWidget {
  Q_OBJECT
 public:
  explicit CZavListTip(QWidget* owner);
  // Sizes the tip to the text (within the margins) from the rectangle's
  // top-left, keeps it on the screen and shows it without activating it.
  void Show(const QString& text, const zui::Rect& screenRect, const zui::Rect& margins, const zui::Rect& cellRect);
  void HideTip();
  const QString& Text() const { return m_text; }
  zui::Rect TipRect() const { return m_rect; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_text;
  zui::Rect m_margins;
  zui::Rect m_rect;
};
