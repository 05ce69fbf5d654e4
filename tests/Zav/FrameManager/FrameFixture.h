#pragma once
// A host view, a factory of test panes and a small layout: a side-by-side
// splitter (frame 177) of the list (143) and a stacked splitter (181) of the
// text (144) and the statistics (145).
#include <QWidget>

#include "FrameManager/FMDialogBase.h"
#include "FrameManager/FMFrameInfo.h"
#include "FrameManager/FMSplitterBase.h"
#include "FrameManager/FMTheme.h"
#include "FrameManager/PaneTitleProperties.h"
#include "FrameManager/PaneTitleWnd.h"

#include <map>
#include <memory>

namespace fmtest {

class TestPane : public CFMDialogBase {
  Q_OBJECT
 public:
  bool mayChange = true;
  bool mayMaximize = true;
  bool OnChangePaneState(int) override { return mayChange; }
  bool CanMaximize(int) override { return mayMaximize; }
};

// Panes whose class names the typed lookups check.
class CDlgList : public TestPane { Q_OBJECT };
class CDlgText : public TestPane { Q_OBJECT };
class CDlgStatistics : public TestPane { Q_OBJECT };
class CSplitterListeUndText : public CFMSplitterBase { Q_OBJECT };
class CSplitterMessage : public CFMSplitterBase { Q_OBJECT };
class CZavSplitterBase : public CFMSplitterBase { Q_OBJECT };

class HostView : public QWidget, public CFMFrameBase, public IFMHostView {
  Q_OBJECT
 public:
  HostView() : CFMFrameBase(this) {}
  CFMFrameInfo* root = nullptr;
  int relayouts = 0;
  bool MoveFrame(const zui::Rect& rect) override {
    setGeometry(rect.toQRect());
    return true;
  }
  CFMFrameBase* FindMaximizingSplitter() override { return root && root->GetFrame() ? root->GetFrame()->FindMaximizingSplitter() : nullptr; }
  CFMFrameBase* GetMaximizedFrame() override { return root && root->GetFrame() ? root->GetFrame()->GetMaximizedFrame() : nullptr; }
  void GetMinMaxSize(zui::Size& mn, zui::Size& mx) override { mn = {0, 0}; mx = {10000, 10000}; }
  void RecalcLayout() override {
    ++relayouts;
    if (root && root->GetFrame()) root->GetFrame()->MoveFrame(zui::Rect(0, 0, width(), height()));
  }
  void RestoreMaximizedPane() override {
    if (CFMFrameBase* f = GetMaximizedFrame()) f->MaximizePane(0);
  }
  bool OnChildSizeRequest(CFMFrameBase*, zui::Size) override { return false; }
  bool CompareClientSize(CFMFrameBase*, zui::Size size, zui::Size* out) override {
    if (out) *out = {width(), height()};
    return size == zui::Size{width(), height()};
  }
};

class Factory : public IFrameFactory {
 public:
  QWidget* CreateFrame(int frameId) override;
  void DestroyFrame(QWidget* object, int frameId) override;
  std::map<int, int> created;
  std::map<int, int> destroyed;
  std::map<int, QWidget*> reuse; // frame id -> existing object to hand out
};

// Title properties with a shown title of the given height and a state button.
CFMPaneTitleProperties* Title(const QString& text, int height = 20, int collapseStyle = 2, int secondButton = 0);

struct Layout {
  Factory factory;
  std::unique_ptr<HostView> host = std::make_unique<HostView>();
  std::unique_ptr<CFMFrameInfoSplitter> root;
  CFMFrameInfoSplitter* inner = nullptr;

  // Builds and instantiates the layout in a host of w x h.
  explicit Layout(int w = 600, int h = 400, bool create = true);
  ~Layout();
  bool Create();
  CFMSplitterBase* outer() const { return root->GetSplitter(); }
  CFMSplitterBase* stacked() const { return inner->GetSplitter(); }
  TestPane* pane(int frameId) const;
};

} // namespace fmtest
