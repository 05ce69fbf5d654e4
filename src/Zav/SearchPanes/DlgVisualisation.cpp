#include "SearchPanes/DlgVisualisation.h"

#include "Document/SearchTab.h"
#include "Document/ZavDoc.h"
#include "FrameManager/FrameServices.h"
#include "SearchPanes/SucheRefs.h"
#include "uikit/Color.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QResizeEvent>

namespace {
constexpr UINT IDS_NO_CLUSTERING_FOR_EVENTS = 540;
constexpr UINT IDS_CLUSTERING_FAILED = 617;
constexpr UINT IDS_VIEWS_LATER = 24660;
constexpr UINT IDS_NO_SEARCH = 24661;
constexpr int kTypeAppointments = 2;

QString DescriptionOf(IZavSuche* search) {
  CComBSTR text;
  if (!search || FAILED(search->get_m_Description(&text))) return {};
  return QString::fromStdU16String(std::u16string(text.view()));
}
} // namespace

CDlgVisualisation::CDlgVisualisation() {
  SetMinSize(400, 190);
  SetMaxSize(10000, 10000);
  SetHelpBase(kHelpBase);
  CZavDialogBase::SetDisplayMode(7);
  m_tabStates = TabStatesFor(7);
}

CDlgVisualisation::~CDlgVisualisation() = default;

bool CDlgVisualisation::OnInitDialog() {
  m_placeholder = new QLabel(this);
  m_placeholder->setObjectName(QStringLiteral("VisualisationPlaceholder"));
  m_placeholder->setAlignment(Qt::AlignCenter);
  m_placeholder->setWordWrap(true);
  m_placeholder->setGeometry(rect());
  UpdateAppearance();
  UpdatePlaceholder();
  return true;
}

void CDlgVisualisation::resizeEvent(QResizeEvent* event) {
  CZavDialogBase::resizeEvent(event);
  if (m_placeholder) m_placeholder->setGeometry(rect());
}

bool CDlgVisualisation::UpdateAppearance() {
  if (!CZavDialogBase::UpdateAppearance()) return false;
  SetBkColor(FrameServices().GetColor(kColorDlgVisualisation));
  UpdatePlaceholder();
  return true;
}

void CDlgVisualisation::UpdatePlaceholder() {
  if (!m_placeholder) return;
  QString shown;
  if (GetDisplayMode() == kTypeAppointments) {
    shown = zui::loadString(IDS_NO_CLUSTERING_FOR_EVENTS);
  } else {
    IZavSuche* search = m_ClusterSearch ? m_ClusterSearch.get() : m_Suche.get();
    shown = search ? DescriptionOf(search) : zui::loadString(IDS_NO_SEARCH);
    if (search && shown.isEmpty()) shown = zui::loadString(IDS_NO_SEARCH);
  }
  m_placeholder->setText(zui::loadString(IDS_VIEWS_LATER).replace(QStringLiteral("%s"), shown));
}

// ----- the search -----

void CDlgVisualisation::SetClusterView(IZavSuche* search) { m_ClusterSearch = CComPtr<IZavSuche>(search); }

void CDlgVisualisation::SetTimeDistribution(IZavSuche* search, std::vector<long> selection) {
  m_TimeDistSearch = CComPtr<IZavSuche>(search);
  m_TimeSelection = std::move(selection);
}

void CDlgVisualisation::SetSuche(IUnknown* search, IUnknown* parent, int mode, const std::array<int, 4>& values) {
  const int from = values[0], to = values[1];
  const bool ranged = (mode == 3 || mode == 4) && from != -1;
  SetSuche(AsSuche(search).get(), AsSuche(parent).get(), mode, ranged ? &from : nullptr, ranged ? &to : nullptr);
}

void CDlgVisualisation::SetClusterParent(IUnknown* search, IUnknown* parent) {
  SetSucheCluster(AsSuche(search).get(), AsSuche(parent).get());
}

void CDlgVisualisation::SetSuche(IZavSuche* search, IZavSuche* second, int kind, const int* from, const int* to) {
  m_Suche = CComPtr<IZavSuche>(search);
  m_LastSucheKind = kind;
  if (search || second) {
    if (kind == 2) SetClusterView(second);
    if (kind == 3 || kind == 4) {
      SetTimeDistribution(second, from && to ? SelectedTimeSlices(*from, *to) : std::vector<long>{});
    } else {
      SetTimeDistribution(search, {});
    }
  }
  if (!search && !second) {
    SetClusterView(nullptr);
    SetTimeDistribution(nullptr, {});
    UpdatePlaceholder();
    return;
  }
  if (kind >= 0 && kind < 20) {
    switch (kind) {
      case 1:
        if (second && m_Suche) SetClusterView(second);
        break;
      case 3: SetClusterView(m_Suche); break;
      case 2: case 4: case 13: case 16: case 17: case 18: break;
      default: SetClusterView(m_Suche); break;
    }
  }
  UpdatePlaceholder();
  update();
}

void CDlgVisualisation::SetSucheCluster(IZavSuche* search, IZavSuche* shown) {
  m_Suche = CComPtr<IZavSuche>(search);
  m_LastSucheKind = 2;
  SetClusterView(shown);
  UpdatePlaceholder();
  update();
}

bool CDlgVisualisation::SetDisplayMode(unsigned mode) {
  m_InDisplayModeChange = true;
  CZavDialogBase::SetDisplayMode(mode);
  const std::vector<VisTabState> states = TabStatesFor(static_cast<int>(mode));
  const bool result = mode != 4;
  if (result) m_tabStates = states;
  UpdatePlaceholder();
  m_InDisplayModeChange = false;
  return result;
}

// ----- selections of the views -----

CComPtr<IZavSuche> CDlgVisualisation::ListSearchOr(IZavSuche* fallback) {
  if (auto* list = PaneAs<IListPane>(FrameSet().GetDlgList<CFMDialogBase>()))
    if (CComPtr<IZavSuche> search = AsSuche(list->GetSearch().get())) return search;
  return CComPtr<IZavSuche>(fallback);
}

CComPtr<IZavSuche> CDlgVisualisation::SelectClusters(const ClusterRequest& request) {
  IZavSuche* search = request.search.get();
  search->ClearClusterSelection();
  for (long index : request.indices) {
    LONG count = 0;
    search->get_m_NrOfClusters(&count); // the count again before each: the search may have changed
    if (index >= 0 && index < count) search->AddClusterSelection(index);
  }
  CComPtr<IZavSuche> selection;
  if (FAILED(search->DoClusterSelection(&selection))) return nullptr;
  return selection;
}

int CDlgVisualisation::ClusterSelected(const ClusterRequest* request) {
  if (!request || !request->search) return 0;
  LONG count = 0;
  request->search->get_m_NrOfClusters(&count);
  if (!ClusterIndicesValid(request->indices, count)) return 0;
  CComPtr<IZavSuche> selection = SelectClusters(*request);
  CComPtr<IZavSuche> target = ListSearchOr(selection);
  if (!target) return 1;
  ErrorLevel level = None;
  if (FAILED(target->StartClustering(request->interval, &level)) || level != None) {
    zui::messageBox(this, zui::loadString(IDS_CLUSTERING_FAILED).replace(QStringLiteral("%d"), QString::number(level)),
                    QString(), MB_OK | MB_ICONERROR);
    return 1;
  }
  SetClusterView(target);
  UpdatePlaceholder();
  return 1;
}

int CDlgVisualisation::ClusterWholeSearch(const ClusterRequest* request) {
  CComPtr<IZavSuche> target = ListSearchOr(request ? request->search.get() : nullptr);
  if (!target) return 0;
  LONG hits = 0;
  target->get_m_NrOfTreffer(&hits);
  if (hits > 0) {
    ErrorLevel level = None;
    if (FAILED(target->StartClustering(request ? request->interval : GetDesiredTimeInterval(), &level)) ||
        level != None)
      zui::messageBox(this, zui::loadString(IDS_CLUSTERING_FAILED).replace(QStringLiteral("%d"), QString::number(level)),
                      QString(), MB_OK | MB_ICONERROR);
  }
  return 1;
}

int CDlgVisualisation::ShowClusterSelection(const ClusterRequest* request) {
  if (!request) return 0;
  if (request->indices.empty()) {
    if (CZavDoc* document = GetDocument()) document->GoBack(kBackOneStep);
    return 1;
  }
  if (!request->search) return 0;
  LONG count = 0;
  request->search->get_m_NrOfClusters(&count);
  if (!ClusterIndicesValid(request->indices, count)) return 0;
  if (!m_Suche) return 1;
  CComPtr<IZavSuche> selection = SelectClusters(*request);
  if (selection)
    if (CZavDoc* document = GetDocument()) document->ShowSubSearch(selection);
  return 1;
}

int CDlgVisualisation::ShowTimeSliceRange(const ClusterRequest* request) {
  if (!request || !request->search) return 0;
  if (request->indices.empty()) {
    if (CZavDoc* document = GetDocument()) document->GoBack(kBackOneStep);
    return 1;
  }
  ULONG slices = 0;
  request->search->get_m_NrOfTimeSlices(&slices);
  if (!TimeSliceRangeValid(request->indices, slices, -1)) return 0;
  if (CZavDoc* document = GetDocument())
    document->ShowSelectedRange(static_cast<int>(request->indices[0]), static_cast<int>(request->indices[1]));
  return 1;
}
