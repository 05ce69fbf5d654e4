#pragma once
// The plainest view a layout of panes can live in for a test: it lays its
// root out over its whole area and has no maximised pane.
#include "FrameManager/FMFrameBase.h"
#include "FrameManager/FMFrameInfo.h"

#include <QWidget>

namespace zuitest {

class PlainHostView : public QWidget, public CFMFrameBase, public IFMHostView {
 public:
  PlainHostView() : CFMFrameBase(this) {}
  CFMFrameInfo* root = nullptr;
  bool MoveFrame(const zui::Rect& rect) override {
    setGeometry(rect.toQRect());
    return true;
  }
  CFMFrameBase* FindMaximizingSplitter() override { return nullptr; }
  CFMFrameBase* GetMaximizedFrame() override { return nullptr; }
  void GetMinMaxSize(zui::Size& mn, zui::Size& mx) override { mn = {0, 0}, mx = {10000, 10000}; }
  void RecalcLayout() override {
    if (root && root->GetFrame()) root->GetFrame()->MoveFrame(zui::Rect(0, 0, width(), height()));
  }
  void RestoreMaximizedPane() override {}
  bool OnChildSizeRequest(CFMFrameBase*, zui::Size) override { return false; }
  bool CompareClientSize(CFMFrameBase*, zui::Size size, zui::Size* out) override {
    if (out) *out = {width(), height()};
    return size == zui::Size{width(), height()};
  }
};

} // namespace zuitest
