/*
 * Turns what the tabs' views report into requests to the pane. A report updates m_state, tells the
 * host and arms a timer; the timer's handler kills it, builds a request record and sends it with
 * the search it belongs to. The way back starts when the pane sets a search or a fetch answers:
 * intervals and marks are brought up to date first, then the host is told to redraw. Setting a
 * different search first drops the timers and fetches that belong to the old one. Sending to the
 * pane can re-enter these methods, so state is settled and searches are held beforehand.
 */
#include "SearchPanes/ExtraFeaturesSelections.h"

#include "SearchPanes/SucheRefs.h"
#include "SearchPanes/VisualisationIntervals.h"
#include "Visualisation/TimeIntervals.h"
#include "app/bridges/SearchThreadWork.h"
#include "uikit/Strings.h"

#include <algorithm>
#include <utility>

namespace {

constexpr UINT kCreatingClusters = 471;
constexpr UINT kCreatingSubClusters = 472;
constexpr UINT kArticles = 300;
constexpr UINT kArticle = 301;

// Reads one property through a member pointer. A null search or a failed getter gives the
// fallback, even if the getter had already written to value.
template <class T>
T EfRead(IZavSuche* search, HRESULT (IZavSuche::*get)(T*), T fallback) {
  T value = fallback;
  if (search && FAILED((search->*get)(&value))) return fallback;
  return value;
}

LONG EfHits(IZavSuche* search) { return EfRead<LONG>(search, &IZavSuche::get_m_NrOfTreffer, 0); }
LONG EfClusters(IZavSuche* search) { return EfRead<LONG>(search, &IZavSuche::get_m_NrOfClusters, 0); }
ClusterStateType EfState(IZavSuche* search) { return EfRead(search, &IZavSuche::get_m_ClusterState, NotClustered); }

CComPtr<IZavSuche> EfCluster(IZavSuche* search, LONG index) {
  CComPtr<IZavSuche> cluster;
  if (search) search->get_m_Cluster(index, &cluster);
  return cluster;
}

// The member pointer picks the link to follow, such as the cluster parent or the entity parent.
// The result holds its own reference.
CComPtr<IZavSuche> EfParent(IZavSuche* search, HRESULT (IZavSuche::*get)(IZavSuche**)) {
  CComPtr<IZavSuche> parent;
  if (search) (search->*get)(&parent);
  return parent;
}

// Whether other was made as the entity choice of search.
bool EfIsEntityChildOf(IZavSuche* search, IZavSuche* other) {
  const CComPtr<IZavSuche> parent = EfParent(other, &IZavSuche::get_m_ParentEntity);
  return parent && IsSameSuche(parent.get(), search);
}

// Puts the hit count and its noun in place of %s: 1 hit takes text 301, while 0 or 5 hits take
// text 300.
QString EfWithCount(UINT id, LONG hits) {
  return zui::loadString(id).replace(QStringLiteral("%s"),
                                     QStringLiteral("%1 %2").arg(hits).arg(zui::loadString(hits == 1 ? kArticle : kArticles)));
}

// An empty worker is replaced by one that runs the work on a search thread and passes on whether
// that succeeded.
CEfSelections::Worker EfWorkerOr(CEfSelections::Worker worker) {
  if (worker) return worker;
  return [](std::function<void()> work) { return RunOnSearchThread(std::move(work), u"ExtraFeaturesTimes"); };
}

} // namespace

namespace efsel {

// Features 2 and 3 share kind 2, so the later kinds lag the feature by one: feature 5 is kind 4.
int ViewKindOf(int feature) {
  switch (feature) {
    case 0: return 0;
    case 1: return 1;
    case 2: case 3: return 2;
    case 4: return 3;
    case 5: return 4;
    case 6: return 5;
    default: return -1;
  }
}

// A -1 on either side means nothing is chosen or nothing is limited, and the interval comes back
// unchanged. With 5 as the finest, 7 becomes 5 and 3 stays 3.
int CappedInterval(int interval, int finest) {
  if (interval == -1 || finest == -1) return interval;
  return zvisint::FinerThan(interval, finest) ? finest : interval;
}

// Gaps are not kept: {4, 1, 7} gives {1, 7}, so the slices between count as chosen too.
std::pair<int, int> SelectionRange(const std::vector<int>& indices) {
  if (indices.empty()) return {-1, -1};
  const auto [lo, hi] = std::minmax_element(indices.begin(), indices.end());
  return {*lo, *hi};
}

} // namespace efsel

// The host is kept by reference and has to outlive this object. Each fetch gets its own copy of
// the worker.
CEfSelections::CEfSelections(IEfSelectionsHost& host, QObject* timerOwner, QWidget* receiver, Worker worker)
    : m_host(host),
      m_timers(timerOwner, [this](UINT id) { OnTimer(id); }),
      m_timeFetch(receiver, EfWorkerOr(worker)),
      m_clusterFetch(receiver, EfWorkerOr(worker)) {}

CEfSelections::~CEfSelections() {
  m_timeFetch.Cancel();
  m_clusterFetch.Cancel();
}

int CEfSelections::CurrentViewKind() const {
  const int feature = m_host.CurrentFeature();
  // Before the first tab switch the dialog counts as the cluster view.
  return feature < 0 ? 0 : efsel::ViewKindOf(feature);
}

// Each kind of choice has its own timer id, so a waiting period does not displace a waiting
// cluster choice.
void CEfSelections::Arm(UINT timer, bool delayed) {
  m_timers.SetTimer(timer, delayed ? kKeyboardDelayMs : kMouseDelayMs);
}

// ----- the searches -----

void CEfSelections::DropMarksOfOthers() { m_marks.KeepOnly({m_clusterSuche.get(), m_timeSuche.get()}); }

void CEfSelections::SetSuche(IZavSuche* timeSearch, std::vector<int> slices, int sliceValue, int finestTime) {
  if (!IsSameSuche(timeSearch, m_timeSuche.get())) {
    // A period chosen or a distribution asked for belongs to the search it was made in.
    m_timers.KillTimer(kTimeSliceTimer);
    m_timeFetch.Cancel();
  }
  // Replaced only after the comparison above, and before the marks are pruned, because pruning
  // keeps the marks of the searches held now.
  m_timeSuche = CComPtr<IZavSuche>(timeSearch);
  // -1 makes the next request choose an interval afresh. For search kinds other than 0 the
  // interval in use survives the new search.
  if (m_searchKind == 0) m_state.clusterInterval = m_state.timeInterval = -1;
  m_state.finestTimeInterval = finestTime;
  if (!timeSearch) {
    slices.clear();
    sliceValue = -1;
    m_state.finestTimeInterval = -1;
  }
  DropMarksOfOthers();
  // Not notifying keeps the pane from getting back the period it has just set. Forcing lets an
  // empty list clear the selection instead of sending the pane a step back.
  OnTimeSliceSelectionChanged(std::move(slices), sliceValue, false, false, true);
  if (timeSearch && m_state.timeInterval != -1 && IntervalOfFirstSlice(timeSearch) == m_state.timeInterval)
    OnTimeDistributionAvailable();
  m_host.SelectionsChanged(1);
}

// Both intervals of the cluster side are set anew even for the same search, while a waiting choice
// and a running fetch survive in that case.
void CEfSelections::SetClusterSuche(IZavSuche* clusterSearch, IZavSuche* shown, int finestCluster) {
  if (!IsSameSuche(clusterSearch, m_clusterSuche.get())) {
    // A choice waiting for its pause belongs to the search it was made in.
    m_timers.KillTimer(kClusterTimer);
    m_timers.KillTimer(kEntityTimer);
    m_requestPending = false;
    m_pendingClusters.clear();
    m_clusterFetch.Cancel();
  }
  m_clusterSuche = CComPtr<IZavSuche>(clusterSearch);
  m_state.clusterInterval = -1;
  m_state.finestClusterInterval = clusterSearch ? finestCluster : -1;
  DropMarksOfOthers();
  // The shown search, when it is a choice of these clusters, brings them back chosen.
  std::vector<int> chosen;
  int focus = -1;
  const CComPtr<IZavSuche> parent = EfParent(shown, &IZavSuche::get_m_ParentCluster);
  if (clusterSearch && parent && IsSameSuche(parent.get(), clusterSearch)) {
    LONG names = 0;
    shown->get_m_NrOfParentClusterNames(&names);
    std::vector<std::u16string> wanted;
    for (LONG i = 0; i < names; ++i) {
      CComBSTR name;
      if (SUCCEEDED(shown->get_m_ParentClusterName(i, &name))) wanted.emplace_back(name.view());
    }
    // The shown search knows its clusters by name only, so the names are matched against the
    // descriptions. With clusters A, B, C and the names C and A, chosen becomes {0, 2} and focus
    // 2, the last match.
    const LONG count = EfClusters(clusterSearch);
    for (LONG i = 0; i < count; ++i) {
      CComBSTR description;
      const CComPtr<IZavSuche> cluster = EfCluster(clusterSearch, i);
      if (!cluster || FAILED(cluster->get_m_Description(&description))) continue;
      if (std::find(wanted.begin(), wanted.end(), std::u16string(description.view())) == wanted.end()) continue;
      chosen.push_back(static_cast<int>(i));
      focus = static_cast<int>(i);
    }
  }
  OnClusterSelectionChanged(std::move(chosen), focus, false, false, -1);
  // A search that is already clustered takes the same path as a fresh report from the server,
  // which reads off its interval and rebuilds the entity lists. Otherwise the cluster tab is
  // merely redrawn.
  if (clusterSearch && EfState(clusterSearch) == ClusteringAvail && !(m_searchKind == 2 && CurrentViewKind() == 0))
    OnClusteringAvailable(0);
  else
    m_host.SelectionsChanged(0);
}

// ----- what the server reports -----

void CEfSelections::EndBusyPhase() { m_host.EndBusy(); }

void CEfSelections::OnClusteringAvailable(int searchKind) {
  if (!m_clusterSuche) return;
  IZavSuche* search = m_clusterSuche.get();
  if (EfState(search) == ClusteringAvail) {
    // An unset interval, or one finer than allowed, is taken from the first cluster's slices.
    // Without clusters the old value goes on to the cap below.
    if (m_state.clusterInterval == -1 || zvisint::FinerThan(m_state.clusterInterval, m_state.finestClusterInterval))
      if (EfClusters(search) > 0) m_state.clusterInterval = IntervalOfFirstSlice(EfCluster(search, 0).get());
    // The clusters' own interval may be finer than the views may show.
    m_state.clusterInterval = efsel::CappedInterval(m_state.clusterInterval, m_state.finestClusterInterval);
    // One server call per cluster whose distribution is in another interval: on a search thread.
    if (!m_viewsFetch) m_clusterFetch.Start(search, m_state.clusterInterval);
  }
  // Outside the state check, so the busy indicator also goes away when the report brings no
  // clusters.
  EndBusyPhase();
  m_marks.MarkCurrent(search, 0, CHighTime::GetTickCount());
  if (searchKind != 12) m_host.RebuildEntityLists();
  m_host.SelectionsChanged(CurrentViewKind());
}

void CEfSelections::OnTimeDistributionAvailable() {
  if (!m_timeSuche) return;
  // Marked before the host is told: a host that asks for the hint while it redraws has to find the
  // view up to date already.
  m_marks.MarkCurrent(m_timeSuche.get(), 1, CHighTime::GetTickCount());
  m_host.TimeDistributionAnswered(true);
  m_host.SelectionsChanged(1);
}

// New hits also age a search that was made as an entity choice of the one reported. Time and
// clusters are checked independently, as both may depend on the same search; the host is told
// once, and only if the view shown is affected.
void CEfSelections::OnNewHits(IZavSuche* search) {
  if (!search) return;
  bool marked = false;
  if (m_timeSuche && (IsSameSuche(search, m_timeSuche.get()) || EfIsEntityChildOf(search, m_timeSuche.get()))) {
    m_marks.MarkOutOfDate(m_timeSuche.get(), 1);
    marked = CurrentViewKind() == 1;
  }
  if (m_clusterSuche && (IsSameSuche(search, m_clusterSuche.get()) || EfIsEntityChildOf(search, m_clusterSuche.get()))) {
    m_marks.MarkOutOfDate(m_clusterSuche.get(), 0);
    // The entity view has no mark of its own and goes by the cluster mark, hence kind 2 here.
    marked = marked || CurrentViewKind() == 0 || CurrentViewKind() == 2;
  }
  if (marked) m_host.SelectionsChanged(CurrentViewKind());
}

bool CEfSelections::TakeAnswer(zui::AppMessage& message) {
  if (message.message == WM_VIS_TIMEDISTRIBUTION) {
    if (const auto answer = m_timeFetch.Take(message)) {
      if (answer->Succeeded()) {
        // Setting the same search again under kind 0 resets the interval without cancelling the
        // fetch, so it is read back from the slices that arrived.
        if (m_state.timeInterval == -1) m_state.timeInterval = IntervalOfFirstSlice(m_timeSuche.get());
        OnTimeDistributionAvailable();
      } else {
        m_host.TimeDistributionAnswered(false);
        m_host.SelectionsChanged(1);
      }
    }
    return true; // an older fetch's answer is dropped
  }
  if (message.message == WM_VIS_CLUSTERTIMES) {
    if (m_clusterFetch.Take(message)) {
      ++m_appliedClusterTimes;
      m_host.SelectionsChanged(0);
    }
    return true;
  }
  return false;
}

// ----- out of date -----

IZavSuche* CEfSelections::SearchOfKind(int viewKind) const {
  return viewKind == 1 ? m_timeSuche.get() : m_clusterSuche.get();
}

bool CEfSelections::IsOutOfDate(int viewKind) const {
  // Every kind but 1 falls back to the cluster mark, the entity view included.
  const int key = viewKind == 1 ? 1 : 0;
  return m_marks.IsOutOfDate(SearchOfKind(key), key);
}

bool CEfSelections::HintNeeded() const {
  if (!m_paneVisible || m_collapsed) return false;
  const int feature = m_host.CurrentFeature();
  // Features 4 and 6 never show the hint, nor does -1. Feature 5 does, and is judged by the
  // cluster mark.
  if (feature != 0 && feature != 1 && feature != 2 && feature != 3 && feature != 5) return false;
  return IsOutOfDate(efsel::ViewKindOf(feature));
}

efhint::Hint CEfSelections::CurrentHint() const {
  const int key = CurrentViewKind() == 1 ? 1 : 0;
  const std::optional<CHighTime> at = m_marks.ComputedAt(SearchOfKind(key), key);
  return efhint::HintFor(key, m_searchKind, at ? *at : CHighTime::GetTickCount());
}

void CEfSelections::OnHintLink(int link) {
  if (link != 1 && link != 2) return;
  // The second link drops the selection first: the pane steps back, then the view is refreshed.
  if (link == 2) m_host.SendToPane(WM_VIS_BACK, nullptr);
  // Read after the step back, since the pane may have switched the tab or the searches while
  // handling it.
  const int kind = CurrentViewKind();
  if (kind == 0 || kind == 2) DoClusterSelection({});
  else if (kind == 1) DoTimeSelection(-1, -1, false);
}

// ----- selections -----

void CEfSelections::OnClusterSelectionChanged(std::vector<int> clusters, int focus, bool notify, bool delayed, int) {
  if (clusters == m_state.selectedClusters) return; // reported again: no second request
  // Stored and shown before the notify check, so a selection set by the pane is displayed as well,
  // just without a request.
  m_state.selectedClusters = clusters;
  m_host.SelectionsChanged(0);
  if (!notify) return;
  // Without a focus the request still goes out, with an empty list. A focus of 7 in a search of 5
  // clusters ends here and arms nothing.
  if (focus < 0 || !m_clusterSuche) m_pendingClusters.clear();
  else if (focus >= EfClusters(m_clusterSuche.get())) return; // a cluster the search does not have asks nothing
  else m_pendingClusters = std::move(clusters);
  Arm(kClusterTimer, delayed);
  m_requestPending = true;
}

void CEfSelections::OnTimeSliceSelectionChanged(std::vector<int> slices, int sliceValue, bool notify, bool delayed,
                                                bool force) {
  if (slices == m_state.selectedSlices) return;
  // Emptied by the user: the list goes back instead of asking for an empty period.
  if (slices.empty() && !force) {
    // Posted, so the pane steps back only after the view's report has returned. The stored slices
    // stay as they are until then.
    m_host.PostToPane(WM_VIS_BACK);
    return;
  }
  m_host.ShowTimeSelection(slices, sliceValue);
  // Moved from only now, because the host needed the list in the line before.
  m_state.selectedSlices = std::move(slices);
  m_state.sliceValue = sliceValue;
  m_host.SelectionsChanged(1);
  if (notify) Arm(kTimeSliceTimer, delayed);
}

void CEfSelections::OnEntitySelectionChanged(const CEntityListState& state, bool notify, bool delayed) {
  m_host.SelectionsChanged(2);
  if (!notify) return;
  // The list's own search comes first; the cluster search stands in when the list has none.
  IZavSuche* search = state.search ? state.search.get() : m_clusterSuche.get();
  // An empty choice, or one that starts with a negative index, skips the range check and is sent
  // on.
  if (!state.chosen.empty() && state.chosen.front() >= 0 && search) {
    LONG count = 0;
    const CComBSTR type(CString(state.type.toStdU16String()));
    if (state.type.isEmpty() || FAILED(search->get_m_NrOfEntities(type, &count))) return;
    // A row beyond the search's entities of that type asks nothing.
    if (std::any_of(state.chosen.begin(), state.chosen.end(), [count](int32_t i) { return i < 0 || i >= count; }))
      return;
  }
  Arm(kEntityTimer, delayed);
  m_requestPending = true;
}

void CEfSelections::OnTimer(UINT id) {
  switch (id) {
    case kClusterTimer: SendClusterRequest(); return;
    case kTimeSliceTimer: SendTimeRequest(); return;
    case kEntityTimer: SendEntityRequest(); return;
    default: return;
  }
}

void CEfSelections::SendClusterRequest() {
  m_timers.KillTimer(kClusterTimer);
  m_requestPending = false;
  if (!m_clusterSuche) return; // no clusters to hand over
  // Held: the pane may set new searches while it handles the request, and so reach back here.
  const CComPtr<IZavSuche> search = m_clusterSuche;
  const VisSelectionRequest request{search.get(), static_cast<TimeInterval>(0),
                                    std::vector<int32_t>(m_pendingClusters.begin(), m_pendingClusters.end())};
  // Emptied before sending, as the record has its own copy: a choice made while the pane handles
  // the request would otherwise be wiped.
  m_pendingClusters.clear();
  m_host.SendToPane(WM_VIS_CLUSTERSELECTION, &request);
}

void CEfSelections::SendTimeRequest() {
  m_timers.KillTimer(kTimeSliceTimer);
  if (!m_timeSuche) return;
  // Slices 2, 3 and 5 go out as the period 2 to 5; an empty selection goes out as -1, -1.
  const auto [first, last] = efsel::SelectionRange(m_state.selectedSlices);
  const CComPtr<IZavSuche> search = m_timeSuche;
  const VisSelectionRequest request{search.get(), static_cast<TimeInterval>(m_state.timeInterval), {first, last}};
  m_host.SendToPane(WM_VIS_TIMERANGE, &request);
  if (m_searchKind == kKindTimeKept) return;
  // Cleared directly: an unforced empty report through OnTimeSliceSelectionChanged would send the
  // pane a step back.
  m_state.selectedSlices.clear();
  m_host.ClearTimeSelection();
  m_host.SelectionsChanged(1);
}

void CEfSelections::SendEntityRequest() {
  m_timers.KillTimer(kEntityTimer);
  // Read when the timer fires, not when it was armed, so the latest choice is the one sent.
  const CEntityListState state = m_host.CurrentEntityState();
  if (!state.search && !m_clusterSuche) return;
  m_requestPending = false;
  m_host.SendToPane(WM_VIS_ENTITYSELECTION, &state);
}

void CEfSelections::SendEntitiesNow() { SendEntityRequest(); }

bool CEfSelections::SendPendingClusters() {
  // The pending flag is shared with the entity choice; the running timer tells that it is clusters
  // that wait.
  if (!m_requestPending || !m_timers.isActive(kClusterTimer)) return false;
  SendClusterRequest();
  return true;
}

bool CEfSelections::HasSelection() const {
  switch (CurrentViewKind()) {
    case 0: return !m_state.selectedClusters.empty();
    case 1: return !m_state.selectedSlices.empty();
    case 2: return !m_host.CurrentEntityState().chosen.empty();
    default: return false;
  }
}

// ----- requests -----

void CEfSelections::DoClusterSelection(std::vector<int> clusters) {
  IZavSuche* search = m_clusterSuche.get();
  // Nothing is asked while the server is still clustering or when the search has no hits.
  if (!search || m_host.IsBusy() || EfHits(search) == 0) return;
  if (m_state.clusterInterval == -1) {
    // The time view's interval is reused only while no slices are selected. Otherwise one is
    // chosen to suit the search's own time range.
    if (m_state.timeInterval == -1 || !m_state.selectedSlices.empty()) {
      CHighTime begin, end;
      GetSearchTimeRange(search, begin, end);
      m_state.clusterInterval = zvisint::NearestInterval(m_host.PreferredSlices(), begin, end, m_state.finestClusterInterval);
    } else {
      m_state.clusterInterval = m_state.timeInterval;
    }
    // An interval taken over from the time view obeys that view's limit, so it is capped again at
    // the clusters' own.
    m_state.clusterInterval = efsel::CappedInterval(m_state.clusterInterval, m_state.finestClusterInterval);
  }
  // Keeps the search alive through the call, in which the pane may set another one.
  const CComPtr<IZavSuche> held(search);
  const int first = clusters.empty() ? -1 : clusters.front();
  const CComPtr<IZavSuche> cluster = first >= 0 && first < EfClusters(search) ? EfCluster(search, first) : CComPtr<IZavSuche>();
  m_host.ShowClusteringBusy(cluster ? EfWithCount(kCreatingSubClusters, EfHits(cluster.get()))
                                    : EfWithCount(kCreatingClusters, EfHits(search)));
  const auto interval = static_cast<TimeInterval>(m_state.clusterInterval == -1 ? Tag : m_state.clusterInterval);
  // In the entity view, a main search that came from a cluster choice is clustered as a whole,
  // even when clusters were passed.
  const bool entitySelection = CurrentViewKind() == 2 && EfParent(m_mainSuche.get(), &IZavSuche::get_m_ParentCluster);
  if (clusters.empty() || entitySelection) {
    const VisSelectionRequest request{held.get(), interval, {}};
    m_host.SendToPane(WM_VIS_STARTCLUSTERING, &request);
  } else {
    const VisSelectionRequest request{held.get(), interval, std::vector<int32_t>(clusters.begin(), clusters.end())};
    // The pane hands the request on to the visualisation pane beside the list.
    m_host.SendToPane(WM_VIS_RECLUSTER, &request);
  }
  m_host.SelectionsChanged(CurrentViewKind());
}

void CEfSelections::DoTimeSelection(int first, int last, bool recompute) {
  const bool range = first >= 0 && last >= first;
  // Takes a proper range or two negative values for the whole search; (3, 1) and (-1, 4) are
  // refused.
  if (!(range || (first < 0 && last < 0)) || !m_timeSuche) return;
  if (range || m_state.timeInterval == -1) {
    CHighTime begin, end;
    // Without bounds from the chart, the time range of the whole search decides.
    if (!range || !m_host.SliceBounds(first, last, begin, end)) GetSearchTimeRange(m_timeSuche.get(), begin, end);
    if (m_state.timeInterval == -1 || recompute)
      m_state.timeInterval = zvisint::NearestInterval(m_host.PreferredSlices(), begin, end, m_state.finestTimeInterval);
    m_state.timeInterval = efsel::CappedInterval(m_state.timeInterval, m_state.finestTimeInterval);
    if (m_state.timeInterval == -1) return;
  }
  const CComPtr<IZavSuche> held = m_timeSuche;
  const auto interval = static_cast<TimeInterval>(m_state.timeInterval);
  if (range) {
    const VisSelectionRequest request{held.get(), interval, {first, last}};
    m_host.SendToPane(WM_VIS_TIMESELECTION, &request);
  } else if (EfHits(held.get()) > 0 && !m_viewsFetch) {
    // The server call runs on a search thread; the answer comes back as a message.
    if (m_timeFetch.Start(held.get(), interval)) m_host.TimeDistributionPending();
    else m_host.TimeDistributionAnswered(false);
    // Sent whether or not the fetch could be started.
    m_host.SendToPane(WM_VIS_SAVESTATE, nullptr);
  }
  m_host.SelectionsChanged(1);
}

void CEfSelections::OnListLayoutChanged(QString layout) { m_host.SendToPane(WM_VIS_LISTLAYOUT, &layout); }

// For the time view a missing interval is chosen here and stored, so a later request without
// recompute uses the same one. Other views may get -1.
TimeInterval CEfSelections::GetCurrentInterval() {
  if (CurrentViewKind() != 1) return static_cast<TimeInterval>(m_state.clusterInterval);
  if (m_state.timeInterval == -1 && m_timeSuche) {
    CHighTime begin, end;
    GetSearchTimeRange(m_timeSuche.get(), begin, end);
    m_state.timeInterval = zvisint::NearestInterval(m_host.PreferredSlices(), begin, end, m_state.finestTimeInterval);
  }
  return static_cast<TimeInterval>(m_state.timeInterval);
}
