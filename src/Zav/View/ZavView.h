#pragma once
// The main view: the one view of the document inside the main frame. It
// shows one layout at a time, the start page or the layout of the active
// search tab, builds each tab's layout once with its own pane factory, keeps
// the tab the start page replaced, remembers the focus per tab, takes the
// Back mouse button and answers the pane lookups of the commands. Its
// command map is ZavViewCommands.cpp.
#include "Document/DocumentHost.h"
#include "Document/ZavDoc.h"
#include "FrameLayouts/LayoutProfile.h"
#include "FrameManager/MainView.h"
#include "MonitoringStation/NevoDocumentHost.h"
#include "TabStrip/DlgHeader.h"
#include "View/FMViewBase.h"
#include "View/ZavDialogFactory.h"
#include "uikit/Commands.h"

#include <QPointer>

#include <functional>
#include <utility>
#include <memory>
#include <optional>

class CDlgStart;
class CFrameWndNevo;
class CDlgAlarmOptions;

// What the view needs of the main frame around it.
class IViewFrame {
 public:
  virtual ~IViewFrame() = default;
  virtual QWidget* FrameWindow() = 0;
  virtual bool IsPrintPreview() = 0;
  virtual bool IsStatusBarVisible() = 0;
  // Shows or hides the status bar and lays the frame out again.
  virtual void ShowStatusBar(bool show) = 0;
  virtual int ChooseSearchTab(int type, int mode) = 0;
  virtual int ChooseSearchTabFirst(int type, bool reuse) = 0;
  virtual void SetInactivityTimeout(quint64 seconds) = 0;
  virtual void ResetInactivityTimer() = 0;
  virtual void StartNevo(const QString& station) = 0;
  // The monitoring station's window while it is open, else null.
  virtual CFrameWndNevo* MonitoringWindow() { return nullptr; }
  // The main frame closes once the station's window has closed.
  virtual void SetCloseAfterNevo(bool) {}
  // A monitoring start is under way: its command waits for it.
  virtual bool IsNevoStarting() { return false; }
  virtual QString GetSignOnText() = 0;
  // The identity provider of a single sign-on (its password is the provider's to change).
  virtual void SetIdentityProvider(const QString& provider) { (void)provider; }
  virtual void UpdateStatusTexts() = 0;
  // The command bars the view toggles, by name ("Standard", "Suche", …).
  virtual bool IsToolbarVisible(const QString& name) = 0;
  virtual bool HasToolbar(const QString& name) = 0;
  virtual void ShowToolbar(const QString& name, bool show) = 0;
  // The options were saved: the alarm displays take up their mode and sound.
  virtual void ReloadAlarmOptions() {}
  // The frame's find dialog and find-next, which the panes' find commands use.
  virtual void ShowFindDialog() {}
  virtual void FindNext() {}
};

class CZavView : public CFMViewBase,
                 public CNevoDocumentHost,
                 public IHeaderView,
                 public IMainView,
                 public zui::CommandTarget {
  Q_OBJECT
 public:
  explicit CZavView(CZavDoc& document, QWidget* parent = nullptr);
  ~CZavView() override;

  // The one view of the program (null before and after it).
  static CZavView* GetView();
  CZavDoc* GetDocument() const override { return &m_doc; }
  CZavDoc& Document() const { return m_doc; }
  void SetFrame(IViewFrame* frame) { m_frame = frame; }
  IViewFrame* Frame() const { return m_frame; }
  CZavDialogFactory& Factory() { return *m_factory; }

  // The initial update: the start page.
  void OnInitialUpdate();
  // The main window changed its size: a field-group list's field pane offers its heights again.
  void OnFrameResized();

  // ----- tabs -----
  bool ActivateSearchTab(int type, int number, bool create) override;
  bool CloseSearchTab(int type, int number) override;
  void RemoveTabLayout(CFMFrameInfo* layout);
  bool SetFrameLayout(CFMFrameInfo* root) override;
  void SetSearchTabState(int state, CFMFrameInfo* root);
  int GetSearchTabState(CFMFrameInfo* root) const;
  bool ResetTabHistories();
  bool ReinitSearchCenters();
  void ShowPdfArrangement(CZavFrameSetInfo& frameSet);
  int ChooseSearchTab(int type, int mode) override;
  // The shown tab of that type and number, when a repair marked it, shows the
  // repaired session's search: a search center's search runs again, the alarm
  // and inbox lists take the new session's searches, a storage folder is
  // opened again, a field-group search runs again.
  void RenewLostTab(int type, int number);
  int ChooseSearchTabFirst(int type, bool reuse) override;

  // ----- start page -----
  bool ShowStartPage(int kind);
  // The login frame set's web frame shows the server's start page again.
  void ShowServerStartPage();
  void SetStartPageMode(bool grey) override;
  bool GetStartPageMode() const override { return m_startPageLook; }
  void LayoutStartProducts(bool relayout);
  CFMFrameInfo* StartPageLayout() const { return m_startPage.get(); }
  bool IsStartPageShown() const { return m_startPage && GetFrameLayout() == m_startPage.get(); }
  CDlgStart* LoginPane() const;
  void SetLoginInfoText(const QString& text);
  void ShowWebLogoutPage() {}
  int LastTabType() const { return m_lastTabType; }
  int LastTabNumber() const { return m_lastTabNumber; }

  // ----- searches from outside -----
  void StartSearchFromText(const QString& text) override;
  void OpenStorageFolders() override;
  // The batch run window over the signed-in connection; "Übernehmen" loads a job's template into its tab.
  void RunBatchWindow();
  // Installs the search center's saving of templates into batch job files.
  static void InstallBatchSaving();
  bool SelectSearchTemplate(const QString& first, const QString& second, bool start);
  void OpenTemplateInTab(IUnknown* searchTemplate, int type);

  // ----- focus -----
  void RememberFocus();
  QWidget* GetRememberedFocus() const;
  void FocusLayout();

  // ----- status bar, logout -----
  void SetStatusBarVisible(bool show);
  void ApplyStatusBarOption();
  void ResetForLogout();
  bool IsListReady();

  // ----- pane lookups -----
  CFMDialogBase* GetListPane() override;
  bool GetOutputPanes(CViewOutputPanes& panes) override;
  QStringList GetOutputTexts(int index) override;
  // The Kiv edition prints the list's or the text pane's messages as HTML pages.
  bool PrintDirect(const CPrintDirectRequest& request) override { return PrintDirectFromPanes(request); }
  CString GetPrintTitle() override;
  CString GetPrintSubTitle() override;
  CFMDialogBase* RequestCancel();

  // ----- IDocumentHost -----
  CFMFrameInfo* GetShownLayout() override { return GetFrameLayout(); }
  QWidget* GetFocusWindow() override { return GetRememberedFocus(); }
  QWidget* GetMainWindow() override;
  void OnStatusTextsChanged() override;
  void RestoreLayoutAfterAttachmentView(CSearchTab& tab, const std::array<int, 4>& before) override;
  void StepBackFromPane(CSearchTab& tab) override;
  void SetCloseAfterNevo(bool on) override {
    if (m_frame) m_frame->SetCloseAfterNevo(on);
  }

 protected:
  CFrameWndNevo* NevoWindow() override { return m_frame ? m_frame->MonitoringWindow() : nullptr; }

 public:

  // ----- IHeaderView -----
  bool HasDocument() override { return true; }
  void SetViewTitle(const QString& title) override { SetDocTitle(title); }
  void RecalcLayout() override { CFMViewBase::RecalcLayout(); }
  void RefreshTextPane() override;
  void ResetInactivityTimer() override;

  // ----- commands (ZavViewCommands.cpp) -----
  bool onCommand(UINT id) override;
  bool onUpdateCommand(zui::CmdUI& cmdUI) override;
  // A command to the main frame (WM_COMMAND posted to its window).
  void SendToMainFrame(UINT command) override;
  // The monitoring start asked for at login, taken by the next update pass.
  void SetPendingNevoStart(bool pending) { m_pendingNevoStart = pending; }

  // The profile dialog (on a copy of the record: the edited record, or
  // nothing when cancelled) and the time-out dialog (the stored time-out in
  // seconds: the new one, or nothing) come with the dialog area; their
  // commands are offered once they are installed.
  using ProfileDialog = std::function<std::optional<CLayoutProfileSettings>(const CLayoutProfileSettings&)>;
  using TimeoutDialog = std::function<std::optional<DWORD>(DWORD)>;
  void SetProfileDialog(ProfileDialog dialog) { m_profileDialog = std::move(dialog); }
  void SetTimeoutDialog(TimeoutDialog dialog) { m_timeoutDialog = std::move(dialog); }
  // The program's time-out dialog (dialog 163) over this view, taking the
  // installation's shortest and longest time-out (seconds) when it opens.
  void UseTimeoutDialog(std::function<std::pair<int, int>()> range);

  // The application messages a tab switch keeps (0xA29B and 0xA29C carry hits).
  static bool KeptAcrossTabSwitch(UINT message);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  std::unique_ptr<CFMFrameInfo> BuildLayoutFor(int type);
  bool PrepareTab(CSearchTab& tab, CZavFrameSetInfo& frameSet);
  void PrepareStorageTab(CSearchTab& tab, CZavFrameSetInfo& frameSet);
  void PrepareAlarmTab(IListPane& list, CZavFrameSetInfo& frameSet);
  void ShowAlarmSearch(IListPane& list);
  void PrepareNevoTab(CSearchTab& tab, IListPane& list, CZavFrameSetInfo& frameSet);
  void InstallAlarmOptions(CDlgAlarmOptions& options, bool connected);
  void KeepHeaderVisible(CZavFrameSetInfo& frameSet);
  void PurgeFrameMessages();
  CFMDialogBase* FocusPane() const { return GetFocusPane(); }
  // Commands (ZavViewCommands.cpp).
  void OnDoCmd(UINT id);
  void OnUpdateDoCmd(zui::CmdUI& cmdUI);
  void GoBack();
  // In a profile that shows the list or the open message, an open message
  // gives way to the list; false where no message was open.
  bool ShowListInsteadOfMessage();
  void HistoryNavigate(int id);
  void GoHome();
  // Whether the tab's list is an alarm list, whose tab administers the
  // templates itself (its search center is closed and has no session).
  bool CanAdministerTemplatesHere();
  void ToggleStartPage();
  void OpenTabOfType(int type);
  void CloseActiveTab();
  void SetListTextArrangement(int mode);
  void ToggleStatusBar();
  void ChangeProfile(int profile);
  bool ChangeUserProfileField(const std::function<void(CLayoutProfileSettings&)>& change);
  void ToggleMaximizePane();
  void SetPaneStateByKey(int state);
  void FocusPaneByKey(int key);
  void StartNevo();
  void OnHelp();
  void OpenFeedback();
  void ShowOptions();
  void ToggleOption(int option);
  void EditProfiles();
  void EditTimeout();

  CZavDoc& m_doc;
  IViewFrame* m_frame = nullptr;
  std::unique_ptr<CZavDialogFactory> m_factory;
  std::unique_ptr<CFMFrameInfo> m_startPage;
  QPointer<QWidget> m_rememberedFocus;
  int m_quickPrint = 1;
  bool m_startPageLook = false;
  int m_lastTabType = 7;
  int m_lastTabNumber = -1;
  bool m_pendingNevoStart = false;
  QPointer<QWidget> m_backButtonWindow;
  bool m_routingWheel = false;
  ProfileDialog m_profileDialog;
  TimeoutDialog m_timeoutDialog;
};
