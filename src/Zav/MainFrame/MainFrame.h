#pragma once
// The main window: menu bar, the five toolbars (Standard; after login also
// Display-Suche, Suche, Erweitert and Plugins), the status bar, the window
// placement and full-screen mode; per-user bar state with the rebuilds at
// login and logout and the server's link buttons (MainFrameBars.cpp); the
// inactivity watch, the middleware's events, display requests of a second
// instance and the choice of a search tab (MainFrameEvents.cpp).
#include "CommandBars/CommandBarsHost.h"
#include "FrameLayouts/LayoutProfile.h"
#include "View/ZavView.h"
#include "app/desktop/AppWindows.h"
#include "uikit/AppMessage.h"
#include "uikit/Commands.h"

#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class CAlarmManagers;
class CFindDialog;
class CFrameWndNevo;
class CNevoSession;
struct NevoStationEntry;
struct NevoSignInResult;
class QComboBox;
class QToolButton;

// Messages the main frame handles besides the application's events.
constexpr UINT WM_REQUEST_SELECTTAB = 0xA1CE;
constexpr UINT WM_REQUEST_CHECKKIND = 0xA1CF;
constexpr UINT WM_REQUEST_LOADTEMPLATE = 0xA1D0;
constexpr UINT WM_REQUEST_RUNSEARCH = 0xA1D1;
constexpr UINT WM_REQUEST_RESTART = 0xA1D2;
constexpr UINT WM_REQUEST_DONE = 0xA1D3;
// The monitoring start's answers: the stations, then the signed-in station.
constexpr UINT WM_NEVO_STATIONS = 0xA623;
constexpr UINT WM_NEVO_SIGNED_IN = 0xA624;
constexpr UINT WM_NEVO_CLOSE_MODE_FAILED = 0xA630; // the station's switch at its close failed

class CMainFrame : public QMainWindow,
                   public IMainFrame,
                   public IViewFrame,
                   public IProfileHost,
                   public zui::AppMessageHandler,
                   public zui::CommandTarget,
                   public ICommandBarsHost {
  Q_OBJECT
 public:
  // A server-defined link button.
  struct ToolbarEntry {
    QString caption;
    QString url;
    QIcon icon;
    QString imageName; // the server's picture, without its file extension
  };

  CMainFrame();
  ~CMainFrame() override;

  // The one main frame (null before and after it).
  static CMainFrame* GetMainFrame();
  // Creates the bars and the view with its document; false when a bar
  // cannot be built (the program then has no main window).
  bool Create();
  CZavView* View() const { return m_view; }
  CZavDoc& Document() { return *m_doc; }
  zui::CommandRouter& Router() { return *m_router; }
  // The alarm managers' hooks: a hit shown in the alarm (kind 0) or inbox
  // tab's list, and the count in the caption of such a tab not on view.
  void ShowAlarmTreffer(int kind, int index, bool activate);
  void UpdateAlarmTab(int kind, int count);

  // ----- window placement -----
  // Shows the window with the stored placement (clamped to the screens).
  void ActivateFrame(int showCommand = -1);
  void SavePlacement();
  // The desktop ends the program (a termination signal, the session's end):
  // the window closes and saves its state without asking the user anything.
  void SetEndingSession() { m_endingSession = true; }

  // ----- bars -----
  void RebuildBarsAfterLogin();
  void RebuildBarsAfterLogout();
  QToolBar* Toolbar(const QString& name) const;
  QToolBar* DetachedToolbar() const { return m_detached.get(); }
  QMenuBar* MenuBar() const { return menuBar(); }
  void UpdateBrandedControls();
  // The language switch (37510) leaves the Standard bar: the sign-in decides whether it comes back.
  void RemoveSwitchButton();
  void UpdateMenuItems();
  void UpdateLinkButtons();
  void HideLinkButtons();
  void LoadToolbarEntries();
  void FreeToolbarEntries();
  void ShowToolbarEntries();
  const std::vector<ToolbarEntry>& ToolbarEntries() const { return m_entries; }
  // The split button of the first entry on the Standard bar (null until entries come).
  QToolButton* LinkSplitButton() const;
  // Parses a server entry "caption¿image¿url".
  static ToolbarEntry ParseToolbarEntry(const QString& text);
  void SetSignOnText(const QString& text) { m_signOnText = text; }
  bool IsFullScreen() const { return m_fullScreen; }
  void ToggleFullScreen();
  // The title bar of the full-screen view; null until full screen was first entered.
  class CTitleBar* TitleBar() const { return m_titleBar; }

  // ----- find dialog (MainFrameFind.cpp) -----
  // Opens the modeless find dialog with the last text and flags, unless one is open.
  void ShowFindDialog() override;
  // Searches the focused pane again for the last text; without one opens the dialog.
  void FindNext() override;
  CFindDialog* FindDialog() const;

  // ----- status bar -----
  QString StatusPaneText(int pane) const;
  void OnUpdateStatusBar();

  // ----- timers and events -----
  BOOL SetInactivityTimeout64(quint64 seconds);
  int InactivityTimerId() const { return m_inactivityTimer.isActive() ? 0xFFEE : 0; }
  void OnInactivityTimer();
  // Inside a box's, menu's or dialog's loop, whose opener still holds the
  // panes a sign-out takes down: the loops end first, and the work runs once
  // control is back in the main loop (true). Outside one: false, nothing done.
  bool AfterNestedLoops(std::function<void()> work);
  int ChooseSearchTabNoAsk(int type, bool reuse);
  int SelectSearchTab(int type, int number);
  LRESULT onAppMessage(zui::AppMessage& message) override;

  // ----- IMainFrame -----
  HWND FrameId() override { return zui::windowId(this); }
  void Activate() override;
  void SetFocusToFrame() override;
  void SetInactivityTimeout(LONG seconds) override { SetInactivityTimeout64(static_cast<quint64>(seconds)); }
  void LoadUserCommandBars() override { RebuildBarsAfterLogin(); }
  bool CloseMonitoringFrame() override;
  void ResetAfterLogout() override;
  void ShowStartPage(int mode) override;
  void ShowServerStartPage() override;
  bool OpenStartProduct(int rechercheType) override;
  int OpenSearchTab(int rechercheType) override;
  void LoadTemplateIntoTab(int rechercheType, int number, const CString& name, const CString& user, bool run) override;
  std::vector<CString> OpenAblageTabNames() override;
  void StartNewAblage(const std::vector<QString>& knownNames) override;
  QWidget* MonitoringFrame() override;
  void RunStartRequest(int state, int rechercheType, const CString& term) override;
  void MarkMonitoringStart() override;
  void OpenAblageTab(const CString& name) override;
  void CloseAblageTab(const CString& name) override;
  void RefreshMainView() override;
  void CancelViewOperation() override;
  void RepeatSearchesOfLostSession() override;
  void SetStatusText(const CString& text) override;
  bool OnDisplayRequest(const CDisplaySearchRequest& request) override;
  void SetOverlayIcon(UINT iconId, const QString& description) override;

  // ----- IViewFrame -----
  QWidget* FrameWindow() override { return this; }
  bool IsPrintPreview() override { return false; }
  bool IsStatusBarVisible() override;
  void ShowStatusBar(bool show) override;
  int ChooseSearchTab(int type, int mode) override;
  int ChooseSearchTabFirst(int type, bool reuse) override;
  void SetInactivityTimeout(quint64 seconds) override { SetInactivityTimeout64(seconds); }
  void ResetInactivityTimer() override;
  void StartNevo(const QString& station) override;
  bool IsNevoStarting() override { return m_nevoStarting; }
  CFrameWndNevo* MonitoringWindow() override { return NevoFrame(); }
  void SetCloseAfterNevo(bool on) override { m_closeAfterNevo = on; }
  // The monitoring frame while it is open, else null.
  CFrameWndNevo* NevoFrame() const;
  CNevoSession* NevoSession() const { return m_nevoSession.get(); }
  // At exit: the station's runner ends its sign-out, waited for at most 10 s.
  bool FinishNevo();
  QString GetSignOnText() override { return m_signOnText; }
  void SetIdentityProvider(const QString& provider) override { SetSignOnText(provider); }
  void UpdateStatusTexts() override { OnUpdateStatusBar(); }
  bool IsToolbarVisible(const QString& name) override;
  bool HasToolbar(const QString& name) override { return Toolbar(name) != nullptr; }
  void ShowToolbar(const QString& name, bool show) override;
  void ReloadAlarmOptions() override;

  // ----- IProfileHost -----
  void ShowListTextLayoutMenu(bool show) override;
  // Puts the items into the menu bar's popups that have none yet.
  void FillMenus() override;
  void SetProgramIcon() override;
  int MainClientWidth() override { return m_view ? m_view->width() : width(); }

  // ----- customising the bars (MainFrameCustomize.cpp) -----
  // The customise dialog (command 35001), shown modally.
  void OnCustomize();
  std::vector<QToolBar*> CommandBars() override;
  QAction* CommandAction(UINT id) override { return m_router->action(id); }
  void AddCommandToBar(QToolBar* bar, UINT id) override;
  bool RemoveCommandFromBar(QToolBar* bar, UINT id) override;
  void ResetBar(QToolBar* bar) override;
  CommandBarsOptions Options() override { return m_barOptions; }
  void SetOptions(const CommandBarsOptions& options) override;

  // ----- commands of the frame -----
  bool onCommand(UINT id) override;
  bool onUpdateCommand(zui::CmdUI& cmdUI) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateMenuBar();
  // Menus and command texts anew after the interface language changed.
  void RetranslateUi();
  QToolBar* AddToolbar(const QString& name, UINT resourceId, bool visible);
  // One control of a bar: a separator (0), the display-search combo, a wide
  // button of a product link or the command's button.
  void AddBarControl(QToolBar* bar, UINT id);
  void FillBar(QToolBar* bar, UINT resourceId);
  void ClearBar(QToolBar* bar);
  // The bars' contents and options as stored with their arrangement.
  QString BarContents() const;
  void RestoreBarContents(const QString& stored);
  void ResetCommandBarsOptions() { SetOptions({}); }
  void FillMenu(QMenu* menu, UINT menuId, std::size_t& index, int depth);
  // Before a popup shows: the batch items go into the popup that holds Exit,
  // once per frame and only in batch mode ([USERTYPE] BATCHMODE).
  void AddBatchItems(QMenu* menu);
  void AddPluginsBar();
  // A sign-in's plug-in came after the bars were built: its bar, as the sign-in left it.
  void OnPluginInstalled();
  void SaveBarState(bool perUser);
  bool LoadBarState(bool perUser);
  void RemoveAllBars();
  void OnDisplaySearchEdit();
  void OnAfterLogin();
  // The press-release portal, signed in: the ticket is fetched on a worker
  // and the address opened when it is posted back.
  void OpenPexSubmission();
  void OnPexTicket(zui::AppMessage& message);
  // The alarm managers: started after each sign-in and repair, stopped at the sign-out.
  void StartAlarms();
  void StopAlarms();
  void EnsureTabGroups();
  void OnRequestSelectTab();
  void OnRequestCheckKind();
  void OnRequestLoadTemplate();
  void OnRequestRunSearch();
  bool SelectRequestTab(bool ask);
  // The tab-selection dialog over the open tabs of the type: the chosen
  // number, -1 when cancelled.
  int AskForSearchTab(int type, const std::vector<int>& numbers);
  int RequestRechercheType() const;
  void OpenToolbarEntry(int index);
  void OnFindReplace(CFindDialog* dialog);
  // The menu bar's popup that holds the Zavweb item, where the link items go.
  QMenu* LinksPopup();
  void RemoveLinkMenuItems();
  QAction* BarActionOf(QToolBar* bar, UINT id) const;
  // The first entry's button right after the Pex button, with a popup of all entries.
  void MakeLinkSplitButton();
  void FillLinkPopup(QMenu* popup);

  // The monitoring start (MainFrameNevo.cpp): the stations arrived, the
  // station is signed in, and the frame has gone.
  void OnNevoStations(zui::AppMessage& message);
  void OnNevoSignedIn(zui::AppMessage& message);
  void OnNevoCloseModeFailed(zui::AppMessage& message);
  void OnNevoFrameClosed();
  // The similar documents of a monitoring station's hit, in a search tab of
  // the all-sources kind the user picks; a result without hits is said.
  // The station's similar-documents search scope in the similar-search dialog (the options' button).
  bool EditStationSimilarScope(QString& sources, QString& to, QString& from, QWidget* parent);
  void RunStationSimilar(IUnknown* hit, QWidget* owner);
  void EndNevoStart();

  std::unique_ptr<CNevoSession> m_nevoSession;
  // The main frame's close waits for the station's window, then follows it.
  bool m_closeAfterNevo = false;
  QPointer<QWidget> m_nevoFrame;
  bool m_nevoStarting = false;
  unsigned m_nevoGeneration = 0;
  QString m_nevoGiven; // the station name that came with the start
  std::unique_ptr<CZavDoc> m_doc;
  CZavView* m_view = nullptr;
  std::unique_ptr<zui::CommandRouter> m_router;
  std::vector<QPointer<QLabel>> m_statusPanes;
  std::unique_ptr<QToolBar> m_detached;
  QPointer<QComboBox> m_displaySearch;
  QTimer m_inactivityTimer;
  QTimer m_resourceCheckTimer;
  QTimer m_closeWhenLoopsEnd; // a close asked for inside a nested loop, made once the loops have ended
  QTimer m_afterLoops;        // the same for a sign-out's work
  std::vector<std::function<void()>> m_afterLoopsWork;
  quint64 m_inactivityTimeout = 0;
  bool m_fullScreen = false;
  // A child of the frame: deleted with it.
  class CTitleBar* m_titleBar = nullptr;
  void ShowTitleBar(bool show);
  bool m_endingSession = false;
  std::array<bool, 4> m_savedToolbarVisibility{false, false, false, false};
  std::vector<ToolbarEntry> m_entries;
  QString m_signOnText;
  bool m_loggedInBars = false;
  bool m_tabGroupsCreated = false;
  bool m_batchItemsAdded = false;
  // The menu bar's popups whose items are still to come, each with its first entry.
  std::vector<std::pair<QPointer<QMenu>, std::size_t>> m_unfilledMenus;
  int m_languageListener = 0;
  QPointer<CFindDialog> m_findDialog;
  CommandBarsOptions m_barOptions;
  std::unique_ptr<QObject> m_screenTipFilter;
  std::unique_ptr<CAlarmManagers> m_alarms;
};
