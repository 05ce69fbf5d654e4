#pragma once
// The modal dialog of related terms or synonyms for a term: the terms in a
// list, the connector (UND, ODER, UND NICHT, or in the term's place) and a
// preview of the resulting text. OK writes the preview into the input's term
// range. It looks the terms up itself, off the user-interface thread; with
// none it closes at once with a message.
#include "SearchControls/CombineTerms.h"
#include "SearchControls/RelatedTermsLookup.h"
#include "uikit/AppMessage.h"

#include <QDialog>
#include <QPointer>
#include <QRect>

#include <memory>

class CHTMLStatic;
class CZavTextInputCtrl;
class QButtonGroup;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

// Where the dialog's controls go for a client size (pure, for the tests).
struct RelatedDialogSizes {
  QSize ok, cancel, label, radio[4], previewLabel;
};
struct RelatedDialogLayout {
  QRect list, label, radio[4], previewLabel, preview, ok, cancel;
};
RelatedDialogLayout LayoutRelatedDialog(QSize client, const RelatedDialogSizes& sizes);

class CRelatedKeywordsPopupDlg : public QDialog, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  static constexpr int kOptionWidth = 33, kOptionHeight = 34, kOptionConnector = 35;
  static constexpr QSize kMinSize{350, 400}, kMaxSize{1000, 700};
  static constexpr DWORD kHelpContext = 0x21007;

  CRelatedKeywordsPopupDlg(QWidget* parent, IZavRecherche* recherche, const QString& term, CZavTextInputCtrl* input,
                           int start, int end, IZavSuchzeit* from, IZavSuchzeit* to, ConceptContext context,
                           const SuchzeitSource& source = DefaultSuchzeitSource());
  ~CRelatedKeywordsPopupDlg() override;

  TermConnector Connector() const;
  const QString& Result() const { return m_result; }
  bool IsLoaded() const { return m_loaded; }
  QListWidget* List() const { return m_list; }
  QRadioButton* Radio(TermConnector connector) const;
  QPushButton* OkButton() const { return m_ok; }
  CHTMLStatic* Preview() const { return m_preview; }

  LRESULT onAppMessage(zui::AppMessage& message) override;
  void done(int result) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LoadTerms();
  void Fill(const QStringList& terms);
  void LayoutControls();
  void UpdatePreview();
  void PlaceAtCaret();
  void Accept();

  CComPtr<IZavRecherche> m_recherche;
  QString m_term;
  CZavTextInputCtrl* m_input;
  QPointer<QWidget> m_inputWindow;
  int m_start, m_end;
  CComPtr<IZavSuchzeit> m_from, m_to;
  ConceptContext m_context;
  QString m_result;
  bool m_loaded = false;
  bool m_started = false;
  bool m_waitCursor = false;
  std::unique_ptr<CRelatedTermsLookup> m_lookup;

  QListWidget* m_list = nullptr;
  QLabel* m_label = nullptr;
  QRadioButton* m_radios[4] = {};
  QButtonGroup* m_group = nullptr;
  QLabel* m_previewLabel = nullptr;
  CHTMLStatic* m_preview = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
};
