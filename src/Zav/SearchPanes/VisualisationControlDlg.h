#pragma once
// The tab host of the visualisation pane: one tab per view kind (time
// distribution, landscape, list, web, 3D hills, map), less the kinds left
// out. It keeps the search whose clusters the cluster views show, the search
// whose time distribution the time view shows, the sub-search the hit list
// shows, the selected clusters and slices and the intervals of the
// distributions; it turns a selection into a request to its pane after a
// short delay (a burst of changes gives one request), asks the pane for
// clusters with moving dots meanwhile, offers the "Time period" menu and
// marks a family of views out of date when new hits arrive, with a band
// that offers the refresh. The time distribution is fetched on a worker.
// Qt first: the meta-object compiler reads the Qt headers before the platform's.
#include <QWidget>

#include "CommandBars/RightToolBar.h"
#include "SearchPanes/ClusterTimeFetch.h"
#include "SearchPanes/ControlInterval.h"
#include "SearchPanes/DeferredViewRefresh.h"
#include "SearchPanes/ExtraFeaturesOutOfDate.h"
#include "SearchPanes/ExtraFeaturesMessages.h"
#include "SearchPanes/VisualisationCommands.h"
#include "SearchPanes/VisualisationRules.h"
#include "SearchPanes/VisualisationTabs.h"
#include "Visualisation/TimeDistributionFetch.h"
#include "Visualisation/ZavVisualisationAbstractDlg.h"
#include "uikit/Archive.h"
#include "uikit/Commands.h"
#include "uikit/SelectionColors.h"
#include "uikit/Timers.h"
#include "utility/HighTime.h"

#include <QFont>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class CCluster3DWnd;
class CClusterListWnd;
class CMapGeocodingWnd;
class CClusterLandscapeWnd;
class CClusterWebWnd;
class CKCBusyProgressCtrl;
class COutOfDateHintWnd;
class CTimeDistWnd;
class IGenericVisualisationWnd;
class IItemSelectorWnd;
class QLabel;
class QMenu;
class QMimeData;
class COutputTarget;
struct COutputOptions;
class QTabBar;
class QToolBar;
class QToolButton;

// The colours and font the pane gives the dialog and its views.
struct VisAppearance {
  COLORREF tabBack = 0;
  COLORREF viewBack = 0;
  COLORREF selBack = 0;
  COLORREF text = 0;
  COLORREF hoverLabel = 0;
  SelectionColors selection;
  COLORREF fill = 0;
  COLORREF fillNoFocus = 0;
  COLORREF line = 0;
  COLORREF solid = 0;
  COLORREF hillBase = 0;
  COLORREF hillPeak = 0;
  QFont font;
};

class CZavVisualisationControlDlg : public QWidget, public CZavVisualisationAbstractDlg, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr int kControlId = 1025;
  // The moving dots while clusters are made: 50 steps of 20 ms.
  static constexpr int kAnimationSteps = 50;
  static constexpr UINT kAnimationTimer = 7;
  static constexpr UINT kClusterSelectionTimer = 8;
  static constexpr UINT kTimeSelectionTimer = 9;
  // Runs a piece of work off the user-interface thread; false when it could not start.
  using Worker = std::function<bool(std::function<void()>)>;

  struct State {
    int clusterInterval = -1;
    int timeInterval = -1;
    int finestClusterInterval = 8;
    int finestTimeInterval = 8;
    std::vector<int> selectedClusters;
    std::vector<int> selectedSlices;
    int timeSelectionAnchor = -1;
    // The state is in memory only: the archive gets nothing of it.
    void Serialize(CArchive&) {}
  };

  // worker: where the distribution is fetched (the application's search
  // threads by default). excluded: view kinds that get no tab.
  explicit CZavVisualisationControlDlg(QWidget* pane, Worker worker = {}, std::vector<int> excluded = {});
  ~CZavVisualisationControlDlg() override;

  // ----- tabs -----
  // Takes the kind's tab out (nothing when it has none).
  void ExcludeView(int kind);
  const std::vector<int>& ExcludedKinds() const { return m_excludedKinds; }
  const zvistab::TabLayout& Layout() const { return m_layout; }
  int TabCount() const { return static_cast<int>(m_layout.kinds.size()); }
  QString TabCaption(int tab) const;
  int GetCurrentKind() const;
  // kind -1: the current tab's. Null for a kind without a view.
  IGenericVisualisationWnd* GetView(int kind = -1) const;
  // Switches a kind's tab off (showing the reason instead of its view) or on.
  void EnableView(int kind, bool enable, const QString& reason);
  void SetTabState(VisTab tab, bool enabled, const QString& text) { EnableView(static_cast<int>(tab), enabled, text); }
  bool IsTabEnabled(VisTab tab) const;
  QString TabText(VisTab tab) const;
  int GetCurSel() const;
  VisTab GetCurrentTab() const { return static_cast<VisTab>(GetCurrentKind()); }
  int TabOfKind(VisTab tab) const { return m_layout.TabOf(static_cast<int>(tab)); }
  // Selects the tab at index as a click would; the pane hears of the change.
  void SelectTabNotify(int index);
  QTabBar* Tabs() const { return m_tabs; }
  QString PlaceholderText() const;

  // ----- the searches -----
  void SetListSuche(IZavSuche* search);
  IZavSuche* GetListSuche() const { return m_listSuche.get(); }
  void SetSucheKind(int kind) { m_kind = kind; }
  int GetSucheKind() const { return m_kind; }
  void SetOrigin(int origin) { m_origin = origin; }
  int GetOrigin() const { return m_origin; }
  // The cluster views show search; finest bounds the clusters' interval.
  void SetClusterSearch(IZavSuche* search, IZavSuche* other, int finest);
  IZavSuche* GetClusterSearch() const { return m_suche.get(); }
  // The time view shows search with the slices selected (anchor: the one handed in last).
  void SetTimeDistSuche(IZavSuche* search, std::vector<long> slices, long anchor, int finest);
  void SetSuche(IZavSuche* search, std::vector<long> slices, long anchor, int finest) {
    SetTimeDistSuche(search, std::move(slices), anchor, finest);
  }
  IZavSuche* GetTimeDistSearch() const { return m_timeSuche.get(); }
  std::vector<long> GetTimeSelection() const;
  long GetTimeLast() const { return m_state.timeSelectionAnchor; }
  // The hits the list shows after a cluster selection; ends the moving dots.
  void SetSubSuche(IZavSuche* search);
  // The list shows a search of its own again; the dots, if any, go on.
  void ForgetSubSuche() { m_subSuche = CComPtr<IZavSuche>(); }
  IZavSuche* GetSubSuche() const { return m_subSuche.get(); }
  // Whether the keyboard is in one of the views; gives it to the current view.
  bool HasFocusedView() const;
  void FocusCurrentView();
  const State& GetState() const { return m_state; }
  int GetTimeInterval() const { return m_state.timeInterval; }
  void SetTimeInterval(int interval) { m_state.timeInterval = interval; }
  void SetClusterInterval(int interval) { m_state.clusterInterval = interval; }
  // Where a computed or applied interval goes on to (the panes of the host's
  // frame set); cluster: the interval of the clusters, else of the time view.
  std::function<void(int interval, bool cluster)> intervalHandedOn;
  // Whether the display profile repeats the buttons shared by several bars
  // (copy, save, print) in this bar too; asked whenever the bar is updated.
  std::function<bool()> sharedButtons;

  // ----- clusters -----
  // The views take up the clusters of the search once it has them.
  void OnClusteringAvailable(bool animate, bool forceAnimation);
  // The pane's word that the search changed (clusters came, or failed).
  void UpdateClusterViews(bool sameSearch, bool keepSelection);
  void OnNewTreffer(IZavSuche* search);
  // Clusters the shown search, or its first selected cluster, when that is not clustered yet.
  void ClusterIfNeeded();
  void StartAutoClustering() { ClusterIfNeeded(); }
  // Asks the pane for clusters: of the whole search for an empty list, sub clusters otherwise.
  void ShowSelection(const std::vector<int>& clusters);
  void ClusterSelection(const std::vector<int32_t>& indices) { ShowSelection({indices.begin(), indices.end()}); }
  void RestartClustering();
  void ApplySubSucheSelection(IZavSuche* subSearch);
  void ClearSelection();
  void ClearSelectionMarks();
  bool IsBusy() const;
  bool IsAnimating() const { return m_animationStep >= 0; }

  // ----- time -----
  void RequestTimeDistribution(int first, int last, bool force);
  void ApplyClusterInterval();
  void ComputeClusterInterval();
  // How many fetches of the clusters' distributions came back and were taken up.
  int AppliedClusterTimes() const { return m_appliedClusterTimes; }
  bool CanRestrictToPeriod() const;
  CControlInterval* IntervalSelector() const { return m_selector.get(); }
  // Rebuilds the "Time period" choices for the time tab (the menu asks as it opens).
  void UpdateSelectorChoices();
  QToolButton* TimePeriodButton() const { return m_periodButton; }
  QMenu* TimePeriodMenu() const { return m_periodMenu; }

  // ----- selections, keys and commands -----
  void OnClusterSelection(std::vector<int> clusters, int focus, bool startTimer, bool slowTimer);
  void OnTimeSelection(std::vector<int> slices, int anchor, bool startTimer, bool slowTimer, bool keepWhenEmpty);
  // The host's Enter: sends a pending cluster selection at once, else acts as "Create clusters".
  void OnEnterKey();
  void ApplySelection() { OnEnterKey(); }
  bool HasSelection() const;
  bool OnCommand(UINT id);
  // False for ids the dialog does not know.
  bool OnUpdateCommand(zui::CmdUI& ui);
  CRightToolBar* Bar() const { return m_bar; }
  void UpdateToolbar();
  // The room the bar takes at the right edge: its narrow strip while it fades.
  int GetToolbarWidth() const { return m_bar ? m_bar->sizeHint().width() : 0; }

  // ----- out of date -----
  bool IsOutOfDate(IZavSuche* search, zvistab::Family family) const;
  // The band's text, empty while it is not needed.
  QString HintText() const;
  COutOfDateHintWnd* HintBand() const { return m_hint; }
  void SetViewsReady(bool ready) { m_viewsReady = ready; }
  bool AreViewsReady() const { return m_viewsReady; }
  void SetPaneVisible(bool visible) { SetViewsReady(visible); }
  bool GetPaneVisible() const { return m_viewsReady; }

  // ----- copy -----
  // The current tab's picture as PNG, its legend as plain text and as RTF
  // with the picture; nothing without a view.
  std::unique_ptr<QMimeData> CopyData();
  bool CopyToClipboard();
  // Writes the chosen view (the options' visualisation type, a tab caption)
  // as a BMP picture of the options' width beside the target's file, and
  // its legend into that file; 0 when done, kOutputDeclined when the user
  // kept an existing file, negative on a failure the target recorded.
  int SaveAs(COutputTarget& target);
  // The tab captions of the views that have something to show.
  QStringList OfferedVisualisations() const;
  // The options pane's offer: the views that can be saved or printed, the
  // current one chosen, and when saving their picture sizes and file name.
  void FillOutputOptions(COutputOptions& options, bool printing) const;

  // ----- look and snapshot -----
  void SetAppearance(const VisAppearance& appearance);
  // The cluster list's stored column layout, taken up by the list.
  void SetClusterListLayout(const QString& layout);
  // The 3D view's device option, passed through; without that view 1 and nothing kept.
  int Get3DViewOption() const;
  void Set3DViewOption(int option);
  const QString& GetClusterListLayout() const { return m_listLayout; }
  // The searches' identities, the tab shown, the views, the selector and the flags, for an
  // in-memory comparison only: a snapshot is never read back.
  void StoreSnapshot(CArchive& ar);
  void Serialize(CArchive& ar);
  void Relayout(bool redraw);
  // Embedded beside a host's own tab strip and bar to show a single view:
  // the dialog shows neither its tabs nor its bar, and the view gets the room.
  void SetOwnChrome(bool shown);
  bool HasOwnChrome() const { return m_ownChrome; }

  CTimeDistWnd* TimeWindow() const { return m_timeWnd; }
  // The cluster views, each brought up to date first if its rebuild was put off while out of sight.
  CClusterWebWnd* WebWindow() const;
  CClusterLandscapeWnd* LandscapeWindow() const;
  CCluster3DWnd* HillsWindow() const;
  CClusterListWnd* ListWindow() const;
  CKCBusyProgressCtrl* BusyIndicator() const { return m_busy; }
  // The view of the current tab (null for a tab without one or switched off).
  IGenericVisualisationWnd* CurrentView() const;
  // What a printout of a tab's view (-1: the current one) says beside its
  // picture: the view, the search and, for the cluster views, each cluster
  // with its hits.
  QStringList PrintLegend(int tab = -1) const;
  // The tab of an offered view's caption, else the current tab.
  int PrintedTab(const QString& caption) const;
  // Every offered tab of that caption; none offered: the current tab.
  std::vector<int> PrintedTabs(const QString& caption) const;

  // ----- what the views report -----
  void OnClusterSelectionChanged(std::vector<int> items, int focusItem, bool notify, bool delayed,
                                 int scrollCode) override;
  void OnTimeSliceSelectionChanged(std::vector<int> slices, int focusItem, bool notify, bool delayed,
                                   bool force) override;
  void DoClusterSelection(std::vector<int> clusters) override { ShowSelection(clusters); }
  void UpdateClusterTimeSlices() override { ApplyClusterInterval(); }
  void DoTimeSelection(int fromSlice, int toSlice, bool forceInterval) override;
  void OnListLayoutChanged(QString layout) override;
  void OnEntitySelectionChanged(const CEntityListState& state, bool notify, bool delayed) override;
  TimeInterval GetCurrentInterval() override;
  QMenu* CreateContextMenu() override;
  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void BuildTabs();
  void OnCurrentChanged(int index);
  void ShowCurrentView();
  LRESULT Send(UINT message, const void* record);
  void OnTimer(UINT id);
  void SendClusterChoice();
  void SendTimeChoice();
  void StartBusyAnimation(int cluster);
  void AnimationStep();
  void EndAnimation();
  void StopBusyAnimation();
  void MarkUpToDate(IZavSuche* search, zvistab::Family family);
  void DropMarksOfOthers();
  void OnHintLink(int link);
  void ApplyInterval(int choice);
  zviscmd::Facts CommandFacts() const;
  int CurrentViewWidth() const;
  int CurrentViewStatus() const;
  std::vector<IItemSelectorWnd*> ClusterViews() const;
  void SetClusterTexts();
  // Rebuilds the cluster views in sight; one out of sight is rebuilt when it shows or is read.
  void RefreshClusterViews(bool animate);
  // A view's rebuild; const: it only brings the view to what it should already show.
  void RefreshClusterView(QWidget* view, bool animate) const;
  void CatchUp(QWidget* view) const;

  QWidget* m_pane;
  std::vector<int> m_excludedKinds;
  zvistab::TabLayout m_layout;
  QTabBar* m_tabs = nullptr;
  CRightToolBar* m_bar = nullptr;
  QToolButton* m_periodButton = nullptr;
  std::vector<QAction*> m_sharedActions; // a separator, then copy, save and print
  QMenu* m_periodMenu = nullptr;
  QLabel* m_placeholder = nullptr;
  COutOfDateHintWnd* m_hint = nullptr;
  CKCBusyProgressCtrl* m_busy = nullptr;
  std::map<int, std::pair<QWidget*, IGenericVisualisationWnd*>> m_viewsByKind;
  std::map<int, bool> m_enabled;      // by kind
  std::map<int, QString> m_reasons;   // by kind: why a tab is off
  CTimeDistWnd* m_timeWnd = nullptr;
  CClusterWebWnd* m_webWnd = nullptr;
  CClusterLandscapeWnd* m_landscapeWnd = nullptr;
  CCluster3DWnd* m_hillsWnd = nullptr;
  CClusterListWnd* m_listWnd = nullptr;
  CMapGeocodingWnd* m_mapWnd = nullptr; // offered with geocoding only
  int m_listScrollCode = -1; // the list's page with the selection it reports
  std::unique_ptr<CControlInterval> m_selector;
  CTimeDistributionFetch m_timeFetch;
  CClusterTimeFetch m_clusterFetch;
  int m_appliedClusterTimes = 0;
  zui::TimerSet m_timers;
  std::unique_ptr<CDeferredViewRefresh> m_outOfSight;
  std::unique_ptr<QMenu> m_menu;
  CComPtr<IZavSuche> m_listSuche;
  CComPtr<IZavSuche> m_subSuche;
  CComPtr<IZavSuche> m_suche;
  CComPtr<IZavSuche> m_other;
  CComPtr<IZavSuche> m_timeSuche;
  State m_state;
  std::vector<int> m_pendingClusterSelection;
  int m_animationStep = -1;
  int m_animationSteps = kAnimationSteps;
  // Per search and family; a mark holds its search, so a later search at a freed
  // one's address never takes it over, and the marks of searches gone are dropped.
  CEfOutOfDateMarks m_outOfDate;
  bool m_clusterSelection = false;
  bool m_timeSelection = false;
  bool m_timerArmed = false;
  bool m_viewsReady = false;
  bool m_ownChrome = true;
  int m_kind = 0;
  int m_origin = 0;
  QString m_listLayout;
};
