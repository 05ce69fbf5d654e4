#pragma once
// The program's splitter classes: each ties its two panes to the content of
// the search tab (which pane may open or close when, what is remembered, how
// neighbouring splitters follow). The pane factory creates them by frame id.
#include "FrameLayouts/ZavSplitterBase.h"
#include "FrameManager/ZavFrameSetInfo.h"
#include "uikit/AppMessage.h"

// Messages of the extra-features pane to its splitter.
constexpr UINT WM_FM_EXTRAFEATURES_1 = 0xA259;
constexpr UINT WM_FM_EXTRAFEATURES_2 = 0xA25A;
constexpr UINT WM_FM_EXTRAFEATURES_3 = 0xA25B;

// The splitter class of a program splitter frame id, null for other ids.
CZavSplitterBase* CreateZavSplitter(int frameId);

// 115: the title-status mode decides which child speaks for the splitter.
class CSplitterSearchSettings : public CZavSplitterBase {
  Q_OBJECT
 public:
  bool OnChangePaneState(int state) override;
  void OnSetEnabled(int state, int redraw) override;

 private:
  CFMFrameBase* Speaker() const;
};

// 116: the extra-features pane's height is locked except while the bar is dragged.
class CSplitterExtraFeatures : public CZavSplitterBase, public IOwnPlacement, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  void OnSplitterTrackStart() override;
  void OnSplitterMoved(int changed) override;
  void SaveOwnPlacement() override { SavePlacement(0); }
  bool LoadOwnPlacement() { return LoadPlacement(0); }
  LRESULT onAppMessage(zui::AppMessage& message) override;
};

class CSplitterStatsUndSImgParam : public CZavSplitterBase {
  Q_OBJECT
};

// 121: the bar shows only between an open attachment pane and an open
// geocoding or similar-documents pane.
class CSplitterMessageGeocodingSDoc : public CZavSplitterBase {
  Q_OBJECT
 public:
  bool OnChildSizeRequest(CFMFrameBase* child, zui::Size size) override;
};

class CSplitterGeocodingSimilarDoc : public CZavSplitterBase {
  Q_OBJECT
};

// 183 and 124: coupled with the list/text splitter and the search center.
class CSplitterSearchCenter : public CZavSplitterBase {
  Q_OBJECT
 public:
  bool OnChangePaneState(int state) override;
  void OnSetEnabled(int state, int redraw) override;

 protected:
  void SetEnabledCoupled(int state, int redraw, bool pdf);
};

class CSplitterPdfViewer : public CSplitterSearchCenter {
  Q_OBJECT
 public:
  void OnSetEnabled(int state, int redraw) override { SetEnabledCoupled(state, redraw, true); }
};

// 179: closing needs a search.
class CSplitterExtendedSearch : public CZavSplitterBase {
  Q_OBJECT
 public:
  bool OnChangePaneState(int state) override;
};

// 181: opening needs a search; title and search-center coupling.
class CSplitterListeUndText : public CZavSplitterBase {
  Q_OBJECT
 public:
  bool OnChangePaneState(int state) override;
  void OnSetEnabled(int state, int redraw) override;
};

// 185: maximising needs a hit; the attachment pane remembers its size after drags.
class CSplitterMessage : public CZavSplitterBase {
  Q_OBJECT
 public:
  bool CanMaximize(int state) override;
  void OnSplitterMoved(int changed) override;
};

// 187: coupled with list, text, visualisation and entity panes.
class CSplitterVisualisationUndEntity : public CZavSplitterBase {
  Q_OBJECT
 public:
  bool OnChangePaneState(int state) override;
  void OnSetEnabled(int state, int redraw) override;
};

// 189: opening needs a search, closing a hit.
class CSplitterStatsUndListe : public CZavSplitterBase {
  Q_OBJECT
 public:
  bool OnChangePaneState(int state) override;
};

// 975: the start page's splitter.
class CSplitterStartPage : public CZavSplitterBase {
  Q_OBJECT
};
