#pragma once
// The settings of a search before it runs, in particular one for documents
// similar to a hit: the period, optionally the term, the sources and the
// word-stem and relevance options, edited in the template itself and checked
// before the dialog closes. The question box before a similar search offers
// to run it, to change it here first, or not to run it.
#include "SearchControls/SourceArea.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavSuchvorlage.h"

#include <QDialog>

#include <utility>

class CCheckbox;
class CSearchTermBox;
class CZavZeitbandCtrlDlg;
class QLabel;
class QPushButton;

// The dialog's product mode of a template's product: 1 all sources, 0
// agencies (both choose sources in the tree), 2 every other (category lists).
int SimilarSearchMode(LONG productType);

// What OK does with the period.
enum class SimilarPeriodVerdict { Take, StayOpenFuture, KeepOldPeriod };
SimilarPeriodVerdict JudgeSimilarPeriod(bool consistent, bool toAbsoluteAfterNow, int mode);

// The heading of a hit: its source's name, ": " when there is one, its
// title; each "¿" goes with the two characters after it.
QString SimilarHeading(const QString& sourceName, const QString& title);

class CSimilarSearchDlg : public QDialog, public zui::AppMessageHandler {
  Q_OBJECT
 public:
  CSimilarSearchDlg(const QString& title, IZavRecherche* recherche, IZavSuchvorlage* vorlage, bool showTerm,
                    QWidget* parent, bool future, CSourceTreeCache& trees);
  ~CSimilarSearchDlg() override;

  // Set by an opener before the dialog shows: the two option boxes are offered.
  bool m_bShowOptions = false;

  int Mode() const { return m_mode; }
  CSourceArea* Sources() const { return m_sources; }
  CZavZeitbandCtrlDlg* TimeBand() const { return m_band; }
  CSearchTermBox* TermEntry() const { return m_term; }
  CCheckbox* StemBox() const { return m_stem; }
  CCheckbox* RelevanceBox() const { return m_relevance; }
  QLabel* FutureWarning() const { return m_warning; }
  // Writes the settings into the template; false when the dialog stays
  // open. With the term shown the server checks it on a worker first: Apply
  // then starts the check and gives false, and the inputs and OK stay greyed
  // until its answer writes the settings and closes the dialog (a valid
  // term) or sets the caret at the fault (the template untouched).
  bool Apply();
  // OK: closes only once the settings are written.
  void accept() override;
  // Cancel, also while the term is checked: the template stays as it was.
  void reject() override;
  QPushButton* OkButton() const { return m_ok; }
  bool IsCheckingTerm() const { return m_checking; }

  LRESULT onAppMessage(zui::AppMessage& message) override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FillTimeBand();
  void UpdateBeginn();
  void UpdateWarning();
  void Relayout();
  // What the worker's check of the term brought.
  struct TermCheck {
    QString term; // the term checked
    LONG position = 0; // 1-based position of the fault, 0 for none
    bool failed = false;
    QString error;
  };
  // Sources, the period judged by Apply, the term and the options into the template.
  void WriteSettings(const QString& term);
  void HoldInputs(bool held);
  void StartTermCheck(const QString& term);
  void OnTermChecked(const TermCheck& check);

  CComPtr<IZavRecherche> m_recherche;
  CComPtr<IZavSuchvorlage> m_vorlage;
  bool m_showTerm;
  bool m_future;
  int m_mode = 2;
  CSearchTermBox* m_term = nullptr;
  CZavZeitbandCtrlDlg* m_band = nullptr;
  CCheckbox* m_stem = nullptr;
  CCheckbox* m_relevance = nullptr;
  QLabel* m_warning = nullptr;
  CSourceArea* m_sources = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  QPushButton* m_help = nullptr;
  bool m_started = false;
  bool m_checking = false;
  WPARAM m_checkGeneration = 0;
  // The period Apply took from the band (none: the template keeps its own).
  std::pair<CComPtr<IZavSuchzeit>, CComPtr<IZavSuchzeit>> m_period;
};

// Yes runs the search unchanged, Change asks for the settings dialog first,
// No (and Escape) runs nothing.
class CSimilarSearchMessageBox : public QDialog {
  Q_OBJECT
 public:
  CSimilarSearchMessageBox(const QString& text, QWidget* parent);
  bool m_bChange = false;
  QPushButton* YesButton() const { return m_yes; }
  QPushButton* NoButton() const { return m_no; }
  QPushButton* ChangeButton() const { return m_change; }

 private:
  QPushButton* m_yes = nullptr;
  QPushButton* m_no = nullptr;
  QPushButton* m_change = nullptr;
};

// Installs the dialog as the program's editor of stored templates (term
// shown, options offered), for the template administration.
void InstallTemplateEditing();
