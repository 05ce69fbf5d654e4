#pragma once
// The search center of a search tab (frame 139): the search-term entry with
// its earlier searches and suggestions, the template box, the word-stem
// check box and the Go button in the compact rows, the time band and the
// alert display of the loaded template below them at full height. The pane
// binds itself to the search session of its display mode on a worker and
// fills its template box from it; it keeps its compact or full height per
// display mode. Go turns the inputs into a template of the session, runs the
// search on a worker behind the wait dialog and hands the result to the
// tab's hit list (or says that nothing was found).
#include "Controls/buttons/Buttons.h"
#include "Controls/buttons/Checkbox.h"
#include "Controls/html/HTMLStatic.h"
#include "Dialogs/SearchCallWait.h"
#include "FrameManager/ExpertSearchPanes.h"
#include "FrameManager/ProgramPanes.h"
#include "FrameManager/FrameIds.h"
#include "Panes/ZavDialogBase.h"
#include "SearchCenter/SearchCenterLayout.h"
#include "SearchCenter/SearchRequest.h"
#include "SearchCenter/SearchTitle.h"
#include "SearchCenter/SessionBinding.h"
#include "SearchControls/SuchvorlageComboBox.h"
#include "SearchCenter/ZavSuchbegriffCtrlDlg.h"
#include "SearchControls/RelatedTermsPresenter.h"
#include "SearchControls/ZavZeitbandCtrlDlg.h"

#include <QLabel>

#include <memory>
#include <optional>

// One search of the search center: a template, or with a hit the documents
// similar to it, or a semantic text, or a top term by name (whose template
// comes back through templateOut).
struct SearchCenterSearch {
  CComPtr<IZavSuchvorlage> vorlage;
  CComPtr<IZavTreffer> hit;
  const QString* semanticText = nullptr;
  const QString* topTermsName = nullptr;
  CComPtr<IZavSuchvorlage>* templateOut = nullptr;
};

class CDlgSearchCenter : public CZavDialogBase,
                         public ISearchCenterPane,
                         public ISearchCenterTabPane,
                         public IExpertSearchHost {
  Q_OBJECT
 public:
  static constexpr int kFrameId = FrameId::kSearchCenter;
  static constexpr int kMinimumWidth = 700;
  static constexpr int kMinimumHeight = 300;

  CDlgSearchCenter();
  ~CDlgSearchCenter() override;

  // ----- ISearchCenterPane -----
  bool CanCloseSearchInput() override { return CheckPaneStates(); }
  void ShowCompact() override { RestoreSearchCenter(); }
  zui::Size ForceMinSizeToMax(bool full, int width, int height) override { return FixMinimumSize(full, width, height); }
  int GetRechercheType() override { return GetDisplayMode(); }
  void ReloadTemplates() override { FillSuchvorlagenCombo(); }

  // ----- IExpertSearchHost (DlgSearchCenterExpert.cpp) -----
  QString GetExpertTerm() override { return GetSuchbegriff(); }
  void SetExpertTerm(const QString& term) override { SetSuchbegriff(term); }
  void ResolveExpertReferences(QString& term) override { ResolveResultReferences(term); }
  CComPtr<IUnknown> ExpertSession() override;
  CComPtr<IUnknown> ExpertConnection() override;
  std::vector<CComPtr<IUnknown>> ExpertSources() override;
  CComPtr<IUnknown> ExpertBandFrom() override;
  CComPtr<IUnknown> ExpertBandTo() override;
  void StartExpertSearch() override;
  QString ExpertCaretWord(CZavTextInputCtrl*& control, int& start, int& end) override;
  void ShowExpertRelated(const QString& word, CZavTextInputCtrl* control, int start, int end, bool synonyms) override;
  void CloseExpertRelated() override;
  void FocusExpertRelated() override;
  bool ExpertRelatedHasFocus() override;

  // ----- ISearchCenterTabPane -----
  bool InitForTab(int mode, int tab, bool reset) override { return SetRecherche(mode, tab, reset); }
  void ShowFull() override { ExpandSearchCenter(); }
  QString GetKostenstelle() override { return m_strKostenstelle; }
  int GetTabNumber() override { return CZavDialogBase::GetTabNumber(); }
  void SetSearchTermLines(int lines) override { ApplySearchTermLineCount(lines); }
  void SetSearchTemplate(IUnknown* searchTemplate) override;
  bool SelectTemplateEntry(const QString& name, const QString& owner) override {
    return SelectSuchvorlageInCombo(name, owner) >= 0;
  }
  bool AgreesToOpen() override { return CheckPaneStates2(); }
  void RunTextSearch(const QString& text, TextSearchFound found) override;
  void StartSearch() override { RunGo(); }
  void SetTabRecherche(IUnknown* recherche) override;
  void MarkSearchLost() override { m_searchLost = m_shownSearch && m_shownTemplate; }
  void RepeatLostSearch() override;
  void ShowDisplaySearchForTerm(const QString& term) override;
  void UpdateSearchDescription(IUnknown* search, int kind) override;
  SearchRef RunLinkSearch(int mode, IUnknown* hit, const TextLink& link) override;
  SearchRef RunChainSearch(IUnknown* listSearch, IUnknown* hit, int kettenTyp) override;
  SearchRef RunSourceSearch(IUnknown* listSearch, IUnknown* source, const QString& term) override;

  // ----- searching -----
  void RunGo() { OnGo(); }
  void OnGo();
  bool IsSearchRunning() const { return m_bSearchRunning; }
  // Whether the expert pane's server step for the term is under way.
  bool IsExpertStepRunning() const { return m_expertStepRunning || m_paneStepRunning; }
  // Runs the search on a worker behind the wait dialog; the search, null
  // when none ran, it failed or the wait ended without it.
  CComPtr<IZavSuche> DoSuche(SearchCenterSearch request);
  CComPtr<IZavDisplay> DoDisplay(IZavSuchvorlage* vorlage);
  CComPtr<IZavSuche> DoSucheExtSVDigest(const QString& templateId);
  // The index terms of the template's term in the display-search window;
  // the terms taken become the search term.
  void ShowDisplaySearch(IZavSuchvorlage* vorlage);
  // The description of the last search handed over (HTML), as the settings line shows it.
  const QString& LastDescription() const { return m_lastDescription; }
  // The names of the current search for its tab and for its hit list.
  QString GetSearchTitle();
  QString GetSearchTitleWithTime();

  // ----- follow-up searches and their templates -----
  // The chain of a hit of the search (null without both, or when none came).
  static CComPtr<IZavSuche> DoSucheKette(IZavSuche* search, IZavTreffer* hit, KettenTyp kettenTyp);
  // The search's term, or the given one, in one external source.
  static CComPtr<IZavSuche> DoSucheExternQuelle(IZavSuche* search, IZavQuelle* source, const QString& term = {});
  CComPtr<IZavSuche> DoSucheAgenturFromText(IZavTreffer* hit, const TextLink& link);
  CComPtr<IZavSuche> DoSucheCrossFromText(IZavTreffer* hit, const TextLink& link);
  bool FillSuchvorlageFromText(IZavSuchvorlage* vorlage, IZavTreffer* hit, const TextLink& link, IZavRecherche* session);
  bool FillSimilarSuchvorlage(IZavSuchvorlage* vorlage, IZavTreffer* hit);
  bool FillNevoSimilarSuchvorlage(IZavSuchvorlage* vorlage, IZavTreffer* hit, bool flag);
  // Sets from and to to the similar search's period for the hit (dayCount
  // -1) or to the last dayCount days; the availability of the template's
  // sources (of the hit's own without a template) bounds the start. Raises
  // _com_error; true.
  bool ComputeSimilarPeriod(IZavSuchvorlage* vorlage, IZavTreffer* hit, IZavSuchzeit* from, IZavSuchzeit* to,
                            int dayCount);
  // The cross session of the similar searches (made by the document on first use).
  IZavRechercheCross* SimilarSession();
  void SetSimilarSession(IZavRechercheCross* session) { m_pRechercheSimilar = session; }
  // Documents similar to a hit: the period is confirmed (or refined in the
  // settings dialog) first; null when no search ran.
  CComPtr<IZavSuche> DoSucheAehnliche(IZavTreffer* hit);
  SearchRef RunSimilarSearch(IUnknown* hit) override;
  SearchRef RunSimilarSearchWith(IUnknown* vorlage, IUnknown* hit) override;
  void EditSimilarTemplate(IUnknown* recherche, IUnknown* vorlage, QWidget* parent) override;
  // Documents similar to a monitoring station's hit: sources and period come
  // from the station's options, the pane shows the template and searches it
  // without a question; null when no search ran. extra only goes on to the
  // template filler.
  CComPtr<IZavSuche> DoSucheSimilarNevo(IZavTreffer* hit, IUnknown* extra = nullptr);
  SearchRef RunStationSimilarSearch(IUnknown* hit) override;

  // ----- building the template -----
  bool EnsureRecherche();
  CComPtr<IZavSuchvorlage> MakeSuchvorlage();
  CComPtr<IZavSuchvorlageInfo> GetSuchvorlageInfo(int index);
  CComPtr<IZavQuelle> FindQuelleByKuerzel(const QString& kuerzel);
  // The template of the inputs (or of a pending request); null when none
  // can be built. displayOnly: the term asks only for index terms ("?").
  CComPtr<IZavSuchvorlage> BuildSuchvorlage(bool& displayOnly);
  CComPtr<IZavSuchvorlage> MakeParameterSuchvorlage();
  void ApplySearchBrackets();
  void ClearComboSelection();
  void BackToFirstView();
  LRESULT OnHtmlLink(int link);

  // ----- binding and templates -----
  // Binds the pane to the session of the display mode (the session and its
  // templates arrive from a worker); false for a mode without session.
  bool SetRecherche(int mode, int tab, bool reset);
  void FillSuchvorlagenCombo();
  // Selects the template in the box (its change message loads it); -1 when it is not there.
  int SelectSuchvorlageInCombo(const QString& name, const QString& owner);
  void SelectSuchvorlage(const QString& name, const QString& owner);
  // The session's stored template of that name and owner, null when none.
  CComPtr<IZavSuchvorlage> FindStoredTemplate(const QString& name, const QString& owner);
  void LoadSuchvorlage(IZavSuchvorlage* stored);
  bool HasRecherche() const { return m_pRecherche != nullptr; }
  IZavRecherche* GetRecherche() const { return m_pRecherche.get(); }
  void RefreshKostenstelle();
  // Whether a binding is under way (its result not arrived yet).
  bool IsBinding() const { return m_bindPending; }

  // ----- the search term -----
  QString GetSuchbegriff();
  void SetSuchbegriff(const QString& text);
  // Resolves the references to earlier results of the session (throws _com_error).
  void ResolveResultReferences(QString& term);
  // The term as it goes into a search template, with what the expert pane's
  // step composed (expert: the open pane's rows are in it); none when the
  // term still lacks a step's part (the user has been told).
  std::optional<QString> GetComposedSuchbegriff(bool& expert);
  void SelectAllSuchbegriff();
  void ApplySearchTermLineCount(int lines);
  // The template selection is cleared and the alert display shows nothing active.
  void OnInputsChanged();

  // ----- heights -----
  void RestoreSearchCenter();
  void ExpandSearchCenter();
  void ResizeToState(bool full);
  zui::Size FixMinimumSize(bool full, int width, int height);
  bool CheckPaneStates();
  bool CheckPaneStates2();
  int GetCompactHeight() const { return m_rects.compactHeight; }
  int GetFullHeight() const { return m_rects.fullHeight; }
  const SearchCenterRects& LastLayout() const { return m_rects; }
  SearchCenterMetrics MeasureControls() const;

  // ----- the alert display -----
  void ShowAlarmSettings(int active, const QString& email, int emailFullText, const QString& sms,
                         const QString& digestEmail);
  // The cut text as a link whose title is the full text, when they differ.
  static QString FitWithTooltip(const QString& full, const QString& cut);

  int SetShowEmptyResult(int value);
  bool UpdateAppearance() override;
  bool OnCommandEx(UINT id) override;
  void OnUpdateCommand(zui::CmdUI* ui) override;
  LRESULT onAppMessage(zui::AppMessage& message) override;

  // ----- parts (tests and the frame) -----
  CZavSuchbegriffCtrlDlg* Entry() const { return m_ctrlSuchbegriff; }
  CSuchvorlageComboBox* TemplateBox() const { return m_comboSuchvorlage; }
  CZavButton* GoButton() const { return m_btnGo; }
  CCheckbox* StemCheckBox() const { return m_chkWortstamm; }
  CZavZeitbandCtrlDlg* TimeBand() const { return m_ctrlZeitband; }
  CRelatedTermsPresenter* RelatedTerms() const { return m_related; }
  // Whether the band shows times of day (the text and extra-features panes ask).
  bool GetShowTime() const override { return m_ctrlZeitband && m_ctrlZeitband->GetShowTime(); }
  CComPtr<IZavSuchzeit> GetVonzeit() { return m_ctrlZeitband ? m_ctrlZeitband->GetVonzeit() : nullptr; }
  CComPtr<IZavSuchzeit> GetBiszeit() { return m_ctrlZeitband ? m_ctrlZeitband->GetBiszeit() : nullptr; }
  QLabel* TermLabel() const { return m_staticSuchbegriff; }
  CHTMLStatic* AlertLabel() const { return m_htmlAlarmLabel; }
  CHTMLStatic* AlertSettings() const { return m_htmlAlarmSettings; }
  const QString& TemplateName() const { return m_strSuchvorlageName; }
  const QString& TemplateUser() const { return m_strSuchvorlageUser; }

 protected:
  bool OnInitDialog() override;
  void OnCancel() override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void Layout();
  void OnOK();
  friend class CPaneGoHost;
  // Runs the request's worker behind the wait dialog (the barrier locked
  // first); true when the worker ended while the pane waited. name: the
  // run's name in the trace.
  bool RunBehindWaitDialog(const std::shared_ptr<CSearchRequest>& request, const char16_t* name);
  // The search threads, their barrier and the cancel as the wait dialog uses them.
  SearchWaitEnvironment SearchWait();
  // A follow-up's server call on a search worker behind the wait dialog,
  // with the extra features busy meanwhile; its failure is shown. The
  // search, null when none came or the pane went meanwhile.
  SearchRef RunFollowUpCall(const QString& name, std::function<CComPtr<IZavSuche>()> call);
  // The extra features show they are busy while a search runs; the end of
  // the returned guard stops them a while later (the pane still there).
  std::shared_ptr<void> BusyWhileSearching();
  void ShowResult(IZavSuche* search);
  // The default beep when the connection reports the operation cancelled.
  void BeepWhenCancelled();
  void SetTabTitle(IZavSuche* search);
  TitleTime TitleTimeOf(IZavSuchzeit* time);
  void OnContextMenuRequest(const QPoint& global);
  CComPtr<IZavSuche> SearchFromText(int mode, IZavTreffer* hit, const TextLink& link);
  // The hit's own source and the departments of it the user may search (no source selection).
  void PutHitSource(IZavSuchvorlage* vorlage, IZavTreffer* hit);
  // The sources of a follow-up template: the tab's source pane's choice
  // (press releases in the dates mode, from that session), else the hit's
  // own source. True when the hit's source was taken.
  bool PutFollowUpSources(IZavSuchvorlage* vorlage, IZavTreffer* hit, IZavRecherche* pressSession);
  // The template dialogs for the command; false when they are not there.
  bool OpenTemplateDialog(UINT id);
  // Starts the expert pane's server step for the term on a worker, then runs
  // then with its answer: true when the caller is to wait (or a step already
  // runs); false when the term needs no step or its answer is in.
  bool ComposeTermFirst(std::function<void()> then);
  // Commands 33147 and 33152: the template, or every search result, into a batch job file.
  bool SaveForBatch(UINT id);
  void ShowNotAvailable();
  void StartBinding(bool makeSession);
  void OnSessionBound(WPARAM generation, SessionBinding* binding);
  void FillFromBinding(const SessionBinding& binding);
  void CheckPendingRequest(bool& select);
  void OnSuchvorlageComboChanged();
  // The box's command item was picked: the search is saved as a template.
  void OnSaveAsSuchvorlage();
  // The description into the title of the search-settings splitter.
  void ShowDescriptionInSettingsTitle();
  void OnSuchbegriffLinesChanged(int previous);
  // The session's predefined times into the band, the range today to now.
  void FillTimeBand(const SessionBinding& binding);
  // The band's from- or to-field, or its first handle, takes the focus (the
  // band first shown when the pane is at its compact height).
  void FocusTimeBand(UINT command);
  void OnRelatedRequest(bool synonyms);
  void OnHistorySelected();
  void ShowError(const QString& text);
  bool AskPaneStates(bool& running, int expertState);
  IListPane* ListPane();
  // The tab's source selection pane, null when the tab has none.
  CDlgSourceSelection* SourcePane();
  // The expert search pane of the tab, null when it has none.
  IExpertSearchPane* ExpertPane();
  bool ExpertPaneOpen();
  void BindExpertPane();
  // A loaded template's term split into the open expert pane's rows (or
  // its fuzzy operator into the closed pane's flag), on a worker.
  void ApplyTemplateToExpertPane(IZavSuchvorlage* stored);
  // Go's part of the expert pane on a worker: true when Go waits for it
  // (then runs when it arrives: Go again unless given), false when there is
  // nothing to ask.
  bool StartExpertSearchTerm(std::function<void()> then = {});
  void ExpertPaneStepRunning(bool running) override;
  void FinishTextSearch(const QString& text, const TextSearchFound& found);
  void FinishDisplaySearchForTerm(const QString& term);
  // The term that step composed, when it was composed for the term shown.
  bool TakePreparedTerm(QString& term, bool& expert);
  void BeginExpertStep();
  void EndExpertStep();
  void UpdateExpertStepControls();
  void RunGoAskedMeanwhile();
  // Binds the source pane to the session and follows its changes.
  void BindSourceSelection();
  // The chosen sources changed: the band begins at their earliest day and
  // the template choice no longer holds.
  void OnSourceSelectionChanged();
  bool ListHoldsSearch();
  int TabState();
  void SetTabState(int state);
  QString FitToAlertLabel(const QString& value) const;

  QString m_strSuchvorlageName;
  QString m_strSuchvorlageUser;
  bool m_bInitialized = false;
  CComPtr<IZavRecherche> m_pRecherche;
  CComPtr<IZavRechercheAgentur> m_pRechercheAgentur;
  CComPtr<IZavRechercheCross> m_pRechercheCross;
  CComPtr<IZavRechercheTermin> m_pRechercheTermin;
  CComPtr<IZavRechercheCross> m_pRechercheSimilar;
  CComPtr<IZavRecherche> m_pRechercheSemantic;
  QString m_strKostenstelle;
  CZavSuchbegriffCtrlDlg* m_ctrlSuchbegriff = nullptr;
  QLabel* m_staticSuchbegriff = nullptr;
  CZavButton* m_btnGo = nullptr;
  CCheckbox* m_chkWortstamm = nullptr;
  CSuchvorlageComboBox* m_comboSuchvorlage = nullptr;
  CZavZeitbandCtrlDlg* m_ctrlZeitband = nullptr;
  CRelatedTermsPresenter* m_related = nullptr;
  CHTMLStatic* m_htmlSuchvorlageLabel = nullptr;
  CHTMLStatic* m_htmlSpeichern = nullptr;
  CHTMLStatic* m_htmlAlarmLabel = nullptr;
  CHTMLStatic* m_htmlAlarmSettings = nullptr;
  CHTMLStatic* m_htmlAlarme = nullptr;
  CHTMLStatic* m_htmlBearbeiten = nullptr;
  int m_bWortstamm = 0;
  zui::Rect m_rcSeparator{250, -1, 256, 200};
  bool m_bPresetsLoaded = false;
  bool m_bFillingCombo = false;
  bool m_bSettingSuchbegriff = false;
  bool m_bInRestore = false, m_bInExpand = false;
  bool m_bInCheckPaneStates = false, m_bInCheckPaneStates2 = false;
  int m_cxLast = 0, m_cyLast = 0;
  bool m_bSearchRunning = false;
  bool m_bExpertWasOpen = false;
  int m_nShowEmptyResult = 0;
  bool m_bUseRelatedBalloon = false;
  bool m_bandFlat = false; // the edit-frame option as the band last got it
  // False once the pane is gone: a run that waited in a modal step checks it
  // before it touches the pane again.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
  // The run of Go under way: its template and search.
  CComPtr<IZavSuchvorlage> m_goTemplate;
  CComPtr<IZavSuche> m_goSearch;
  // The last search handed over and the template it was searched with (the
  // description reads the template from it).
  CComPtr<IZavSuche> m_shownSearch;
  CComPtr<IZavSuchvorlage> m_shownTemplate;
  // The shown search's session was lost (and repaired): it runs again when the tab shows.
  bool m_searchLost = false;
  QString m_lastDescription;
  SearchCenterRects m_rects;
  int m_loggedHeight = -1; // the height state last written to the log (0 compact, 1 full)
  // The expert pane's step under way (a template's split, Go's composition):
  // its generation, whether a Go came meanwhile, and what it composed.
  struct PreparedTerm {
    QString typed;    // the term shown when it started
    QString composed; // what goes into the search
    int fuzzy = -1;   // the flag after it; -1: the term stays
    bool expert = false;
    bool valid = false;
  };
  WPARAM m_expertGeneration = 0;
  bool m_expertStepRunning = false;
  bool m_goAskedMeanwhile = false;
  bool m_paneStepRunning = false;        // the expert pane's own step (switched, a title link)
  std::function<void()> m_afterTermStep; // what runs with the step's term, when not Go
  bool m_goAgainPending = false;         // Go's second round after a taken suggestion waits for its term
  PreparedTerm m_preparedTerm;
  // The binding under way: its generation, and whether it refills only.
  WPARAM m_bindGeneration = 0;
  bool m_bindPending = false;
};
