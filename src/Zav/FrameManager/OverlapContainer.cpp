/*
 * Hosts one pane of an overlapping splitter by making the pane's window its child, and hands it
 * back on destruction. MovePane and resizeEvent both place the pane by InnerRect, which reads the
 * public orientation, kept sizes and front flag. The window pointers are QPointers and turn null
 * when a window dies first.
 */
#include "FrameManager/OverlapContainer.h"

#include "FrameManager/FMFrameBase.h"
#include "FrameManager/FMSplitterBase.h"

#include <QResizeEvent>

COverlapContainer::COverlapContainer() : QWidget(nullptr) {}

// The pane goes back to the splitter before the container's window goes.
COverlapContainer::~COverlapContainer() {
  if (m_paneWnd && m_paneWnd->parentWidget() == this) {
    const bool visible = !m_paneWnd->isHidden();
    m_paneWnd->setParent(m_splitter);
    m_paneWnd->setVisible(visible);
  }
}

bool COverlapContainer::CreateContainer(int paneIndex, CFMFrameBase* pane, CFMSplitterBase* splitter, int controlId) {
  m_paneIndex = paneIndex;
  m_pane = pane;
  m_splitter = splitter;
  m_paneWnd = pane ? pane->GetOwnWnd() : nullptr;
  setParent(splitter);
  setProperty("controlId", controlId);
  setGeometry(0, 0, 0, 0);
  setVisible(m_paneWnd && !m_paneWnd->isHidden());
  if (m_paneWnd) {
    // setParent hides a widget, so the visibility is read before it and set again after.
    const bool visible = !m_paneWnd->isHidden();
    m_paneWnd->setParent(this);
    m_paneWnd->setVisible(visible);
  }
  return true;
}

void COverlapContainer::SetPane(CFMFrameBase* pane) {
  m_pane = pane;
  m_paneWnd = pane ? pane->GetOwnWnd() : nullptr;
}

CFMSplitterBase* COverlapContainer::GetSplitter() const { return qobject_cast<CFMSplitterBase*>(m_splitter.data()); }

// Behind, with h 300 and a kept height of 200, pane 1 starts at 100; with h 150 it starts at -50
// and the container clips its upper part.
zui::Rect COverlapContainer::InnerRect(int w, int h) const {
  if (m_inFront) return {0, 0, w, h};
  if (m_orientation == 1) {
    if (m_paneIndex == 0) return {0, 0, w, m_keptHeight};
    if (m_paneIndex == 1) return {0, h - m_keptHeight, w, h};
  } else if (m_orientation == 0) {
    if (m_paneIndex == 0) return {0, 0, m_keptWidth, h};
    if (m_paneIndex == 1) return {w - m_keptWidth, 0, w, h};
  }
  return {0, 0, w, h};
}

bool COverlapContainer::MovePane(const zui::Rect& rect) {
  setGeometry(rect.toQRect());
  update();
  const zui::Rect inner = InnerRect(rect.Width(), rect.Height());
  return m_pane ? m_pane->MoveFrame(inner) : false;
}

void COverlapContainer::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // CreateContainer starts with an empty geometry; passing that on would collapse the pane.
  if (width() == 0 && height() == 0) return;
  if (!m_paneWnd) return;
  const QRect inner = InnerRect(width(), height()).toQRect();
  if (m_paneWnd->geometry() != inner) m_paneWnd->setGeometry(inner);
}
