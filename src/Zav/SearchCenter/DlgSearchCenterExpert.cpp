// The search center's side of the expert search pane: what the pane reads
// and writes of this pane, its session handed to the pane, and the rows
// composed into the term before a search.
#include "FrameManager/FrameIds.h"
#include "SearchCenter/DlgSearchCenter.h"
#include "SearchCenter/DlgSourceSelection.h"
#include "SearchCenter/SearchCenterServices.h"

#include "middleware/interfaces/IZavSuchvorlage.h"
#include "SearchCenter/SearchBoxMessages.h"
#include "uikit/Strings.h"

#include <QApplication>

namespace {
constexpr UINT IDS_TERM_STEP_NOT_STARTED = 21591;
constexpr UINT kDropDisplayRequest = 0xA1D3; // to the frame: the display request is done with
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
  return dynamic_cast<IExpertSearchPane*>(FrameSet().FrameOf(FrameId::kExpertSearch));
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
  const QString term = GetSuchbegriff();
  // The server splits the term on a worker: the open pane's rows take its
  // conditions, a closed pane's flag its fuzzy operator. The term and Go
  // wait for it; a later template's step replaces this one.
  const WPARAM generation = ++m_expertGeneration;
  const std::shared_ptr<const bool> alive = m_alive;
  const auto step = pane->StartTemplateTerm(term, ExpertPaneOpen(), [this, alive, generation, term](
                                                                        bool changed, const QString& shown, int fuzzy) {
    if (!*alive || generation != m_expertGeneration) return;
    EndExpertStep();
    IExpertSearchPane* expert = ExpertPane();
    if (changed && expert && GetSuchbegriff() == term) {
      m_bSettingSuchbegriff = true;
      SetSuchbegriff(shown);
      m_bSettingSuchbegriff = false;
      expert->SetFuzzy(fuzzy);
    }
    RunGoAskedMeanwhile();
  });
  if (step == IExpertSearchPane::TermStep::Started) BeginExpertStep();
}

void CDlgSearchCenter::BeginExpertStep() {
  m_expertStepRunning = true;
  UpdateExpertStepControls();
}

void CDlgSearchCenter::EndExpertStep() {
  m_expertStepRunning = false;
  UpdateExpertStepControls();
}

void CDlgSearchCenter::UpdateExpertStepControls() {
  // Go waits for the server's term. The entry stays as it is: disabling it would take the focus
  // and the keys of a user who starts typing as the tab binds; a term typed meanwhile wins over the
  // step's answer (the answer is taken only for the term it was asked for).
  if (m_btnGo) m_btnGo->setEnabled(!m_expertStepRunning && !m_paneStepRunning);
}

void CDlgSearchCenter::ExpertPaneStepRunning(bool running) {
  m_paneStepRunning = running;
  UpdateExpertStepControls();
  if (!running) RunGoAskedMeanwhile();
}

void CDlgSearchCenter::RunGoAskedMeanwhile() {
  if (!std::exchange(m_goAskedMeanwhile, false)) return;
  // Out of the expert pane's message: Go runs its wait dialog from the pane's own.
  zui::postAppMessage(this, WM_SC_RUN_GO);
}

bool CDlgSearchCenter::StartExpertSearchTerm(std::function<void()> then) {
  IExpertSearchPane* pane = ExpertPane();
  if (!pane || !m_pRecherche) return false;
  // A stored template chosen in the box, a parameter request or an e-mail
  // digest searched by its id: Go builds no term of its own. A choice the
  // session no longer holds is searched from the term, so the step runs.
  if (m_comboSuchvorlage && m_comboSuchvorlage->currentIndex() >= 0 &&
      FindStoredTemplate(m_comboSuchvorlage->GetCurSuchvorlage(), m_comboSuchvorlage->GetCurUser()))
    return false;
  if (CDisplaySearchRequest* request = SearchCenterServices().PendingRequest()) {
    const CString kind = request->Get(CDisplaySearchRequest::SuchvorlageArt);
    if (kind == CString(u"PARAMETERSV")) return false;
    if (kind == CString(u"ADE") && request->Get(CDisplaySearchRequest::Produkt) == CString(u"CROSSRE")) return false;
  }
  const QString typed = GetSuchbegriff();
  QString term = typed;
  ResolveResultReferences(term);
  const bool open = ExpertPaneOpen();
  const WPARAM generation = ++m_expertGeneration;
  const std::shared_ptr<const bool> alive = m_alive;
  const auto step = pane->StartSearchTerm(term, pane->GetFuzzy(), open, [this, alive, generation, typed, open, then](
                                                                            bool changed, const QString& composed, int fuzzy) {
    if (!*alive || generation != m_expertGeneration) return;
    EndExpertStep();
    m_goAskedMeanwhile = false;
    // The open pane refused (it said why): no search. A closed pane's flag
    // that did not go back leaves the term as it is.
    if (open && !changed) {
      // A second round's kept request goes now that no round runs.
      if (std::exchange(m_goAgainPending, false))
        if (QWidget* frame = window(); frame && frame != this) zui::postAppMessage(frame, kDropDisplayRequest);
      return;
    }
    m_preparedTerm = PreparedTerm{typed, changed ? composed : QString(), changed ? fuzzy : -1, open && changed, true};
    // Out of the expert pane's message: the search runs its wait dialog from the pane's own.
    m_afterTermStep = then;
    zui::postAppMessage(this, then ? WM_SC_TERM_READY : WM_SC_RUN_GO);
  });
  switch (step) {
    case IExpertSearchPane::TermStep::NotNeeded: return false;
    case IExpertSearchPane::TermStep::Started: BeginExpertStep(); return true;
    case IExpertSearchPane::TermStep::NotStarted:
      ShowError(zui::loadString(IDS_TERM_STEP_NOT_STARTED));
      return true;
  }
  return true;
}

bool CDlgSearchCenter::TakePreparedTerm(QString& term, bool& expert) {
  if (!m_preparedTerm.valid) return false;
  const PreparedTerm prepared = std::exchange(m_preparedTerm, PreparedTerm{});
  if (prepared.typed != GetSuchbegriff()) return false;
  IExpertSearchPane* pane = ExpertPane();
  if (prepared.fuzzy < 0) {
    // The flag stays, the term as it was (its references resolved).
    ResolveResultReferences(term);
    expert = false;
    return true;
  }
  term = prepared.composed;
  expert = prepared.expert;
  if (pane && pane->GetFuzzy() != prepared.fuzzy) pane->SetFuzzy(prepared.fuzzy);
  return true;
}

std::optional<QString> CDlgSearchCenter::GetComposedSuchbegriff(bool& expert) {
  QString term = GetSuchbegriff();
  expert = false;
  // What the expert pane's worker composed for this very term: every search
  // and command asks for that step first, and this thread composes nothing.
  if (TakePreparedTerm(term, expert)) return term;
  ResolveResultReferences(term);
  IExpertSearchPane* pane = ExpertPane();
  const bool open = pane && ExpertPaneOpen();
  // Nothing for the server to do: no rows yet, or a closed pane without a fuzzy flag.
  if (open ? !pane->HasRows() : !pane || !pane->GetFuzzy() || term.isEmpty()) {
    expert = open;
    return term;
  }
  // Rows or a flag that no step has put into the term: not searched without them.
  ShowError(zui::loadString(IDS_TERM_STEP_NOT_STARTED));
  return std::nullopt;
}

void CDlgSearchCenter::BindExpertPane() {
  if (IExpertSearchPane* expert = ExpertPane()) expert->SetRecherche(m_pRecherche.get(), GetDisplayMode());
}
