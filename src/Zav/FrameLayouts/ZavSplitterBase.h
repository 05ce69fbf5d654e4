#pragma once
// The program's splitter: the frame manager's splitter that knows the other
// panes of its search tab (through its own frame-set info) and keeps its bar
// positions and overlap sizes in the settings store under its node name.
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/ZavFrameSetInfo.h"

class CZavSplitterBase : public CFMSplitterBase {
  Q_OBJECT
 public:
  CZavSplitterBase() = default;

  void SetFrameInfo(CFMFrameInfo* root) override;
  bool UpdateAppearance() override;
  bool LoadPlacement(int variant) override;
  void SavePlacement(int variant) override;

  CZavFrameSetInfo& FrameSet() { return m_frameSet; }

 private:
  CZavFrameSetInfo m_frameSet;
};
