#pragma once
// The expert search pane of a search tab (frame 140): the search center's
// term shown as field conditions in seven rows (five text rows, two choice
// rows), the synonyms and related terms of the term's phrases to tick, and
// the fuzzy and relevance boxes. Switched on, the server splits the center's
// term into the rows; switched off or before a search, rows and ticked terms
// are composed back into one term. The pane title's links reset, configure,
// save or cancel which field sits in which row, stored per field set.
#include "FrameManager/ExpertSearchPanes.h"
#include "FrameManager/FrameIds.h"
#include "Panes/ZavDialogBase.h"
#include "SearchCenter/Expert/ExpertTermModel.h"
#include "SearchCenter/Expert/SynRelEntries.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavQuelle.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <array>
#include <functional>
#include <memory>
#include <set>

class CSynRelListCtrl;
class CSynRelItemData;
class CZavExpertenCtrlDlg;

class CDlgExpertSearch : public CZavDialogBase, public IExpertSearchPane {
  Q_OBJECT
 public:
  static constexpr int kFrameId = FrameId::kExpertSearch;
  static constexpr int kRows = 7;
  static constexpr int kLinkSave = 1, kLinkCancel = 2, kLinkReset = 3, kLinkConfigure = 4;

  CDlgExpertSearch();
  ~CDlgExpertSearch() override;

  // The pane's search center; without one set, the tab's search center.
  void SetHost(IExpertSearchHost* host) { m_host = host; }

  // ----- IExpertSearchPane -----
  void SetRecherche(IUnknown* session, int mode) override;
  bool HasRows() override { return m_initialised; }
  TermStep StartTemplateTerm(const QString& term, bool open, TermStepDone done) override;
  TermStep StartSearchTerm(const QString& term, int fuzzy, bool open, TermStepDone done) override;
  bool IsTermStepRunning() override { return m_stepRunning; }
  void ResetRows() override;
  // Where the pane's server steps run (the search center's workers unless set).
  void SetWorkerRunner(std::function<bool(std::function<void()>)> run) { m_runWorker = std::move(run); }
  int GetFuzzy() override { return m_fuzzy && m_fuzzy->isChecked() ? 1 : m_fuzzyValue; }
  void SetFuzzy(int fuzzy) override;
  int GetRelevance() override { return m_relevance && m_relevance->isChecked() ? 1 : 0; }
  void SetRelevance(int relevance) override;

  // Mode 1 splits the center's term into the rows, 0 composes it back; for
  // a row whose field is about to change (mode 0), its condition alone goes
  // into the term. The server's part runs on workers.
  void ApplyTermToRows(int mode, CZavExpertenCtrlDlg* row);
  // A row's condition on its way into the term.
  bool IsRowStepRunning() const { return !m_rowSteps.empty(); }
  // Loads the synonyms and related terms of the term's phrases on a worker.
  void RefreshSynRelList(const QString& term);
  bool IsSynRelLoading() const { return m_synRelLoading; }
  // A switch on or off, or a title link's step, under way.
  bool IsPaneStepRunning() const { return m_paneStepRunning; }
  bool IsInitialised() const { return m_initialised; }
  bool IsConfigureMode() const { return m_configure; }
  CZavExpertenCtrlDlg* Row(int index) const { return m_rows[static_cast<std::size_t>(index)]; }
  CSynRelListCtrl* SynRelList() const { return m_synList; }
  const std::vector<SynRelEntry>& SynRelEntriesShown() const { return m_entries; }
  QCheckBox* AllBox() const { return m_all; }
  QCheckBox* RelatedBox() const { return m_related; }
  QCheckBox* SynonymsBox() const { return m_synonyms; }
  QPushButton* RefreshButton() const { return m_refresh; }
  CExpertTermModel& Model() { return m_model; }
  // The title text of the current pane state and mode.
  QString TitleText();
  void OnTitleLink(int link);
  // Where the synonyms part and the rows go in a pane of this size.
  struct RowPlacement {
    std::array<QRect, kRows> rows;
    int displayHeight = 0;
  };
  static RowPlacement PlaceRows(int width, int height, bool drawFrame, const std::array<bool, 2>& filledChoices);

  // The word last seen at the caret of the focused text input; when it
  // changes, the search center's related-terms balloon closes.
  void UpdateCaretWord();
  const QString& CaretWord() const { return m_caretWord; }

  void OnSetEnabled(int state, int argument) override;
  LRESULT onAppMessage(zui::AppMessage& message) override;
  // The edit commands go to the row that holds the focus.
  bool OnCommandEx(UINT id) override;
  void OnUpdateCommand(zui::CmdUI* ui) override;
  void OnCancel() override;
  // The edit-frame option read again: the rows take it and are laid out anew.
  bool UpdateAppearance() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Ctrl+Tab switches the tab; the focus stays in the row that had it.
  bool eventFilter(QObject* watched, QEvent* event) override { return FilterKeepingFocus(watched, event); }

 private:
  void Initialise();
  void Layout();
  void UpdateTitleLinks();
  void SaveAssignment();
  void FillSynRelList();
  void OnSynRelChecked(int item, bool checked);
  void OnAllClicked();
  IExpertSearchHost* Host();
  std::optional<std::vector<std::pair<int, QString>>> StoredAssignment(const QString& name);
  CZavExpertenCtrlDlg* FocusRow() const;
  void ShowCaretRelated(bool synonyms);
  // What the field calculation of the selected sources needs, gathered here
  // for a worker; the calculation itself (a server call).
  struct FieldQuery {
    CComPtr<IZavRecherche> session;
    CComPtr<IZavConnection> connection;
    std::vector<CComPtr<IZavQuelle>> sources;
  };
  FieldQuery GatherFieldQuery();
  static CComPtr<IZavExpertenTyp> CalculateFields(const FieldQuery& query);
  // Runs work on a worker; what it gives back runs on this thread when the
  // answer of this step arrives (failed with the error's text when it threw).
  using StepWork = std::function<std::function<void()>()>;
  bool RunStep(StepWork work, std::function<void(const QString& error)> failed);
  bool RunStepAnswering(UINT message, WPARAM generation, StepWork work, std::function<void(const QString& error)> failed);
  // The pane's own step: mode 1 splits the center's term into the rows, 0
  // composes them back (and with splitAfter splits the result again).
  void StartPaneTermStep(int mode, bool splitAfter);
  void PaneStepEnded();
  void StartRowCompose(std::vector<ExpertCondition> conditions);
  void RowComposed(const std::vector<ExpertCondition>& conditions, const QString& asked, const QString& composed,
                   int fuzzy);
  // Tells the search center whether a step of the pane's own holds Go.
  void ReportPaneSteps();
  int FilledRows() const;
  void SetSynRelLoading(bool loading);
  static void ResolveSessionReferences(IZavRecherche* session, QString& phrase);
  TermStep StartSplit(const QString& term, int fuzzy, TermStepDone done);
  void SplitValuesArrived(WPARAM step, const QString& given, QString rest, int fuzzy, int restFuzzy,
                          std::vector<ExpertValueText> values, std::vector<ExpertFieldPair> pairs,
                          TermStepDone done);
  void EndStep(const TermStepDone& done, bool changed, const QString& term, int fuzzy);
  // The step under way gives its term back unchanged when it cannot end.
  void HoldStep(const TermStepDone& done, const QString& term, int fuzzy);
  void ReleaseStep();

  std::array<CZavExpertenCtrlDlg*, kRows> m_rows{};
  CExpertTermModel m_model;
  CComPtr<IZavRecherche> m_session;
  bool m_department = false;
  bool m_configure = false;
  bool m_initialised = false;
  int m_fuzzyValue = 0;
  int m_relevanceValue = 0;
  QCheckBox* m_fuzzy = nullptr;
  QCheckBox* m_relevance = nullptr;
  QCheckBox* m_related = nullptr;
  QCheckBox* m_synonyms = nullptr;
  QCheckBox* m_all = nullptr;
  QLabel* m_caption = nullptr;
  QLabel* m_termCaption = nullptr;
  QPushButton* m_refresh = nullptr;
  QGroupBox* m_group = nullptr;
  CSynRelListCtrl* m_synList = nullptr;
  std::vector<SynRelEntry> m_entries;
  std::vector<std::unique_ptr<CSynRelItemData>> m_records;
  COLORREF m_background = RGB(255, 255, 255);
  IExpertSearchHost* m_host = nullptr;
  QString m_lastComposed; // the term the last composition gave, while the rows are in it
  QString m_caretWord;
  CZavTextInputCtrl* m_caretControl = nullptr;
  QPointer<QWidget> m_caretWindow; // the caret control's window: the control counts only while it lives
  int m_caretStart = -1, m_caretEnd = -1;
  std::function<bool(std::function<void()>)> m_runWorker;
  WPARAM m_stepGeneration = 0; // the step under way; an answer of another is dropped
  bool m_stepRunning = false;
  std::function<void()> m_stepRelease; // ends the step under way for its starter
  bool m_paneStepRunning = false;       // a step the pane started itself (switch, title link)
  std::set<WPARAM> m_rowSteps;          // rows' conditions on their way into the term
  WPARAM m_rowStepCount = 0;
  bool m_reportedRunning = false;       // what the search center was last told
  IExpertSearchHost* m_reportedHost = nullptr; // told when the pane's steps end
  QPointer<QObject> m_reportedHostAlive;       // the same host while it lives (a pane of the tab)
  WPARAM m_synRelGeneration = 0;        // the synonyms list's load under way
  bool m_synRelLoading = false;
  bool m_releasing = false; // a replaced step is giving its term back
};
