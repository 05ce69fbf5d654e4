#pragma once
// The search center of a search tab (frame 139): the search-term entry with
// its earlier searches and suggestions, the template box, the word-stem
// check box and the Go button in the compact rows, the time band and the
// alert display of the loaded template below them at full height. The pane
// binds itself to the search session of its display mode on a worker and
// fills its template box from it; it keeps its compact or full height per
// display mode.
#include "Controls/buttons/Buttons.h"
#include "Controls/buttons/Checkbox.h"
#include "Controls/html/HTMLStatic.h"
#include "FrameManager/ProgramPanes.h"
#include "Panes/ZavDialogBase.h"
#include "SearchCenter/SearchCenterLayout.h"
#include "SearchCenter/SessionBinding.h"
#include "SearchCenter/SuchvorlageComboBox.h"
#include "SearchCenter/ZavSuchbegriffCtrlDlg.h"

#include <QLabel>

class CDlgSearchCenter : public CZavDialogBase, public ISearchCenterPane, public ISearchCenterTabPane {
  Q_OBJECT
 public:
  static constexpr int kFrameId = 139;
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

  // ----- binding and templates -----
  // Binds the pane to the session of the display mode (the session and its
  // templates arrive from a worker); false for a mode without session.
  bool SetRecherche(int mode, int tab, bool reset);
  void FillSuchvorlagenCombo();
  // Selects the template in the box (its change message loads it); -1 when it is not there.
  int SelectSuchvorlageInCombo(const QString& name, const QString& owner);
  void SelectSuchvorlage(const QString& name, const QString& owner);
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
  // The term as it goes into a search template.
  QString GetComposedSuchbegriff(bool& expert);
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
  QWidget* TimeBand() const { return m_ctrlZeitband; }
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

 private:
  void Layout();
  void OnOK();
  void OnGo();
  void StartBinding(bool makeSession);
  void OnSessionBound(WPARAM generation, SessionBinding* binding);
  void FillFromBinding(const SessionBinding& binding);
  void CheckPendingRequest(bool& select);
  void OnSuchvorlageComboChanged();
  void OnSuchbegriffLinesChanged(int previous);
  void OnHistorySelected();
  void ShowError(const QString& text);
  bool AskPaneStates(bool& running, int expertState);
  IListPane* ListPane();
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
  QString m_strKostenstelle;
  CZavSuchbegriffCtrlDlg* m_ctrlSuchbegriff = nullptr;
  QLabel* m_staticSuchbegriff = nullptr;
  CZavButton* m_btnGo = nullptr;
  CCheckbox* m_chkWortstamm = nullptr;
  CSuchvorlageComboBox* m_comboSuchvorlage = nullptr;
  QWidget* m_ctrlZeitband = nullptr;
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
  int m_nShowEmptyResult = 0;
  bool m_bUseRelatedBalloon = false;
  SearchCenterRects m_rects;
  int m_loggedHeight = -1; // the height state last written to the log (0 compact, 1 full)
  // The binding under way: its generation, and whether it refills only.
  WPARAM m_bindGeneration = 0;
  bool m_bindPending = false;
};
