#pragma once
// A point of the time band: a time with its position on the scale and what
// it may be chosen as. Copies share the search time.
#include "platform/com/Com.h"
#include "middleware/interfaces/IZavSuchzeit.h"

struct CTimePoint {
  double m_dPos = 0;     // 0 left end, 1 right end, -1 before the scale
  int m_bShowLabel = 1;  // the label is shown
  int m_bShowTick = 1;   // the tick mark is drawn
  int m_bVon = 0;        // may be chosen as the from time
  int m_bBis = 1;        // may be chosen as the to time
  CComPtr<IZavSuchzeit> m_pZeit;

  CTimePoint() = default;
  // A point without a time for one side.
  explicit CTimePoint(bool von) : m_bVon(von ? 1 : 0), m_bBis(von ? 0 : 1) {}
  CTimePoint(double pos, IZavSuchzeit* time, int von, int bis)
      : m_dPos(pos), m_bVon(von), m_bBis(bis), m_pZeit(time) {}
};
