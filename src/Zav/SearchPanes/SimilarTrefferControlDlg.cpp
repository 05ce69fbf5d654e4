/*
 * Wraps one similar-documents child window, keeps it at the host's full size and passes hits,
 * searches and activation on to it. The host holds its own references to the current hit and
 * search, which later calls compare with.
 */
#include "SearchPanes/SimilarTrefferControlDlg.h"

#include <QResizeEvent>

CDlgSimilarTrefferControl::CDlgSimilarTrefferControl(QWidget* parent, CSimilarDocumentsDlg::Services services)
    : QWidget(parent) {
  setObjectName(QStringLiteral("SimilarTrefferControl"));
  m_similar = new CSimilarDocumentsDlg(this, std::move(services));
  m_similar->setObjectName(QStringLiteral("SimilarDocuments"));
  m_similar->Activate(false);
  m_similar->setGeometry(rect());
}

CDlgSimilarTrefferControl::~CDlgSimilarTrefferControl() = default;

void CDlgSimilarTrefferControl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  m_similar->setGeometry(rect());
}

void CDlgSimilarTrefferControl::SetTreffer(IZavTreffer* hit, const QString& text) {
  // An unchanged hit is still passed on, because its text may differ.
  if (m_hit.get() != hit) m_hit = CComPtr<IZavTreffer>(hit);
  m_similar->SetTreffer(hit, text, 1);
}

void CDlgSimilarTrefferControl::SetSuche(IZavSuche* search) {
  if (m_search.get() == search) return;
  m_search = CComPtr<IZavSuche>(search);
  m_similar->SetSuche(search);
}

void CDlgSimilarTrefferControl::SetViewAvailable(bool available) { m_similar->setEnabled(available); }

void CDlgSimilarTrefferControl::SetActive(bool active) {
  m_similar->Activate(active);
  if (!active) return;
  // A result already there or a search still running is left alone, so activating repeatedly
  // starts no second search.
  if (!m_hit) m_similar->update();
  else if (!m_similar->IsReady() && !m_similar->IsSearching()) m_similar->ShowResultList();
}
