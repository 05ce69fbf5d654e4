/*
 * Feeds a widget's resize and wheel events to its scroll helper, and sets an edit's bar policy
 * from a line count.
 */
#include "FrameManager/ScrollControls.h"

#include <QFontMetrics>
#include <QResizeEvent>
#include <QWheelEvent>

CScrollDialog::CScrollDialog(QWidget* parent) : QWidget(parent), m_scrollHelper(std::make_unique<CScrollHelper>()) {
  m_scrollHelper->AttachWnd(this);
}

// The bars go while the owner is still a whole widget.
CScrollDialog::~CScrollDialog() { m_scrollHelper->DetachWnd(); }

void CScrollDialog::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_scrollHelper->OnSize(0, width(), height());
}

void CScrollDialog::wheelEvent(QWheelEvent* event) {
  if (m_scrollHelper->OnMouseWheel(0, event->angleDelta().y(), event->position().toPoint())) event->accept();
  else event->ignore();
}

void CScrollEdit::ShowVScrollIfNeeded(const QString& text) {
  // Counts line breaks plus one, so empty text is one line and wrapping is not counted.
  const int lines = static_cast<int>(text.split(u'\n').size());
  const int textHeight = lines * QFontMetrics(font()).height();
  const bool needed = textHeight >= viewport()->height();
  setVerticalScrollBarPolicy(needed ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}
