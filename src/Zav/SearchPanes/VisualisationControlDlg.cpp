#include "SearchPanes/VisualisationControlDlg.h"

#include "SearchPanes/SucheRefs.h"
#include "uikit/AppMessage.h"
#include "uikit/Strings.h"

#include <QLabel>
#include <QResizeEvent>
#include <QTabBar>

namespace {
constexpr UINT kVisViewLater = 24706;
constexpr UINT kVisNoSearch = 24661;
constexpr UINT kVisTimeDistribution = 223;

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

CZavVisualisationControlDlg::CZavVisualisationControlDlg(QWidget* pane) : QWidget(pane), m_pane(pane) {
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
  connect(m_tabs, &QTabBar::currentChanged, this, &CZavVisualisationControlDlg::OnCurrentChanged);
  UpdatePlaceholder();
}

CZavVisualisationControlDlg::~CZavVisualisationControlDlg() = default;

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
  UpdatePlaceholder();
}

void CZavVisualisationControlDlg::SetSuche(IZavSuche* search, std::vector<long> selection, long last,
                                           TimeInterval interval) {
  m_timeSuche = CComPtr<IZavSuche>(search);
  m_timeSelection = std::move(selection);
  m_timeLast = last;
  m_interval = interval;
  UpdatePlaceholder();
}

void CZavVisualisationControlDlg::UpdateClusterViews(bool, bool) { UpdatePlaceholder(); }

void CZavVisualisationControlDlg::OnNewTreffer(IZavSuche*) { UpdatePlaceholder(); }

void CZavVisualisationControlDlg::Relayout(bool redraw) {
  m_tabs->setGeometry(0, 0, width(), m_tabs->sizeHint().height());
  m_placeholder->setGeometry(0, m_tabs->height(), width(), std::max(0, height() - m_tabs->height()));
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

void CZavVisualisationControlDlg::ApplySelection() { ClusterSelection({}); }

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

// ----- the placeholder -----

QString CZavVisualisationControlDlg::PlaceholderText() const { return m_placeholder->text(); }

void CZavVisualisationControlDlg::UpdatePlaceholder() {
  const int index = std::max(0, GetCurSel());
  const VisTab tab = kVisTabOrder[static_cast<std::size_t>(index)];
  const auto slot = static_cast<std::size_t>(index);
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
