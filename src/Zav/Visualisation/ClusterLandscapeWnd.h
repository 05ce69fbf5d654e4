#pragma once
// The cluster landscape: one hill per cluster side by side under the hit
// ruler, its summit as high as the cluster's hits, labelled with its first
// keywords. New clusters grow from the ground in 30 frames of 20 ms; the
// host spreads a chosen hill over the whole width before it narrows the
// list (BeginZoom, ZoomStep, EndZoom). Hover shows the whole label, the tip
// names a cluster's keywords, hits and period; mouse and keys select, and a
// double click or Enter hands the chosen clusters to the host.
#include "Visualisation/ClusterLandscapeState.h"
#include "Visualisation/GenericClusterWnd.h"
#include "Visualisation/ItemSelectorWnd.h"
#include "uikit/Timers.h"

class CClusterLandscapeWnd : public IItemSelectorWnd, public IGenericClusterWnd {
 public:
  using State = CClusterLandscapeState;
  static constexpr UINT kGrowthTimer = 101;
  static constexpr int kGrowthFrames = 30;
  static constexpr UINT kGrowthFrameMs = 20;

  CClusterLandscapeWnd(QWidget* parent, CZavVisualisationAbstractDlg* host);
  ~CClusterLandscapeWnd() override;

  // ----- item selector -----
  int GetItemCount() override;
  zui::Rect GetItemsRect(int first, int last) override;
  zui::Rect GetItemRect(int index) override;
  int HitTest(zui::Point point) override;
  void OnLayout(int cx, int cy) override;
  void Draw(zui::Dc* dc) override;
  bool OnKey(int key) override;
  void OnSelectionChosen(std::vector<int> items, bool byKeyboard) override;
  void OnItemsActivated(std::vector<int> items) override;

  // ----- generic view -----
  void SetSearch(IZavSuche* search) override;
  void ResetData() override;
  int GetDataState() override;
  void DrawToDC(zui::Dc* dc, CTripStringFormatter* formatter, const zui::Rect* rect) override;
  // The hills as they stand, copied (a growth in progress: its current frame).
  std::unique_ptr<IVisualisationPicture> TakePicture(QSize size, const QString& title) override;
  void Serialize(CArchive& ar) override;

  // ----- cluster view -----
  // animate: a visible window grows its hills from the ground.
  void UpdateClusters(bool animate) override;
  int HitTestCluster(zui::Point point) override;
  QString GetClusterTipText(int cluster) override;
  void BeginZoom(int hill) override;
  bool ZoomStep(int step, int steps) override;
  void EndZoom() override;

  bool IsGrowing() const { return m_animFrame >= 0; }
  int GrowthFrame() const { return m_animFrame; }
  int ZoomRegion() const { return m_zoomRegion; }
  const State& GetState() const { return m_state; }

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void OnTimer(UINT id);
  void StopGrowth();
  // The state for the client size from the search; false when nothing could be read.
  bool Rebuild(State& state, int cx, int cy);
  // True when the search's clusters build the hills shown again; their tips' texts are taken up.
  bool KeepsHills(int cx, int cy);

  int m_zoomRegion = -1;
  int m_animFrame = -1;
  int m_animFrames = -1;
  bool m_drewHills = false;     // the last paint showed the hills, not a hint
  bool m_tipTextsStale = false; // the hills were kept: the tips' periods are read when a tip asks
  State m_state;
  State m_fromState;
  State m_toState;
  zui::TimerSet m_timers;
};
