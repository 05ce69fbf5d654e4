#include "Controls/dialogs/DialogX.h"

#include "uikit/DialogTemplate.h"

#include <QResizeEvent>
#include <QSizeGrip>
#include <QStyle>

CDialogX::CDialogX(QWidget* parent) : QDialog(parent) {
  m_grip = new QSizeGrip(this); // owned by the dialog
  m_grip->hide();
}

CDialogX::~CDialogX() = default;

bool CDialogX::AddAnchor(UINT controlId, int left, int top, int right, int bottom) {
  return AddAnchor(zui::GetDlgItem(this, controlId), left, top, right, bottom);
}

bool CDialogX::AddAnchor(QWidget* control, int left, int top, int right, int bottom) {
  if (!control || !isAncestorOf(control)) return false;
  RecordFirstSize();
  const QRect rect(control->mapTo(this, QPoint(0, 0)), control->size());
  m_anchors.push_back({control, left, top, right, bottom, rect});
  return true;
}

void CDialogX::RecordFirstSize() {
  if (!m_firstClient.isEmpty()) return;
  m_firstClient = QRect(QPoint(0, 0), size());
  // The dialog never gets smaller than its first size.
  setMinimumSize(size());
  PlaceGrip();
}

void CDialogX::PlaceGrip() {
  if (!m_showGrip) {
    m_grip->hide();
    return;
  }
  const int w = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int h = w;
  m_grip->setGeometry(width() - w, height() - h, w, h);
  m_grip->raise();
  m_grip->show();
}

void CDialogX::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  RecordFirstSize();
}

void CDialogX::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Minimised and maximised sizes leave the controls where they are.
  if (isMinimized() || isMaximized()) return;
  if (m_firstClient.isEmpty()) {
    RecordFirstSize();
    return;
  }
  if (!m_anchors.empty()) {
    const int dx = event->size().width() - m_firstClient.width();
    const int dy = event->size().height() - m_firstClient.height();
    for (const Anchor& a : m_anchors) {
      if (!a.control) continue;
      // Always from the first rectangles, so coming back to the first size
      // puts every control back exactly (quotients truncate toward zero).
      const int x = a.rect.left() + dx * a.left / 100;
      const int y = a.rect.top() + dy * a.top / 100;
      const int w = a.rect.left() + a.rect.width() + dx * a.right / 100 - x;
      const int h = a.rect.top() + a.rect.height() + dy * a.bottom / 100 - y;
      QWidget* parent = a.control->parentWidget();
      const QPoint origin = parent == this ? QPoint(x, y) : parent->mapFrom(this, QPoint(x, y));
      a.control->setGeometry(origin.x(), origin.y(), std::max(0, w), std::max(0, h));
    }
  }
  PlaceGrip();
}
