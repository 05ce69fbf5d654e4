#pragma once
// CNevoFrameSet: one folder of the station with its two pane layouts,
// "Standard" (mode 1) and "Redaktion" (mode 0), read from the station's
// layout trees (FrameLayouts/StartPageLayouts.h, BuildNevoLayout) with the
// frame set as the factory of every node. A layout's windows are made on
// first use: a splitter window per splitter node, the folder's panes at the
// leaves; both layouts hold the same panes, so showing a layout places them
// into its splitters again. The frame set gives every object back to its
// factory when it goes.
#include "MonitoringStation/NevoDialogFactory.h"

#include <QPointer>
#include <QSplitter>

#include <map>
#include <memory>
#include <vector>

// The kind of a folder's frame set, under which its splitters are kept per
// layout: 1 the inbox (folders 0 and 1), 3 the completed list, 2 a named folder.
int NevoFrameSetKind(int folderIndex);

class CNevoFrameSet : public CNevoDialogFactory {
 public:
  CNevoFrameSet(NevoPaneMakers makers, bool kiv);
  ~CNevoFrameSet() override;

  // The layout tree of mode 1 or 0, built on first use (existed: whether it
  // was there before); null for any other mode.
  CFMFrameInfo* GetLayout(int mode, bool* existed = nullptr);
  CFMFrameInfo* GetLayoutIfAny(int mode) const;

  // The root window of the layout, its windows made on first use; null for
  // an unknown mode or when the root splitter could not be made.
  QWidget* LayoutWindow(int mode);
  QWidget* LayoutWindowIfAny(int mode) const;
  // Places the folder's panes (and the shared header) into the layout's
  // splitters, in the order of its tree; the layout's windows are made first.
  bool Attach(int mode);
  // The layout's splitter window of a splitter frame id (771 … 779), null when there is none.
  QSplitter* Splitter(int mode, int frameId) const;
  // The splitter of the layout that holds the pane in one of its two places
  // (the Kiv edition's text: the splitter holding its clip splitter).
  QSplitter* HolderOf(int mode, int frameId) const;

  bool hasOwnList = false; // the completed list and the named folders: their list is the main list
  int folderIndex = -1;
  QPointer<QWidget> lastFocus; // the window with the focus when the view last left the frame set

 private:
  struct Given {
    int frameId;
    QPointer<QWidget> object;
  };
  struct Layout {
    std::unique_ptr<CFMFrameInfo> tree;
    std::vector<Given> given; // in the order the tree was walked: a splitter before its panes
    std::map<const CFMFrameInfo*, QPointer<QWidget>> windows; // each node's object
    bool built = false;
  };
  Layout* LayoutOf(int mode);
  const Layout* LayoutOf(int mode) const;
  QWidget* Build(Layout& layout, CFMFrameInfo* node);
  QWidget* WindowOf(const Layout& layout, const CFMFrameInfo* node) const;
  void Place(const Layout& layout, CFMFrameInfo* node);
  void Release(Layout& layout);

  bool m_kiv;
  Layout m_standard, m_redaktion;
};
