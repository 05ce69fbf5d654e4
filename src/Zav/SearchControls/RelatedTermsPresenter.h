#pragma once
// The related search terms and synonyms of the word at the caret, as the
// search center offers them: looked up within the time band's period, shown
// in a balloon at the caret (at most 30, sorted) or, with the balloon option
// off, in the modal dialog. One balloon at a time per search center.
//
// How the search center embeds it: one presenter as a child of the pane
// (it is an invisible window that receives the lookup's answers), told the
// session (SetRecherche), the time band (SetZeitband), option 24
// "Prefs\UseRelatedBubble" (SetUseBalloon) and how to tell an expert-search
// row (SetIsExpertRow). Its handlers of 0xA0FE and 0xA101 call
// GetCaretWord and then ShowRelatedTerms or ShowSynonyms; Esc and OnCancel
// call CloseRelatedBalloon; 0xA0FF gives the balloon the focus
// (GetRelatedBalloon). The balloon sends 0x818F to the pane when it closes.
#include "SearchControls/RelatedBalloon.h"
#include "SearchControls/RelatedTermsLookup.h"
#include "uikit/AppMessage.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class CZavTextInputCtrl;
class CZavZeitbandCtrlDlg;

class CRelatedTermsPresenter : public QWidget, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr int kMaxBalloonTerms = 30;
  static constexpr int kShownWordLength = 20;

  explicit CRelatedTermsPresenter(QWidget* pane, const SuchzeitSource& source = DefaultSuchzeitSource());
  ~CRelatedTermsPresenter() override;

  void SetRecherche(IZavRecherche* recherche) { m_recherche = recherche; }
  void SetZeitband(CZavZeitbandCtrlDlg* band) { m_band = band; }
  void SetUseBalloon(bool on) { m_useBalloon = on; }
  void SetIsExpertRow(std::function<bool(CZavTextInputCtrl*)> test) { m_isExpertRow = std::move(test); }

  // The word at the caret of the focused text input (walking up from the
  // focus), with the input and the word's range; empty, null and -1 when
  // there is none.
  QString GetCaretWord(CZavTextInputCtrl*& control, int& start, int& end) const;
  void ShowRelatedTerms(const QString& word, CZavTextInputCtrl* control, int start, int end,
                        ConceptContext context = ContextRelatedSearchterms);
  void ShowSynonyms(const QString& word, CZavTextInputCtrl* control, int start, int end,
                    ConceptContext context = ContextSynonyms);
  void CloseRelatedBalloon();
  CRelatedBalloon* GetRelatedBalloon() const { return m_useBalloon ? m_balloon.data() : nullptr; }
  // True while an answer is awaited.
  bool Looking() const { return m_lookup->Running(); }

  LRESULT onAppMessage(zui::AppMessage& message) override;

 private:
  void Show(const QString& word, CZavTextInputCtrl* control, int start, int end, ConceptContext context);
  void ShowBalloon(const RelatedTermsResult& result);

  QPointer<QWidget> m_pane;
  CComPtr<IZavRecherche> m_recherche;
  QPointer<CZavZeitbandCtrlDlg> m_band;
  bool m_useBalloon = true;
  std::function<bool(CZavTextInputCtrl*)> m_isExpertRow;
  QPointer<CRelatedBalloon> m_balloon;
  SuchzeitSource m_source;
  std::unique_ptr<CRelatedTermsLookup> m_lookup;
  // The request the awaited answer belongs to.
  struct Pending {
    QString word;
    CZavTextInputCtrl* control = nullptr;
    QPointer<QWidget> window;
    int start = -1, end = -1;
    ConceptContext context = ContextRelatedSearchterms;
    WPARAM generation = 0;
  } m_pending;
};
