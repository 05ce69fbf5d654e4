#pragma once
// One search tab's layout built by the program's builder with stub panes and
// the real program splitters, shown in a host view.
#include "FrameLayouts/LayoutProfile.h"
#include "FrameLayouts/SearchTabLayouts.h"
#include "FrameManager/FMTheme.h"
#include "FrameManager/ZavFrameSetInfo.h"
#include "StubPanes.h"

namespace lytest {

struct TabLayout {
  // store: a settings store that outlives the tab (its own one otherwise).
  explicit TabLayout(int type = 0, int width = 1000, int height = 700, bool show = true,
                     IFrameServices* store = nullptr) {
    if (store) SetFrameServices(store);
    FMSelectTheme(0);
    LayoutProfile().SetHost(nullptr);
    LayoutProfile().SetLayoutProfile(0);
    host->resize(width, height);
    layout = BuildSearchTabLayout(type, &factory, width);
    if (show) Show();
  }
  ~TabLayout() {
    frameSet.SetRoot(nullptr);
    layout.reset();
    host.reset();
    LayoutProfile().SetLayoutProfile(0);
  }
  void Show() {
    host->Show(layout.get());
    frameSet.SetRoot(layout.get());
  }
  template <class T>
  T* pane(int frameId) const {
    CFMFrameInfo* node = layout->FindByFrameId(frameId);
    return node ? dynamic_cast<T*>(node->GetWindow()) : nullptr;
  }
  CFMSplitterBase* splitter(int frameId) const { return pane<CFMSplitterBase>(frameId); }
  CFMFrameBase* frame(int frameId) const { return frameSet.FrameOf(frameId); }
  int state(int frameId) const { return frame(frameId) ? frame(frameId)->GetPaneState() : -1; }

  stubs::ScopedServices services;
  stubs::StubFactory factory;
  std::unique_ptr<stubs::HostView> host = std::make_unique<stubs::HostView>();
  std::unique_ptr<CFMFrameInfo> layout;
  CZavFrameSetInfo frameSet;
};

} // namespace lytest
