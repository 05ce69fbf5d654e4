/*
 * Fills its whole area with one nearby-documents window and passes the hit, the search, the
 * colours and the pane state on to it. The hit and the search are also kept here: the search to
 * recognise a repeated one, the hit so that Refresh knows whether there is anything to search for.
 */
#include "SearchPanes/GeocodingTrefferControlDlg.h"

#include <QResizeEvent>

CDlgGeocodingTrefferControl::CDlgGeocodingTrefferControl(QWidget* parent, CSimilarDocumentsDlg::Services services,
                                                         const HitMapFactory& map)
    : QWidget(parent) {
  setObjectName(QStringLiteral("GeocodingTrefferControl"));
  m_vicinity = new CVicintyDocumentsDlg(this, std::move(services), map);
  m_vicinity->setGeometry(rect());
  m_vicinity->Activate(true);
}

CDlgGeocodingTrefferControl::~CDlgGeocodingTrefferControl() = default;

void CDlgGeocodingTrefferControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The child is in no layout, so its size has to follow by hand.
  m_vicinity->setGeometry(rect());
  m_vicinity->Activate(true);
}

void CDlgGeocodingTrefferControl::SetTreffer(IZavTreffer* hit) {
  // A repeated hit is still passed on, unlike a repeated search in SetSuche; only the stored
  // pointer is left alone.
  if (m_hit.get() != hit) m_hit = CComPtr<IZavTreffer>(hit);
  m_vicinity->SetTreffer(hit, 1);
}

void CDlgGeocodingTrefferControl::SetSuche(IZavSuche* search) {
  if (m_search.get() == search) return;
  m_search = CComPtr<IZavSuche>(search);
  m_vicinity->SetSuche(search);
}

void CDlgGeocodingTrefferControl::SetViewAvailable(bool available) {
  m_vicinity->setEnabled(available);
  m_vicinity->setVisible(available);
}

void CDlgGeocodingTrefferControl::SetPaneCollapsed(bool collapsed) { m_vicinity->SetPaneCollapsed(collapsed); }

void CDlgGeocodingTrefferControl::Refresh() {
  // Activation comes first, with or without a hit. Without one, repainting the titles is all that
  // remains to do.
  m_vicinity->Activate(true);
  if (!m_hit) {
    m_vicinity->Titles()->update();
    return;
  }
  // A search already under way answers for this hit.
  if (!m_vicinity->Titles()->IsSearching()) m_vicinity->EnsureResult();
}

void CDlgGeocodingTrefferControl::SetColors(const std::array<COLORREF, 6>& colours) { m_vicinity->SetColors(colours); }
