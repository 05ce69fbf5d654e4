#pragma once
// CDlgList: the hit-list pane of a search tab (frame 143). It is the shared
// hit-list pane with the one thing only a search tab has: the tab's fan-out,
// which the pane owns and tells of its search, its arrivals and its clusters,
// so that the tab's other panes hear of them (CSearchTabFanOut).
#include "FrameManager/FrameIds.h"
#include "FrameManager/SearchTabFanOut.h"
#include "HitList/Shared/HitListPane.h"

class CDlgList : public CHitListPane {
  Q_OBJECT
 public:
  static constexpr int kFrameId = FrameId::kList;
  using CHitListPane::CHitListPane;

 protected:
  CSearchTabFanOut* TabFanOut() override { return &m_tabFanOut; }

 private:
  CSearchTabFanOut m_tabFanOut{FrameSet()};
};
