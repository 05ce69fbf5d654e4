/*
 * Finds the word at the caret and offers its related terms or synonyms, in a balloon or in a modal
 * dialog. With the balloon on, Show records the request in m_pending and returns; the answer comes
 * back to this hidden widget in onAppMessage, and ShowBalloon reads word, control and range from
 * m_pending. With it off, the dialog does its own lookup and m_pending is not touched.
 */
#include "SearchControls/RelatedTermsPresenter.h"

#include "FrameManager/FormatText.h"
#include "SearchControls/RelatedKeywordsPopupDlg.h"
#include "SearchControls/SearchInputStrings.h"
#include "SearchControls/ZavTextInputCtrl.h"
#include "SearchControls/ZavZeitbandCtrlDlg.h"
#include "uikit/MessageBox.h"
#include "uikit/ModalDialog.h"
#include "uikit/Strings.h"

#include <QApplication>

using namespace searchinput;

CRelatedTermsPresenter::CRelatedTermsPresenter(QWidget* pane, const SuchzeitSource& source)
    : QWidget(pane), m_pane(pane), m_source(source), m_lookup(std::make_unique<CRelatedTermsLookup>(this, source)) {
  setObjectName(QStringLiteral("CRelatedTermsPresenter"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  resize(0, 0);
  hide();
}

CRelatedTermsPresenter::~CRelatedTermsPresenter() {
  if (m_balloon) m_balloon->HideIfShown();
}

// Climbs from the focused widget to the nearest enclosing text input, since the focus usually sits
// on a child of it. Focus on the pane itself or within the balloon counts as no input. With a
// disabled or hidden pane the control found is still handed back, but the word is empty and the
// range stays -1, so callers should test the word.
QString CRelatedTermsPresenter::GetCaretWord(CZavTextInputCtrl*& control, int& start, int& end) const {
  control = nullptr;
  start = end = -1;
  QWidget* focus = QApplication::focusWidget();
  const bool inBalloon = m_useBalloon && m_balloon && focus && (focus == m_balloon || m_balloon->isAncestorOf(focus));
  if (focus && focus != m_pane && !inBalloon) {
    for (QWidget* w = focus; w && !control; w = w->parentWidget()) control = dynamic_cast<CZavTextInputCtrl*>(w);
  }
  if (!control || !m_pane || !m_pane->isEnabled() || !m_pane->isVisible()) return {};
  return control->GetTermAtCaret(start, end);
}

void CRelatedTermsPresenter::ShowRelatedTerms(const QString& word, CZavTextInputCtrl* control, int start, int end,
                                              ConceptContext context) {
  Show(word, control, start, end, context);
}

void CRelatedTermsPresenter::ShowSynonyms(const QString& word, CZavTextInputCtrl* control, int start, int end,
                                          ConceptContext context) {
  Show(word, control, start, end, context);
}

void CRelatedTermsPresenter::Show(const QString& word, CZavTextInputCtrl* control, int start, int end,
                                  ConceptContext context) {
  // Without a session, a word or an input nothing happens, and a balloon already open stays.
  if (word.isEmpty() || !control || !m_recherche) return;
  // The to time first, then the from time: both end an edit in progress.
  CComPtr<IZavSuchzeit> to = m_band ? m_band->GetBiszeit() : CComPtr<IZavSuchzeit>();
  CComPtr<IZavSuchzeit> from = m_band ? m_band->GetVonzeit() : CComPtr<IZavSuchzeit>();
  if (!m_useBalloon) {
    // Exec blocks until the dialog is closed, and the dialog itself writes the result into the
    // input.
    zui::ModalDialog<CRelatedKeywordsPopupDlg> dialog(m_pane, m_recherche, word, control, start, end, from, to, context,
                                                      m_source);
    dialog.Exec();
    return;
  }
  CloseRelatedBalloon();
  // One record is enough: the lookup lets only the newest request's answer through, and that is
  // the one described here.
  m_pending.word = word;
  m_pending.control = control;
  // The control is a plain pointer; this guarded pointer to its window shows later whether it may
  // still be used.
  m_pending.window = control->GetInputWindow();
  m_pending.start = start;
  m_pending.end = end;
  m_pending.context = context;
  m_pending.generation = m_lookup->Request({m_recherche, word, from, to, context, kMaxBalloonTerms});
}

LRESULT CRelatedTermsPresenter::onAppMessage(zui::AppMessage& message) {
  // Must come before the checks below, even when the input is gone, because it also ends the
  // running state and starts a parked request.
  std::optional<RelatedTermsResult> result = m_lookup->Take(message);
  if (!result) return 0;
  // The input may have gone while the server answered.
  if (!m_pending.window || !m_pane) return 1;
  if (FAILED(result->fetchError)) {
    ShowLookupError(m_pane, result->fetchError);
    return 1;
  }
  ShowBalloon(*result);
  return 1;
}

void CRelatedTermsPresenter::ShowBalloon(const RelatedTermsResult& result) {
  const bool synonyms = m_pending.context == ContextSynonyms;
  // Shortens the word for the title only: 25 characters become the first 20 and "...", while
  // exactly 20 stay whole.
  const QString shown = m_pending.word.size() > kShownWordLength
                            ? m_pending.word.left(kShownWordLength) + QStringLiteral("...")
                            : m_pending.word;
  // An empty result, including a failed count, still opens a balloon, with the "none found" title.
  UINT titleId = synonyms ? IDS_NO_SYNONYMS : IDS_NO_RELATED;
  if (!result.terms.isEmpty()) {
    // The test is optional; when none is set, the input counts as an ordinary one.
    const bool row = m_isExpertRow && m_isExpertRow(m_pending.control);
    titleId = synonyms ? (row ? IDS_SYNONYMS_FOR_ROW : IDS_SYNONYMS_FOR) : (row ? IDS_RELATED_FOR_ROW : IDS_RELATED_FOR);
  }
  const QString title = zui::FormatText(zui::loadString(titleId), shown);
  // 15 pixels below the caret, converted from screen coordinates to those of the pane, which is
  // passed along as the balloon's parent.
  const QPoint anchor = m_pane->mapFromGlobal(m_pending.control->GetCaretScreenPos() + QPoint(0, 15));
  m_balloon = CRelatedBalloon::ShowRelatedBalloon(title, result.terms, anchor, m_pane, m_pending.control,
                                                  m_pending.start, m_pending.end);
}

void CRelatedTermsPresenter::CloseRelatedBalloon() {
  if (m_useBalloon && m_balloon) m_balloon->HideIfShown();
}
