#pragma once
// A presentation the hit-list dialog shows beside its two lists: the gallery
// and the full view. The dialog installs them when they are made and drives
// them through the presentation interface; its only further need is to hand
// a fetched hit to a row. A display mode whose presentation is not installed
// keeps the one shown.
#include "HitList/Control/HitIndexRules.h"
#include "HitList/Control/TLControlBase.h"

class ITLHostedPresentation : public CTLControlBase {
 public:
  virtual void SetItem(int row, IZavTreffer* hit) = 0;
  // Hits left the search: drop theirs and renumber the rest in one step.
  virtual void RemoveHits(const CRemovalMap& map) = 0;
};
