#pragma once
// The tab host of the visualisation pane: one tab per view (cluster
// landscape, web, 3D view, map, cluster list, time distribution) over the
// searches the pane hands it. The time tab shows the time-distribution
// window, whose distribution this host fetches on a search thread; the web
// tab shows the cluster web of the cluster search and the 3D tab its hills,
// whose chosen clusters become the pane's sub-search (a step of the tab's
// history); the cluster list tab lists the same clusters with a small time
// chart each, and its chosen clusters become the sub-search as well. The map
// tab still shows a placeholder that names the view and the search it would
// show, or, for a tab switched off, why. The landscape tab shows
// the cluster landscape of the same search; its hills grow when new clusters
// come, and a chosen hill spreads over the width before the pane narrows
// the list to it. It keeps the list search,
// the cluster search and the time distribution's search with its selected
// slices, reports a change of tab, asks its pane for clusters with the
// pane's messages, and turns an applied time selection into the pane's
// time-range request (a step of the tab's history).
// Qt first: the meta-object compiler reads the Qt headers before the platform's.
#include <QWidget>

#include "SearchPanes/ExtraFeaturesMessages.h"
#include "SearchPanes/VisualisationRules.h"
#include "Visualisation/TimeDistributionFetch.h"
#include "Visualisation/ZavVisualisationAbstractDlg.h"
#include "uikit/Timers.h"

#include <array>
#include <functional>
#include <memory>

class CCluster3DWnd;
class CClusterListWnd;
class CClusterLandscapeWnd;
class IGenericVisualisationWnd;
class IItemSelectorWnd;
class CClusterWebWnd;
class CTimeDistWnd;
class QLabel;
class QMenu;
class QTabBar;

class CZavVisualisationControlDlg : public QWidget, public CZavVisualisationAbstractDlg, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr int kControlId = 1025;
  // Runs a piece of work off the user-interface thread; false when it could not start.
  using Worker = std::function<bool(std::function<void()>)>;

  // worker: where the distribution is fetched (the application's search threads by default).
  explicit CZavVisualisationControlDlg(QWidget* pane, Worker worker = {});
  ~CZavVisualisationControlDlg() override;

  // ----- the searches -----
  void SetListSuche(IZavSuche* search);
  IZavSuche* GetListSuche() const { return m_listSuche.get(); }
  void SetSucheKind(int kind) { m_kind = kind; }
  int GetSucheKind() const { return m_kind; }
  // The cluster views show search; second is only held while they do.
  void SetClusterSearch(IZavSuche* search, IZavSuche* second, TimeInterval interval);
  IZavSuche* GetClusterSearch() const { return m_clusterSuche.get(); }
  // The time distribution shows search with the slices selected, the last one current.
  void SetSuche(IZavSuche* search, std::vector<long> selection, long last, TimeInterval interval);
  IZavSuche* GetTimeDistSearch() const { return m_timeSuche.get(); }
  const std::vector<long>& GetTimeSelection() const { return m_timeSelection; }
  long GetTimeLast() const { return m_timeLast; }
  TimeInterval GetTimeInterval() const { return m_interval; }
  // The views take up the search's cluster state again.
  void UpdateClusterViews(bool sameSearch, bool keepSelection);
  void OnNewTreffer(IZavSuche* search);

  // ----- clustering and selections -----
  // When the cluster search (or the list search) is not clustered yet, asks
  // the pane to cluster the current selection: the whole search while no
  // cluster is selected.
  void StartAutoClustering();
  // Asks the pane to cluster the chosen clusters (none: the whole search).
  void ClusterSelection(const std::vector<int32_t>& indices);
  void ClusterWholeSearch(const std::vector<int32_t>& indices);
  // Enter in the pane: on the time tab the selected slices become the pane's
  // time range; elsewhere it asks for clusters.
  void ApplySelection();
  // Whether the current view has a selection; the placeholders hold none.
  bool HasSelection() const;
  void ClearSelectionMarks();
  // The views' colours from the colour options.
  void ApplyColours(const std::function<COLORREF(int option)>& option);
  CTimeDistWnd* TimeWindow() const { return m_timeWnd; }
  CClusterWebWnd* WebWindow() const { return m_webWnd; }
  CClusterLandscapeWnd* LandscapeWindow() const { return m_landscapeWnd; }
  CCluster3DWnd* HillsWindow() const { return m_hillsWnd; }
  CClusterListWnd* ListWindow() const { return m_listWnd; }
  // The drill-down into a chosen hill: 50 steps of 20 ms before the pane hears of the choice.
  static constexpr int kZoomSteps = 50;
  bool IsZooming() const { return m_zoomStep >= 0; }
  // The view of the current tab (null for a placeholder).
  IGenericVisualisationWnd* CurrentView() const;
  // What a printout of the current view says beside its picture: the view,
  // the search and, for the cluster views, each cluster with its hits.
  QStringList PrintLegend() const;

  // ----- what the views report -----
  void OnClusterSelectionChanged(std::vector<int> items, int focusItem, bool notify, bool delayed,
                                 int scrollCode) override;
  void OnTimeSliceSelectionChanged(std::vector<int> slices, int focusItem, bool notify, bool delayed,
                                   bool force) override;
  void DoClusterSelection(std::vector<int> clusters) override;
  void UpdateClusterTimeSlices() override {}
  void DoTimeSelection(int fromSlice, int toSlice, bool forceInterval) override;
  void OnListLayoutChanged(QString layout) override;
  void OnEntitySelectionChanged(const CEntityListState& state, bool notify, bool delayed) override;
  TimeInterval GetCurrentInterval() override { return m_interval; }
  QMenu* CreateContextMenu() override;
  LRESULT onAppMessage(zui::AppMessage& message) override;

  // ----- tabs and look -----
  void SetTabState(VisTab tab, bool enabled, const QString& text);
  bool IsTabEnabled(VisTab tab) const;
  QString TabText(VisTab tab) const;
  int GetCurSel() const;
  VisTab GetCurrentTab() const;
  // Selects the tab at index as a click would; the pane hears of the change.
  void SelectTabNotify(int index);
  // The cluster list's stored column layout, taken up by the list.
  void SetClusterListLayout(const QString& layout);
  const QString& GetClusterListLayout() const { return m_listLayout; }
  void SetPaneVisible(bool visible) { m_paneVisible = visible; }
  bool GetPaneVisible() const { return m_paneVisible; }
  void Relayout(bool redraw);
  QTabBar* Tabs() const { return m_tabs; }
  QString PlaceholderText() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int IndexOf(VisTab tab) const;
  void OnCurrentChanged(int index);
  void UpdatePlaceholder();
  LRESULT Send(UINT message, const void* record);
  void OnTimer(UINT id);
  void ShowTimeSelection();
  // The web, the landscape and the hills take up the cluster search's clusters when they are there.
  void RefreshWeb();
  // Sends the chosen clusters' hits to the pane as its sub-search.
  void SendClusterChoice(const std::vector<int>& clusters);
  void ZoomStep();
  void CancelZoom();
  // The cluster view of the current tab; null on the others.
  IItemSelectorWnd* CurrentClusterView() const;

  QWidget* m_pane;
  QTabBar* m_tabs = nullptr;
  QLabel* m_placeholder = nullptr;
  CTimeDistWnd* m_timeWnd = nullptr;
  CClusterWebWnd* m_webWnd = nullptr;
  CClusterLandscapeWnd* m_landscapeWnd = nullptr;
  CCluster3DWnd* m_hillsWnd = nullptr;
  CClusterListWnd* m_listWnd = nullptr;
  std::vector<int> m_zoomChoice; // sent when the drill-down ends
  int m_zoomStep = -1;
  CTimeDistributionFetch m_timeFetch;
  zui::TimerSet m_timers;
  std::vector<int> m_pendingSlices; // the last reported selection, shown when its delay ends
  int m_pendingFocus = -1;
  std::vector<int> m_pendingClusters; // the web's last reported selection
  int m_pendingClusterFocus = -1;
  int m_pendingScrollCode = -1; // the list's page with its last reported selection
  std::unique_ptr<QMenu> m_menu;
  std::array<bool, kVisTabOrder.size()> m_enabled{};
  std::array<QString, kVisTabOrder.size()> m_texts;
  CComPtr<IZavSuche> m_listSuche;
  CComPtr<IZavSuche> m_clusterSuche;
  CComPtr<IZavSuche> m_clusterSecond;
  CComPtr<IZavSuche> m_timeSuche;
  std::vector<long> m_timeSelection;
  long m_timeLast = -1;
  TimeInterval m_interval = Tag;
  int m_kind = 0;
  bool m_paneVisible = false;
  QString m_listLayout;
};
