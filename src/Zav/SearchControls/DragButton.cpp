/*
 * Turns mouse, key and menu input on a time band handle into calls on the band, which does the
 * actual moving. A left press, the moves and the release reach it as one drag, with points mapped
 * into the band's coordinates, so the band must be an ancestor of the button. The menu is built
 * anew from the stored pairs at each opening. Without a band from SetSlider no drag, key step or
 * menu takes place.
 */
#include "SearchControls/DragButton.h"

#include "SearchControls/PopupTracking.h"
#include "SearchControls/ZavZeitbandCtrlDlg.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

void CMyPopupBar::ScrollToItem(int index) {
  const QList<QAction*> entries = actions();
  if (entries.isEmpty() || index < 0 || index >= entries.size()) return;
  const int entryHeight = sizeHint().height() / static_cast<int>(entries.size());
  setActiveAction(entries[index]);
  // Entries count as equally high: with a hint of 100 for 5 entries, index 2 moves the popup up by
  // 2 * 20 + 10 = 50, and a start at 30 stops at 0.
  m_position.setY(std::max(0, m_position.y() - (index * entryHeight + entryHeight / 2)));
}

void CXTDragButton::SetSlider(int id, CZavZeitbandCtrlDlg* band) {
  m_nSliderId = id;
  m_pZeitband = band;
}

void CXTDragButton::AppendMenuItem(const QString& text, UINT id) { m_menu.emplace_back(text, id); }

void CXTDragButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_bDragging = true;
    if (m_pZeitband) m_pZeitband->OnBandPress(mapTo(m_pZeitband, event->position().toPoint()));
  }
  CZavButton::mousePressEvent(event);
}

void CXTDragButton::mouseMoveEvent(QMouseEvent* event) {
  CZavButton::mouseMoveEvent(event);
  if (m_bDragging && (event->buttons() & Qt::LeftButton) && m_pZeitband)
    m_pZeitband->OnDragButtonMove(this, m_nSliderId, mapTo(m_pZeitband, event->position().toPoint()), false);
}

void CXTDragButton::mouseReleaseEvent(QMouseEvent* event) {
  // Read before the flag is cleared, so the band hears only of a release that ends a left drag;
  // releasing another button leaves the drag running.
  const bool wasDragging = m_bDragging && event->button() == Qt::LeftButton;
  if (event->button() == Qt::LeftButton) m_bDragging = false;
  CZavButton::mouseReleaseEvent(event);
  if (wasDragging && m_pZeitband) m_pZeitband->OnBandRelease();
}

void CXTDragButton::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && m_pZeitband) {
    m_pZeitband->OnHandleKey(m_nSliderId, event->key());
    return;
  }
  CZavButton::keyPressEvent(event);
}

void CXTDragButton::contextMenuEvent(QContextMenuEvent* event) {
  event->accept();
  OpenMenu();
}

void CXTDragButton::OpenMenu() {
  if (m_menu.empty() || !m_pZeitband) return;
  const bool isFrom = m_nSliderId == CZavZeitbandCtrlDlg::kIdVonHandle;
  CMyPopupBar bar(this);
  bar.setObjectName(isFrom ? QStringLiteral("FromHandleMenu") : QStringLiteral("ToHandleMenu"));
  for (const auto& [text, id] : m_menu) {
    QAction* action = bar.addAction(text);
    action->setCheckable(true);
    action->setData(id);
  }
  const int selected = m_pZeitband->PrepareMenu(bar, isFrom);
  const QPoint anchor = mapToGlobal(rect().center());
  // The from handle's menu opens to the left of the handle, the to handle's to the right.
  const int width = bar.sizeHint().width();
  bar.SetPopupPosition(QPoint(isFrom ? anchor.x() - width : anchor.x(), anchor.y()));
  // Shifts the position set just above and divides by the number of entries, so it has to follow
  // both steps.
  bar.ScrollToItem(selected);
  if (const UINT id = TrackSearchPopup(bar, bar.PopupPosition())) m_pZeitband->OnMenuCommand(id);
}
