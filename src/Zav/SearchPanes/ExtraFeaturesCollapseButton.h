#pragma once
// The narrow button that collapses and expands the extra-features pane. A
// click flips its toggle (0 expanded, 1 collapsed) before the click is
// told; it is drawn as the pane titles' state button of the frame manager's
// theme, on the dialog's background: the glyph points down (collapse) while
// the pane is open and up (expand) while it is collapsed.
#include "uikit/WinDefs.h"

#include <QAbstractButton>

class CEfCollapseButton : public QAbstractButton {
 public:
  explicit CEfCollapseButton(QWidget* parent = nullptr);
  void SetFillColour(COLORREF colour);
  COLORREF FillColour() const { return m_fill; }
  // The theme's pane state the glyph is drawn for: 1 open, 0 collapsed.
  int GlyphState() const { return isChecked() ? 0 : 1; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  COLORREF m_fill;
  bool m_hover = false;
};
