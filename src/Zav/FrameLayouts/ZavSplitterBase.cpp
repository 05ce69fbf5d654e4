/*
 * Ties the frame manager's splitter to the settings store, where placements are kept per node name
 * and the title's link colours are read.
 */
#include "FrameLayouts/ZavSplitterBase.h"

#include "FrameManager/FrameServices.h"
#include "FrameManager/PaneTitleWnd.h"

void CZavSplitterBase::SetFrameInfo(CFMFrameInfo* root) {
  CFMSplitterBase::SetFrameInfo(root);
  // Subclasses look up the other panes through this info, so it has to follow the same root as the
  // base.
  m_frameSet.SetRoot(root);
}

bool CZavSplitterBase::UpdateAppearance() {
  if (!CFMSplitterBase::UpdateAppearance()) return false;
  if (CFMPaneTitleWnd* title = GetPaneTitleWnd()) {
    IFrameServices& settings = FrameServices();
    title->SetLinkAppearance(settings.GetColor(kColorLink), settings.GetColor(kColorMouseOverLink),
                             settings.GetBool(kOptionLinkUnderline), settings.GetBool(kOptionMouseLinkUnderline));
  }
  return true;
}

bool CZavSplitterBase::LoadPlacement(int variant) {
  if (GetName().isEmpty()) return false;
  CSplitterPlacement placement = GetPlacementValues();
  // The current values serve as the starting point; on a failed read nothing is applied and the
  // splitter keeps its placement.
  if (!FrameServices().GetSplitterPlacement(GetName(), placement, variant)) return false;
  SetPlacementValues(placement);
  return true;
}

void CZavSplitterBase::SavePlacement(int variant) {
  if (GetName().isEmpty()) return;
  FrameServices().PutSplitterPlacement(GetName(), GetPlacementValues(), variant);
}
