/*
 * Drops one lock level, never below zero, then runs a pending redraw.
 */
#include "HitList/Control/TLControlBase.h"

void CTLControlBase::UnlockRedraw() {
  --m_redrawLock;
  if (m_redrawLock <= 0) {
    m_redrawLock = 0;
    if (m_redrawPending) {
      Redraw();
      m_redrawPending = false;
    }
  }
}
