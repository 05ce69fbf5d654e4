/*
 * Hosts the extra features control, with its tabs for clusters, time distribution, entities,
 * statistics, pictures and similar documents, and connects it to the document and the hit list. A
 * search comes in through SetSuche or SetSubSearch, is held in m_pSuche with its kind, and is
 * handed to both the control and the optional m_windows, which must stay in step. User actions
 * come back through onAppMessage, whose handlers check the choice, run it on the search object and
 * let the document show the result. Height, tab and open state are stored per display mode, except
 * while no mode is set.
 */
#include "SearchPanes/DlgExtraFeatures.h"

#include "Document/SearchTab.h"
#include "Document/ZavDoc.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/FrameIds.h"
#include "FrameManager/PanePrintHost.h"
#include "FrameManager/SearchTabFanOut.h"
#include "SearchPanes/ChartPaneSupport.h"
#include "SearchPanes/Related/EntityListState.h"
#include "SearchPanes/SearchPaneSettings.h"
#include "SearchPanes/SimilarDocumentsDlg.h"
#include "app/bridges/AppCore.h"
#include "app/bridges/SearchThreadWork.h"
#include "middleware/interfaces/IZavConnection.h"
#include "SearchPanes/SimilarDocumentsServices.h"
#include "SearchPanes/SucheRefs.h"
#include "SearchPanes/VisualisationRules.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/MessageBox.h"
#include "uikit/Font.h"
#include "uikit/Color.h"
#include "uikit/Strings.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QResizeEvent>

namespace ef = extrafeatures;

namespace {

constexpr UINT kEfEventsHint = 540;
constexpr UINT kEfCmdBack = 129;
constexpr UINT kEfCmdSave = 33320;
constexpr int kEfColour = 34;         // "ColorDlgSearchSettings"
constexpr int kEfColourFore = 0;      // "ColorFore"
constexpr int kEfColourSelText = 2;   // "ColorSelText"
constexpr int kEfColourVisBack = 3;   // "ColorVisBack"
constexpr int kEfColourVisSelBack = 6; // "ColorVisSelBack"
constexpr int kEfFont = 8;
constexpr int kEfColourSimilarFirst = 58; // "ColorSSEvenLine" … "ColorSSPicBorder", six in a row
constexpr int kEfColourTabSelected = 55;  // the entity lists' second and third colours
constexpr int kEfColourTabNormal = 56;
const QString kEfPaneName = QStringLiteral("DlgExtraFeatures");

std::vector<long> EfLongs(const std::vector<int32_t>& indices) { return {indices.begin(), indices.end()}; }

// A null search counts as having no clusters, and no index can then be in range.
LONG EfClusterCount(IZavSuche* search) {
  LONG count = 0;
  if (search) search->get_m_NrOfClusters(&count);
  return count;
}

IZavSuche* EfPick(ef::Which which, IZavSuche* search, IZavSuche* parent) {
  return which == ef::Which::Search ? search : which == ef::Which::Parent ? parent : nullptr;
}


// The commands the extra features answer themselves; print and save go on to the main view.
bool EfOwnCommand(UINT id) { return id == zefcmd::kClusterKey || id == zefcmd::kCopy || (id >= 32821 && id <= 32826); }

} // namespace

CDlgExtraFeatures::CDlgExtraFeatures() {
  SetHelpBase(kHelpBase);
  SetMinSize(400, ef::kCollapsedHeight);
  // The qualified call sets the mode in the base alone and keeps the override's reading of
  // settings and tabs out of the constructor. While no mode is set, the pane stores neither
  // height, state nor tab.
  CZavDialogBase::SetDisplayMode(ef::kNoDisplayMode);
  AddHeightSnap(ef::kCollapsedHeight, 0);
  AddHeightSnap(100, 0);
}

CDlgExtraFeatures::~CDlgExtraFeatures() = default;

bool CDlgExtraFeatures::OnInitDialog() {
  // The pane is the control's Qt parent and also owns it through this member. Members go before
  // the QWidget base deletes its children, and a deleted child leaves its parent, so it is freed
  // once.
  m_dlgControl = std::make_unique<CZavExtraFeaturesControlDlg>(this);
  // A picture filter's result is the tab's next step (kind 6, on the unfiltered search).
  m_dlgControl->SetImageFilterShow([this](IZavSuche* result) {
    if (CZavDoc* document = GetDocument()) document->ShowImageFilterSearch(result);
  });
  if (CSimilarDocumentsDlg* similar = m_dlgControl->SimilarDocuments()) similar->SetServices(SimilarServices());
  m_windows = std::make_unique<CEfFeatureWindows>(*m_dlgControl, this);
  m_dlgControl->setGeometry(rect());
  if (auto* center = PaneAs<ISearchCenterTabPane>(FrameSet().GetDlgSearchCenter<CFMDialogBase>()))
    m_dlgControl->SetRechercheKostenstelle(center->GetKostenstelle());
  if (QWidget* main = window(); main && main != this) resize(main->width(), height());
  // A pane that starts collapsed leaves m_bTrackHeight off, so resizing does not change the look
  // until OnCollapse or the first OnSetEnabled turns it on.
  if (height() > ef::kCollapsedHeight) {
    m_dlgControl->SetCollapsed(false);
    m_bTrackHeight = true;
  } else {
    m_dlgControl->SetCollapsed(true);
  }
  m_dlgControl->show();
  UpdateAppearance();
  return true;
}

bool CDlgExtraFeatures::UpdateAppearance() {
  if (!CZavDialogBase::UpdateAppearance()) return false;
  IFrameServices& services = FrameServices();
  SetBkColor(services.GetColor(kEfColour));
  if (m_dlgControl) {
    const QString layout = SearchPaneSettings().GetListLayout();
    if (!layout.isEmpty()) m_dlgControl->SetListLayout(layout);
    // A stored -1 stands for the system's selection colours.
    auto orSystem = [&](int option, int system) {
      const COLORREF colour = services.GetColor(option);
      return colour == COLORREF(-1) ? zui::GetSysColor(system) : colour;
    };
    CZavExtraFeaturesControlDlg::Colours colours;
    colours.background = services.GetColor(kEfColour);
    colours.text = services.GetColor(kEfColourFore);
    colours.listBack = services.GetColor(kEfColourVisBack);
    colours.selectionBack = orSystem(kEfColourVisSelBack, zui::COLOR_HIGHLIGHT);
    colours.selectionText = orSystem(kEfColourSelText, zui::COLOR_HIGHLIGHTTEXT);
    m_dlgControl->SetColors(colours, zui::toQFont(services.GetFont(kEfFont)));
    if (CSimilarDocumentsDlg* similar = m_dlgControl->SimilarDocuments()) {
      std::array<COLORREF, 6> similarColours{};
      for (std::size_t i = 0; i < similarColours.size(); ++i)
        similarColours[i] = services.GetColor(kEfColourSimilarFirst + static_cast<int>(i));
      similar->SetColors(similarColours);
      similar->SetWindowFont(zui::toQFont(services.GetFont(kEfFont)));
    }
  }
  if (m_windows) {
    CEfFeatureWindows::Appearance look;
    look.font = zui::toQFont(services.GetFont(kEfFont));
    look.views = ChartViewAppearance(services, kEfColour, look.font); // as in the visualisation pane
    look.tabSelected = services.GetColor(kEfColourTabSelected);
    look.tabNormal = services.GetColor(kEfColourTabNormal);
    m_windows->UpdateAppearance(look);
  }
  update();
  return true;
}

void CDlgExtraFeatures::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  if (!m_dlgControl) return;
  if (m_bTrackHeight) m_dlgControl->SetCollapsed(height() <= ef::kCollapsedHeight);
  m_dlgControl->setGeometry(rect());
}

void CDlgExtraFeatures::closeEvent(QCloseEvent* event) {
  // A collapsed pane stores nothing here, so the height kept from its last expansion stays
  // available to OnCollapse.
  if (height() > ef::kCollapsedHeight && GetDisplayMode() != ef::kNoDisplayMode) {
    SearchPaneSettings().PutHeight(GetDisplayMode(), height());
    StorePaneState(1);
  }
  CZavDialogBase::closeEvent(event);
}

void CDlgExtraFeatures::StorePaneState(DWORD state) {
  // Kept per display mode: 1 for expanded, 0 for collapsed. SetDisplayMode and OnSetEnabled read
  // it back.
  if (GetDisplayMode() != ef::kNoDisplayMode) FrameServices().PutDlgPlacement(GetDisplayMode(), kEfPaneName, state);
}

CSimilarDocumentsDlg::Services CDlgExtraFeatures::SimilarServices() { return SimilarDocumentsServices(*this, u"SimilarDocuments"); }

TimeInterval CDlgExtraFeatures::GetFinestTimeUnit() {
  auto* center = PaneAs<ISearchCenterTabPane>(FrameSet().GetDlgSearchCenter<CFMDialogBase>());
  return DesiredTimeInterval(center != nullptr, center && center->GetShowTime());
}

// ----- the search -----

void CDlgExtraFeatures::SetSuche(IUnknown* search, IUnknown* parent, int mode, const std::array<int, 4>& values) {
  // Only mode 3 with a first value other than -1 carries a range: values 4 and 9 in mode 3 pass on
  // {4, 9}, in mode 1 a null pointer. The array lives on the stack, so it is valid for that call
  // only.
  const int range[2] = {values[0], values[1]};
  SetSuche(AsSuche(search).get(), AsSuche(parent).get(), mode, mode == 3 && values[0] != -1 ? range : nullptr);
}

void CDlgExtraFeatures::SetClusterParent(IUnknown* search, IUnknown* parent) {
  SetSubSearch(AsSuche(search).get(), AsSuche(parent).get());
}

void CDlgExtraFeatures::SetSuche(IZavSuche* search, IZavSuche* parent, int kind, const int* range) {
  m_nKind = kind;
  if (auto* host = dynamic_cast<IFMHostView*>(GetWnd()); host && host->GetMaximizedFrame() == this)
    host->RestoreMaximizedPane();
  m_pSuche = CComPtr<IZavSuche>(search);
  if (!m_dlgControl) return;
  CZavExtraFeaturesControlDlg& control = *m_dlgControl;
  const TimeInterval unit = GetFinestTimeUnit();
  control.HoldBaseSuche(search);
  control.SetKind(kind);
  if (m_windows) m_windows->SetListSuche(search, kind);
  if (!search && !parent) {
    if (m_windows) {
      m_windows->SetClusterSuche(nullptr, nullptr, unit);
      m_windows->SetTimeSuche(nullptr, {}, -1, unit);
    }
    control.SetClusterSuche(nullptr, nullptr, unit, true);
    control.SetSuche(nullptr, {}, -1, unit);
    control.SetEntitySuche(nullptr);
    control.SetStatisticsSuche(nullptr, nullptr);
    control.SetPictureSuche(nullptr, nullptr);
    control.SetSimilarSuche(nullptr);
    return;
  }
  // The rules turn kind, searches and range into a plan that names, for each view, the search, the
  // parent or none. With holdOnly set, SetSimilarSuche at the end is the only feeding step below
  // that still runs.
  const ef::Feed feed = ef::FeedFor(kind, search != nullptr, parent != nullptr, range);
  if (!feed.holdOnly) {
    // Shared by the two places below: clusterFirst decides whether the clusters are fed before or
    // after the time distribution, and exactly one of the two calls is made.
    auto cluster = [&] {
      // None means the cluster views keep their content; passing null instead would empty them.
      if (feed.clusterSearch == ef::Which::None) return;
      IZavSuche* clustered = EfPick(feed.clusterSearch, search, parent);
      IZavSuche* shown = EfPick(feed.clusterShown, search, parent);
      control.SetClusterSuche(clustered, shown, unit, true);
      if (m_windows) m_windows->SetClusterSuche(clustered, shown, unit);
    };
    if (feed.clusterFirst) cluster();
    control.SetSuche(EfPick(feed.timeDistribution, search, parent), feed.selection, feed.current, unit);
    if (m_windows) m_windows->SetTimeSuche(EfPick(feed.timeDistribution, search, parent), feed.selection, feed.current, unit);
    if (!feed.clusterFirst) cluster();
    control.SetEntitySuche(EfPick(feed.entities, search, parent));
    if (feed.enableTimeTab) {
      if (m_windows) m_windows->EnableFeature(ef::kTimeDistribution, true, QString());
      else control.SetTabState(ef::kTimeDistribution, true, QString());
    }
    if (feed.autoCluster) AutoClusterCheck(GetPaneState());
    control.SetStatisticsSuche(search, EfPick(feed.statisticsSecond, search, parent));
    control.SetPictureSuche(search, EfPick(feed.pictureSecond, search, parent));
  }
  update();
  control.SetSimilarSuche(search);
}

// For a sub search the roles swap: the pane keeps the sub search, but the cluster views go on
// working with the parent and get the sub search as what is shown. Kind 2 keeps OnVisTabChanged
// from clustering when the clusters tab comes up.
void CDlgExtraFeatures::SetSubSearch(IZavSuche* search, IZavSuche* parent) {
  m_pSuche = CComPtr<IZavSuche>(search);
  m_nKind = 2;
  if (!m_dlgControl) return;
  m_dlgControl->HoldBaseSuche(search);
  m_dlgControl->SetKind(2);
  m_dlgControl->SetClusterSuche(parent, search, GetFinestTimeUnit(), false);
  if (m_windows) {
    m_windows->SetListSuche(search, 2);
    m_windows->SetClusterSuche(parent, search, GetFinestTimeUnit());
  }
  update();
}

void CDlgExtraFeatures::RefreshPresentation() {
  // The server reported the clustering of a search, or the tab shows again.
  if (m_pSuche) OnClusteringAvailable(m_pSuche.get());
  else if (m_dlgControl) m_dlgControl->RefreshEntityLists();
}

void CDlgExtraFeatures::OnClusteringAvailable(IZavSuche* search) {
  if (!m_dlgControl || !search) return;
  // own and shown differ: a search can be the pane's while the control's clusters belong to
  // another one. It then passes only if the hit list shows it; anything else is ignored.
  const bool own = IsSameSuche(search, m_pSuche.get());
  const bool shown = own && IsSameSuche(search, m_dlgControl->GetClusterSuche());
  const CComPtr<IZavSuche> list = GetListSuche(nullptr);
  if (!shown && !(list && IsSameSuche(search, list.get()))) return;
  m_dlgControl->ShowClusterResult(own, m_nKind);
  m_dlgControl->RefreshEntityLists();
  if (m_windows) m_windows->OnClusteringAvailable(own);
  if (CZavDoc* document = GetDocument()) document->SaveActiveTabState();
}

void CDlgExtraFeatures::OnNewTreffer(IZavSuche* search) {
  if (!m_dlgControl) return;
  m_dlgControl->SetVisible(isVisible());
  m_dlgControl->OnSucheChanged(search);
  if (m_windows) m_windows->OnNewTreffer(search, isVisible());
}

void CDlgExtraFeatures::SetEntityState(const QVariant& value) {
  CEntityListState state;
  // A value that does not hold an entity state leaves the lists alone. ToVariant in
  // OnVisEntitySelection writes the form read here.
  if (!m_dlgControl || !CEntityListState::FromVariant(value, state)) return;
  try {
    m_dlgControl->SelectEntity(state);
  } catch (const _com_error&) {
    // The lists say what they can read of their search.
  }
  if (m_windows) m_windows->ScheduleRefresh();
}

void CDlgExtraFeatures::RebuildStatistics() {
  if (m_dlgControl) m_dlgControl->RefreshStatistics();
}

void CDlgExtraFeatures::ShowSimilarToHit(IZavTreffer* hit, const QString& text) {
  if (m_dlgControl) m_dlgControl->ShowHit(hit, text);
}

void CDlgExtraFeatures::SetTreffer(IUnknown* hit, const QString& plainText) {
  const CComQIPtr<IZavTreffer> treffer(hit);
  ShowSimilarToHit(treffer, plainText);
}

QWidget* CDlgExtraFeatures::GetTabControl() {
  return m_dlgControl ? reinterpret_cast<QWidget*>(m_dlgControl->Tabs()) : nullptr;
}

// The hit list's search has precedence; given is used only when there is no list or the list has
// none. With given null as well, the result is null.
CComPtr<IZavSuche> CDlgExtraFeatures::GetListSuche(IZavSuche* given) {
  if (auto* list = PaneAs<IListPane>(FrameSet().GetDlgList<CFMDialogBase>()))
    if (CComPtr<IZavSuche> search = AsSuche(list->GetSearch().get())) return search;
  return CComPtr<IZavSuche>(given);
}

// ----- display mode and tabs -----

bool CDlgExtraFeatures::SetDisplayMode(unsigned mode) {
  // Read before the base call below overwrites it; changed compares against it.
  const int previous = GetDisplayMode();
  ISearchPaneSettings& settings = SearchPaneSettings();
  if (static_cast<int>(mode) != ef::kNoDisplayMode) {
    const bool open = FrameServices().GetDlgPlacement(static_cast<int>(mode), kEfPaneName) == 1;
    SetMaxSize(10000, ef::MaximumHeight(open, settings.GetHeight(static_cast<int>(mode))));
  }
  const bool changed = static_cast<int>(mode) != previous && static_cast<int>(mode) != ef::kNoDisplayMode;
  CZavDialogBase::SetDisplayMode(mode);
  // Before OnInitDialog there are no tabs to set, and mode 4 alone is answered with false.
  if (!m_dlgControl) return mode != 4;
  m_dlgControl->SetDisplayMode(static_cast<int>(mode));
  // Enabling and selecting tabs can send WM_VIS_TABCHANGED back to this pane. The flag keeps
  // OnVisTabChanged and OnViewTabChanged from storing these changes as the user's choice of tab.
  m_bInSetDisplayMode = true;
  const auto states = ef::TabStatesFor(static_cast<int>(mode));
  // Modes without an entry leave the tabs enabled as they are and make the method return false.
  if (states)
    for (const ef::TabState& state : *states) {
      const QString reason = state.eventsHint ? zui::loadString(kEfEventsHint) : QString();
      if (m_windows) m_windows->EnableFeature(state.tab, state.enabled, reason);
      else m_dlgControl->SetTabState(state.tab, state.enabled, reason);
    }
  // Only a real change of mode brings back that mode's stored tab; setting the same mode again
  // keeps the tab the user is on.
  if (changed) {
    int tab = 0, sub = 0;
    ef::UnpackTab(settings.GetTab(static_cast<int>(mode)), tab, sub);
    if (m_windows) m_windows->SelectTab(tab, sub);
    else m_dlgControl->SelectTab(tab, sub);
  }
  m_bInSetDisplayMode = false;
  return states.has_value();
}

void CDlgExtraFeatures::SaveTabState() {
  if (!m_dlgControl || GetDisplayMode() == ef::kNoDisplayMode) return;
  // A negative tab from the feature windows is stored as sub tab 0. UnpackTab in SetDisplayMode
  // reverses the packing.
  const int sub = m_windows ? std::max(0, m_windows->GetVisualisationTab()) : m_dlgControl->GetActiveSubTab();
  SearchPaneSettings().PutTab(GetDisplayMode(), ef::PackTab(m_dlgControl->GetActiveTab(), sub));
}

LRESULT CDlgExtraFeatures::OnVisTabChanged(int tab) {
  if (!m_dlgControl) return 0;
  if (tab == ef::kCluster || tab == ef::kPersons || tab == ef::kLocations) {
    const CComPtr<IZavSuche> list = GetListSuche(nullptr);
    // Clustering starts only with a search held, outside display mode 2, and when
    // CanAutoClusterNow agrees for the hit list's search. In kind 2 the clusters tab is left out,
    // because it works with the parent's clusters; persons and locations can still start it.
    if (!(tab == ef::kCluster && m_nKind == 2) && m_pSuche && GetDisplayMode() != 2 && CanAutoClusterNow(list.get()))
      m_dlgControl->StartAutoClustering();
    if (m_pSuche && !m_bInSetDisplayMode)
      if (CZavDoc* document = GetDocument()) document->SaveActiveTabState();
  }
  if (!m_bInSetDisplayMode) SaveTabState();
  return 0;
}

LRESULT CDlgExtraFeatures::OnViewTabChanged(int kind) {
  if (!m_bInSetDisplayMode) SaveTabState();
  if (!m_windows || GetPaneState() == 0 || zvistab::FamilyOf(kind) != zvistab::Family::Cluster) return 0;
  CZavVisualisationControlDlg& clusters = *m_windows->Clusters();
  const CComPtr<IZavSuche> list = GetListSuche(nullptr);
  if (!clusters.HasSelection() && m_pSuche && GetDisplayMode() != 2 && CanAutoClusterNow(list.get()))
    clusters.StartAutoClustering();
  return 0;
}

// ----- size -----

void CDlgExtraFeatures::LockHeight(bool lock) {
  SetMinSize(width(), lock ? std::max(ef::kCollapsedHeight, height()) : ef::kCollapsedHeight);
  SetMaxSize(width(), lock ? std::max(ef::kCollapsedHeight, height()) : 10000);
}

void CDlgExtraFeatures::FixSizeLimits() { LockHeight(true); }

LRESULT CDlgExtraFeatures::OnCollapse(bool collapse) {
  // From the first collapse or expansion on, the look follows the pane's height.
  m_bTrackHeight = true;
  // The last call, or LockHeight, may have left minimum and maximum equal. Both are opened first,
  // or the new size could not be taken.
  SetMinSize(width(), ef::kCollapsedHeight);
  SetMaxSize(width(), 10000);
  ISearchPaneSettings& settings = SearchPaneSettings();
  zui::Size size{width(), ef::kCollapsedHeight};
  if (collapse) {
    if (QWidget* parent = parentWidget()) zui::sendAppMessage(parent, WM_PANE_COLLAPSED, 0, 0);
    // Stored before the resize below, while height() is still the expanded one; expanding reads it
    // back through GetHeight.
    if (height() > ef::kCollapsedHeight && GetDisplayMode() != ef::kNoDisplayMode) settings.PutHeight(GetDisplayMode(), height());
    StorePaneState(0);
  } else {
    const QWidget* frame = GetFrameWnd(GetParentFrame());
    size = {frame ? frame->width() : width(), ef::ExpandedHeight(settings.GetHeight(GetDisplayMode()))};
    StorePaneState(1);
  }
  // Without a layout around it the pane takes the size itself.
  if (!RequestSize(size) || !GetParentFrame()) resize(size.cx, size.cy);
  // The layout has to settle before height() is read again for the limits below, which pin the
  // pane to the size it got.
  if (auto* host = dynamic_cast<IFMHostView*>(GetWnd())) host->RecalcLayout();
  SetMinSize(width(), std::max(ef::kCollapsedHeight, height()));
  SetMaxSize(width(), std::max(ef::kCollapsedHeight, height()));
  return 1;
}

void CDlgExtraFeatures::OnSetEnabled(int state, int remember) {
  CZavDialogBase::OnSetEnabled(state, remember);
  // Runs at most once, and not at all for a pane that started expanded. If the stored state for
  // this mode is expanded and the change is not one to remember, the pane opens to its stored
  // height.
  if (!m_bTrackHeight) {
    if (!remember && GetDisplayMode() != ef::kNoDisplayMode &&
        FrameServices().GetDlgPlacement(GetDisplayMode(), kEfPaneName) == 1)
      OnCollapse(false);
    m_bTrackHeight = true;
  }
  AutoClusterCheck(state);
}

bool CDlgExtraFeatures::OnChangePaneState(int state) {
  if (state == 0) return false;
  if (state != 1) return true;
  // A list pane without a search refuses state 1; with no list pane at all the test is passed
  // over.
  if (auto* list = PaneAs<IListPane>(FrameSet().GetDlgList<CFMDialogBase>()); list && !list->GetSearch()) return false;
  // The list and text splitter is opened along with this pane, and its answer becomes the answer
  // here; without the splitter the change is accepted.
  if (CFMSplitterBase* listText = FrameSet().SplitterOf(FrameId::kSplListeUndText, CZavFrameSetInfo::ClassOfFrameId(FrameId::kSplListeUndText)))
    return listText->ChangePaneState(1);
  return true;
}

// ----- automatic clustering -----

void CDlgExtraFeatures::AutoClusterCheck(int paneState) {
  if (!m_dlgControl) return;
  ClusterStateType state = NotClustered;
  if (m_pSuche) m_pSuche->get_m_ClusterState(&state);
  ef::AutoClusterInput input;
  input.paneState = paneState;
  input.collapsed = m_dlgControl->IsCollapsed();
  input.hasSearch = m_pSuche != nullptr;
  input.clusterState = state;
  // CanAutoClusterNow is asked only with a search and in pane state 1; the short circuit keeps a
  // null search from reaching it.
  input.canAutoCluster = input.hasSearch && paneState == 1 && CanAutoClusterNow(m_pSuche.get());
  input.activeTab = m_dlgControl->GetActiveTab();
  input.displayMode = GetDisplayMode();
  if (ef::StartsAutoClustering(input)) m_dlgControl->StartAutoClustering();
}

void CDlgExtraFeatures::ReportClusteringFailure(ErrorLevel level) {
  ShowClusteringFailure(this, level);
  if (m_dlgControl) m_dlgControl->ShowClusterResult(true, 0);
}

// ----- the control's messages -----

LRESULT CDlgExtraFeatures::onAppMessage(zui::AppMessage& message) {
  const LPARAM l = message.lParam;
  // What a message changes shows on the navigation bar once it is handled.
  if (m_windows) m_windows->ScheduleRefresh();
  try {
    switch (message.message) {
      case WM_PANE_COLLAPSE: return OnCollapse(message.wParam == 1);
      case WM_VIS_SAVESTATE:
        if (CZavDoc* document = GetDocument()) {
          document->SaveActiveTabState();
          return 1;
        }
        return 0;
      case WM_VIS_RECLUSTER: {
        const auto* choice = reinterpret_cast<const ClusterChoice*>(l);
        const LRESULT made = OnVisRecluster(choice);
        // The visualisation pane beside the list shows the sub clusters too;
        // the step is this pane's, made once.
        if (made == 1)
          if (CFMDialogBase* visualisation = FrameSet().GetDlgVisualisation<CFMDialogBase>(); visualisation && visualisation != this)
            zui::sendAppMessage(visualisation, WM_VIS_RECLUSTER, reinterpret_cast<WPARAM>(static_cast<CFMDialogBase*>(this)), l);
        return made;
      }
      case WM_VIS_STARTCLUSTERING: return OnVisStartClustering(reinterpret_cast<const ClusteringRequest*>(l));
      case WM_VIS_TIMESELECTION: return OnVisTimeSelection(reinterpret_cast<const TimeSliceRange*>(l));
      case WM_VIS_LISTLAYOUT:
        if (!l) return 0;
        SearchPaneSettings().PutListLayout(*reinterpret_cast<const QString*>(l));
        return 1;
      case WM_VIS_CLUSTERSELECTION: return OnVisClusterSelection(reinterpret_cast<const ClusterChoice*>(l));
      case WM_VIS_TIMERANGE: return OnVisTimeRange(reinterpret_cast<const TimeSliceRange*>(l));
      case WM_VIS_BACK:
        // A step of the tab's history: the main view's Back would first leave
        // an open message for the list and keep the step's hits.
        if (CZavDoc* document = GetDocument()) {
          document->StepBackFromPane();
          return 1;
        }
        return RunMainViewCommand(*this, kEfCmdBack) ? 1 : 0;
      case WM_VIS_SAVEAS: return RunMainViewCommand(*this, kEfCmdSave) ? 1 : 0;
      case WM_VIS_PRINT:
        // The bar's print puts the tab's view on paper, not the part the
        // list's last print chose.
        if (auto* host = dynamic_cast<IPanePrintHost*>(GetWnd())) return host->PrintPane(this) ? 1 : 0;
        return 0;
      case WM_VIS_TABCHANGED:
        // Both the embedded views and the pane's own tabs send this message. wParam tells them
        // apart, and lParam is then either a view kind or a tab number.
        if (m_windows && m_windows->IsEmbeddedDialog(message.wParam)) return OnViewTabChanged(static_cast<int>(l));
        return OnVisTabChanged(static_cast<int>(l));
      case WM_VIS_ENTITYSELECTION: return OnVisEntitySelection(reinterpret_cast<const CEntityListState*>(l));
      case WM_VIS_SIMILARSEARCH: return OnVisSimilarSearch(reinterpret_cast<const SimilarRequest*>(l));
      default: break;
    }
  } catch (const _com_error& error) {
    // A search object that failed ends the user's step; the message says why.
    zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), QString(), MB_OK | MB_ICONERROR);
    // Caught here so that no COM error leaves the message handler; the sender gets the same 0 as
    // for a request turned down.
    return 0;
  }
  return CZavDialogBase::onAppMessage(message);
}

bool CDlgExtraFeatures::OnCommandEx(UINT id) {
  if (m_windows && EfOwnCommand(id) && m_windows->OnCommand(id)) return true;
  return CZavDialogBase::OnCommandEx(id);
}

void CDlgExtraFeatures::OnUpdateCommand(zui::CmdUI* ui) {
  if (ui && m_windows && EfOwnCommand(ui->m_nID)) {
    try {
      if (const std::optional<zefcmd::Offer> offer = zefcmd::OfferOf(ui->m_nID, m_windows->CommandFacts())) {
        ui->Enable(offer->enabled);
        if (offer->caption != 0) ui->SetText(zui::loadString(offer->caption));
        return;
      }
    } catch (const _com_error&) {
      // A failed search object greys the command without a message.
      ui->Enable(false);
      return;
    }
  }
  CZavDialogBase::OnUpdateCommand(ui);
}

void CDlgExtraFeatures::keyPressEvent(QKeyEvent* event) {
  // Enter acts on the choice in the clusters tab's views at once.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_pSuche && m_windows &&
      m_dlgControl && m_dlgControl->GetActiveTab() == ef::kCluster) {
    // A key press does not pass through onAppMessage, so its COM errors need a handler of their
    // own.
    try {
      m_windows->Clusters()->ApplySelection();
    } catch (const _com_error& error) {
      zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), QString(), MB_OK | MB_ICONERROR);
    }
    return;
  }
  CZavDialogBase::keyPressEvent(event);
}

// The selection is kept on the search object itself, so leftovers from an earlier choice are
// cleared before the new indices are added. Indices outside the count are passed over: of 1, 7 and
// -1 with 5 clusters only 1 is added. Callers allow for a null result.
CComPtr<IZavSuche> CDlgExtraFeatures::ChosenClusters(IZavSuche* search, const std::vector<int32_t>& indices) {
  zav::com::Check(search->ClearClusterSelection());
  for (int32_t index : indices)
    if (index >= 0 && index < EfClusterCount(search)) zav::com::Check(search->AddClusterSelection(index));
  CComPtr<IZavSuche> chosen;
  zav::com::Check(search->DoClusterSelection(&chosen));
  return chosen;
}

LRESULT CDlgExtraFeatures::OnVisRecluster(const ClusterChoice* choice) {
  if (!choice || !choice->search) return 0;
  // Indices are checked before the document is touched, so a bad choice leaves no trace in the
  // tab.
  if (!ClusterIndicesValid(EfLongs(choice->indices), EfClusterCount(choice->search))) return 0;
  if (CZavDoc* document = GetDocument()) document->PushListMode1();
  const CComPtr<IZavSuche> chosen = ChosenClusters(choice->search, choice->indices);
  // The list's search wins over the chosen one here, so what gets clustered is what the hit list
  // shows; chosen serves when the list has none.
  m_pSuche = GetListSuche(chosen.get());
  if (!m_pSuche) return 1;
  ErrorLevel level = None;
  zav::com::Check(m_pSuche->StartClustering(choice->interval, &level));
  // A clustering that did not start is reported through level as well as through the result, so
  // both are checked. The cluster views get the new search only on success.
  if (level != None) {
    ReportClusteringFailure(level);
  } else {
    if (m_dlgControl) m_dlgControl->SetClusterSuche(m_pSuche.get(), nullptr, GetFinestTimeUnit(), true);
    if (m_windows) m_windows->SetClusterSuche(m_pSuche.get(), nullptr, GetFinestTimeUnit());
  }
  return 1;
}

LRESULT CDlgExtraFeatures::OnVisStartClustering(const ClusteringRequest* request) {
  const CComPtr<IZavSuche> search = GetListSuche(request ? request->search : nullptr);
  if (!search) return 0;
  LONG hits = 0;
  zav::com::Check(search->get_m_NrOfTreffer(&hits));
  if (hits > 0) {
    ErrorLevel level = None;
    zav::com::Check(search->StartClustering(request ? request->interval : GetFinestTimeUnit(), &level));
    if (level != None) ReportClusteringFailure(level);
  }
  if (m_windows) m_windows->RefreshBusyIndicator();
  return 1;
}

LRESULT CDlgExtraFeatures::OnVisTimeSelection(const TimeSliceRange* range) {
  if (!range || !range->search) return 0;
  ULONG slices = 0;
  zav::com::Check(range->search->get_m_NrOfTimeSlices(&slices));
  if (!TimeSliceRangeValid(EfLongs(range->indices), slices, 0)) return 0;
  if (CZavDoc* document = GetDocument()) document->PushListMode4();
  if (m_dlgControl) {
    // Once the document has listed the range, the views go back to the pane's search with no
    // selection and no current slice, now in kind 4.
    m_dlgControl->SetSuche(m_pSuche.get(), {}, -1, GetFinestTimeUnit());
    m_dlgControl->SetKind(4);
  }
  if (m_windows) {
    m_windows->SetListSuche(m_pSuche.get(), 4);
    m_windows->SetTimeSuche(m_pSuche.get(), {}, -1, GetFinestTimeUnit());
  }
  CSearchTabFanOut(FrameSet()).TimeSlicesListed(m_pSuche.get(), this);
  return 1;
}

LRESULT CDlgExtraFeatures::OnVisClusterSelection(const ClusterChoice* choice) {
  if (!choice) return 0;
  // An empty choice means the selection was taken back, so the document steps back. It is tested
  // before the search, which that case does not need.
  if (choice->indices.empty()) {
    if (CZavDoc* document = GetDocument()) document->StepBackFromPane();
    return 1;
  }
  if (!choice->search) return 0;
  if (!ClusterIndicesValid(EfLongs(choice->indices), EfClusterCount(choice->search))) return 0;
  if (!m_pSuche) return 1;
  const CComPtr<IZavSuche> chosen = ChosenClusters(choice->search, choice->indices);
  if (!chosen) return 1;
  CZavDoc* document = GetDocument();
  CSearchTab* tab = document ? document->GetActiveSearchTab() : nullptr;
  // Counted before and after to learn whether ShowSubSearch added a step. Going from 3 entries to
  // 4 means it did, and the marks are cleared; with the count unchanged the user's selection
  // stays.
  const int before = tab ? tab->GetEntryCount() : 0;
  if (document) document->ShowSubSearch(chosen);
  if (tab && tab->GetEntryCount() > before) {
    if (m_dlgControl) m_dlgControl->ClearClusterSelection();
    if (m_windows) m_windows->Clusters()->ClearSelectionMarks();
  }
  return 1;
}

LRESULT CDlgExtraFeatures::OnVisTimeRange(const TimeSliceRange* range) {
  if (!range || !range->search) return 0;
  if (range->indices.empty()) {
    if (CZavDoc* document = GetDocument()) document->StepBackFromPane();
    return 1;
  }
  ULONG slices = 0;
  zav::com::Check(range->search->get_m_NrOfTimeSlices(&slices));
  if (!TimeSliceRangeValid(EfLongs(range->indices), slices, -1)) return 0;
  if (CZavDoc* document = GetDocument()) document->ShowSelectedRange(range->indices[0], range->indices[1]);
  return 1;
}

LRESULT CDlgExtraFeatures::OnVisEntitySelection(const CEntityListState* state) {
  if (!state) return 0;
  // A leading -1 is treated like an empty choice; because the test stops early, front() is not
  // called on an empty list.
  if (state->chosen.empty() || state->chosen.front() == -1) {
    if (CZavDoc* document = GetDocument()) document->StepBackFromPane();
    return 1;
  }
  IZavSuche* search = state->search.get();
  const bool same = search && IsSameSuche(search, m_pSuche.get());
  if (!search || state->type.isEmpty()) return 0;
  const CComBSTR type(CString(state->type.toStdU16String()));
  LONG count = 0;
  zav::com::Check(search->get_m_NrOfEntities(type, &count));
  // Entities go through the same index check as clusters, with the number of entities of this type
  // as the limit.
  if (!ClusterIndicesValid(EfLongs(state->chosen), count)) return 0;
  // As with clusters, the selection sits on the search object and is emptied first, or earlier
  // names would be included.
  zav::com::Check(search->ClearEntitySelection());
  for (int32_t index : state->chosen) {
    // The lists work with indices but the selection takes names, so each is looked up. The name is
    // new in each round, because CComBSTR expects to be empty when its address is handed out.
    CComBSTR name;
    zav::com::Check(search->get_m_EntityName(type, index, &name));
    zav::com::Check(search->AddEntitySelection(type, name));
  }
  CComPtr<IZavSuche> entities;
  zav::com::Check(search->DoEntitySelection(&entities));
  // Only when the choice came from the pane's own search; one made on another search leaves the
  // control's selection alone.
  if (same && m_dlgControl) m_dlgControl->ResetEntitySelection();
  // The chosen entities travel along as a variant, the form SetEntityState reads back.
  if (entities)
    if (CZavDoc* document = GetDocument()) document->ShowEntitySearch(entities, state->ToVariant());
  return 1;
}

LRESULT CDlgExtraFeatures::OnVisSimilarSearch(const SimilarRequest* request) {
  auto* center = PaneAs<ISearchCenterTabPane>(FrameSet().GetDlgSearchCenter<CFMDialogBase>());
  if (!request || !center) return 1;
  // The tab filled the template: it is searched as it stands, without a question.
  const SearchRef found = center->RunSimilarSearchWith(request->vorlage, request->hit);
  // Called even when no search came back, so the control hears of a null result too.
  if (m_dlgControl) m_dlgControl->ShowSimilarResult(AsSuche(found.get()).get());
  return 1;
}
