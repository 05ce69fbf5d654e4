// The search center's side of the expert search pane: what the pane reads
// and writes of this pane, its session handed to the pane, and the rows
// composed into the term before a search.
#include "SearchCenter/DlgSearchCenter.h"
#include "SearchCenter/DlgSourceSelection.h"
#include "SearchCenter/SearchCenterServices.h"

#include "middleware/interfaces/IZavSuchvorlage.h"

#include <QApplication>

namespace {
constexpr int kExpertSearchFrame = 140;
} // namespace

CComPtr<IUnknown> CDlgSearchCenter::ExpertSession() { return CComPtr<IUnknown>(m_pRecherche.get()); }

CComPtr<IUnknown> CDlgSearchCenter::ExpertConnection() {
  return CComPtr<IUnknown>(SearchCenterServices().Connection());
}

std::vector<CComPtr<IUnknown>> CDlgSearchCenter::ExpertSources() {
  std::vector<CComPtr<IUnknown>> sources;
  if (CDlgSourceSelection* pane = SourcePane())
    for (const CComPtr<IZavQuelle>& source : pane->GetSelectedQuellen()) sources.emplace_back(source.get());
  return sources;
}

CComPtr<IUnknown> CDlgSearchCenter::ExpertBandFrom() { return CComPtr<IUnknown>(GetVonzeit().get()); }
CComPtr<IUnknown> CDlgSearchCenter::ExpertBandTo() { return CComPtr<IUnknown>(GetBiszeit().get()); }

void CDlgSearchCenter::StartExpertSearch() { RunGo(); }

QString CDlgSearchCenter::ExpertCaretWord(CZavTextInputCtrl*& control, int& start, int& end) {
  control = nullptr;
  start = end = -1;
  return m_related ? m_related->GetCaretWord(control, start, end) : QString();
}

void CDlgSearchCenter::ShowExpertRelated(const QString& word, CZavTextInputCtrl* control, int start, int end,
                                         bool synonyms) {
  if (!m_related) return;
  if (synonyms) m_related->ShowSynonyms(word, control, start, end);
  else m_related->ShowRelatedTerms(word, control, start, end);
}

void CDlgSearchCenter::CloseExpertRelated() {
  if (m_related) m_related->CloseRelatedBalloon();
}

void CDlgSearchCenter::FocusExpertRelated() {
  CRelatedBalloon* balloon = m_related ? m_related->GetRelatedBalloon() : nullptr;
  if (!balloon || !balloon->isVisible() || balloon->Lines().empty()) return;
  balloon->activateWindow();
  balloon->setFocus(Qt::OtherFocusReason);
}

bool CDlgSearchCenter::ExpertRelatedHasFocus() {
  CRelatedBalloon* balloon = m_related ? m_related->GetRelatedBalloon() : nullptr;
  QWidget* focus = QApplication::focusWidget();
  return balloon && focus && (focus == balloon || balloon->isAncestorOf(focus));
}

IExpertSearchPane* CDlgSearchCenter::ExpertPane() {
  return dynamic_cast<IExpertSearchPane*>(FrameSet().FrameOf(kExpertSearchFrame));
}

bool CDlgSearchCenter::ExpertPaneOpen() {
  auto* frame = dynamic_cast<CFMFrameBase*>(ExpertPane());
  return frame && frame->GetPaneState() == 1;
}

void CDlgSearchCenter::ApplyTemplateToExpertPane(IZavSuchvorlage* stored) {
  IExpertSearchPane* pane = ExpertPane();
  if (!pane || !stored) return;
  LONG relevance = 0;
  zav::com::Check(stored->get_m_KonzeptSuche(&relevance));
  pane->SetFuzzy(0);
  pane->SetRelevance(relevance != 0 ? 1 : 0);
  QString term = GetSuchbegriff();
  int fuzzy = 0;
  if (!ExpertPaneOpen()) {
    // The term shows without its fuzzy operator, which the flag keeps.
    if (pane->TakeOutFuzzyOperator(term, fuzzy)) SetSuchbegriff(term);
    pane->SetFuzzy(fuzzy);
    return;
  }
  if (pane->SplitTermIntoRows(term, fuzzy)) {
    SetSuchbegriff(term);
    pane->SetFuzzy(fuzzy);
  }
}

void CDlgSearchCenter::BindExpertPane() {
  if (IExpertSearchPane* expert = ExpertPane()) expert->SetRecherche(m_pRecherche.get(), GetDisplayMode());
}
