#pragma once
// The search side of the extra-features tabs. The views report their
// clusters, time slices and entities here; a changed selection goes to the
// pane after a short pause (5 ms after the mouse, 1000 ms after a key), a
// newer one within the pause replacing the pending one, so stepping through
// a view with the arrow keys asks the server once. It asks the pane for sub
// clusters, a period or a time distribution, chooses the intervals they are
// asked in (never finer than allowed), brings the clusters' distributions
// to one interval and fetches the time distribution on a search thread, and
// keeps per search which view new hits made out of date.
#include "SearchPanes/ClusterTimeFetch.h"
#include "SearchPanes/ExtraFeaturesMessages.h"
#include "SearchPanes/ExtraFeaturesOutOfDate.h"
#include "SearchPanes/Related/EntityListState.h"
#include "Visualisation/TimeDistributionFetch.h"
#include "Visualisation/ZavVisualisationAbstractDlg.h"
#include "uikit/AppMessage.h"
#include "uikit/Timers.h"
#include "utility/HighTime.h"

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QObject;
class QWidget;

namespace efsel {

// The view kind of a tab's feature: 0 clusters, 1 time, 2 entities, 3 hits
// per source, 4 similar documents, 5 picture properties; -1 for no feature.
int ViewKindOf(int feature);
// A chosen interval capped at the finest one allowed (a larger value is finer).
int CappedInterval(int interval, int finest);
// The lowest and highest of the indices; both -1 for none.
std::pair<int, int> SelectionRange(const std::vector<int>& indices);

} // namespace efsel

// What the selections need of the dialog around them.
class IEfSelectionsHost {
 public:
  virtual ~IEfSelectionsHost() = default;
  // To the pane: sent (the record lives during the call) or posted.
  virtual LRESULT SendToPane(UINT message, const void* record) = 0;
  virtual void PostToPane(UINT message) = 0;
  // The feature of the tab shown, -1 before the first.
  virtual int CurrentFeature() const = 0;
  // The slices a period is cut into: the dialog's width / 20 + 1, 0 while a
  // tab without a chart shows.
  virtual int PreferredSlices() const = 0;
  // The time chart: show or clear its selection (no report back), its
  // slices' bounds, its fetch under way and its answer.
  virtual void ShowTimeSelection(const std::vector<int>&, int) {}
  virtual void ClearTimeSelection() {}
  virtual bool SliceBounds(int, int, CHighTime&, CHighTime&) { return false; }
  virtual void TimeDistributionPending() {}
  virtual void TimeDistributionAnswered(bool) {}
  // The state of the entity list shown (type "P" or "O"); empty elsewhere.
  virtual CEntityListState CurrentEntityState() const = 0;
  virtual void RebuildEntityLists() {}
  // The busy indicator while the server clusters.
  virtual bool IsBusy() const { return false; }
  virtual void ShowClusteringBusy(const QString&) {}
  virtual void EndBusy() {}
  // A selection, a mark or an answer changed what the tab of that view kind
  // shows: status, bar, hint.
  virtual void SelectionsChanged(int viewKind) = 0;
  virtual QMenu* ContextMenu() { return nullptr; }
};

class CEfSelections : public CZavVisualisationAbstractDlg {
 public:
  static constexpr UINT kClusterTimer = 8;
  static constexpr UINT kTimeSliceTimer = 9;
  static constexpr UINT kEntityTimer = 10;
  static constexpr UINT kMouseDelayMs = 5;
  static constexpr UINT kKeyboardDelayMs = 1000;
  // The search kind whose period stays selected after its hand-over.
  static constexpr int kKindTimeKept = 3;
  using Worker = std::function<bool(std::function<void()>)>;

  struct State {
    int clusterInterval = -1;
    int timeInterval = -1;
    int finestClusterInterval = 8;
    int finestTimeInterval = 8;
    std::vector<int> selectedClusters;
    std::vector<int> selectedSlices;
    int sliceValue = -1;
  };

  // receiver: the window the search threads post their answers to (its
  // onAppMessage hands them to TakeAnswer). worker: where the fetches run.
  CEfSelections(IEfSelectionsHost& host, QObject* timerOwner, QWidget* receiver, Worker worker);
  ~CEfSelections() override;

  // ----- the searches the pane sets -----
  void SetSearchKind(int kind) { m_searchKind = kind; }
  int GetSearchKind() const { return m_searchKind; }
  void SetMainSuche(IZavSuche* search) { m_mainSuche = CComPtr<IZavSuche>(search); }
  void SetSuche(IZavSuche* timeSearch, std::vector<int> slices, int sliceValue, int finestTime);
  void SetClusterSuche(IZavSuche* clusterSearch, IZavSuche* shown, int finestCluster);
  IZavSuche* GetClusterSuche() const { return m_clusterSuche.get(); }
  IZavSuche* GetTimeSuche() const { return m_timeSuche.get(); }
  void SetClusterInterval(int interval) { m_state.clusterInterval = interval; }
  void SetTimeInterval(int interval) { m_state.timeInterval = interval; }
  const State& GetState() const { return m_state; }

  // ----- what the server reports -----
  // searchKind: the pane's kind (12 leaves the entity lists as they are), 0 from the dialog itself.
  void OnClusteringAvailable(int searchKind);
  void OnTimeDistributionAvailable();
  void OnNewHits(IZavSuche* search);
  // The answers of the search threads; false for another message.
  bool TakeAnswer(zui::AppMessage& message);
  // How many fetches of the clusters' distributions came back and were taken up.
  int AppliedClusterTimes() const { return m_appliedClusterTimes; }
  bool IsFetchingTimes() const { return m_timeFetch.Pending() || m_clusterFetch.Pending(); }

  // ----- out of date -----
  void SetPaneVisible(bool visible) { m_paneVisible = visible; }
  bool IsPaneVisible() const { return m_paneVisible; }
  void SetCollapsed(bool collapsed) { m_collapsed = collapsed; }
  // The cluster and time views are windows of their own that fetch their
  // distributions themselves: asking the server here too would fetch them twice.
  void LeaveFetchesToViews() { m_viewsFetch = true; }
  bool IsOutOfDate(int viewKind) const;
  const CEfOutOfDateMarks& Marks() const { return m_marks; }
  // Whether the tab shown needs the hint, and its text.
  bool HintNeeded() const;
  efhint::Hint CurrentHint() const;
  // A link of the hint: 1 refreshes the view, 2 goes back first.
  void OnHintLink(int link);

  // ----- Enter and the tab's commands -----
  // Sends a pending cluster choice at once; false when none was pending.
  bool SendPendingClusters();
  // The choice of the entity list shown goes now (a pending one is not sent again).
  void SendEntitiesNow();
  bool IsRequestPending() const { return m_requestPending; }
  bool IsArmed(UINT timer) const { return m_timers.isActive(timer); }
  // The current view kind has a non-empty selection.
  bool HasSelection() const;

  // ----- what the views report (CZavVisualisationAbstractDlg) -----
  void OnClusterSelectionChanged(std::vector<int> clusters, int focus, bool notify, bool delayed, int) override;
  void OnTimeSliceSelectionChanged(std::vector<int> slices, int sliceValue, bool notify, bool delayed,
                                   bool force) override;
  void DoClusterSelection(std::vector<int> clusters) override;
  void UpdateClusterTimeSlices() override {}
  void DoTimeSelection(int first, int last, bool recompute) override;
  void OnListLayoutChanged(QString layout) override;
  void OnEntitySelectionChanged(const CEntityListState& state, bool notify, bool delayed) override;
  TimeInterval GetCurrentInterval() override;
  QMenu* CreateContextMenu() override { return m_host.ContextMenu(); }

 private:
  int CurrentViewKind() const;
  void OnTimer(UINT id);
  void SendClusterRequest();
  void SendTimeRequest();
  void SendEntityRequest();
  void Arm(UINT timer, bool delayed);
  void EndBusyPhase();
  // The hint's search of a view kind: the time search for 1, else the cluster search.
  IZavSuche* SearchOfKind(int viewKind) const;
  void DropMarksOfOthers();

  IEfSelectionsHost& m_host;
  zui::TimerSet m_timers;
  CTimeDistributionFetch m_timeFetch;
  CClusterTimeFetch m_clusterFetch;
  CEfOutOfDateMarks m_marks;
  State m_state;
  CComPtr<IZavSuche> m_mainSuche;
  CComPtr<IZavSuche> m_clusterSuche;
  CComPtr<IZavSuche> m_timeSuche;
  std::vector<int> m_pendingClusters;
  int m_searchKind = 0;
  int m_appliedClusterTimes = 0;
  bool m_requestPending = false;
  bool m_paneVisible = false;
  bool m_collapsed = false;
  bool m_viewsFetch = false;
};
