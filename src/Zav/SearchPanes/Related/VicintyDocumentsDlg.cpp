/*
 * Places a similar-documents list beside an optional map and above a caption, and decides when
 * that list may search. The list should be active while the window is active and its pane is not
 * collapsed; SetTreffer, Activate and SetPaneCollapsed each apply this from m_active and
 * m_collapsed. The hit is passed on even when collapsed, so opening the pane can start the search
 * for it.
 */
#include "SearchPanes/Related/VicintyDocumentsDlg.h"

#include "uikit/Strings.h"

#include <QLabel>
#include <QResizeEvent>

namespace {

// The caption only: the search takes no distance, so no distance is offered.
constexpr UINT IDS_VICINITY_CAPTION = 590;

} // namespace

CVicintyDocumentsDlg::CVicintyDocumentsDlg(QWidget* parent, CSimilarDocumentsDlg::Services services,
                                           const HitMapFactory& map)
    : QWidget(parent) {
  setObjectName(QStringLiteral("VicintyDocuments"));
  setProperty("templateId", kTemplateId);
  m_titles = new CSimilarDocumentsDlg(this, std::move(services));
  m_titles->SetVicinityMode(true);
  if (map) m_map = map(this);
  m_caption = new QLabel(zui::loadString(IDS_VICINITY_CAPTION), this);
  m_caption->setProperty("controlId", IDC_CAPTION);
  m_caption->setContentsMargins(4, 0, 0, 0);
  Layout();
}

CVicintyDocumentsDlg::~CVicintyDocumentsDlg() = default;

void CVicintyDocumentsDlg::SetSuche(IZavSuche* search) {
  // Read before the call below, because the list's own SetSuche can activate it when it is visible
  // and enabled. The state found here is then put back, or switched off for a null search.
  const bool active = m_titles->IsActive();
  m_titles->SetSuche(search);
  // The host activates the window; a new search never does.
  m_titles->Activate(active && search);
}

void CVicintyDocumentsDlg::SetTreffer(IZavTreffer* hit, LONG attachment) {
  if (m_map) m_map->ShowHit(hit);
  // The list searches while active; a collapsed pane keeps the hit for later.
  m_titles->SetTreffer(hit, QString(), attachment);
  // Comes after the hit is stored: turning active starts the search for the stored hit, while a
  // list that was already active has started it in SetTreffer.
  m_titles->Activate(m_active && !m_collapsed);
}

void CVicintyDocumentsDlg::SetPaneCollapsed(bool collapsed) {
  // Worked out before m_collapsed is overwritten, so a repeated call with false does not count as
  // opening.
  const bool opened = m_collapsed && !collapsed;
  m_collapsed = collapsed;
  if (collapsed) m_titles->Activate(false);
  if (opened) m_titles->Activate(m_active);
}

bool CVicintyDocumentsDlg::Activate(bool active) {
  const bool before = std::exchange(m_active, active);
  if (active) Layout();
  m_titles->Activate(active && !m_collapsed);
  return before;
}

void CVicintyDocumentsDlg::SetResultSuche(IZavSuche* result) { m_titles->SetResultSuche(result); }

void CVicintyDocumentsDlg::EnsureResult() {
  if (m_titles->IsReady() && m_titles->ShownResult()) return;
  m_titles->ShowResultList();
}

void CVicintyDocumentsDlg::SetColors(const std::array<COLORREF, 6>& colours) { m_titles->SetColors(colours); }

void CVicintyDocumentsDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (width() > 0 && height() > 0) Layout();
}

void CVicintyDocumentsDlg::Layout() {
  // With a map, 600 by 200 gives left = 199: the map covers x 1 to 198, the titles get 401 by 184
  // from y = 1, and the caption starts at y = 185. The std::max calls keep sizes from going
  // negative in a tiny window.
  const int w = width(), h = height();
  // A square map at the left, the titles and the caption beside it.
  const int left = m_map ? std::max(0, h - 1) : 0;
  if (m_map) m_map->Widget()->setGeometry(1, 1, std::max(0, h - 2), std::max(0, h - 1));
  m_titles->setGeometry(left, 1, std::max(0, w - left), std::max(0, h - 1 - kCaptionHeight));
  m_caption->setGeometry(left, std::max(0, h - kCaptionHeight), std::max(0, w - left), kCaptionHeight);
}
