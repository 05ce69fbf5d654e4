/*
 * Runs the visualisation tabs of a pane: cluster views that share one search and one selection,
 * and a time view with a search of its own. Input from the views is mirrored into the other views,
 * held back by a short timer and then sent to the pane as a WM_VIS message; the pane answers by
 * setting new searches. Interval data is fetched on workers and comes back through onAppMessage.
 * Hidden cluster views are rebuilt late, so code that reads a view goes through GetView or the
 * window accessors. Changes of state end in UpdateToolbar or Relayout, which derive buttons, hint
 * band and dots anew.
 */
#include "SearchPanes/VisualisationControlDlg.h"

#include "Controls/common/ControlMessages.h"
#include "FrameManager/AppServices.h"
#include "SearchPanes/Related/MapGeocodingWnd.h"
#include "SearchPanes/SucheRefs.h"
#include "SearchPanes/VisualisationCopyData.h"
#include "SearchPanes/VisualisationExport.h"
#include "SearchPanes/VisualisationSave.h"
#include "SearchPanes/VisualisationIntervals.h"
#include "SearchPanes/VisualisationViewFactory.h"
#include "Visualisation/ClusterLandscapeWnd.h"
#include "Visualisation/ClusterListWnd.h"
#include "Visualisation/ClusterWebWnd.h"
#include "Visualisation/KCBusyProgressCtrl.h"
#include "Visualisation/OutOfDateHintWnd.h"
#include "Visualisation/ThreeD/Cluster3DWnd.h"
#include "Visualisation/TimeDistWnd.h"
#include "Visualisation/TimeIntervals.h"
#include "app/bridges/SearchThreadWork.h"
#include "Output/OutputTarget.h"
#include "Output/TripString.h"
#include "Output/TripStringFormatterRTF.h"
#include "middleware/interfaces/IZavTimeSlice.h"
#include "uikit/AppMessage.h"
#include "uikit/Color.h"
#include "uikit/Strings.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace {
constexpr UINT kVisViewLater = 24706;
constexpr UINT kVisNoSearch = 24661;
constexpr UINT kVisArticle = 301;
constexpr UINT kVisArticles = 300;
constexpr UINT kVisNoClusters = 493;
constexpr UINT kVisNoSubClusters = 494;
constexpr UINT kVisClickToCluster = 470;
constexpr UINT kVisCreatingClusters = 471;
constexpr UINT kVisCreatingSubClusters = 472;
constexpr UINT kVisNoTimeData = 492;
constexpr UINT kVisDataError = 721;
constexpr UINT kVisHintClusters = 460;
constexpr UINT kVisHintTime = 463;
constexpr UINT kVisLinkRefreshClusters = 461;
constexpr UINT kVisLinkRemoveClusters = 462;
constexpr UINT kVisLinkRefreshTime = 464;
constexpr UINT kVisLinkRemoveTime = 465;
constexpr int kOriginTimeKept = 3;
constexpr int kOriginRestart = 2;

using zvistab::Family;

// Reads one property of a search. A null search gives the fallback, and so does a failed call,
// even when the getter has already written something into the value.
template <class T>
T VisRead(IZavSuche* search, HRESULT (IZavSuche::*get)(T*), T fallback) {
  T value = fallback;
  if (search && FAILED((search->*get)(&value))) return fallback;
  return value;
}

ClusterStateType VisClusterStateOf(IZavSuche* search) { return VisRead(search, &IZavSuche::get_m_ClusterState, NotClustered); }
LONG VisHitsOf(IZavSuche* search) { return VisRead<LONG>(search, &IZavSuche::get_m_NrOfTreffer, 0); }
LONG VisClustersOf(IZavSuche* search) { return VisRead<LONG>(search, &IZavSuche::get_m_NrOfClusters, 0); }

// Gives null for a null search or when the call yields no cluster; callers test the result or hand
// it to helpers that accept null.
CComPtr<IZavSuche> VisClusterOf(IZavSuche* search, LONG index) {
  CComPtr<IZavSuche> cluster;
  if (search) search->get_m_Cluster(index, &cluster);
  return cluster;
}

CComPtr<IZavSuche> VisParentClusterOf(IZavSuche* search) {
  CComPtr<IZavSuche> parent;
  if (search) search->get_m_ParentCluster(&parent);
  return parent;
}

// "12 Articles", "1 Article".
QString VisHitCountText(LONG hits) {
  return QStringLiteral("%1 %2").arg(hits).arg(zui::loadString(hits == 1 ? kVisArticle : kVisArticles));
}

QString VisWithCount(UINT id, LONG hits) { return zui::loadString(id).replace(QStringLiteral("%s"), VisHitCountText(hits)); }

// Uses the worker handed in, else the shared search thread. The fallback keeps the name as a
// pointer, which is enough for the literals passed by the constructor.
CZavVisualisationControlDlg::Worker VisWorkerOr(const CZavVisualisationControlDlg::Worker& worker, const char16_t* name) {
  if (worker) return worker;
  return [name](std::function<void()> work) { return RunOnSearchThread(std::move(work), name); };
}

// "The time distribution could not be determined: why", the reason left out when none is known.
QString VisFailureText(HRESULT hr) {
  // With a failed code the message replaces "%s". With S_OK there is no reason to name, so ": %s"
  // goes first, then a "%s" that stood without the colon, and the rest is trimmed.
  const QString text = zui::loadString(31204);
  if (FAILED(hr)) return QString(text).replace(QStringLiteral("%s"), QString::fromStdU16String(_com_error(hr).ErrorMessage().str()));
  QString bare = text;
  bare.replace(QStringLiteral(": %s"), QString()).replace(QStringLiteral("%s"), QString());
  return bare.trimmed();
}

QString VisTimeText(UINT id, const CHighTime& time) {
  // Pads to two digits, so 9:05:03 fills the places as 09, 05 and 03.
  auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
  return zui::loadString(id)
      .replace(QStringLiteral("%H"), two(time.GetHour()))
      .replace(QStringLiteral("%M"), two(time.GetMinute()))
      .replace(QStringLiteral("%S"), two(time.GetSecond()));
}
} // namespace

CZavVisualisationControlDlg::CZavVisualisationControlDlg(QWidget* pane, Worker worker, std::vector<int> excluded)
    : QWidget(pane),
      m_pane(pane),
      m_timeFetch(this, VisWorkerOr(worker, u"TimeDistribution")),
      m_clusterFetch(this, VisWorkerOr(worker, u"ClusterTimes")),
      m_timers(this, [this](UINT id) { OnTimer(id); }),
      m_outOfSight(std::make_unique<CDeferredViewRefresh>([this](QWidget* view) { RefreshClusterView(view, false); })) {
  setObjectName(QStringLiteral("VisualisationControl"));
  setProperty("controlId", kControlId);
  // The tab bar does not exist yet, so these calls just record the kinds; BuildTabs below then
  // lays out the tabs once with the exclusions known.
  for (int kind : excluded) ExcludeView(kind);
  m_tabs = new QTabBar(this);
  m_tabs->setObjectName(QStringLiteral("VisualisationTabs"));
  m_tabs->setDrawBase(true);
  m_placeholder = new QLabel(this);
  m_placeholder->setObjectName(QStringLiteral("VisualisationPlaceholder"));
  m_placeholder->setAlignment(Qt::AlignCenter);
  m_placeholder->setWordWrap(true);
  m_hint = new COutOfDateHintWnd(this);
  m_hint->setObjectName(QStringLiteral("VisualisationHint"));
  m_hint->hide();
  // Must exist before BuildTabs runs, which hands this indicator to the cluster views.
  m_busy = new CKCBusyProgressCtrl(10, 0, this);
  m_busy->setObjectName(QStringLiteral("VisualisationBusy"));
  m_busy->SetMode(1);
  m_busy->hide();

  // Like the other bars at a pane's right edge it fades when the user asks for it.
  m_bar = new CRightToolBar(this);
  m_bar->setObjectName(QStringLiteral("VisualisationBar"));
  m_bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (UINT id : {zviscmd::kBack, zviscmd::kCluster}) {
    QAction* action = m_bar->addAction(zui::loadString(id == zviscmd::kBack ? zviscmd::kBack : 466));
    // The id stored here is what UpdateToolbar reads back to find the command of a button.
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
  }
  m_periodMenu = new QMenu(this);
  m_periodMenu->setObjectName(QStringLiteral("TimePeriodMenu"));
  m_periodButton = new QToolButton(m_bar);
  m_periodButton->setObjectName(QStringLiteral("TimePeriod"));
  m_periodButton->setText(zui::loadString(zviscmd::kTimePeriod));
  m_periodButton->setPopupMode(QToolButton::InstantPopup);
  m_periodButton->setMenu(m_periodMenu);
  m_bar->addWidget(m_periodButton);
  // The shared buttons, shown only as the display profile asks.
  m_sharedActions.push_back(m_bar->addSeparator());
  for (UINT id : {zviscmd::kCopy, zviscmd::kFileSave, zviscmd::kPrint}) {
    // The string can hold several lines; the button takes the first.
    QAction* action = m_bar->addAction(zui::loadString(id).section(QLatin1Char('\n'), 0, 0));
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    m_sharedActions.push_back(action);
  }
  connect(m_periodMenu, &QMenu::aboutToShow, this, [this] {
    // The selector is made when the menu first opens, and its choices are filled at each opening
    // because they depend on the current tab, the search and the width of the view.
    if (!m_selector) {
      m_selector = std::make_unique<CControlInterval>();
      m_selector->SetOwner(this);
    }
    try {
      UpdateSelectorChoices();
    } catch (const _com_error&) {
      // A search that cannot be read offers no interval.
    }
    m_selector->FillMenu(*m_periodMenu);
  });
  connect(m_periodMenu, &QMenu::triggered, this, [this](QAction* action) {
    // The menu's ids run on from kFirstInterval, so 32833 means choice 2, counted from 0. Ids
    // outside the range are ignored.
    const UINT id = action->data().toUInt();
    if (id >= zviscmd::kFirstInterval && id <= zviscmd::kLastInterval) ApplyInterval(static_cast<int>(id - zviscmd::kFirstInterval));
  });

  // The tabs are built before currentChanged is connected, so the pane gets no tab message from
  // construction; view and toolbar are therefore brought up by hand afterwards.
  BuildTabs();
  connect(m_tabs, &QTabBar::currentChanged, this, &CZavVisualisationControlDlg::OnCurrentChanged);
  SetClusterTexts();
  ShowCurrentView();
  UpdateToolbar();
}

CZavVisualisationControlDlg::~CZavVisualisationControlDlg() {
  // Stops the timers first, so that no step runs on views which are being taken down, then ends a
  // zoom that may still be under way.
  m_timers.killAll();
  for (IItemSelectorWnd* view : ClusterViews())
    if (auto* cluster = dynamic_cast<IGenericClusterWnd*>(view)) cluster->EndZoom();
}

// Tells the pane something, with this dialog as the sender in wParam. The record is usually a
// local of the calling method and gone once that returns, so a receiver has to copy what it wants
// to keep.
LRESULT CZavVisualisationControlDlg::Send(UINT message, const void* record) {
  if (!m_pane) return 0;
  return zui::sendAppMessage(m_pane, message, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(record));
}

// ----- tabs -----

void CZavVisualisationControlDlg::ExcludeView(int kind) {
  // A kind already excluded causes no rebuild.
  if (std::find(m_excludedKinds.begin(), m_excludedKinds.end(), kind) != m_excludedKinds.end()) return;
  m_excludedKinds.push_back(kind);
  if (m_tabs) BuildTabs();
}

// Brings tabs and views in line with the layout, at construction and again when a kind is
// excluded. Existing views are kept with their contents, new kinds get a view, and views without a
// tab are deleted. It ends on the first tab, or on none when the layout is empty.
void CZavVisualisationControlDlg::BuildTabs() {
  // The map is offered where the installation geocodes its hits.
  std::vector<int> excluded = m_excludedKinds;
  if (!AppServices().IsGeocodingActive()) excluded.push_back(zvistab::kMap);
  m_layout = zvistab::LayoutTabs(excluded);
  // Removing and adding tabs changes the current index several times; blocked, these changes reach
  // neither ShowCurrentView nor the pane.
  const QSignalBlocker quiet(m_tabs);
  while (m_tabs->count() > 0) m_tabs->removeTab(0);
  for (int kind : m_layout.kinds) {
    m_tabs->addTab(TabCaption(m_layout.TabOf(kind)));
    // emplace leaves an existing entry alone, so a tab switched off earlier stays off after a
    // rebuild.
    m_enabled.emplace(kind, true);
    if (m_viewsByKind.count(kind) == 0) {
      const VisViewSlot slot = MakeVisualisationView(kind, this, this);
      m_viewsByKind[kind] = {slot.widget, slot.view};
      if (slot.view && zvistab::FamilyOf(kind) == Family::Cluster) slot.view->m_pBusyIndicator = m_busy;
    }
  }
  for (auto it = m_viewsByKind.begin(); it != m_viewsByKind.end();) {
    if (m_layout.TabOf(it->first) >= 0) {
      ++it;
      continue;
    }
    delete it->second.first;
    it = m_viewsByKind.erase(it);
  }
  // The typed pointers are looked up again after the deletions, so the pointer of a removed view
  // becomes null instead of dangling. Code using them has to expect null for an excluded kind.
  auto widgetOf = [this](int kind) { return m_viewsByKind.count(kind) ? m_viewsByKind[kind].first : nullptr; };
  m_timeWnd = dynamic_cast<CTimeDistWnd*>(widgetOf(zvistab::kTime));
  m_landscapeWnd = dynamic_cast<CClusterLandscapeWnd*>(widgetOf(zvistab::kLandscape));
  m_webWnd = dynamic_cast<CClusterWebWnd*>(widgetOf(zvistab::kWeb));
  m_hillsWnd = dynamic_cast<CCluster3DWnd*>(widgetOf(zvistab::kHills));
  m_listWnd = dynamic_cast<CClusterListWnd*>(widgetOf(zvistab::kList));
  m_mapWnd = dynamic_cast<CMapGeocodingWnd*>(widgetOf(zvistab::kMap));
  // A rebuild can add the map when geocoding has been switched on since, and such a new view has
  // not seen the search yet.
  if (m_mapWnd) m_mapWnd->SetSearch(m_suche.get());
  if (m_listWnd && !m_listLayout.isEmpty()) m_listWnd->SetColumnLayout(m_listLayout);
  if (m_timeWnd) m_timeWnd->SetText(zvis::kHintNothingToShow, zui::loadString(kVisNoTimeData));
  m_tabs->setCurrentIndex(m_layout.kinds.empty() ? -1 : 0);
  // The signals were blocked above, so a visible dialog has to switch its view here.
  if (isVisible()) ShowCurrentView();
}

QString CZavVisualisationControlDlg::TabCaption(int tab) const {
  const int kind = m_layout.KindOf(tab);
  return kind < 0 ? QString() : zui::loadString(zvistab::CaptionIdOf(kind));
}

int CZavVisualisationControlDlg::GetCurSel() const { return m_tabs->currentIndex(); }

int CZavVisualisationControlDlg::GetCurrentKind() const { return m_layout.KindOf(GetCurSel()); }

// Kind -1 stands for the current tab. The lookup can do work: a cluster view whose rebuild was put
// off is rebuilt before it is returned, even though the method is const. Null means that the kind
// has no view, which includes having no tab at all.
IGenericVisualisationWnd* CZavVisualisationControlDlg::GetView(int kind) const {
  if (kind == -1) kind = GetCurrentKind();
  const auto it = m_viewsByKind.find(kind);
  if (it == m_viewsByKind.end()) return nullptr;
  CatchUp(it->second.first); // what is read of a view is its current picture
  return it->second.second;
}

// Unlike GetView this gives null for a disabled tab, so focus, copying and the busy dots treat
// such a tab as having no view.
IGenericVisualisationWnd* CZavVisualisationControlDlg::CurrentView() const {
  const int kind = GetCurrentKind();
  return IsTabEnabled(static_cast<VisTab>(kind)) ? GetView(kind) : nullptr;
}

// The list is left out because its SetSelection takes a scroll position as a third argument;
// callers handle m_listWnd separately.
std::vector<IItemSelectorWnd*> CZavVisualisationControlDlg::ClusterViews() const {
  std::vector<IItemSelectorWnd*> views;
  for (IItemSelectorWnd* view : std::initializer_list<IItemSelectorWnd*>{m_landscapeWnd, m_webWnd, m_hillsWnd})
    if (view) views.push_back(view);
  return views;
}

// Records the state even for a kind without a tab. The reason is stored before ShowCurrentView
// runs, because the placeholder takes its text from there; enabling clears the reason in the view,
// the tooltip and the map.
void CZavVisualisationControlDlg::EnableView(int kind, bool enable, const QString& reason) {
  const int tab = m_layout.TabOf(kind);
  m_enabled[kind] = enable;
  m_reasons[kind] = enable ? QString() : reason;
  if (IGenericVisualisationWnd* view = GetView(kind)) {
    view->SetText(zvis::kHintUnavailable, enable ? QString() : reason);
    view->SetAvailable(enable);
  }
  if (tab >= 0) m_tabs->setTabToolTip(tab, enable ? QString() : reason);
  ShowCurrentView();
  UpdateToolbar();
}

// A kind without a tab counts as disabled, a tab without an entry as enabled.
bool CZavVisualisationControlDlg::IsTabEnabled(VisTab tab) const {
  const int kind = static_cast<int>(tab);
  if (m_layout.TabOf(kind) < 0) return false;
  const auto it = m_enabled.find(kind);
  return it == m_enabled.end() || it->second;
}

QString CZavVisualisationControlDlg::TabText(VisTab tab) const {
  const auto it = m_reasons.find(static_cast<int>(tab));
  return it == m_reasons.end() ? QString() : it->second;
}

void CZavVisualisationControlDlg::SelectTabNotify(int index) {
  if (m_tabs->count() == 0) return;
  // An index out of range falls back to the first tab, for instance 7 with five tabs.
  if (index < 0 || index >= m_tabs->count()) index = 0;
  if (index == m_tabs->currentIndex()) OnCurrentChanged(index); // reported as a click on it would be
  else m_tabs->setCurrentIndex(index);
}

// Shows the new view before the pane hears of the change, so a pane that asks back sees the new
// tab. An index of -1 updates the display and sends nothing. The message carries the kind itself
// in lParam, not a pointer to it.
void CZavVisualisationControlDlg::OnCurrentChanged(int index) {
  ShowCurrentView();
  UpdateToolbar();
  if (index < 0) return;
  Send(WM_VIS_TABCHANGED, reinterpret_cast<const void*>(static_cast<intptr_t>(m_layout.KindOf(index))));
}

bool CZavVisualisationControlDlg::HasFocusedView() const {
  const QWidget* focused = QApplication::focusWidget();
  if (!focused) return false;
  // The focus may lie on a child of the view, such as a viewport, so descendants count too.
  for (const auto& [kind, slot] : m_viewsByKind)
    if (slot.first && (slot.first == focused || slot.first->isAncestorOf(focused))) return true;
  return false;
}

void CZavVisualisationControlDlg::FocusCurrentView() {
  IGenericVisualisationWnd* view = CurrentView();
  if (view && view->m_pWnd) view->m_pWnd->setFocus(Qt::OtherFocusReason);
}

// Makes the view of the current tab the visible one, or puts a placeholder in its place. The
// placeholder gives the reason of a disabled tab, stays empty without a tab, and otherwise names
// the tab and its search.
void CZavVisualisationControlDlg::ShowCurrentView() {
  const int kind = GetCurrentKind();
  const bool enabled = IsTabEnabled(static_cast<VisTab>(kind));
  QWidget* focused = focusWidget();
  bool hadFocus = false;
  for (auto& [viewKind, slot] : m_viewsByKind) {
    if (!slot.first) continue;
    const bool shown = viewKind == kind && enabled;
    // Has to be checked before the view is hidden, because hiding takes its focus away. The view
    // that replaces it gets the focus below, so keyboard work can go on across a tab change.
    if (!shown && slot.first->isVisible() && focused == slot.first) hadFocus = true;
    slot.first->setVisible(shown);
  }
  IGenericVisualisationWnd* view = enabled ? GetView(kind) : nullptr;
  m_placeholder->setVisible(!view);
  if (view) {
    m_placeholder->setText(QString());
    if (hadFocus && view->m_pWnd) view->m_pWnd->setFocus();
  } else if (!enabled && !TabText(static_cast<VisTab>(kind)).isEmpty()) {
    m_placeholder->setText(TabText(static_cast<VisTab>(kind)));
  } else if (kind < 0) {
    m_placeholder->setText(QString());
  } else {
    QString shown = SucheDescription(zvistab::FamilyOf(kind) == Family::Time ? m_timeSuche.get() : m_suche.get());
    if (shown.isEmpty()) shown = zui::loadString(kVisNoSearch);
    m_placeholder->setText(zui::loadString(kVisViewLater)
                               .replace(QStringLiteral("%1"), TabCaption(GetCurSel()))
                               .replace(QStringLiteral("%2"), shown));
  }
  // Hint band and dots depend on the tab, so they are placed after the switch.
  Relayout(false);
}

QString CZavVisualisationControlDlg::PlaceholderText() const { return m_placeholder->isHidden() ? QString() : m_placeholder->text(); }

// ----- the searches -----

void CZavVisualisationControlDlg::SetListSuche(IZavSuche* search) { m_listSuche = CComPtr<IZavSuche>(search); }

// Takes over a new cluster search. Setting the same search again keeps the selection and the
// running fetch but still drops the interval, which OnClusteringAvailable then reads from the
// clusters. A null search empties the views and leaves no finest interval.
void CZavVisualisationControlDlg::SetClusterSearch(IZavSuche* search, IZavSuche* other, int finest) {
  // Compared before m_suche is replaced; afterwards the old search would be gone.
  const bool changed = !m_suche.IsEqualObject(search);
  m_suche = CComPtr<IZavSuche>(search);
  m_other = CComPtr<IZavSuche>(other);
  // Runs after the member is replaced, since the marks kept are those of the searches now held.
  if (changed) DropMarksOfOthers();
  m_state.clusterInterval = -1;
  m_state.finestClusterInterval = search ? finest : -1;
  if (changed) {
    // An answer still on its way was asked for the old search.
    m_clusterFetch.Cancel();
    // The selection and a pending request belong to the old search.
    m_timers.KillTimer(kClusterSelectionTimer);
    m_timerArmed = false;
    m_state.selectedClusters.clear();
    m_clusterSelection = false;
    EndAnimation(); // its hill belongs to the old search
    for (IItemSelectorWnd* view : ClusterViews()) {
      view->SetSearch(search);
      view->SetSelection({}, -1);
    }
    if (m_listWnd) {
      m_listWnd->SetSearch(search);
      m_listWnd->SetSelection({}, -1, -1);
    }
    if (m_mapWnd) m_mapWnd->SetSearch(search);
    if (m_landscapeWnd) m_landscapeWnd->SetDirty(1); // built at the next refresh
  }
  SetClusterTexts();
  // Existing clusters are taken up at once; otherwise the views are refreshed so that their hints
  // fit the new state.
  if (VisClusterStateOf(search) == ClusteringAvail) OnClusteringAvailable(true, false);
  else RefreshClusterViews(false);
  ShowCurrentView();
  UpdateToolbar();
}

// Gives the cluster views the sentences they show in place of a picture. A search with a parent
// cluster speaks of sub-clusters. Without a search the texts stay as they were.
void CZavVisualisationControlDlg::SetClusterTexts() {
  const LONG hits = VisHitsOf(m_suche.get());
  const QString noData = m_suche ? VisWithCount(VisParentClusterOf(m_suche.get()) ? kVisNoSubClusters : kVisNoClusters, hits)
                                 : QString();
  std::vector<IGenericVisualisationWnd*> views;
  for (IItemSelectorWnd* view : ClusterViews()) views.push_back(view);
  if (m_listWnd) views.push_back(m_listWnd);
  for (IGenericVisualisationWnd* view : views) {
    if (!m_suche) continue;
    view->SetText(zvis::kHintNothingToShow, noData);
    view->SetText(zvis::kHintFailed, zui::loadString(kVisDataError));
    // The invitation to cluster is written while no clusters are available and left alone
    // afterwards.
    if (VisClusterStateOf(m_suche.get()) != ClusteringAvail)
      view->SetText(zvis::kHintNotComputed, VisWithCount(kVisClickToCluster, hits));
  }
}

// Takes over a new time search with the slices to mark in it. With origin 0 both intervals are
// forgotten and worked out anew; with another origin they carry over from the search shown before.
void CZavVisualisationControlDlg::SetTimeDistSuche(IZavSuche* search, std::vector<long> slices, long anchor, int finest) {
  const bool changed = !m_timeSuche.IsEqualObject(search);
  m_timeSuche = CComPtr<IZavSuche>(search);
  if (changed) DropMarksOfOthers();
  if (m_origin == 0) {
    m_state.clusterInterval = -1;
    m_state.timeInterval = -1;
  }
  m_state.finestTimeInterval = search ? finest : -1;
  if (changed && m_timeWnd) {
    m_timeFetch.Cancel(); // an answer for the old search is no longer wanted
    m_timers.KillTimer(kTimeSelectionTimer);
    m_timeWnd->SetSearch(search);
  }
  // The last argument keeps an empty selection from being read as a wish to go back, which would
  // post WM_VIS_BACK to the pane. The timer stays off, as the pane already knows this selection.
  OnTimeSelection({slices.begin(), slices.end()}, static_cast<int>(anchor), false, false, true);
  // The distribution counts as fresh if its slices already have the interval in use. After a reset
  // to -1 the test fails and the mark is left as it is.
  if (m_timeWnd && m_state.timeInterval != -1 && IntervalOfFirstSlice(search) == m_state.timeInterval)
    MarkUpToDate(search, Family::Time);
  ShowCurrentView();
  UpdateToolbar();
}

std::vector<long> CZavVisualisationControlDlg::GetTimeSelection() const {
  return {m_state.selectedSlices.begin(), m_state.selectedSlices.end()};
}

// The sub-search is the answer to a request, so the dots stop; then the clusters it came from are
// marked in the views.
void CZavVisualisationControlDlg::SetSubSuche(IZavSuche* search) {
  StopBusyAnimation();
  m_subSuche = CComPtr<IZavSuche>(search);
  ApplySubSucheSelection(search);
}

// ----- clusters -----

void CZavVisualisationControlDlg::RefreshClusterViews(bool animate) {
  // Refreshes the list and the cluster views, or puts that off. A view taken by Defer is skipped
  // here and comes back through the callback given to m_outOfSight in the constructor, without
  // animation.
  std::vector<QWidget*> views;
  if (m_listWnd) views.push_back(m_listWnd);
  for (IItemSelectorWnd* view : ClusterViews()) views.push_back(view);
  for (QWidget* view : views) {
    // The landscape grows its hills for new clusters: that animation starts now, seen or not.
    if (!(animate && view == m_landscapeWnd) && m_outOfSight->Defer(view)) continue;
    // Dropping the mark first keeps the same view from being rebuilt a second time when it is next
    // shown or read.
    m_outOfSight->Unmark(view);
    RefreshClusterView(view, animate);
  }
}

// Does the rebuild of one view, called directly or by m_outOfSight. It reads the search of the
// view itself, and without available clusters a repaint is enough. Errors of the search are caught
// here, as a delayed call may come from a plain getter.
void CZavVisualisationControlDlg::RefreshClusterView(QWidget* widget, bool animate) const {
  if (widget == m_listWnd) {
    if (VisClusterStateOf(m_listWnd->GetSearch()) == ClusteringAvail) {
      try {
        m_listWnd->UpdateClusters(true); // rows only for clusters it has not listed yet
      } catch (const _com_error&) {
        // What was listed stays; the next change of the search reads again.
      }
    }
    m_listWnd->viewport()->update(); // its hint follows the search's state
    return;
  }
  auto* view = dynamic_cast<IItemSelectorWnd*>(widget);
  if (!view) return;
  if (VisClusterStateOf(view->GetSearch()) != ClusteringAvail) {
    view->update(); // its hint follows the search's state
    return;
  }
  try {
    if (view == m_landscapeWnd) {
      // When the animation ends, AnimationStep refreshes the views again, so the clusters skipped
      // here still arrive unless a request is pending, in which case its answer brings them.
      if (IsAnimating()) return; // the spreading hill stays until its animation ends
      // The hills grow only for clusters they have not shown yet.
      m_landscapeWnd->UpdateSearchState(m_landscapeWnd->GetSearch());
      // A value of 2 stands for hills that match the clusters; SetClusterSearch sets 1 to force a
      // rebuild.
      if (m_landscapeWnd->GetDirty() == 2) return;
      m_landscapeWnd->UpdateClusters(animate);
      // Set after the update has gone through. If UpdateClusters throws, the landscape does not
      // count as built and the next refresh tries again.
      m_landscapeWnd->SetDirty(2);
    } else if (auto* cluster = dynamic_cast<IGenericClusterWnd*>(view)) {
      cluster->UpdateClusters(false);
    }
  } catch (const _com_error&) {
    view->update(); // the hint says it failed; the next change reads again
  }
}

void CZavVisualisationControlDlg::CatchUp(QWidget* view) const {
  if (view) m_outOfSight->CatchUp(view);
}

// This and the next three accessors finish a delayed rebuild before handing out the window. The
// members themselves may point to a view with an old picture.
CClusterWebWnd* CZavVisualisationControlDlg::WebWindow() const {
  CatchUp(m_webWnd);
  return m_webWnd;
}

CClusterLandscapeWnd* CZavVisualisationControlDlg::LandscapeWindow() const {
  CatchUp(m_landscapeWnd);
  return m_landscapeWnd;
}

CCluster3DWnd* CZavVisualisationControlDlg::HillsWindow() const {
  CatchUp(m_hillsWnd);
  return m_hillsWnd;
}

CClusterListWnd* CZavVisualisationControlDlg::ListWindow() const {
  CatchUp(m_listWnd);
  return m_listWnd;
}

// Takes up the clusters of the current search: settles their interval, starts the fetch of their
// times, marks them as fresh and refreshes the views. The views are refreshed without waiting for
// the times, whose arrival refreshes them again through onAppMessage.
void CZavVisualisationControlDlg::OnClusteringAvailable(bool animate, bool forceAnimation) {
  if (!m_suche) return;
  if (VisClusterStateOf(m_suche.get()) == ClusteringAvail) {
    // An interval finer than the finest one allowed is treated like a missing one and replaced by
    // that of the first cluster's first slice. If that cannot be read either, the old value stays.
    const bool unset = m_state.clusterInterval == -1 || zvisint::FinerThan(m_state.clusterInterval, m_state.finestClusterInterval);
    if (unset && VisClustersOf(m_suche.get()) > 0) {
      const int first = IntervalOfFirstSlice(VisClusterOf(m_suche.get(), 0).get());
      if (first != -1) m_state.clusterInterval = first;
    }
    // One server call per cluster: on a worker; the views take the answer up when it comes.
    m_clusterFetch.Start(m_suche.get(), m_state.clusterInterval);
  }
  // Has to be read before StopBusyAnimation, which ends the busy state. Hills grow if the user was
  // waiting for these clusters and simply appear otherwise; forceAnimation lifts that condition.
  if (!forceAnimation) animate = animate && IsBusy();
  StopBusyAnimation();
  MarkUpToDate(m_suche.get(), Family::Cluster);
  RefreshClusterViews(animate);
  SetClusterTexts();
  UpdateToolbar();
  // The sub-search's clusters are found by name, so they are looked up again in the new cluster
  // list.
  ApplySubSucheSelection(m_subSuche.get());
}

// Called when the clustering state has changed. Both arguments are ignored; the state is read from
// the search.
void CZavVisualisationControlDlg::UpdateClusterViews(bool, bool) {
  const ClusterStateType state = VisClusterStateOf(m_suche.get());
  if (state == ClusteringAvail) {
    OnClusteringAvailable(true, false);
  } else {
    if (state != InProgress) StopBusyAnimation(); // failed: the dots stop, the views say why
    SetClusterTexts();
    RefreshClusterViews(false);
  }
  ShowCurrentView();
  UpdateToolbar();
}

// Starts clustering if what is selected has none yet. The target is the first selected cluster, or
// the search itself when nothing valid is selected. A target that is clustered or being clustered
// is left alone.
void CZavVisualisationControlDlg::ClusterIfNeeded() {
  IZavSuche* base = m_suche ? m_suche.get() : m_listSuche.get();
  if (!base) return;
  CComPtr<IZavSuche> target(base);
  const int first = m_state.selectedClusters.empty() ? -1 : m_state.selectedClusters.front();
  if (first >= 0 && first < VisClustersOf(base))
    if (CComPtr<IZavSuche> cluster = VisClusterOf(base, first)) target = cluster;
  if (VisClusterStateOf(target.get()) != NotClustered) return;
  if (m_origin == kOriginRestart) RestartClustering();
  else ShowSelection(m_state.selectedClusters);
}

bool CZavVisualisationControlDlg::IsBusy() const { return m_busy && m_busy->IsRunning(); }

// Asks the pane to cluster the whole search, for an empty list, or the given clusters. Without a
// cluster search the list's search stands in. Nothing happens for a search without hits or while
// an earlier request is still running.
void CZavVisualisationControlDlg::ShowSelection(const std::vector<int>& clusters) {
  IZavSuche* search = m_suche ? m_suche.get() : m_listSuche.get();
  if (!search || VisHitsOf(search) <= 0 || IsBusy()) return;
  ComputeClusterInterval();
  // The dots start before the message is sent, so an answer that arrives while the pane handles it
  // can stop them. For clusters 2 and 5 the zoom and the text follow cluster 2, while the message
  // carries both.
  StartBusyAnimation(clusters.empty() ? -1 : clusters.front());
  // If no interval could be worked out, the request goes out with Tag.
  const auto interval = static_cast<TimeInterval>(m_state.clusterInterval == -1 ? Tag : m_state.clusterInterval);
  // A double click acts on the clusters its first click chose: that click's
  // hand-over, still waiting, would show them as a step of its own.
  m_timers.KillTimer(kClusterSelectionTimer);
  m_timerArmed = false;
  if (clusters.empty()) {
    const ClusteringRequest request{search, interval};
    Send(WM_VIS_STARTCLUSTERING, &request);
  } else {
    const ClusterChoice choice{search, interval, std::vector<int32_t>(clusters.begin(), clusters.end())};
    Send(WM_VIS_RECLUSTER, &choice);
  }
  UpdateToolbar();
}

// Asks for the whole search like ShowSelection with an empty list, but starts neither dots nor
// zoom and leaves a waiting selection alone.
void CZavVisualisationControlDlg::RestartClustering() {
  IZavSuche* search = m_suche ? m_suche.get() : m_listSuche.get();
  if (!search || VisHitsOf(search) <= 0 || IsBusy()) return;
  ComputeClusterInterval();
  const ClusteringRequest request{search, static_cast<TimeInterval>(m_state.clusterInterval == -1 ? Tag : m_state.clusterInterval)};
  Send(WM_VIS_STARTCLUSTERING, &request);
  UpdateToolbar();
}

void CZavVisualisationControlDlg::ApplySubSucheSelection(IZavSuche* subSearch) {
  // The selection makes sense if the sub-search comes directly from the search shown here; the
  // same search or a child of another one leaves the views as they are.
  if (!subSearch || !m_suche || m_suche.IsEqualObject(subSearch)) return;
  const CComPtr<IZavSuche> parent = VisParentClusterOf(subSearch);
  if (!parent || !m_suche.IsEqualObject(parent.get())) return;
  LONG nameCount = 0;
  if (FAILED(subSearch->get_m_NrOfParentClusterNames(&nameCount))) return;
  QStringList parts;
  for (LONG n = 0; n < nameCount; ++n) {
    CComBSTR name;
    if (SUCCEEDED(subSearch->get_m_ParentClusterName(n, &name))) parts << QString::fromStdU16String(std::u16string(name.view()));
  }
  // Clusters are matched by description. With parent names A and C and clusters A, B, C the result
  // is {0, 2} with the focus on 2. Clusters that share a name are all selected.
  std::vector<int> selected;
  const LONG count = VisClustersOf(m_suche.get());
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavSuche> cluster = VisClusterOf(m_suche.get(), i);
    CComBSTR description;
    if (cluster && SUCCEEDED(cluster->get_m_Description(&description)) &&
        parts.contains(QString::fromStdU16String(std::u16string(description.view()))))
      selected.push_back(static_cast<int>(i));
  }
  // If no name is found, the present selection stays.
  if (selected.empty()) return;
  m_clusterSelection = true;
  // The timer stays off: the pane supplied this selection, and sending it back would request the
  // same sub-search again.
  OnClusterSelection(selected, selected.back(), false, false);
}

void CZavVisualisationControlDlg::ClearSelection() {
  for (IItemSelectorWnd* view : ClusterViews()) view->SetSelection({}, -1);
  if (m_listWnd) m_listWnd->SetSelection({}, -1, -1);
  m_clusterSelection = false;
  m_state.selectedClusters.clear();
}

void CZavVisualisationControlDlg::ClearSelectionMarks() {
  ClearSelection();
  if (m_timeWnd) {
    // Clears the time view directly. An empty selection passed through OnTimeSelection could be
    // taken for a step back and posted to the pane.
    m_timeWnd->ClearSelectionList();
    m_timeWnd->update();
  }
  m_state.selectedSlices.clear();
  m_timeSelection = false;
  UpdateToolbar();
}

// ----- the moving dots -----

void CZavVisualisationControlDlg::StartBusyAnimation(int cluster) {
  // Shows that a request is running: sets the text, starts the zoom of the views and the dots. A
  // negative cluster stands for the whole search; an index beyond the clusters leaves the text
  // empty.
  IZavSuche* search = m_suche ? m_suche.get() : m_listSuche.get();
  QString text;
  if (cluster < 0) text = VisWithCount(kVisCreatingClusters, VisHitsOf(search));
  else if (cluster < VisClustersOf(search)) text = VisWithCount(kVisCreatingSubClusters, VisHitsOf(VisClusterOf(search, cluster).get()));
  for (IItemSelectorWnd* view : ClusterViews()) {
    view->SetText(zvis::kHintInProgress, text);
    if (auto* animated = dynamic_cast<IGenericClusterWnd*>(view)) animated->BeginZoom(cluster);
  }
  if (m_listWnd) m_listWnd->SetText(zvis::kHintInProgress, text);
  // Starts the zoom from the beginning, even if an earlier one had not finished.
  m_animationStep = 0;
  m_animationSteps = kAnimationSteps;
  m_timers.SetTimer(kAnimationTimer, 20);
  m_busy->Start();
  Relayout(false);
}

void CZavVisualisationControlDlg::AnimationStep() {
  bool more = false;
  // ZoomStep stands before "|| more" on purpose: the other way round, the first view that still
  // moves would keep the later ones from taking their step.
  for (IItemSelectorWnd* view : ClusterViews())
    if (auto* animated = dynamic_cast<IGenericClusterWnd*>(view)) more = animated->ZoomStep(m_animationStep + 1, m_animationSteps) || more;
  // The zoom ends when no view has anything left to move or when the number of steps is used up.
  if (more && m_animationStep < m_animationSteps) {
    ++m_animationStep;
    return;
  }
  EndAnimation();
  // While the clusters asked for are still awaited, their arrival rebuilds (and grows) the views.
  if (!IsBusy()) RefreshClusterViews(false);
}

// Also called when the search changes in the middle of a zoom. The step of -1 tells a finished
// zoom from one standing at its first step, 0.
void CZavVisualisationControlDlg::EndAnimation() {
  m_timers.KillTimer(kAnimationTimer);
  for (IItemSelectorWnd* view : ClusterViews())
    if (auto* animated = dynamic_cast<IGenericClusterWnd*>(view)) animated->EndZoom();
  m_animationStep = -1;
}

// Ends the waiting, not the zoom, which runs on its own timer until its steps are done. The layout
// follows because it hides the dots and may bring back the hint band, which is suppressed while
// busy.
void CZavVisualisationControlDlg::StopBusyAnimation() {
  if (m_busy->IsRunning()) m_busy->Stop();
  Relayout(false);
}

// ----- out of date -----

namespace {
// The marks' view kinds: 0 the clusters, 1 the time distribution.
int MarkKindOf(Family family) { return family == Family::Time ? 1 : 0; }
} // namespace

// Stores the present time with the mark; HintText later shows it as the time of the computation.
void CZavVisualisationControlDlg::MarkUpToDate(IZavSuche* search, Family family) {
  m_outOfDate.MarkCurrent(search, MarkKindOf(family), CHighTime::GetTickCount());
}

bool CZavVisualisationControlDlg::IsOutOfDate(IZavSuche* search, Family family) const {
  return m_outOfDate.IsOutOfDate(search, MarkKindOf(family));
}

void CZavVisualisationControlDlg::DropMarksOfOthers() { m_outOfDate.KeepOnly({m_suche.get(), m_timeSuche.get()}); }

// Handles new hits for a search. A shown search is affected if it is that search or if its direct
// parent entity is; ancestors further up are not looked at. The data stays on screen and is marked
// as out of date, which brings up the hint band.
void CZavVisualisationControlDlg::OnNewTreffer(IZavSuche* search) {
  if (!search) return;
  auto concerns = [search](IZavSuche* shown) {
    if (!shown) return false;
    if (IsSameSuche(search, shown)) return true;
    CComPtr<IZavSuche> parent;
    return SUCCEEDED(shown->get_m_ParentEntity(&parent)) && parent && IsSameSuche(search, parent.get());
  };
  if (concerns(m_timeSuche.get())) m_outOfDate.MarkOutOfDate(m_timeSuche.get(), MarkKindOf(Family::Time));
  if (concerns(m_suche.get())) {
    m_outOfDate.MarkOutOfDate(m_suche.get(), MarkKindOf(Family::Cluster));
    SetClusterTexts();
  }
  RefreshClusterViews(false);
  Relayout(false);
  UpdateToolbar();
}

QString CZavVisualisationControlDlg::HintText() const {
  const int kind = GetCurrentKind();
  const Family family = zvistab::FamilyOf(kind);
  // No band before the views have received their appearance, and none while a request runs that
  // will replace the data anyway.
  if (family == Family::None || !m_viewsReady || IsBusy()) return {};
  IZavSuche* search = family == Family::Time ? m_timeSuche.get() : m_suche.get();
  const int status = CurrentViewStatus();
  // A view that has failed or has not been computed gives its own hint, so the band is kept for
  // views with a result, be it an empty one.
  if (!search || (status != zvis::kNothingToShow && status != zvis::kReady) || !IsOutOfDate(search, family)) return {};
  const CHighTime time = m_outOfDate.ComputedAt(search, MarkKindOf(family)).value_or(CHighTime::GetTickCount());
  // Relayout makes the same test of the origin for the band's colour and click command; the two
  // must agree.
  const bool selection = m_origin == 2 || m_origin == 3 || m_origin == 12;
  const bool time_ = family == Family::Time;
  const UINT link = selection ? (time_ ? kVisLinkRemoveTime : kVisLinkRemoveClusters)
                              : (time_ ? kVisLinkRefreshTime : kVisLinkRefreshClusters);
  return VisTimeText(time_ ? kVisHintTime : kVisHintClusters, time) + zui::loadString(link);
}

void CZavVisualisationControlDlg::OnHintLink(int link) {
  // Link 2 posts the step back and then goes on like link 1. Being posted, the step back is
  // handled after the request below has been made.
  if (link == 2) {
    zui::postAppMessage(m_pane, WM_VIS_BACK, reinterpret_cast<WPARAM>(this), 0);
  }
  if (link != 1 && link != 2) return;
  // With (-1, -1) and an empty list the request covers the whole search, not the selection.
  if (zvistab::FamilyOf(GetCurrentKind()) == Family::Time) RequestTimeDistribution(-1, -1, false);
  else ShowSelection({});
}

// ----- time -----

int CZavVisualisationControlDlg::CurrentViewWidth() const {
  IGenericVisualisationWnd* view = GetView();
  return view && view->m_pWnd ? view->m_pWnd->width() : 0;
}

// No view reads as having no search, and an error while reading as failed. The toolbar asks often
// and gets a status in these cases too, not an exception.
int CZavVisualisationControlDlg::CurrentViewStatus() const {
  IGenericVisualisationWnd* view = GetView();
  if (!view) return zvis::kNoSearch;
  try {
    return view->GetDataState();
  } catch (const _com_error&) {
    return zvis::kFailed;
  }
}

void CZavVisualisationControlDlg::ComputeClusterInterval() {
  // An interval already chosen, by the user or by earlier clusters, is not replaced.
  if (m_state.clusterInterval != -1) return;
  CHighTime begin, end;
  GetSearchTimeRange(m_suche.get(), begin, end);
  m_state.clusterInterval = zvisint::ClusterInterval(m_state.clusterInterval, m_state.timeInterval, m_timeSelection,
                                                     CurrentViewWidth(), begin, end, m_state.finestClusterInterval);
  // The second argument tells the receiver which interval it gets: true for the clusters, false
  // for the time distribution.
  if (intervalHandedOn && m_state.clusterInterval != -1) intervalHandedOn(m_state.clusterInterval, true);
}

// Shows the clusters in the interval just chosen by going through OnClusteringAvailable, which
// fetches their times again. A choice finer than allowed is replaced there.
void CZavVisualisationControlDlg::ApplyClusterInterval() {
  if (!m_suche || m_state.clusterInterval == -1) return;
  if (intervalHandedOn) intervalHandedOn(m_state.clusterInterval, true);
  OnClusteringAvailable(true, false);
}

// Requests a distribution of the whole search or of a range of slices. (-1, -1) means the whole,
// (2, 5) slices 2 to 5 with both ends; mixed pairs such as (-1, 3) or (3, -1) and reversed ones
// such as (5, 2) are dropped, as is any request without a time search.
void CZavVisualisationControlDlg::RequestTimeDistribution(int first, int last, bool force) {
  if ((first < 0 && last >= 0) || (first >= 0 && (last < 0 || last < first)) || !m_timeSuche) return;
  const bool whole = first < 0 || last < 0;
  // For the whole search a known interval is kept, so a choice made in the menu survives.
  if (!(whole && m_state.timeInterval != -1)) {
    CHighTime begin, end;
    if (whole) {
      GetSearchTimeRange(m_timeSuche.get(), begin, end);
    } else if (m_timeWnd) {
      begin = m_timeWnd->GetSliceBegin(first);
      end = m_timeWnd->GetSliceEnd(last);
    }
    // With force the interval is worked out anew from the selected period, so a short period can
    // get finer slices than the distribution it was picked from.
    if (m_state.timeInterval == -1 || force)
      m_state.timeInterval = zvisint::NearestInterval(zvisint::SliceCapacity(CurrentViewWidth(), 20), begin, end,
                                                      m_state.finestTimeInterval);
  }
  if (m_state.timeInterval != -1) {
    if (intervalHandedOn) intervalHandedOn(m_state.timeInterval, false);
    if (whole) {
      // The whole distribution is fetched here on a worker, and the pane is told to save its
      // state. A range becomes a matter for the pane and goes to it as a message. The pending hint
      // is set when the fetch has really started.
      if (m_timeWnd && m_timeFetch.Start(m_timeSuche.get(), static_cast<TimeInterval>(m_state.timeInterval)))
        m_timeWnd->OnDistributionPending();
      Send(WM_VIS_SAVESTATE, nullptr);
    } else {
      const TimeSliceRange range{m_timeSuche.get(), static_cast<TimeInterval>(m_state.timeInterval), {first, last}};
      Send(WM_VIS_TIMESELECTION, &range);
    }
  }
  UpdateToolbar();
}

// On a cluster tab the value may be the unset -1. On the time tab a missing interval is worked out
// and stored, so asking can fix the interval for later requests.
TimeInterval CZavVisualisationControlDlg::GetCurrentInterval() {
  if (zvistab::FamilyOf(GetCurrentKind()) == Family::Cluster)
    return static_cast<TimeInterval>(m_state.clusterInterval);
  if (m_state.timeInterval == -1 && m_timeSuche) {
    CHighTime begin, end;
    GetSearchTimeRange(m_timeSuche.get(), begin, end);
    m_state.timeInterval = zvisint::NearestInterval(zvisint::SliceCapacity(CurrentViewWidth(), 20), begin, end,
                                                    m_state.finestTimeInterval);
  }
  return static_cast<TimeInterval>(m_state.timeInterval);
}

void CZavVisualisationControlDlg::UpdateSelectorChoices() {
  if (!m_selector) return;
  if (zvistab::FamilyOf(GetCurrentKind()) == Family::Time) {
    // Without a time search the old choices stay, and the offer in CommandFacts does not depend on
    // them.
    if (m_timeSuche)
      m_selector->FillChoices(m_timeSuche.get(), zvisint::SliceCapacity(CurrentViewWidth(), 10), m_state.timeInterval,
                              m_state.finestTimeInterval);
    return;
  }
  // The first cluster stands for the others when the choices are worked out; without clusters the
  // selector gets null.
  const CComPtr<IZavSuche> first = VisClustersOf(m_suche.get()) > 0 ? VisClusterOf(m_suche.get(), 0) : CComPtr<IZavSuche>();
  m_selector->FillChoices(first.get(), zvisint::SliceCapacity(CurrentViewWidth(), 10), m_state.clusterInterval,
                          m_state.finestClusterInterval);
}

void CZavVisualisationControlDlg::ApplyInterval(int choice) {
  // The menu gives a position, not an interval. A position the selector does not know yields -1
  // and changes nothing.
  const int interval = m_selector ? m_selector->GetIntervalOfChoice(choice) : -1;
  if (interval == -1) return;
  if (zvistab::FamilyOf(GetCurrentKind()) == Family::Time) {
    m_state.timeInterval = interval;
    // The interval is already set, so this request keeps it instead of working one out.
    RequestTimeDistribution(-1, -1, false);
  } else if (zvistab::FamilyOf(GetCurrentKind()) == Family::Cluster) {
    m_state.clusterInterval = interval;
    ApplyClusterInterval();
  }
}

// Says whether the marked slices can become a period of their own. A true result also guarantees
// that the selected slices are not empty; OnCommand and OnEnterKey rely on this when they
// dereference the smallest and largest slice.
bool CZavVisualisationControlDlg::CanRestrictToPeriod() const {
  if (m_origin != kOriginTimeKept || !m_timeSuche || m_state.timeInterval == Viertelstunde) return false;
  if (CurrentViewStatus() != zvis::kReady || !m_timeWnd || !m_timeWnd->HasSelection()) return false;
  return !m_state.selectedSlices.empty() && m_subSuche && VisHitsOf(m_subSuche.get()) > 0;
}

// ----- selections -----

void CZavVisualisationControlDlg::OnClusterSelectionChanged(std::vector<int> items, int focusItem, bool notify,
                                                            bool delayed, int scrollCode) {
  // Parks the list's scroll position for the call below, which uses it once and resets it to -1.
  m_listScrollCode = scrollCode;
  OnClusterSelection(std::move(items), focusItem, notify, delayed);
}

// The meeting point of cluster selections, from a view or from the pane. It mirrors the selection
// into the views, records it and, if asked to, starts the timer whose end sends it. Selections
// made in quick succession overwrite the pending one, so the last is what the pane gets.
void CZavVisualisationControlDlg::OnClusterSelection(std::vector<int> clusters, int focus, bool startTimer, bool slowTimer) {
  // The view that reported the change is set as well, so the mirrored state is the same in the
  // views.
  for (IItemSelectorWnd* view : ClusterViews()) view->SetSelection(clusters, focus);
  // The list keeps the page the user saw with the selection.
  if (m_listWnd) m_listWnd->SetSelection(clusters, focus, m_listScrollCode);
  m_listScrollCode = -1;
  m_clusterSelection = !clusters.empty();
  if (clusters == m_state.selectedClusters) return; // the same set starts no second request
  m_state.selectedClusters = clusters;
  UpdateToolbar();
  if (!startTimer) return;
  // A negative focus sends an empty choice. A focus beyond the last cluster sends nothing, though
  // the views and the recorded selection have already changed.
  if (focus < 0 || !m_suche) m_pendingClusterSelection.clear();
  else if (focus >= VisClustersOf(m_suche.get())) return;
  else m_pendingClusterSelection = std::move(clusters);
  m_timers.SetTimer(kClusterSelectionTimer, slowTimer ? 1000 : 5);
  m_timerArmed = true;
}

void CZavVisualisationControlDlg::SendClusterChoice() {
  // Stopped before sending, because Enter can call this ahead of time; the tick would otherwise
  // send the same choice again.
  m_timers.KillTimer(kClusterSelectionTimer);
  m_timerArmed = false;
  const ClusterChoice choice{m_suche.get(), static_cast<TimeInterval>(0),
                             std::vector<int32_t>(m_pendingClusterSelection.begin(), m_pendingClusterSelection.end())};
  Send(WM_VIS_CLUSTERSELECTION, &choice);
}

void CZavVisualisationControlDlg::OnTimeSliceSelectionChanged(std::vector<int> slices, int focusItem, bool notify,
                                                              bool delayed, bool force) {
  OnTimeSelection(std::move(slices), focusItem, notify, delayed, force);
}

// The counterpart of OnClusterSelection for slices. An unchanged set ends here, so emptying an
// already empty selection asks for nothing.
void CZavVisualisationControlDlg::OnTimeSelection(std::vector<int> slices, int anchor, bool startTimer, bool slowTimer,
                                                  bool keepWhenEmpty) {
  m_timeSelection = !slices.empty();
  if (slices == m_state.selectedSlices) return;
  // A user who removes the last slice wants to go back. The pane is asked to do so, and the
  // recorded slices stay until it answers with a new search.
  if (slices.empty() && !keepWhenEmpty) {
    zui::postAppMessage(m_pane, WM_VIS_BACK, reinterpret_cast<WPARAM>(this), 0);
    return;
  }
  if (m_timeWnd) m_timeWnd->SetSelection(slices, anchor);
  m_state.selectedSlices = std::move(slices);
  m_state.timeSelectionAnchor = anchor;
  UpdateToolbar();
  if (startTimer) m_timers.SetTimer(kTimeSelectionTimer, slowTimer ? 1000 : 5);
}

// Sends the selected slices as one range from the smallest to the largest: {4, 2, 7} becomes 2 to
// 7, with the slices in between included. An empty selection is sent as -1 to -1.
void CZavVisualisationControlDlg::SendTimeChoice() {
  m_timers.KillTimer(kTimeSelectionTimer);
  const auto [lo, hi] = std::minmax_element(m_state.selectedSlices.begin(), m_state.selectedSlices.end());
  const int smallest = lo == m_state.selectedSlices.end() ? -1 : *lo;
  const int largest = hi == m_state.selectedSlices.end() ? -1 : *hi;
  const TimeSliceRange range{m_timeSuche.get(), static_cast<TimeInterval>(m_state.timeInterval), {smallest, largest}};
  if (m_timeSuche) Send(WM_VIS_TIMERANGE, &range);
  // With this origin the slices stay marked, which CanRestrictToPeriod needs. Otherwise the
  // selection has served its purpose and is taken back without telling the pane.
  if (m_origin == kOriginTimeKept) return;
  m_state.selectedSlices.clear();
  m_timeSelection = false;
  if (m_timeWnd) {
    m_timeWnd->SetSelection({}, -1);
    m_timeWnd->update();
  }
  UpdateToolbar();
}

void CZavVisualisationControlDlg::OnTimer(UINT id) {
  switch (id) {
    case kAnimationTimer: AnimationStep(); return;
    case kClusterSelectionTimer: SendClusterChoice(); return;
    case kTimeSelectionTimer: SendTimeChoice(); return;
    default: return;
  }
}

void CZavVisualisationControlDlg::OnEnterKey() {
  // A choice still waiting for its timer goes out first, so Enter right after a click confirms the
  // click and does not yet start a clustering.
  if (m_clusterSelection && m_timerArmed) {
    SendClusterChoice();
    return;
  }
  const Family family = zvistab::FamilyOf(GetCurrentKind());
  if (family == Family::Time) {
    if (m_timers.isActive(kTimeSelectionTimer)) SendTimeChoice(); // what is shown counts as chosen
    else if (CanRestrictToPeriod())
      RequestTimeDistribution(*std::min_element(m_state.selectedSlices.begin(), m_state.selectedSlices.end()),
                              *std::max_element(m_state.selectedSlices.begin(), m_state.selectedSlices.end()), true);
  } else if (family == Family::Cluster) {
    // With nothing selected this clusters the whole search.
    ShowSelection(m_state.selectedClusters);
  }
}

bool CZavVisualisationControlDlg::HasSelection() const {
  // The time view is asked itself, as it holds its marks; the cluster views share one flag.
  if (zvistab::FamilyOf(GetCurrentKind()) == Family::Time) return m_timeWnd && m_timeWnd->HasSelection();
  return m_clusterSelection;
}

void CZavVisualisationControlDlg::DoTimeSelection(int fromSlice, int toSlice, bool forceInterval) {
  if (fromSlice == -1 && toSlice == -1 && m_timeWnd) {
    // The time view's first paint: its distribution is fetched off the user-interface thread, in
    // the interval whose slices fit the view's width (no finer than allowed).
    int interval = m_state.timeInterval;
    // The interval worked out for this first fetch is not stored. When the answer has arrived,
    // onAppMessage reads the interval from the slices that really came.
    if (interval == -1 && m_timeSuche) {
      CHighTime begin, end;
      GetSearchTimeRange(m_timeSuche.get(), begin, end);
      interval = zvisint::NearestInterval(zvisint::SliceCapacity(m_timeWnd->width(), 20), begin, end,
                                          m_state.finestTimeInterval);
    }
    if (m_timeFetch.Start(m_timeWnd->GetSearch(), static_cast<TimeInterval>(interval == -1 ? Tag : interval)))
      m_timeWnd->OnDistributionPending();
    else {
      // A fetch that could not start will send no answer, so the view is told of the failure here;
      // otherwise it would go on waiting.
      m_timeWnd->SetText(zvis::kHintFailed, VisFailureText(S_OK));
      m_timeWnd->OnDistributionAnswer(false);
    }
    return;
  }
  RequestTimeDistribution(fromSlice, toSlice, forceInterval);
}

void CZavVisualisationControlDlg::SetClusterListLayout(const QString& layout) {
  // Kept even without a list, so that BuildTabs can give the layout to a list built later.
  m_listLayout = layout;
  if (m_listWnd) m_listWnd->SetColumnLayout(layout);
}

void CZavVisualisationControlDlg::OnListLayoutChanged(QString layout) {
  m_listLayout = layout;
  Send(WM_VIS_LISTLAYOUT, &layout);
}

void CZavVisualisationControlDlg::OnEntitySelectionChanged(const CEntityListState&, bool, bool) {}

QMenu* CZavVisualisationControlDlg::CreateContextMenu() {
  // The dialog owns the menu. The returned pointer is valid until the next call, which replaces
  // it, so the caller must not delete it.
  m_menu = std::make_unique<QMenu>();
  QAction* action = m_menu->addAction(zui::loadString(VisClusterStateOf(m_suche.get()) == NotClustered ? 466 : 467));
  connect(action, &QAction::triggered, this, [this] { OnCommand(zviscmd::kCluster); });
  zui::CmdUI ui(zviscmd::kCluster);
  // Goes through the same check as the other command users, so the menu entry follows the same
  // rule as the toolbar button.
  OnUpdateCommand(ui);
  action->setEnabled(ui.enabled());
  return m_menu.get();
}

LRESULT CZavVisualisationControlDlg::onAppMessage(zui::AppMessage& message) {
  try {
    // Take gives an empty result for messages that are not an answer to the current fetch; these
    // go on to the tests below.
    if (auto answer = m_timeFetch.Take(message)) {
      if (m_timeWnd && !answer->Succeeded())
        m_timeWnd->SetText(zvis::kHintFailed, VisFailureText(FAILED(answer->hr) ? answer->hr : S_OK));
      if (m_timeWnd) m_timeWnd->OnDistributionAnswer(answer->Succeeded());
      if (m_timeSuche && answer->Succeeded()) {
        MarkUpToDate(m_timeSuche.get(), Family::Time);
        // A fetch started by the first paint did not store its interval, so it is taken from the
        // slices.
        if (m_state.timeInterval == -1) m_state.timeInterval = IntervalOfFirstSlice(m_timeSuche.get());
      }
      UpdateToolbar();
      return 1;
    }
    if (message.message == WM_VIS_CLUSTERTIMES) {
      // An answer that is no longer wanted is refused by Take, but the message still counts as
      // handled.
      if (m_clusterFetch.Take(message)) {
        // The times came after the views were built, so the views are refreshed once more, now
        // without animation.
        ++m_appliedClusterTimes;
        RefreshClusterViews(false);
        UpdateToolbar();
      }
      return 1;
    }
    if (message.message == WM_COMMAND && message.wParam == CTimeDistWnd::kApplySelectionCommand) {
      OnEnterKey();
      return 1;
    }
    if (message.message == WM_HTMLLINK) {
      OnHintLink(static_cast<int>(message.wParam));
      return 1;
    }
  } catch (const _com_error&) {
    // A search that cannot be read ends this step; the views say so when they paint.
    return 0;
  }
  return 0;
}

// ----- commands -----

zviscmd::Facts CZavVisualisationControlDlg::CommandFacts() const {
  // Collects in one place what OfferOf needs. It reads both searches and the views at the time of
  // the call and keeps nothing, so the result holds for the moment. Null searches are fine: the
  // helpers answer with zero, null or NotClustered.
  zviscmd::Facts f;
  f.currentKind = GetCurrentKind();
  f.family = zvistab::FamilyOf(f.currentKind);
  f.currentViewStatus = CurrentViewStatus();
  f.hasSearch = m_suche != nullptr;
  f.clusterState = VisClusterStateOf(m_suche.get());
  f.clusterCount = VisClustersOf(m_suche.get());
  f.hasParentCluster = VisParentClusterOf(m_suche.get()) != nullptr;
  f.clustersOutOfDate = IsOutOfDate(m_suche.get(), Family::Cluster);
  f.clusterSelection = m_clusterSelection;
  f.hasTimeSearch = m_timeSuche != nullptr;
  if (m_timeWnd) {
    try {
      f.timeViewStatus = m_timeWnd->GetDataState();
    } catch (const _com_error&) {
      f.timeViewStatus = zvis::kFailed;
    }
    f.slicesSelected = m_timeWnd->HasSelection();
  }
  f.timeOutOfDate = IsOutOfDate(m_timeSuche.get(), Family::Time);
  CComPtr<IZavSuche> parentTime;
  f.hasParentTimeDistribution =
      m_timeSuche && SUCCEEDED(m_timeSuche->get_m_ParentTimeDistribution(&parentTime)) && parentTime;
  f.canRestrictToPeriod = CanRestrictToPeriod();
  f.offeredIntervals = m_selector ? m_selector->GetChoiceCount() : 0;
  if (f.family == Family::Time && m_timeSuche) {
    // What the menu would offer now: its choices are filled only as it opens,
    // and they may still be another tab's or an earlier time search's.
    CControlInterval probe;
    try {
      probe.FillChoices(m_timeSuche.get(), zvisint::SliceCapacity(CurrentViewWidth(), 10), m_state.timeInterval,
                        m_state.finestTimeInterval);
    } catch (const _com_error&) {
    }
    f.offeredIntervals = probe.GetChoiceCount();
  }
  return f;
}

// Returns false for ids not in the table, and also while hidden, without a tab or busy, so that
// the caller does not take the command as handled here.
bool CZavVisualisationControlDlg::OnUpdateCommand(zui::CmdUI& ui) {
  if (!isVisible() || GetCurSel() < 0 || IsBusy()) return false;
  const std::optional<zviscmd::Offer> offer = zviscmd::OfferOf(ui.m_nID, CommandFacts());
  if (!offer) return false;
  ui.Enable(offer->enabled);
  // The caption is passed on for the clustering command alone; the Back caption from the table is
  // used by the dialog's own toolbar.
  if (offer->caption != 0 && (ui.m_nID == zviscmd::kCluster || ui.m_nID == zviscmd::kClusterKey)) {
    const QString caption = zui::loadString(offer->caption);
    ui.SetText(caption);
    ui.SetToolTip(caption);
    ui.SetDescription(caption);
  }
  return true;
}

// Returns whether the command belongs to this dialog, not whether it did something.
bool CZavVisualisationControlDlg::OnCommand(UINT id) {
  const Family family = zvistab::FamilyOf(GetCurrentKind());
  if (family == Family::None) return false;
  switch (zviscmd::ActionOf(id, family, CanRestrictToPeriod())) {
    case zviscmd::Action::ShowSelected: ShowSelection(m_state.selectedClusters); return true;
    case zviscmd::Action::ShowWhole: ShowSelection({}); return true;
    case zviscmd::Action::RestrictToPeriod:
      RequestTimeDistribution(*std::min_element(m_state.selectedSlices.begin(), m_state.selectedSlices.end()),
                              *std::max_element(m_state.selectedSlices.begin(), m_state.selectedSlices.end()), true);
      return true;
    case zviscmd::Action::RefreshTime: RequestTimeDistribution(-1, -1, false); return true;
    // Posted, not sent: the pane may replace the searches in response, and this way it does so
    // after the command has returned.
    case zviscmd::Action::Back: zui::postAppMessage(m_pane, WM_VIS_BACK, reinterpret_cast<WPARAM>(this), 0); return true;
    case zviscmd::Action::Print: Send(WM_VIS_PRINT, nullptr); return true;
    case zviscmd::Action::Save: Send(WM_VIS_SAVEAS, nullptr); return true;
    case zviscmd::Action::Copy: CopyToClipboard(); return true;
    // kTimePeriod, for example, has no action of its own because its button opens a menu; it is
    // still reported as handled. An id the table does not know is passed on.
    case zviscmd::Action::None: return zviscmd::OfferOf(id, CommandFacts()).has_value();
  }
  return false;
}

// Brings buttons, captions and layout up to date with the state. Methods that change a selection,
// a search or the busy state call this at their end, since the buttons do not ask by themselves.
void CZavVisualisationControlDlg::UpdateToolbar() {
  if (!m_bar) return;
  const bool shared = sharedButtons && sharedButtons();
  for (QAction* action : m_sharedActions) action->setVisible(shared);
  m_bar->RecalcLayout(); // the buttons shown and the fading option may have changed
  for (QAction* action : m_bar->actions()) {
    const UINT id = action->data().toUInt();
    // Separators and the period button carry no id; the period button is dealt with after the
    // loop.
    if (id == 0) continue;
    zui::CmdUI ui(id);
    const bool known = [&] {
      const std::optional<zviscmd::Offer> offer = zviscmd::OfferOf(id, CommandFacts());
      if (!offer) return false;
      // Commands are disabled during a request, whatever the table says, so that no second one can
      // be started.
      ui.Enable(offer->enabled && !IsBusy() && GetCurSel() >= 0);
      if (offer->caption != 0) ui.SetText(zui::loadString(offer->caption));
      return true;
    }();
    action->setEnabled(known && ui.enabled());
    if (ui.text()) action->setText(*ui.text());
  }
  const std::optional<zviscmd::Offer> period = zviscmd::OfferOf(zviscmd::kTimePeriod, CommandFacts());
  m_periodButton->setEnabled(period && period->enabled && !IsBusy());
  Relayout(false);
}

// ----- copy -----

std::unique_ptr<QMimeData> CZavVisualisationControlDlg::CopyData() {
  // Gives null if there is nothing to copy: no tab, a disabled one, or a view without any size.
  IGenericVisualisationWnd* view = CurrentView();
  if (!view || !view->m_pWnd || view->m_pWnd->width() <= 0 || view->m_pWnd->height() <= 0) return nullptr;
  // The legend of the tab's own family: the clusters beside a cluster view, the slices beside the time.
  const bool time = zvistab::FamilyOf(GetCurrentKind()) == Family::Time;
  const QString legend = zvisexp::BuildVisualisationText(time ? m_timeSuche.get() : m_suche.get(),
                                                         time ? zvisexp::kTimeForm : zvisexp::kClusterForm);
  // The picture is painted and encoded only when a paste asks for it.
  return zvisexp::LazyCopyOfView(*view, view->m_pWnd->size(), TabCaption(GetCurSel()), legend);
}

bool CZavVisualisationControlDlg::CopyToClipboard() {
  std::unique_ptr<QMimeData> data = CopyData();
  if (!data) return false;
  // The clipboard takes ownership of the data, hence the release.
  QGuiApplication::clipboard()->setMimeData(data.release());
  return true;
}

// Gives the captions of the views that have something to show now. SaveAs and the print methods
// find the tab again by this caption, so they need the same wording.
QStringList CZavVisualisationControlDlg::OfferedVisualisations() const {
  QStringList offered;
  for (int tab = 0; tab < TabCount(); ++tab) {
    IGenericVisualisationWnd* view = GetView(m_layout.KindOf(tab));
    if (!view || !IsTabEnabled(static_cast<VisTab>(m_layout.KindOf(tab)))) continue;
    try {
      // The 3D view draws only while its window shows.
      if (view->GetDataState() == zvis::kReady && (view != m_hillsWnd || m_hillsWnd->isVisible())) offered << TabCaption(tab);
    } catch (const _com_error&) {
      // A search that cannot be read offers nothing.
    }
  }
  return offered;
}

// Returns -1 without a target path and 0 if no visualisation was chosen; otherwise the result of
// SaveViewAs.
int CZavVisualisationControlDlg::SaveAs(COutputTarget& target) {
  COutputOptions& options = target.Options();
  const QString path = options.targetPath;
  if (path.isEmpty()) return -1;
  const QString chosen = QString::fromStdU16String(options.VisType.str());
  if (chosen.isEmpty()) return 0;
  // A caption without a matching tab leaves -1; SaveViewAs is then called with a null view, an
  // empty size and an empty legend.
  int tab = -1;
  for (int i = 0; i < TabCount(); ++i)
    if (TabCaption(i) == chosen) tab = i;
  const int kind = m_layout.KindOf(tab);
  IGenericVisualisationWnd* view = tab >= 0 ? GetView(kind) : nullptr;
  const Family family = zvistab::FamilyOf(kind);
  const QString legend = !options.VisText               ? QString()
                         : family == Family::Time      ? zvisexp::BuildVisualisationText(m_timeSuche.get(), zvisexp::kTimeForm)
                         : family == Family::Cluster ? zvisexp::BuildVisualisationText(m_suche.get(), zvisexp::kClusterForm)
                                                     : QString();
  const QSize size = view && view->m_pWnd ? view->m_pWnd->size() : QSize();
  return zvisexp::SaveViewAs(target, view, size, legend);
}

// ----- look and snapshot -----

void CZavVisualisationControlDlg::SetAppearance(const VisAppearance& a) {
  // Hands colours and font to the existing views. Until this has run once, HintText stays empty,
  // so no hint band appears over views that have not been given their look.
  QPalette palette = m_tabs->palette();
  palette.setColor(QPalette::Window, zui::toQColor(a.tabBack));
  m_tabs->setPalette(palette);
  for (auto& [kind, slot] : m_viewsByKind) {
    IGenericVisualisationWnd* view = slot.second;
    if (!view) continue;
    view->SetBackColor(a.viewBack);
    view->SetSelBackColor(a.selBack);
    view->SetForeColor(a.text);
    view->SetHoverLabelColor(a.hoverLabel);
    view->SetSelectionColors(a.selection);
    view->SetFillColor(a.fill);
    view->SetFillColorNoFocus(a.fillNoFocus);
    view->SetLineColor(a.line);
    view->SetSolidColor(a.solid);
    if (slot.first) {
      slot.first->setFont(a.font);
      slot.first->update();
    }
  }
  // The hills get their colours when one of the two really differs.
  if (m_hillsWnd && (m_hillsWnd->GetMountainBaseColor() != a.hillBase || m_hillsWnd->GetMountainPeakColor() != a.hillPeak)) {
    m_hillsWnd->SetMountainBaseColor(a.hillBase);
    m_hillsWnd->SetMountainPeakColor(a.hillPeak);
  }
  if (m_bar) m_bar->RecalcLayout(); // the fading option may have changed with the others
  Relayout(true);
  m_viewsReady = true;
}

int CZavVisualisationControlDlg::Get3DViewOption() const { return m_hillsWnd ? m_hillsWnd->IsHardwareDevice() : 1; }

void CZavVisualisationControlDlg::Set3DViewOption(int option) {
  if (!m_hillsWnd) return;
  m_hillsWnd->SetHardwareDevice(option);
  if (m_hillsWnd->isVisible()) m_hillsWnd->update();
}

// Stores and loads in one fixed order: tab, views, state, selector, then three flags. Both
// directions have to be changed together, as nothing in the data marks where a part begins.
void CZavVisualisationControlDlg::Serialize(CArchive& ar) {
  // The tab shown first: restoring it shows its view before the views take their state.
  if (ar.IsStoring()) {
    ar << static_cast<std::int32_t>(GetCurSel());
  } else {
    std::int32_t tab = -1;
    ar >> tab;
    // A stored tab that this dialog does not have is ignored. A valid one goes through
    // OnCurrentChanged, so the pane hears of it.
    if (tab >= 0 && tab < m_tabs->count()) m_tabs->setCurrentIndex(tab);
  }
  for (const auto& [kind, slot] : m_viewsByKind) {
    // Stored, a view holds what it shows; loaded, it shows what it held.
    if (ar.IsStoring()) CatchUp(slot.first);
    else m_outOfSight->Unmark(slot.first);
  }
  // The order comes from this list, not from the tabs. Excluded views write nothing, so the data
  // can be read back by a dialog with the same set of these views.
  for (IGenericVisualisationWnd* view :
       std::initializer_list<IGenericVisualisationWnd*>{m_landscapeWnd, m_listWnd, m_timeWnd, m_webWnd, m_hillsWnd})
    if (view) view->Serialize(ar);
  m_state.Serialize(ar);
  if (ar.IsStoring()) {
    // Says whether selector data follows. The selector exists once the menu has been opened, which
    // may differ between storing and loading.
    ar << static_cast<std::int32_t>(m_selector ? 1 : 0);
    if (m_selector) m_selector->Serialize(ar);
    ar << static_cast<std::uint8_t>(IsBusy()) << static_cast<std::uint8_t>(m_clusterSelection)
       << static_cast<std::uint8_t>(m_timeSelection);
    return;
  }
  std::int32_t hadSelector = 0;
  ar >> hadSelector;
  // Without a selector the stored data still has to be read over, or the flags after it would be
  // taken from the wrong place.
  if (hadSelector && m_selector) m_selector->Serialize(ar);
  else if (hadSelector) CControlInterval::SkipStored(ar);
  std::uint8_t busy = 0, clusters = 0, slices = 0;
  ar >> busy >> clusters >> slices;
  // Restores the dots alone; zoom and hint texts are not started again.
  if (busy && !IsBusy()) m_busy->Start();
  else if (!busy && IsBusy()) m_busy->Stop();
  m_clusterSelection = clusters != 0;
  m_timeSelection = slices != 0;
  UpdateToolbar();
}

// Writes the addresses of both searches ahead of the normal data. They are plain numbers that hold
// no reference, so a reader may compare them but cannot count on the objects still being there. A
// loading archive is refused with an exception.
void CZavVisualisationControlDlg::StoreSnapshot(CArchive& ar) {
  if (!ar.IsStoring()) throw CArchiveException(CArchiveException::badSchema);
  ar << static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(m_suche.get()))
     << static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(m_timeSuche.get()));
  Serialize(ar);
}

// The first tab with that caption, or the current one if the caption is not offered now; -1 when
// there is no tab.
int CZavVisualisationControlDlg::PrintedTab(const QString& caption) const {
  if (OfferedVisualisations().contains(caption))
    for (int tab = 0; tab < TabCount(); ++tab)
      if (TabCaption(tab) == caption) return tab;
  return GetCurSel();
}

std::vector<int> CZavVisualisationControlDlg::PrintedTabs(const QString& caption) const {
  std::vector<int> tabs;
  if (OfferedVisualisations().contains(caption))
    for (int tab = 0; tab < TabCount(); ++tab)
      if (TabCaption(tab) == caption) tabs.push_back(tab);
  // Falls back to the current tab, so the list is empty only if there are no tabs.
  if (tabs.empty() && GetCurSel() >= 0) tabs.push_back(GetCurSel());
  return tabs;
}

// Gives the printed lines in order: caption, search description if there is one, then the entries
// of the legend. A negative tab means the current one.
QStringList CZavVisualisationControlDlg::PrintLegend(int tab) const {
  if (tab < 0) tab = GetCurSel();
  const int kind = m_layout.KindOf(tab);
  QStringList lines{TabCaption(tab)};
  IGenericVisualisationWnd* view = GetView(kind);
  if (const QString search = SucheDescription(view ? view->GetSearch() : nullptr); !search.isEmpty()) lines << search;
  // The legend of the tab's family, read from its search: every cluster view lists the clusters.
  const Family family = zvistab::FamilyOf(kind);
  if (family == Family::None) return lines;
  try {
    const QString legend = zvisexp::BuildVisualisationText(family == Family::Time ? m_timeSuche.get() : m_suche.get(),
                                                           family == Family::Time ? zvisexp::kTimeForm : zvisexp::kClusterForm);
    // The legend is built as formatted text. Parsing and flattening it leaves plain lines, and
    // blank ones are dropped.
    CTripString parsed;
    parsed.Parse(CString(legend.toStdU16String()), nullptr);
    lines << QString::fromStdU16String(parsed.ToPlainText(TRIP_PLAIN_ALL_BREAKS | TRIP_PLAIN_LF).str())
                 .split(u'\n', Qt::SkipEmptyParts);
  } catch (const _com_error&) {
    // A search that cannot be read prints its picture without the list.
  }
  return lines;
}

// ----- layout -----

void CZavVisualisationControlDlg::Relayout(bool redraw) {
  // Places the parts from the outside in: bar at the right, tabs on top, then the hint band, and
  // the views in what is left. It can be called at any time because the state is read anew. The
  // guard covers calls made before tabs and bar exist.
  if (!m_tabs || !m_bar) return;
  // Without its own chrome the dialog gives the views the whole area: the width of the bar and the
  // height of the tabs count as 0.
  const int barWidth = m_ownChrome ? GetToolbarWidth() : 0;
  const QRect work(0, 0, std::max(0, width() - barWidth), height());
  m_bar->setVisible(m_ownChrome);
  m_tabs->setVisible(m_ownChrome);
  // A faded bar that is open lies over the views with its own width until it closes.
  const int shownWidth = m_bar->CurrentOperation() == CRightToolBar::kCollapsed ? barWidth : m_bar->width();
  m_bar->setGeometry(width() - shownWidth, 0, shownWidth, height());
  if (shownWidth != barWidth) m_bar->raise();
  const int tabsHeight = m_ownChrome ? m_tabs->sizeHint().height() : 0;
  m_tabs->setGeometry(0, 0, work.width(), tabsHeight);
  QRect views(0, tabsHeight, work.width(), std::max(0, height() - tabsHeight));
  const QString hint = HintText();
  if (!hint.isEmpty()) {
    // The text is set on a real change, since Relayout runs often.
    if (m_hint->GetHtmlText() != hint) m_hint->SetHtmlText(hint, this);
    // A selection's band is lighter than the plain refresh's.
    const bool selection = m_origin == 2 || m_origin == 3 || m_origin == 12;
    const COLORREF info = zui::GetSysColor(zui::COLOR_INFOBK);
    m_hint->m_bkColor = selection ? zui::fromQColor(zui::toQColor(info).lighter(115)) : info;
    // Outside a selection a click anywhere on the band refreshes, as on the other hint lines.
    m_hint->SetCommand(selection ? -1 : 1);
    const int bandHeight = QFontMetrics(font()).height() + 6;
    m_hint->setGeometry(views.left(), views.top(), views.width(), bandHeight);
    m_hint->show();
    // Moves the top edge and leaves the bottom, so the views shrink by the band. With a font 16
    // high the band takes 22 and the views begin 23 lower.
    views.setTop(views.top() + bandHeight + 1);
  } else {
    m_hint->hide();
  }
  m_placeholder->setGeometry(views);
  // Hidden views get the new size too, so they fit when their tab is chosen.
  for (auto& [kind, slot] : m_viewsByKind)
    if (slot.first) slot.first->setGeometry(views);
  IGenericVisualisationWnd* view = CurrentView();
  // BuildTabs gives the indicator to cluster views, so the dots show when such a view is current
  // and a request runs.
  if (IsBusy() && view && view->m_pBusyIndicator == m_busy) {
    const int h = QFontMetrics(font()).height();
    const int dot = std::max(2, h / 6);
    // With a font 16 high, h / 2 is 8 and dot is 2, so twelve blocks need 120. If the view is 75
    // wide, the band is cut to 75 and holds 7 blocks. The lower limits keep at least one block and
    // a height of 1 with tiny sizes.
    const int bandWidth = std::min(views.width(), 12 * (h / 2 + dot));
    m_busy->setGeometry(views.center().x() - bandWidth / 2, views.center().y() + h, bandWidth, std::max(1, h / 2));
    m_busy->SetNumBlocks(std::max(1, bandWidth / (h / 2 + dot)));
    m_busy->SetInterval(200);
    m_busy->show();
    m_busy->raise();
  } else {
    m_busy->hide();
  }
  if (redraw) update();
}

void CZavVisualisationControlDlg::SetOwnChrome(bool shown) {
  m_ownChrome = shown;
  Relayout(true);
}

void CZavVisualisationControlDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Relayout(false);
}
