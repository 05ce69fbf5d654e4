#pragma once
// The handles of the time band: buttons that look like the program's
// others, but a press-and-drag moves the band's from or to time, the arrow
// keys step it, Enter starts the search and the context menu offers the
// band's named times. CMyPopupBar is the menu they open, shifted so the
// chosen entry lies at the handle's middle.
#include "Controls/buttons/Buttons.h"

#include <QMenu>

#include <utility>
#include <vector>

class CZavZeitbandCtrlDlg;

class CMyPopupBar : public QMenu {
  Q_OBJECT
 public:
  explicit CMyPopupBar(QWidget* parent = nullptr) : QMenu(parent) {}
  // Selects the entry and moves the popup position up so the entry's middle
  // lies where the popup would have opened (not above 0).
  void ScrollToItem(int index);
  QPoint PopupPosition() const { return m_position; }
  void SetPopupPosition(QPoint position) { m_position = position; }

 private:
  QPoint m_position;
};

class CXTDragButton : public CZavButton {
  Q_OBJECT
 public:
  explicit CXTDragButton(QWidget* parent = nullptr) : CZavButton(parent) {}

  void SetSlider(int id, CZavZeitbandCtrlDlg* band);
  void AppendMenuItem(const QString& text, UINT id);
  void DestroyMenu() { m_menu.clear(); }
  const std::vector<std::pair<QString, UINT>>& MenuItems() const { return m_menu; }
  int SliderId() const { return m_nSliderId; }
  bool IsDragging() const { return m_bDragging; }
  // The context menu at the handle's middle, as a right click opens it.
  void OpenMenu();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  bool m_bDragging = false;
  int m_nSliderId = 0;
  CZavZeitbandCtrlDlg* m_pZeitband = nullptr;
  std::vector<std::pair<QString, UINT>> m_menu;
};
