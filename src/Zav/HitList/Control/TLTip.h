#pragma once
// CTLTip: the tooltip of the hit list's cells. It shows the tip text of the
// cell under the mouse (its own, a linked cell's, or its text when that was
// cut), drawn by the cell's formatter with the markup, on one line or
// wrapped, kept on the screen, and hides by itself after a time when asked.
#include "HitList/Control/TLTrefferItem.h"

#include <QBasicTimer>
#include <QWidget>

class CTLTip : public QWidget {
  Q_OBJECT
 public:
  explicit CTLTip(QWidget* owner);

  void SetItem(TLItemPtr item, TLItemPtr hover) {
    m_item = std::move(item);
    m_hover = std::move(hover);
  }
  CTLTrefferItem* Item() const { return m_item.get(); }
  void ClearItem() { m_item.reset(), m_hover.reset(); }
  void SetTipRect(const zui::Rect& screenRect) { m_rect = screenRect; }
  const zui::Rect& TipRect() const { return m_rect; }
  void SetCopyFormatting(bool copy) { m_copyFormatting = copy; }
  void SetHideAfter(int seconds) { m_hideAfter = std::max(0, seconds); }
  bool CopyFormatting() const { return m_copyFormatting; }
  int HideAfter() const { return m_hideAfter; }
  // Shows the tip at its rectangle (false: hides it and empties the text).
  bool Show(bool visible);
  QString Text() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  // Whether the tip shows a tip text (its own or a linked one) rather than the cell's text.
  bool ShowsTipText() const;
  const CTripString& ShownText() const;

  TLItemPtr m_item;
  TLItemPtr m_hover;
  zui::Rect m_rect;
  bool m_copyFormatting = false;
  int m_hideAfter = 0;
  QBasicTimer m_hideTimer;
};

// The tip's rectangle kept within the screen's width: moved left when it
// sticks out right, right when it starts left of it; a single line centred
// on a taller cell.
zui::Rect PlaceTipOnScreen(zui::Rect tip, const zui::Rect& screen, const zui::Rect& cell, bool singleLine);
