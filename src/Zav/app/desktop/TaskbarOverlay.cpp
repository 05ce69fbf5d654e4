/*
 * Keeps a running count and maps it to a badge on a surface that is looked up at each use.
 * DisplayCount changes the count and draws, SetCount only replaces the number, and HideOverlay
 * clears both when there is a surface. After SetCount, DisplayCount(0) draws the badge for the new
 * number.
 */
#include "app/desktop/TaskbarOverlay.h"

#include "app/trace/TraceLog.h"

void CZavTaskbarOverlay::DisplayCount(LONG increment) {
  WriteTraceLogFormatInt(u"OVERLAY: CZavTaskbarOverlay::DisplayCount incrementCount: %d", increment, kTraceGeneral);
  IOverlaySurface* surface = Surface();
  // A count that is already past ten keeps the "9+" it shows.
  const bool showPlus = m_lCount <= 10 || increment <= 0;
  // The count moves on even without a surface: +3 then leaves 3, and +1 once the surface exists
  // draws 4.
  m_lCount += increment;
  WriteTraceLogFormatInt(u"OVERLAY: CZavTaskbarOverlay::DisplayCount displaycount m_lCount: %d", m_lCount,
                         kTraceGeneral);
  if (!surface) return;
  if (m_lCount == 0) {
    WriteTraceLog(u"OVERLAY: CZavTaskbarOverlay::DisplayCount HideOverlay", kTraceGeneral);
    WriteTraceLog(u"OVERLAY: CZavTaskbarOverlay::HideOverlay", kTraceGeneral);
    surface->SetOverlayIcon(IDI_OVERLAY_NONE, QString());
  } else if (m_lCount >= 1 && m_lCount <= 9) {
    WriteTraceLogFormatInt(u"OVERLAY: CZavTaskbarOverlay::DisplayCount show IDI_OVERLAY_%d", m_lCount, kTraceGeneral);
    // The ids for 1 to 9 are consecutive: a count of 3 gives 32517 - 1 + 3 = 32519.
    surface->SetOverlayIcon(IDI_OVERLAY_1 - 1 + static_cast<UINT>(m_lCount), QString::number(m_lCount));
  } else if (showPlus) {
    // Going from 10 to 11 still redraws, since the test used the old count; 11 to 12 does not.
    WriteTraceLog(u"OVERLAY: CZavTaskbarOverlay::DisplayCount show IDI_OVERLAY_9PLUS", kTraceGeneral);
    surface->SetOverlayIcon(IDI_OVERLAY_9PLUS, QStringLiteral("9+"));
  }
  WriteTraceLogFormatInt(u"OVERLAY: CZavTaskbarOverlay::DisplayCount end - m_lCount: %d", m_lCount, kTraceGeneral);
}

LONG CZavTaskbarOverlay::SetCount(LONG count) {
  const LONG previous = m_lCount;
  m_lCount = count;
  WriteTraceLogFormat2(u"OVERLAY: CZavTaskbarOverlay::SetCount newCount: %d, oldCount: %d", count, previous,
                       kTraceGeneral);
  return previous;
}

void CZavTaskbarOverlay::HideOverlay() {
  WriteTraceLog(u"OVERLAY: CZavTaskbarOverlay::HideOverlay", kTraceGeneral);
  if (IOverlaySurface* surface = Surface()) {
    m_lCount = 0;
    surface->SetOverlayIcon(IDI_OVERLAY_NONE, QString());
  }
}
