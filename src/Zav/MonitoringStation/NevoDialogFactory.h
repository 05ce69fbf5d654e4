#pragma once
// CNevoDialogFactory: the pane factory of one folder of the station. The
// layouts of the folder ask it for the object of each frame id. The message
// text (144), the main list (1018), the new messages (1019) and the filter
// (1024) are made once and handed to both layouts, counted, so that a layout
// switch keeps the panes with their searches and selections; each pane goes
// when the last layout gives it back. The header with the folder tabs (1020)
// is one object for every folder: it is handed out and never taken. The
// splitters and the empty pane are new for every layout.
#include "FrameManager/FMFrameInfo.h"
#include "FrameManager/FrameIds.h"

#include <QPointer>

#include <array>
#include <functional>

// What the factory does with a frame id.
enum class NevoFrameKeep {
  None,    // no object: the layout has no window there
  Counted, // one pane of the folder, shared by both layouts
  Shared,  // the header, one for every folder, never given back
  Fresh,   // a new splitter or empty pane for every layout, deleted when given back
};
NevoFrameKeep NevoFrameKeepOf(int frameId);
// The node name a splitter window of the station's layouts is known by (empty for other ids).
QString NevoSplitterName(int frameId);

// What the factory asks of the window: a folder's pane (null when the
// folder has none of that kind, e.g. the new messages on a named folder's
// page) and the shared header.
struct NevoPaneMakers {
  std::function<QWidget*(int frameId)> makePane;
  std::function<QWidget*()> header;
};

class CNevoDialogFactory : public IFrameFactory {
 public:
  static constexpr int kText = FrameId::kText, kMainList = FrameId::kNevoListMain, kNewList = FrameId::kNevoListNew, kHeader = FrameId::kNevoHeader, kFilter = FrameId::kNevoFilter,
                       kDummy = 1112;
  static constexpr int kListsSplitter = 771, kRechercheSplitter = 772, kRootSplitter = 773,
                       kFilterSplitter = 774, kClipSplitter = 779;

  explicit CNevoDialogFactory(NevoPaneMakers makers);
  // The panes it still holds go with it.
  ~CNevoDialogFactory() override;
  CNevoDialogFactory(const CNevoDialogFactory&) = delete;
  CNevoDialogFactory& operator=(const CNevoDialogFactory&) = delete;

  QWidget* CreateFrame(int frameId) override;
  void DestroyFrame(QWidget* object, int frameId) override;

  // The folder's pane of a counted id, null while it is not made.
  QWidget* Pane(int frameId) const;
  // How many layouts hold the pane of a counted id.
  int Uses(int frameId) const;

 private:
  struct Held {
    QPointer<QWidget> pane;
    int uses = 0;
  };
  Held* HeldOf(int frameId);
  const Held* HeldOf(int frameId) const;

  NevoPaneMakers m_makers;
  std::array<Held, 4> m_held; // text, main list, new messages, filter
};
