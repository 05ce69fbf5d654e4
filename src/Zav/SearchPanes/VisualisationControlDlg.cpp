#include "SearchPanes/VisualisationControlDlg.h"

#include "Controls/common/ControlMessages.h"
#include "SearchPanes/SucheRefs.h"
#include "Visualisation/ClusterLandscapeWnd.h"
#include "Visualisation/ClusterListWnd.h"
#include "Visualisation/ClusterWebWnd.h"
#include "Visualisation/ThreeD/Cluster3DWnd.h"
#include "Visualisation/TimeDistWnd.h"
#include "app/bridges/SearchThreadWork.h"
#include "uikit/AppMessage.h"
#include "uikit/Strings.h"

#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QTabBar>

#include <algorithm>
#include <utility>

namespace {
constexpr UINT kVisViewLater = 24706;
constexpr UINT kVisNoSearch = 24661;
constexpr UINT kVisTimeDistribution = 223;
constexpr UINT kTimeSelectionTimer = 3;
constexpr UINT kClusterSelectionTimer = 4;
constexpr UINT kZoomTimer = 7;
constexpr UINT kZoomStepMs = 20;
// The time window's hints: no search, not fetched, fetching, nothing, failed.
constexpr UINT kTimeHintTexts[] = {31200, 31201, 31202, 31203, 31204};
// The web's: no search, not clustered, clustering, no clusters, failed.
constexpr UINT kWebHintTexts[] = {31210, 31211, 31212, 31213, 31214};
// The landscape's: a click on it clusters nothing, so its hint asks for no click.
constexpr UINT kLandscapeHintTexts[] = {31210, 31215, 31212, 31213, 31214};
// The hills': the same states.
constexpr UINT kHillsHintTexts[] = {31240, 31241, 31212, 31213, 31214};
constexpr int kHintKeys[] = {zvis::kHintNoSearch, zvis::kHintNotComputed, zvis::kHintInProgress,
                             zvis::kHintNothingToShow, zvis::kHintFailed};

UINT VisCaptionOf(VisTab tab) {
  switch (tab) {
    case VisTab::Landscape: return 24662;
    case VisTab::Web: return 24663;
    case VisTab::ThreeD: return 24664;
    case VisTab::Map: return 24665;
    case VisTab::ClusterList: return 24666;
    case VisTab::TimeDistribution: break;
  }
  return kVisTimeDistribution;
}

ClusterStateType VisClusterStateOf(IZavSuche* search) {
  ClusterStateType state = NotClustered;
  if (search) search->get_m_ClusterState(&state);
  return state;
}
} // namespace

CZavVisualisationControlDlg::CZavVisualisationControlDlg(QWidget* pane, Worker worker)
    : QWidget(pane),
      m_pane(pane),
      m_timeFetch(this, worker ? std::move(worker)
                               : Worker([](std::function<void()> work) {
                                   return RunOnSearchThread(std::move(work), u"TimeDistribution");
                                 })),
      m_timers(this, [this](UINT id) { OnTimer(id); }) {
  setObjectName(QStringLiteral("VisualisationControl"));
  setProperty("controlId", kControlId);
  m_tabs = new QTabBar(this);
  m_tabs->setObjectName(QStringLiteral("VisualisationTabs"));
  m_tabs->setDrawBase(true);
  for (VisTab tab : kVisTabOrder) m_tabs->addTab(zui::loadString(VisCaptionOf(tab)));
  m_enabled.fill(true);
  m_placeholder = new QLabel(this);
  m_placeholder->setObjectName(QStringLiteral("VisualisationPlaceholder"));
  m_placeholder->setAlignment(Qt::AlignCenter);
  m_placeholder->setWordWrap(true);
  m_timeWnd = new CTimeDistWnd(this, this);
  m_timeWnd->setObjectName(QStringLiteral("TimeDistribution"));
  for (std::size_t i = 0; i < std::size(kHintKeys); ++i)
    m_timeWnd->SetText(kHintKeys[i], zui::loadString(kTimeHintTexts[i]));
  m_timeWnd->hide();
  m_webWnd = new CClusterWebWnd(this, this);
  m_webWnd->setObjectName(QStringLiteral("ClusterWeb"));
  for (std::size_t i = 0; i < std::size(kHintKeys); ++i)
    m_webWnd->SetText(kHintKeys[i], zui::loadString(kWebHintTexts[i]));
  m_webWnd->hide();
  m_landscapeWnd = new CClusterLandscapeWnd(this, this);
  m_landscapeWnd->setObjectName(QStringLiteral("ClusterLandscape"));
  for (std::size_t i = 0; i < std::size(kHintKeys); ++i)
    m_landscapeWnd->SetText(kHintKeys[i], zui::loadString(kLandscapeHintTexts[i]));
  m_landscapeWnd->hide();
  m_hillsWnd = new CCluster3DWnd(this, this);
  m_hillsWnd->setObjectName(QStringLiteral("ClusterHills"));
  for (std::size_t i = 0; i < std::size(kHintKeys); ++i)
    m_hillsWnd->SetText(kHintKeys[i], zui::loadString(kHillsHintTexts[i]));
  m_hillsWnd->hide();
  m_listWnd = new CClusterListWnd(this, this);
  m_listWnd->setObjectName(QStringLiteral("ClusterList"));
  for (std::size_t i = 0; i < std::size(kHintKeys); ++i)
    m_listWnd->SetText(kHintKeys[i], zui::loadString(kWebHintTexts[i]));
  m_listWnd->hide();
  connect(m_tabs, &QTabBar::currentChanged, this, &CZavVisualisationControlDlg::OnCurrentChanged);
  UpdatePlaceholder();
}

CZavVisualisationControlDlg::~CZavVisualisationControlDlg() {
  m_timers.killAll();
  if (m_landscapeWnd) m_landscapeWnd->EndZoom();
}

LRESULT CZavVisualisationControlDlg::Send(UINT message, const void* record) {
  if (!m_pane) return 0;
  return zui::sendAppMessage(m_pane, message, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(record));
}

// ----- the searches -----

void CZavVisualisationControlDlg::SetListSuche(IZavSuche* search) { m_listSuche = CComPtr<IZavSuche>(search); }

void CZavVisualisationControlDlg::SetClusterSearch(IZavSuche* search, IZavSuche* second, TimeInterval interval) {
  m_clusterSuche = CComPtr<IZavSuche>(search);
  m_clusterSecond = CComPtr<IZavSuche>(second);
  m_interval = interval;
  if (!m_webWnd->GetSearch() || !m_clusterSuche.IsEqualObject(m_webWnd->GetSearch())) {
    m_timers.KillTimer(kClusterSelectionTimer); // its indices belong to the old search
    CancelZoom(); // its hill belongs to the old search
    m_webWnd->SetSearch(search);
    m_webWnd->SetSelection({}, -1);
    m_landscapeWnd->SetSearch(search);
    m_landscapeWnd->SetSelection({}, -1);
    m_landscapeWnd->SetDirty(1); // built at the next refresh
  }
  if (!m_hillsWnd->GetSearch() || !m_clusterSuche.IsEqualObject(m_hillsWnd->GetSearch())) {
    m_hillsWnd->SetSearch(search);
    m_hillsWnd->SetSelection({}, -1);
  }
  if (!m_listWnd->GetSearch() || !m_clusterSuche.IsEqualObject(m_listWnd->GetSearch())) {
    m_listWnd->SetSearch(search);
    m_listWnd->SetSelection({}, -1, -1);
  }
  RefreshWeb();
  UpdatePlaceholder();
}

void CZavVisualisationControlDlg::RefreshWeb() {
  const std::pair<IItemSelectorWnd*, IGenericClusterWnd*> views[] = {{m_webWnd, m_webWnd}, {m_hillsWnd, m_hillsWnd}};
  for (auto [view, clusterView] : views) {
    if (VisClusterStateOf(view->GetSearch()) != ClusteringAvail) {
      view->update(); // its hint follows the search's state
      continue;
    }
    try {
      clusterView->UpdateClusters(false);
    } catch (const _com_error&) {
      // What was read so far stays; the next change of the search reads again.
    }
  }
  if (VisClusterStateOf(m_listWnd->GetSearch()) == ClusteringAvail) {
    try {
      m_listWnd->UpdateClusters(true); // rows only for clusters it has not listed yet
    } catch (const _com_error&) {
      // What was listed stays; the next change of the search reads again.
    }
  }
  m_listWnd->viewport()->update(); // its hint follows the search's state
  if (VisClusterStateOf(m_landscapeWnd->GetSearch()) != ClusteringAvail) {
    m_landscapeWnd->update(); // its hint follows the search's state
    return;
  }
  if (IsZooming()) return; // the spread hill stays until the choice is sent
  try {
    // The hills grow only for clusters they have not shown yet.
    m_landscapeWnd->UpdateSearchState(m_landscapeWnd->GetSearch());
    if (m_landscapeWnd->GetDirty() != 2) {
      m_landscapeWnd->UpdateClusters(true);
      m_landscapeWnd->SetDirty(2);
    }
  } catch (const _com_error&) {
    m_landscapeWnd->update(); // the hint says it failed; the next change reads again
  }
}

void CZavVisualisationControlDlg::SetSuche(IZavSuche* search, std::vector<long> selection, long last,
                                           TimeInterval interval) {
  const bool newSearch = !m_timeSuche.IsEqualObject(search) || interval != m_interval;
  m_timeSuche = CComPtr<IZavSuche>(search);
  m_timeSelection = std::move(selection);
  m_timeLast = last;
  m_interval = interval;
  if (newSearch) {
    m_timeFetch.Cancel(); // an answer for the old search is no longer wanted
    m_timers.KillTimer(kTimeSelectionTimer);
    m_timeWnd->SetSearch(search);
  }
  std::vector<int> shown(m_timeSelection.begin(), m_timeSelection.end());
  m_timeWnd->SetSelection(std::move(shown), static_cast<int>(last));
  UpdatePlaceholder();
}

void CZavVisualisationControlDlg::ApplyColours(const std::function<COLORREF(int)>& option) {
  ApplyVisualisationColours(*m_timeWnd, option);
  ApplyVisualisationColours(*m_webWnd, option);
  ApplyVisualisationColours(*m_landscapeWnd, option);
  ApplyVisualisationColours(*m_hillsWnd, option);
  ApplyVisualisationColours(*m_listWnd, option);
  m_timeWnd->update();
  m_webWnd->update();
  m_landscapeWnd->update();
  m_hillsWnd->update();
  m_listWnd->viewport()->update();
}

void CZavVisualisationControlDlg::SetClusterListLayout(const QString& layout) {
  m_listLayout = layout;
  m_listWnd->SetColumnLayout(layout);
}

// ----- what the views report -----

void CZavVisualisationControlDlg::OnClusterSelectionChanged(std::vector<int> items, int focusItem, bool notify,
                                                            bool delayed, int scrollCode) {
  m_pendingClusters = std::move(items);
  m_pendingClusterFocus = focusItem;
  m_pendingScrollCode = scrollCode;
  if (!notify) {
    m_webWnd->SetSelection(m_pendingClusters, m_pendingClusterFocus);
    m_landscapeWnd->SetSelection(m_pendingClusters, m_pendingClusterFocus);
    m_hillsWnd->SetSelection(m_pendingClusters, m_pendingClusterFocus);
    m_listWnd->SetSelection(m_pendingClusters, m_pendingClusterFocus, m_pendingScrollCode);
    return;
  }
  // As with the slices: the last selection within the delay is the one shown.
  m_timers.SetTimer(kClusterSelectionTimer, delayed ? 1000 : 5);
}

void CZavVisualisationControlDlg::OnTimeSliceSelectionChanged(std::vector<int> slices, int focusItem, bool notify,
                                                              bool delayed, bool) {
  m_pendingSlices = std::move(slices);
  m_pendingFocus = focusItem;
  if (!notify) {
    ShowTimeSelection();
    return;
  }
  // Only the last selection within the delay counts: keys wait longer than the mouse.
  m_timers.SetTimer(kTimeSelectionTimer, delayed ? 1000 : 5);
}

void CZavVisualisationControlDlg::OnTimer(UINT id) {
  if (id == kClusterSelectionTimer) {
    m_timers.KillTimer(id);
    // The cluster views show the clusters of one search: each shows the selection.
    m_webWnd->SetSelection(m_pendingClusters, m_pendingClusterFocus);
    m_landscapeWnd->SetSelection(m_pendingClusters, m_pendingClusterFocus);
    m_hillsWnd->SetSelection(m_pendingClusters, m_pendingClusterFocus);
    m_listWnd->SetSelection(m_pendingClusters, m_pendingClusterFocus, m_pendingScrollCode);
    return;
  }
  if (id == kZoomTimer) {
    ZoomStep();
    return;
  }
  if (id != kTimeSelectionTimer) return;
  m_timers.KillTimer(id);
  ShowTimeSelection();
}

void CZavVisualisationControlDlg::ShowTimeSelection() {
  m_timeSelection.assign(m_pendingSlices.begin(), m_pendingSlices.end());
  m_timeLast = m_pendingFocus;
  m_timeWnd->SetSelection(m_pendingSlices, m_pendingFocus);
}

void CZavVisualisationControlDlg::DoClusterSelection(std::vector<int> clusters) {
  if (clusters.empty()) {
    ClusterSelection({}); // a view that is not clustered yet asks for its clusters
    return;
  }
  if (IsZooming()) return; // one drill-down at a time
  if (GetCurrentTab() != VisTab::Landscape || !m_landscapeWnd->isVisible() || m_landscapeWnd->GetItemCount() == 0) {
    SendClusterChoice(clusters);
    return;
  }
  // The chosen hill spreads over the width first; the pane hears of the choice when it has.
  m_zoomChoice = std::move(clusters);
  m_zoomStep = 0;
  m_landscapeWnd->BeginZoom(m_zoomChoice.front());
  m_timers.SetTimer(kZoomTimer, kZoomStepMs);
}

void CZavVisualisationControlDlg::ZoomStep() {
  ++m_zoomStep;
  if (m_zoomStep <= kZoomSteps && m_landscapeWnd->ZoomStep(m_zoomStep, kZoomSteps)) return;
  m_timers.KillTimer(kZoomTimer);
  m_landscapeWnd->EndZoom();
  m_zoomStep = -1;
  SendClusterChoice(std::exchange(m_zoomChoice, {}));
}

void CZavVisualisationControlDlg::CancelZoom() {
  if (!IsZooming()) return;
  m_timers.KillTimer(kZoomTimer);
  m_landscapeWnd->EndZoom();
  m_zoomStep = -1;
  m_zoomChoice.clear();
}

void CZavVisualisationControlDlg::SendClusterChoice(const std::vector<int>& clusters) {
  // The chosen clusters' hits become the pane's sub-search: a step of the history.
  const ClusterChoice choice{m_clusterSuche.get(), m_interval, std::vector<int32_t>(clusters.begin(), clusters.end())};
  if (choice.search && !clusters.empty()) Send(WM_VIS_CLUSTERSELECTION, &choice);
}

void CZavVisualisationControlDlg::DoTimeSelection(int fromSlice, int toSlice, bool) {
  if (fromSlice == -1 && toSlice == -1) {
    // The window's first paint: fetch its distribution off the user-interface thread.
    if (m_timeFetch.Start(m_timeWnd->GetSearch(), m_interval)) m_timeWnd->OnDistributionPending();
    else m_timeWnd->OnDistributionAnswer(false);
    return;
  }
  if (!m_timeSuche) return;
  const TimeSliceRange range{m_timeSuche.get(), {fromSlice, toSlice}};
  Send(WM_VIS_TIMERANGE, &range);
}

void CZavVisualisationControlDlg::OnListLayoutChanged(QString layout) {
  m_listLayout = layout;
  Send(WM_VIS_LISTLAYOUT, &layout);
}

void CZavVisualisationControlDlg::OnEntitySelectionChanged(const CEntityListState&, bool, bool) {}

QMenu* CZavVisualisationControlDlg::CreateContextMenu() {
  m_menu.reset(); // the views offer no commands of their own yet: no menu
  return nullptr;
}

LRESULT CZavVisualisationControlDlg::onAppMessage(zui::AppMessage& message) {
  if (auto answer = m_timeFetch.Take(message)) {
    m_timeWnd->OnDistributionAnswer(answer->Succeeded());
    return 1;
  }
  if (message.message == WM_COMMAND && message.wParam == CTimeDistWnd::kApplySelectionCommand) {
    ApplySelection();
    return 1;
  }
  return 0;
}

bool CZavVisualisationControlDlg::HasSelection() const {
  switch (GetCurrentTab()) {
    case VisTab::TimeDistribution: return m_timeWnd->HasSelection();
    case VisTab::Web: return !m_webWnd->GetSelection().empty();
    case VisTab::Landscape: return !m_landscapeWnd->GetSelection().empty();
    case VisTab::ThreeD: return !m_hillsWnd->GetSelection().empty();
    case VisTab::ClusterList: return !m_listWnd->GetSelection().empty();
    default: return false;
  }
}

void CZavVisualisationControlDlg::ClearSelectionMarks() {
  m_timeWnd->ClearSelectionList();
  m_timeWnd->update();
  m_webWnd->SetSelection({}, -1);
  m_webWnd->update();
  m_landscapeWnd->SetSelection({}, -1);
  m_landscapeWnd->update();
  m_hillsWnd->SetSelection({}, -1);
  m_hillsWnd->update();
  m_listWnd->SetSelection({}, -1, -1);
  m_listWnd->viewport()->update();
}

void CZavVisualisationControlDlg::UpdateClusterViews(bool, bool) {
  RefreshWeb();
  UpdatePlaceholder();
}

void CZavVisualisationControlDlg::OnNewTreffer(IZavSuche*) {
  RefreshWeb();
  UpdatePlaceholder();
}

void CZavVisualisationControlDlg::Relayout(bool redraw) {
  m_tabs->setGeometry(0, 0, width(), m_tabs->sizeHint().height());
  const QRect below(0, m_tabs->height(), width(), std::max(0, height() - m_tabs->height()));
  m_placeholder->setGeometry(below);
  m_timeWnd->setGeometry(below);
  m_webWnd->setGeometry(below);
  m_landscapeWnd->setGeometry(below);
  m_hillsWnd->setGeometry(below);
  m_listWnd->setGeometry(below);
  if (redraw) update();
}

void CZavVisualisationControlDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout(false);
}

// ----- clustering -----

void CZavVisualisationControlDlg::StartAutoClustering() {
  IZavSuche* search = m_clusterSuche ? m_clusterSuche.get() : m_listSuche.get();
  if (!search || VisClusterStateOf(search) != NotClustered) return;
  // No view holds a selection yet: the request is for the whole search.
  ClusterSelection({});
}

void CZavVisualisationControlDlg::ClusterSelection(const std::vector<int32_t>& indices) {
  IZavSuche* search = m_clusterSuche ? m_clusterSuche.get() : m_listSuche.get();
  if (indices.empty()) {
    const ClusteringRequest request{search, m_interval};
    Send(WM_VIS_STARTCLUSTERING, &request);
  } else {
    const ClusterChoice choice{search, m_interval, indices};
    Send(WM_VIS_RECLUSTER, &choice);
  }
  UpdatePlaceholder();
}

void CZavVisualisationControlDlg::ClusterWholeSearch(const std::vector<int32_t>&) {
  LONG hits = 0;
  IZavSuche* search = m_clusterSuche ? m_clusterSuche.get() : m_listSuche.get();
  if (search) search->get_m_NrOfTreffer(&hits);
  if (hits <= 0) return;
  const ClusteringRequest request{search, m_interval};
  Send(WM_VIS_STARTCLUSTERING, &request);
}

void CZavVisualisationControlDlg::ApplySelection() {
  IItemSelectorWnd* clusterView = CurrentClusterView();
  const bool listShown = GetCurrentTab() == VisTab::ClusterList;
  if ((clusterView || listShown) && m_timers.isActive(kClusterSelectionTimer)) OnTimer(kClusterSelectionTimer);
  if (clusterView || listShown) {
    const std::vector<int> chosen = clusterView ? clusterView->GetSelection() : m_listWnd->GetSelection();
    if (!chosen.empty()) {
      DoClusterSelection(chosen);
      return;
    }
  }
  if (GetCurrentTab() != VisTab::TimeDistribution) {
    ClusterSelection({});
    return;
  }
  // A pending report counts as made: Enter right after an arrow key applies what is shown.
  if (m_timers.isActive(kTimeSelectionTimer)) OnTimer(kTimeSelectionTimer);
  const std::vector<int>& chosen = m_timeWnd->GetSelection();
  if (chosen.empty()) return;
  const auto [lo, hi] = std::minmax_element(chosen.begin(), chosen.end());
  DoTimeSelection(*lo, *hi, false);
}

// ----- tabs -----

int CZavVisualisationControlDlg::IndexOf(VisTab tab) const {
  for (std::size_t i = 0; i < kVisTabOrder.size(); ++i)
    if (kVisTabOrder[i] == tab) return static_cast<int>(i);
  return -1;
}

void CZavVisualisationControlDlg::SetTabState(VisTab tab, bool enabled, const QString& text) {
  const int index = IndexOf(tab);
  if (index < 0) return;
  m_enabled[static_cast<std::size_t>(index)] = enabled;
  m_texts[static_cast<std::size_t>(index)] = text;
  UpdatePlaceholder();
}

bool CZavVisualisationControlDlg::IsTabEnabled(VisTab tab) const {
  const int index = IndexOf(tab);
  return index >= 0 && m_enabled[static_cast<std::size_t>(index)];
}

QString CZavVisualisationControlDlg::TabText(VisTab tab) const {
  const int index = IndexOf(tab);
  return index >= 0 ? m_texts[static_cast<std::size_t>(index)] : QString();
}

int CZavVisualisationControlDlg::GetCurSel() const { return m_tabs->currentIndex(); }

VisTab CZavVisualisationControlDlg::GetCurrentTab() const {
  const int index = std::max(0, GetCurSel());
  return kVisTabOrder[static_cast<std::size_t>(index)];
}

void CZavVisualisationControlDlg::SelectTabNotify(int index) {
  if (index < 0 || index >= m_tabs->count()) index = 0;
  if (index == m_tabs->currentIndex()) OnCurrentChanged(index); // reported as a click on it would be
  else m_tabs->setCurrentIndex(index);
}

void CZavVisualisationControlDlg::OnCurrentChanged(int index) {
  UpdatePlaceholder();
  if (index < 0) return;
  Send(WM_VIS_TABCHANGED, reinterpret_cast<const void*>(static_cast<intptr_t>(kVisTabOrder[static_cast<std::size_t>(index)])));
}

QStringList CZavVisualisationControlDlg::PrintLegend() const {
  const VisTab tab = GetCurrentTab();
  QStringList lines{zui::loadString(VisCaptionOf(tab))};
  IGenericVisualisationWnd* view = CurrentView();
  if (const QString search = SucheDescription(view ? view->GetSearch() : nullptr); !search.isEmpty()) lines << search;
  if (tab == VisTab::ClusterList) {
    const CClusterListState& rows = m_listWnd->GetState();
    for (int i = 0; i < rows.RowCount(); ++i)
      lines << QStringLiteral("%1. %2 (%3)")
                   .arg(i + 1)
                   .arg(rows.descriptions[static_cast<std::size_t>(i)])
                   .arg(rows.counts[static_cast<std::size_t>(i)]);
    return lines;
  }
  if (tab != VisTab::Landscape && tab != VisTab::Web && tab != VisTab::ThreeD) return lines;
  const CClusterLandscapeState& hills = m_landscapeWnd->GetState();
  for (std::size_t i = 0; i < hills.m_descriptions.size() && i < hills.m_hitCounts.size(); ++i)
    lines << QStringLiteral("%1. %2 (%3)").arg(i + 1).arg(hills.m_descriptions[i]).arg(hills.m_hitCounts[i]);
  return lines;
}

// ----- the placeholder -----

IGenericVisualisationWnd* CZavVisualisationControlDlg::CurrentView() const {
  const auto slot = static_cast<std::size_t>(std::max(0, GetCurSel()));
  if (!m_enabled[slot] && !m_texts[slot].isEmpty()) return nullptr;
  switch (GetCurrentTab()) {
    case VisTab::TimeDistribution: return m_timeWnd;
    case VisTab::Web: return m_webWnd;
    case VisTab::Landscape: return m_landscapeWnd;
    case VisTab::ThreeD: return m_hillsWnd;
    case VisTab::ClusterList: return m_listWnd;
    default: return nullptr;
  }
}

IItemSelectorWnd* CZavVisualisationControlDlg::CurrentClusterView() const {
  switch (GetCurrentTab()) {
    case VisTab::Web: return m_webWnd;
    case VisTab::Landscape: return m_landscapeWnd;
    case VisTab::ThreeD: return m_hillsWnd;
    default: return nullptr;
  }
}

QString CZavVisualisationControlDlg::PlaceholderText() const { return m_placeholder->text(); }

void CZavVisualisationControlDlg::UpdatePlaceholder() {
  const int index = std::max(0, GetCurSel());
  const VisTab tab = kVisTabOrder[static_cast<std::size_t>(index)];
  const auto slot = static_cast<std::size_t>(index);
  const bool viewable = m_enabled[slot] || m_texts[slot].isEmpty();
  const bool timeShown = tab == VisTab::TimeDistribution && viewable;
  const bool webShown = tab == VisTab::Web && viewable;
  const bool landscapeShown = tab == VisTab::Landscape && viewable;
  const bool hillsShown = tab == VisTab::ThreeD && viewable;
  const bool listShown = tab == VisTab::ClusterList && viewable;
  if (!landscapeShown) CancelZoom();
  m_timeWnd->setVisible(timeShown);
  m_webWnd->setVisible(webShown);
  m_landscapeWnd->setVisible(landscapeShown);
  m_hillsWnd->setVisible(hillsShown);
  m_listWnd->setVisible(listShown);
  m_placeholder->setVisible(!timeShown && !webShown && !landscapeShown && !hillsShown && !listShown);
  if (IGenericVisualisationWnd* view = CurrentView()) {
    view->SetAvailable(true);
    m_placeholder->setText(QString());
    return;
  }
  if (!m_enabled[slot] && !m_texts[slot].isEmpty()) {
    m_placeholder->setText(m_texts[slot]);
    return;
  }
  IZavSuche* search = tab == VisTab::TimeDistribution ? m_timeSuche.get() : m_clusterSuche.get();
  QString shown = SucheDescription(search);
  if (shown.isEmpty()) shown = zui::loadString(kVisNoSearch);
  m_placeholder->setText(zui::loadString(kVisViewLater)
                             .replace(QStringLiteral("%1"), zui::loadString(VisCaptionOf(tab)))
                             .replace(QStringLiteral("%2"), shown));
}
