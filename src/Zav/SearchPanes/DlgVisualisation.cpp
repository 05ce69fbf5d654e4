#include "SearchPanes/DlgVisualisation.h"

#include "Document/SearchTab.h"
#include "Document/ZavDoc.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/FrameIds.h"
#include "FrameManager/SearchTabFanOut.h"
#include "SearchPanes/ChartPaneSupport.h"
#include "SearchPanes/DlgExtraFeatures.h"
#include "SearchPanes/SearchPaneSettings.h"
#include "SearchPanes/SucheRefs.h"
#include "Output/OutputOptions.h"
#include "Output/OutputTarget.h"
#include "SearchPanes/VisualisationPrintJob.h"
#include "Visualisation/GenericVisualisationWnd.h"
#include "uikit/Color.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QFileInfo>
#include <QStringList>
#include <QKeyEvent>
#include <QResizeEvent>

namespace {
constexpr UINT kVisEventsNotice = 540;
constexpr UINT kVisCmdBack = 129;
constexpr UINT kVisCmdPrint = 32793;
constexpr UINT kVisCmdSaveAs = 33320;
constexpr int kVisTypeAppointments = 2;
constexpr int kVisTypeAlarms = 4;
constexpr int kVisTypeNone = 7;
const QString kVisPaneName = QStringLiteral("Visualisation");

// Steps whose list shows a selection of what the views show: of clusters (2)
// or of a range of time slices (3).
bool VisShowsSelection(int kind) { return kind == 2 || kind == 3; }

// How the dialog is told the list's search came about: the steps of a
// cluster, time-range or entity selection keep their kind as the origin (the
// band then offers to remove the selection, a time range keeps its slices
// marked); every other step is a search of its own.
int VisOriginOf(int kind) { return VisShowsSelection(kind) || kind == 12 ? kind : 0; }

std::vector<long> VisLongs(const std::vector<int32_t>& indices) { return {indices.begin(), indices.end()}; }

CDlgVisualisation::ClusterRequest VisRequestOf(IZavSuche* search, TimeInterval interval, const std::vector<int32_t>& indices) {
  return {CComPtr<IZavSuche>(search), interval, VisLongs(indices)};
}

LONG VisClusterCount(IZavSuche* search) {
  LONG count = 0;
  zav::com::Check(search->get_m_NrOfClusters(&count));
  return count;
}
} // namespace

CDlgVisualisation::CDlgVisualisation() {
  SetMinSize(400, 190);
  SetMaxSize(10000, 10000);
  SetHelpBase(kHelpBase);
  CZavDialogBase::SetDisplayMode(kVisTypeNone);
}

CDlgVisualisation::~CDlgVisualisation() = default;

bool CDlgVisualisation::OnInitDialog() {
  m_ControlDlg = std::make_unique<CZavVisualisationControlDlg>(this);
  m_ControlDlg->sharedButtons = [] { return FrameServices().GetDWORD(kOptionToolbarIconMode) == 1; };
  m_ControlDlg->UpdateToolbar();
  // The extra-features pane of the frame set shows its distributions at the same interval.
  m_ControlDlg->intervalHandedOn = [this](int interval, bool) {
    if (auto* extra = PaneAs<IExtraFeaturesPane>(FrameSet().GetDlgExtraFeatures<CFMDialogBase>()))
      extra->SetDisplayValue(interval);
  };
  m_ControlDlg->setGeometry(rect());
  m_ControlDlg->show();
  UpdateAppearance();
  return true;
}

void CDlgVisualisation::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  if (!m_ControlDlg) return;
  m_ControlDlg->setGeometry(rect());
  m_ControlDlg->update();
}

bool CDlgVisualisation::UpdateAppearance() {
  if (!CZavDialogBase::UpdateAppearance()) return false;
  SetBkColor(FrameServices().GetColor(kColorDlgVisualisation));
  if (m_ControlDlg) {
    const bool visible = m_ControlDlg->GetPaneVisible();
    const QString layout = SearchPaneSettings().GetListLayout();
    if (!layout.isEmpty()) m_ControlDlg->SetClusterListLayout(layout);
    m_ControlDlg->SetAppearance(PaneAppearance());
    m_ControlDlg->Set3DViewOption(1);
    m_ControlDlg->SetPaneVisible(visible);
    m_ControlDlg->Relayout(true);
  }
  update();
  return true;
}

VisAppearance CDlgVisualisation::PaneAppearance() {
  return ChartViewAppearance(FrameServices(), kColorDlgVisualisation, font());
}

TimeInterval CDlgVisualisation::GetDesiredTimeInterval() {
  auto* center = PaneAs<ISearchCenterTabPane>(FrameSet().GetDlgSearchCenter<CFMDialogBase>());
  return DesiredTimeInterval(center != nullptr, center && center->GetShowTime());
}

// By frame id: until the entity pane is built its place holds a placeholder, which answers nothing.
IEntityPane* CDlgVisualisation::EntityPane() { return PaneAs<IEntityPane>(FrameSet().GetDialog(FrameId::kEntity)); }

// ----- the search -----

void CDlgVisualisation::SetSuche(IUnknown* search, IUnknown* parent, int mode, const std::array<int, 4>& values) {
  const int from = values[0], to = values[1];
  const bool ranged = (mode == 3 || mode == 4) && from != -1;
  SetSuche(AsSuche(search).get(), AsSuche(parent).get(), mode, ranged ? &from : nullptr, ranged ? &to : nullptr);
}

void CDlgVisualisation::SetClusterParent(IUnknown* search, IUnknown* parent) {
  SetSucheCluster(AsSuche(search).get(), AsSuche(parent).get());
}

// A pane made fresh for a step of the history (or for a new tab) has no
// recherche type yet and would show the first view tab: it takes the list's
// type, which brings back the tab the user last chose for it.
void CDlgVisualisation::TakeRechercheType() {
  if (GetDisplayMode() != kVisTypeNone) return;
  auto* list = dynamic_cast<CZavDialogBase*>(FrameSet().GetDialog(FrameId::kList));
  if (list && list->GetDisplayMode() != kVisTypeNone) SetDisplayMode(static_cast<unsigned>(list->GetDisplayMode()));
}

void CDlgVisualisation::SetSuche(IZavSuche* search, IZavSuche* second, int kind, const int* from, const int* to) {
  TakeRechercheType();
  m_Suche = CComPtr<IZavSuche>(search);
  m_LastSucheKind = kind;
  if (!m_ControlDlg) return;
  CZavVisualisationControlDlg& control = *m_ControlDlg;
  const TimeInterval interval = GetDesiredTimeInterval();
  control.SetListSuche(search);
  control.SetSucheKind(kind);
  control.SetOrigin(VisOriginOf(kind));
  if (!VisShowsSelection(kind) || !search) control.ForgetSubSuche();
  if (search || second) {
    if (kind == 2) control.SetClusterSearch(second, m_Suche.get(), interval);
    if (kind == 3 || kind == 4) {
      const bool ranged = from && to;
      control.SetSuche(second, ranged ? SelectedTimeSlices(*from, *to) : std::vector<long>{}, ranged ? *to : -1, interval);
    } else {
      control.SetSuche(search, {}, -1, interval);
    }
    // The list shows the hits of a selection: the views keep it marked.
    if (VisShowsSelection(kind) && search) control.SetSubSuche(search);
  }
  if (IEntityPane* entity = EntityPane()) entity->SetSuche(search, second, kind);
  if (auto* host = dynamic_cast<IFMHostView*>(GetWnd()); host && host->GetMaximizedFrame() == this)
    host->RestoreMaximizedPane();
  if (!search && !second) {
    control.SetClusterSearch(nullptr, nullptr, interval);
    control.SetSuche(nullptr, {}, -1, interval);
    return;
  }
  const bool paneOpen = FrameServices().GetDlgPlacement(GetDisplayMode(), kVisPaneName) == 1;
  if (kind >= 0 && kind < 20) {
    switch (kind) {
      case 1:
        if (second && m_Suche) control.SetClusterSearch(second, m_Suche.get(), interval);
        break;
      case 3: control.SetClusterSearch(m_Suche.get(), nullptr, interval); break;
      case 2: case 4: case 13: case 16: case 17: case 18: break;
      default:
        control.SetClusterSearch(m_Suche.get(), nullptr, interval);
        control.SetTabState(VisTab::TimeDistribution, true, QString());
        if (paneOpen) StartAutoClustering();
        break;
    }
  }
  update();
}

void CDlgVisualisation::SetSucheCluster(IZavSuche* search, IZavSuche* shown) {
  m_Suche = CComPtr<IZavSuche>(search);
  m_LastSucheKind = 2;
  if (!m_ControlDlg) return;
  m_ControlDlg->SetListSuche(search);
  m_ControlDlg->SetSucheKind(2);
  m_ControlDlg->SetOrigin(VisOriginOf(2));
  m_ControlDlg->SetClusterSearch(shown, search, GetDesiredTimeInterval());
  m_ControlDlg->SetSubSuche(search);
  update();
}

void CDlgVisualisation::RefreshPresentation() {
  if (m_ControlDlg) m_ControlDlg->UpdateClusterViews(true, false);
}

void CDlgVisualisation::Refresh() {
  // The server reported the clustering of the list's search.
  if (CComPtr<IZavSuche> list = ListSearchOr(m_Suche.get())) OnSearchChanged(list.get());
}

void CDlgVisualisation::OnSearchChanged(IZavSuche* search) {
  if (!m_ControlDlg) return;
  bool match = IsSameSuche(search, m_Suche.get()) && IsSameSuche(search, m_ControlDlg->GetClusterSearch());
  if (!match)
    if (auto* list = PaneAs<IListPane>(FrameSet().GetDlgList<CFMDialogBase>()))
      match = IsSameSuche(search, AsSuche(list->GetSearch().get()).get());
  if (match) {
    m_ControlDlg->UpdateClusterViews(IsSameSuche(search, m_Suche.get()), false);
    SaveActiveTabState();
  }
  if (IEntityPane* entity = EntityPane()) entity->OnSearchChanged(search);
}

void CDlgVisualisation::OnNewTreffer(IUnknown* search, int count, bool) {
  if (!m_ControlDlg) return;
  m_ControlDlg->SetPaneVisible(width() > 0);
  m_ControlDlg->OnNewTreffer(AsSuche(search).get());
  if (IEntityPane* entity = EntityPane()) entity->OnNewTreffer(m_Suche.get(), count);
}

void CDlgVisualisation::SaveActiveTabState() {
  if (CZavDoc* document = GetDocument()) document->SaveActiveTabState();
}

// ----- display mode, tabs and pane state -----

bool CDlgVisualisation::SetDisplayMode(unsigned mode) {
  const int type = static_cast<int>(mode);
  if (auto* entity = dynamic_cast<CZavDialogBase*>(EntityPane()))
    entity->SetDisplayMode(static_cast<unsigned>(GetDisplayMode()));
  const bool restoreTab = type != GetDisplayMode() && type != kVisTypeNone;
  CZavDialogBase::SetDisplayMode(mode);
  if (!m_ControlDlg) return type != kVisTypeAlarms;
  m_InDisplayModeChange = true;
  const bool result = type != kVisTypeAlarms;
  for (const VisTabState& state : TabStatesFor(type))
    m_ControlDlg->SetTabState(state.tab, state.enabled,
                              state.withNotice ? zui::loadString(kVisEventsNotice) : QString());
  if (restoreTab) m_ControlDlg->SelectTabNotify(SearchPaneSettings().GetVisType(type));
  m_InDisplayModeChange = false;
  return result;
}

void CDlgVisualisation::SaveDisplayState() {
  if (m_ControlDlg && GetDisplayMode() != kVisTypeNone)
    SearchPaneSettings().PutVisType(GetDisplayMode(), m_ControlDlg->GetCurSel());
}

bool CDlgVisualisation::OnChangePaneState(int state) { return ChangeChartPaneState(*this, state); }

LRESULT CDlgVisualisation::OnTabChanged(VisTab tab) {
  // The tab shown last is kept for the recherche type as soon as the user picks it.
  if (!m_InDisplayModeChange) SaveDisplayState();
  if (!m_ControlDlg || GetPaneState() == 0) return 0;
  if (IsClusterView(static_cast<int>(tab))) {
    const CComPtr<IZavSuche> list = ListSearchOr(nullptr);
    if (!m_ControlDlg->HasSelection() && m_Suche && GetDisplayMode() != kVisTypeAppointments && CanAutoClusterNow(list.get()))
      m_ControlDlg->StartAutoClustering();
  }
  if ((IsClusterView(static_cast<int>(tab)) || tab == VisTab::ClusterList) && m_Suche && !m_InDisplayModeChange)
    SaveActiveTabState();
  return 0;
}

// ----- clustering -----

void CDlgVisualisation::StartAutoClustering() {
  if (m_ControlDlg && m_Suche && GetDisplayMode() != kVisTypeAppointments && CanAutoClusterNow(m_Suche.get()))
    m_ControlDlg->StartAutoClustering();
}

void CDlgVisualisation::ReportClusteringFailure(ErrorLevel level) {
  ShowClusteringFailure(this, level);
  if (m_ControlDlg) m_ControlDlg->UpdateClusterViews(true, false);
}

// ----- selections of the views -----

CComPtr<IZavSuche> CDlgVisualisation::ListSearchOr(IZavSuche* fallback) {
  if (auto* list = PaneAs<IListPane>(FrameSet().GetDlgList<CFMDialogBase>()))
    if (CComPtr<IZavSuche> search = AsSuche(list->GetSearch().get())) return search;
  return CComPtr<IZavSuche>(fallback);
}

namespace {

QString BstrText(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

// Whether the shown search is the selection of exactly the request's clusters
// of the request's search (told by the names of the clusters it came from).
bool ShowsClusterChoice(IZavSuche* shown, const CDlgVisualisation::ClusterRequest& request) {
  CComPtr<IZavSuche> parent;
  if (!shown || FAILED(shown->get_m_ParentCluster(&parent)) || !IsSameSuche(parent.get(), request.search.get()))
    return false;
  LONG count = 0;
  if (FAILED(shown->get_m_NrOfParentClusterNames(&count))) return false;
  QStringList names;
  for (LONG n = 0; n < count; ++n) {
    CComBSTR name;
    if (FAILED(shown->get_m_ParentClusterName(n, &name))) return false;
    names << BstrText(name);
  }
  QStringList chosen;
  for (long index : request.indices) {
    CComPtr<IZavSuche> cluster;
    if (FAILED(request.search->get_m_Cluster(index, &cluster)) || !cluster) return false;
    chosen << SucheDescription(cluster.get());
  }
  names.sort();
  names.removeDuplicates();
  chosen.sort();
  chosen.removeDuplicates();
  return !chosen.isEmpty() && names == chosen;
}

} // namespace

CComPtr<IZavSuche> CDlgVisualisation::SelectClusters(const ClusterRequest& request) {
  IZavSuche* search = request.search.get();
  zav::com::Check(search->ClearClusterSelection());
  for (long index : request.indices)
    // The count again before each: the search may have changed.
    if (index >= 0 && index < VisClusterCount(search)) zav::com::Check(search->AddClusterSelection(index));
  CComPtr<IZavSuche> selection;
  zav::com::Check(search->DoClusterSelection(&selection));
  return selection;
}

int CDlgVisualisation::ClusterSelected(const ClusterRequest* request) {
  if (!request || !request->search) return 0;
  if (!ClusterIndicesValid(request->indices, VisClusterCount(request->search.get()))) return 0;
  CComPtr<IZavSuche> selection = ListSearchOr(nullptr);
  // The first click of a double click made the step that shows these
  // clusters' hits: their sub-clusters belong to that step, and Back leaves both.
  if (!ShowsClusterChoice(selection.get(), *request)) {
    if (CZavDoc* document = GetDocument()) document->PushListMode1();
    selection = SelectClusters(*request);
  }
  m_Suche = ListSearchOr(selection.get());
  if (!m_Suche) return 1;
  ErrorLevel level = None;
  zav::com::Check(m_Suche->StartClustering(request->interval, &level));
  if (level != None) ReportClusteringFailure(level);
  else if (m_ControlDlg) m_ControlDlg->SetClusterSearch(m_Suche.get(), nullptr, GetDesiredTimeInterval());
  return 1;
}

int CDlgVisualisation::FollowClusterChoice(const ClusterRequest* request, IZavSuche* clustered) {
  if (!request || !request->search) return 0;
  if (!ClusterIndicesValid(request->indices, VisClusterCount(request->search.get()))) return 0;
  // One click is one step: the step and its clustering are the sender's, this pane shows them.
  m_Suche = CComPtr<IZavSuche>(clustered);
  if (m_Suche && m_ControlDlg) m_ControlDlg->SetClusterSearch(m_Suche.get(), nullptr, GetDesiredTimeInterval());
  return 1;
}

int CDlgVisualisation::ClusterWholeSearch(const ClusterRequest* request) {
  const CComPtr<IZavSuche> search = ListSearchOr(request ? request->search.get() : nullptr);
  if (!search) return 0;
  LONG hits = 0;
  zav::com::Check(search->get_m_NrOfTreffer(&hits));
  if (hits > 0) {
    if (IEntityPane* entity = EntityPane()) {
      const bool offScreen = (!isVisible() && width() <= 10) ||
                             (m_ControlDlg && m_ControlDlg->GetCurrentTab() == VisTab::TimeDistribution);
      entity->SetClusterViewsHidden(offScreen);
      entity->BeginRefresh(false);
    }
    ErrorLevel level = None;
    zav::com::Check(search->StartClustering(request ? request->interval : GetDesiredTimeInterval(), &level));
    if (level != None) ReportClusteringFailure(level);
  }
  return 1;
}

int CDlgVisualisation::ShowTimeSliceList(const ClusterRequest* request) {
  if (!request || !request->search) return 0;
  ULONG slices = 0;
  zav::com::Check(request->search->get_m_NrOfTimeSlices(&slices));
  if (!TimeSliceRangeValid(request->indices, slices, 0)) return 0;
  if (CZavDoc* document = GetDocument()) document->PushListMode4();
  if (m_ControlDlg) {
    m_ControlDlg->SetSuche(m_Suche.get(), {}, -1, GetDesiredTimeInterval());
    m_ControlDlg->SetSucheKind(4);
  }
  CSearchTabFanOut(FrameSet()).TimeSlicesListed(m_Suche.get(), this);
  return 1;
}

int CDlgVisualisation::ShowClusterSelection(const ClusterRequest* request) {
  if (!request) return 0;
  if (request->indices.empty()) {
    if (CZavDoc* document = GetDocument()) document->GoBack(kBackOneStep);
    return 1;
  }
  if (!request->search) return 0;
  if (!ClusterIndicesValid(request->indices, VisClusterCount(request->search.get()))) return 0;
  if (!m_Suche) return 1;
  const CComPtr<IZavSuche> selection = SelectClusters(*request);
  CZavDoc* document = GetDocument();
  if (!selection || !document) return 1;
  CSearchTab* tab = document->GetActiveSearchTab();
  const int before = tab ? tab->GetEntryCount() : 0;
  const bool focused = m_ControlDlg && m_ControlDlg->HasFocusedView();
  document->ShowSubSearch(selection);
  if (tab && tab->GetEntryCount() > before && m_ControlDlg) m_ControlDlg->ClearSelectionMarks();
  // The step's fresh pane took this one's place: the keys the user goes on
  // pressing (Down to the next cluster) reach its view, not a hidden one.
  if (focused)
    if (auto* fresh = FrameSet().GetDlgVisualisation<CDlgVisualisation>(); fresh && fresh != this && fresh->m_ControlDlg)
      fresh->m_ControlDlg->FocusCurrentView();
  return 1;
}

int CDlgVisualisation::ShowTimeSliceRange(const ClusterRequest* request) {
  if (!request || !request->search) return 0;
  if (request->indices.empty()) {
    if (CZavDoc* document = GetDocument()) document->GoBack(kBackOneStep);
    return 1;
  }
  ULONG slices = 0;
  zav::com::Check(request->search->get_m_NrOfTimeSlices(&slices));
  if (!TimeSliceRangeValid(request->indices, slices, -1)) return 0;
  if (CZavDoc* document = GetDocument())
    document->ShowSelectedRange(static_cast<int>(request->indices[0]), static_cast<int>(request->indices[1]));
  if (m_LastSucheKind != 3 && m_ControlDlg) m_ControlDlg->update();
  return 1;
}

// ----- output -----

bool CDlgVisualisation::AddOutputParts(DWORD& parts) {
  parts &= kPartVisualisation;
  // Any view with something to show can be saved or printed, not only the one shown.
  return parts != 0 && m_ControlDlg && !m_ControlDlg->OfferedVisualisations().isEmpty();
}

void CDlgVisualisation::AddOutputOffer(COutputOptions& offer, bool printing) {
  if (m_ControlDlg) m_ControlDlg->FillOutputOptions(offer, printing);
}

std::shared_ptr<IPrintable> CDlgVisualisation::GetPrintJob(DWORD part, const COutputOptions& options) {
  if (part != kPartVisualisation || !m_ControlDlg) return nullptr;
  // The views chosen in the print dialog's options; one no longer offered gives way to the one shown.
  std::vector<CVisualisationPrintItem> items;
  QStringList legends[2]; // of the cluster and the time family, from the first view of each
  for (int tab : m_ControlDlg->PrintedTabs(QString::fromStdU16String(options.VisType.str()))) {
    const int kind = m_ControlDlg->Layout().KindOf(tab);
    IGenericVisualisationWnd* view = tab == m_ControlDlg->GetCurSel() ? m_ControlDlg->CurrentView() : m_ControlDlg->GetView(kind);
    const bool time = zvistab::FamilyOf(kind) == zvistab::Family::Time;
    std::optional<CVisualisationPrintItem> item = view ? RecordVisualisationItem(*view, time) : std::nullopt;
    if (!item) continue;
    items.push_back(std::move(*item));
    if (legends[time ? 1 : 0].isEmpty()) legends[time ? 1 : 0] = m_ControlDlg->PrintLegend(tab);
  }
  if (items.empty()) return nullptr;
  return std::make_shared<CVisualisationPrintJob>(std::move(items), legends[0], legends[1]);
}

int CDlgVisualisation::WriteOutputRun(DWORD part, const QString& path, const COutputOptions& run) {
  if (part != kPartVisualisation || !m_ControlDlg) return -1;
  COutputTarget target(run);
  COutputOptions& options = target.Options();
  options.targetPath = path;
  const QString format = QFileInfo(path).suffix().toLower();
  options.formats = QStringList{format.isEmpty() ? QStringLiteral("txt") : format};
  // A stored choice names a tab of another language or one without content now: the tab shown is saved.
  if (!m_ControlDlg->OfferedVisualisations().contains(QString::fromStdU16String(options.VisType.str())))
    options.VisType = CString(m_ControlDlg->TabCaption(m_ControlDlg->GetCurSel()).toStdU16String());
  int result = -1;
  try {
    result = m_ControlDlg->SaveAs(target);
  } catch (const _com_error& error) {
    target.AddError(CString(zui::loadString(303).toStdU16String()), 0);
    zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), QString(), MB_OK | MB_ICONERROR);
  }
  target.Close();
  if (result == kOutputDeclined) return 1;
  if (const QString report = target.GetErrorReport(); !report.isEmpty()) {
    zui::messageBox(this, report, QString(), MB_OK | MB_ICONERROR);
    return -1;
  }
  return result < 0 ? -1 : 0;
}

int CDlgVisualisation::WriteOutput(DWORD part, const QString& path) { return WriteOutputRun(part, path, COutputOptions()); }

QString CDlgVisualisation::ProposedFileName(DWORD part) {
  return part == kPartVisualisation ? zui::loadString(766) : QString();
}

// ----- the control's messages -----

LRESULT CDlgVisualisation::onAppMessage(zui::AppMessage& message) {
  const LPARAM l = message.lParam;
  const auto* choice = reinterpret_cast<const ClusterChoice*>(l);
  const auto* range = reinterpret_cast<const TimeSliceRange*>(l);
  try {
    switch (message.message) {
      case WM_VIS_SAVESTATE:
        if (!GetDocument()) return 0;
        SaveActiveTabState();
        return 1;
      case WM_VIS_RECLUSTER: {
        if (!choice) return 0;
        const ClusterRequest request = VisRequestOf(choice->search, choice->interval, choice->indices);
        // The extra features beside the list made the step themselves.
        if (auto* extra = FrameSet().GetDlgExtraFeatures<CDlgExtraFeatures>();
            extra && message.wParam == reinterpret_cast<WPARAM>(static_cast<CFMDialogBase*>(extra)))
          return FollowClusterChoice(&request, extra->GetSuche());
        return ClusterSelected(&request);
      }
      case WM_VIS_STARTCLUSTERING: {
        const auto* asked = reinterpret_cast<const ClusteringRequest*>(l);
        if (!asked) return ClusterWholeSearch(nullptr);
        const ClusterRequest request = VisRequestOf(asked->search, asked->interval, {});
        return ClusterWholeSearch(&request);
      }
      case WM_VIS_TIMESELECTION: {
        if (!range) return 0;
        const ClusterRequest request = VisRequestOf(range->search, GetDesiredTimeInterval(), range->indices);
        return ShowTimeSliceList(&request);
      }
      case WM_VIS_LISTLAYOUT:
        if (!l) return 0;
        SearchPaneSettings().PutListLayout(*reinterpret_cast<const QString*>(l));
        return 1;
      case WM_VIS_CLUSTERSELECTION: {
        if (!choice) return 0;
        const ClusterRequest request = VisRequestOf(choice->search, choice->interval, choice->indices);
        return ShowClusterSelection(&request);
      }
      case WM_VIS_TIMERANGE: {
        if (!range) return 0;
        const ClusterRequest request = VisRequestOf(range->search, GetDesiredTimeInterval(), range->indices);
        return ShowTimeSliceRange(&request);
      }
      case WM_VIS_BACK: return RunMainViewCommand(*this, kVisCmdBack) ? 1 : 0;
      case WM_VIS_SAVEAS: return RunMainViewCommand(*this, kVisCmdSaveAs) ? 1 : 0;
      case WM_VIS_PRINT: return RunMainViewCommand(*this, kVisCmdPrint) ? 1 : 0;
      case WM_VIS_TABCHANGED: return OnTabChanged(static_cast<VisTab>(l));
      default: break;
    }
  } catch (const _com_error& error) {
    // A search object that failed ends the user's step; the message says why.
    zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), QString(), MB_OK | MB_ICONERROR);
    return 0;
  }
  return CZavDialogBase::onAppMessage(message);
}

namespace {
// Print and save go back to the main view (the dialog asks the pane for
// them), so only the dialog's own commands and copy are routed to it.
bool VisOwnCommand(UINT id) { return id == 130 || id == 57634 || (id >= 32821 && id <= 32840); }
} // namespace

bool CDlgVisualisation::OnCommandEx(UINT id) {
  if (m_ControlDlg && VisOwnCommand(id)) {
    try {
      if (m_ControlDlg->OnCommand(id)) return true;
    } catch (const _com_error& error) {
      zui::messageBox(this, QString::fromStdU16String(error.ErrorMessage().str()), QString(), MB_OK | MB_ICONERROR);
      return true;
    }
  }
  return CZavDialogBase::OnCommandEx(id);
}

void CDlgVisualisation::OnUpdateCommand(zui::CmdUI* ui) {
  if (ui && m_ControlDlg && VisOwnCommand(ui->m_nID) && m_ControlDlg->OnUpdateCommand(*ui)) return;
  CZavDialogBase::OnUpdateCommand(ui);
}

void CDlgVisualisation::keyPressEvent(QKeyEvent* event) {
  // Enter applies the views' selection.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_Suche && m_ControlDlg) {
    m_ControlDlg->ApplySelection();
    return;
  }
  CZavDialogBase::keyPressEvent(event);
}
