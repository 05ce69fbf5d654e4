#pragma once
// The period of the search center's next search: a from-time and a to-time,
// as the time band holds them (the band shows and edits them; until it is
// there the pane keeps them here). The period is consistent when both ends
// exist and the start is not later than the end.
#include "app/helpers/MiddlewareInterfaces.h"
#include "middleware/interfaces/IZavSuchzeit.h"

class CSearchPeriod {
 public:
  void SetZeitraum(IZavSuchzeit* from, IZavSuchzeit* to) {
    m_from = from;
    m_to = to;
  }
  void SetVonzeit(IZavSuchzeit* from) { m_from = from; }
  void SetBiszeit(IZavSuchzeit* to) { m_to = to; }
  CComPtr<IZavSuchzeit> GetVonzeit() const { return m_from; }
  CComPtr<IZavSuchzeit> GetBiszeit() const { return m_to; }
  bool IsInConsistentState() const {
    if (!m_from || !m_to) return false;
    LONG order = 0;
    return SUCCEEDED(m_from->Compare(m_to, &order)) && order <= 0;
  }
  void SetShowTime(bool show) { m_showTime = show; }
  bool GetShowTime() const { return m_showTime; }

 private:
  CComPtr<IZavSuchzeit> m_from;
  CComPtr<IZavSuchzeit> m_to;
  bool m_showTime = true;
};
