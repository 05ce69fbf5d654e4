#pragma once
// What the application core needs of windows that other parts of the
// program build (main frame, start page with its login pane, dialogs). Each
// is a small interface the window implements; the core works, and is
// tested, without them (null: the window does not exist).
#include "app/desktop/TaskbarOverlay.h"
#include "platform/CString.h"
#include "uikit/WinDefs.h"

#include <QStringList>

#include <optional>
#include <vector>

class IOutputProgress;
class QWidget;

// Messages the application posts to the main frame. Those of the connection's
// errors carry the session generation they came in (see CZavApp::SessionGeneration):
// WM_ZAV_REPAIR in lParam (wParam the connection type), WM_ZAV_CONNECTIONERROR
// WM_ZAV_ERRORCALLBACK and WM_ZAV_POSTEDMESSAGEBOX in wParam.
constexpr UINT WM_ZAV_NEWALARMTREFFER = 0xA44E;
constexpr UINT WM_ZAV_REPAIR = 0xA44F;
// The system goes to sleep while a user is signed in: the connection is repaired.
constexpr UINT WM_SUSPEND_REPAIR = 0xA1EA;
constexpr UINT WM_ZAV_POPUPTEXT = 0xA450;
constexpr UINT WM_ZAV_CONNECTIONERROR = 0xA451;
constexpr UINT WM_ZAV_ERRORCALLBACK = 0xA452;
constexpr UINT WM_ZAV_NEWINBOXTREFFER = 0xA453;
constexpr UINT WM_ZAV_ABLAGERECEIVED = 0xA264;
constexpr UINT WM_ZAV_POSTEDMESSAGEBOX = 0xA29D;
constexpr UINT WM_ZAV_SHOWDISPLAYREQUEST = 0xA1D2;
// A document of the resource pool came back: wParam the session generation it
// was asked in, lParam 0 when the pool could not be opened, the payload the
// local file (a CString, empty when the server lacks the document).
constexpr UINT WM_ZAV_RESOURCEREAD = 0xA454;
// The storage folders' names a storage notice waits for (CFolderNameCache's message).
constexpr UINT WM_ZAV_FOLDERNAMES = 0xA455;
// A command posted as a message (the Windows WM_COMMAND number), wParam the id.
constexpr UINT WM_ZAV_COMMAND = 0x0111;
constexpr UINT ID_ZAV_LOGGEDIN = 33114;
constexpr UINT ID_ZAV_NEWLOGIN = 33115;

// The main frame (and its view) as far as start-up, login and events use it.
class IMainFrame : public IOverlaySurface {
 public:
  // The id messages for the frame are posted to.
  virtual HWND FrameId() = 0;
  // Restores and raises the window (a second instance asked for it).
  virtual void Activate() = 0;
  virtual void SetFocusToFrame() = 0;
  virtual void SetInactivityTimeout(LONG seconds) = 0;
  virtual void LoadUserCommandBars() = 0;
  // Closes an open monitoring frame; false when it refused (its user
  // declined), true when none was open or it closed.
  virtual bool CloseMonitoringFrame() = 0;
  // Closes every tab and resets frame and view after a logout.
  virtual void ResetAfterLogout() = 0;
  // The start page in one of its modes (0 to 3, login / sign-on / logout).
  virtual void ShowStartPage(int mode) = 0;
  // The server's start page in the login window's web frame, once the
  // middleware that names its address is active (the frame is made before).
  virtual void ShowServerStartPage() {}
  // Selects the start tab of a new session: the first tab of the type, else
  // of the first type 0 to 6 that has one, else a new tab of type 0; false
  // when none could be opened.
  virtual bool OpenStartProduct(int rechercheType) = 0;
  // Opens a new tab of the type (without selecting it): its number, -1 when
  // the type's tabs are at their maximum.
  virtual int OpenSearchTab(int rechercheType) = 0;
  // Lets the tab's search center load a template (and run it when asked).
  virtual void LoadTemplateIntoTab(int rechercheType, int number, const CString& name, const CString& user,
                                   bool run) = 0;
  // The names of the open storage tabs, in the order of the tab strip.
  virtual std::vector<CString> OpenAblageTabNames() = 0;
  // Asks for a new storage folder's name and has a worker make it on the
  // server; its tab opens once the answer is back. `knownNames` are the
  // folders the caller has listed (a name among them is replaced when asked).
  virtual void StartNewAblage(const std::vector<QString>& knownNames) = 0;
  // The window of the monitoring station (null while none is open).
  virtual QWidget* MonitoringFrame() = 0;
  // The frame as a window (the parent of the application's dialogs).
  virtual QWidget* FrameWindow() = 0;
  // What the start page asked for before the sign-in: state 0 a tab of the
  // type (5: the storage folders), state 1 a search for the term.
  virtual void RunStartRequest(int state, int rechercheType, const CString& term) = 0;
  // The monitoring station is to start as soon as its command is offered.
  virtual void MarkMonitoringStart() = 0;
  // Opens (or selects) the storage tab of the named storage; closes it.
  virtual void OpenAblageTab(const CString& name) = 0;
  virtual void CloseAblageTab(const CString& name) = 0;
  virtual void RefreshMainView() = 0;
  // The main view's own running operation (a list's output) stops.
  virtual void CancelViewOperation() {}
  // A lost session was repaired: its searches' results went with it, so the
  // search each open tab shows runs again (the shown tab's at once, the others'
  // when they are next shown).
  virtual void RepeatSearchesOfLostSession() {}
  // The status text of the main view (empty: the header's default text).
  virtual void SetStatusText(const CString& text) = 0;
  // A display request handed over by another instance (frame subsystem).
  virtual bool OnDisplayRequest(const class CDisplaySearchRequest& request) = 0;
  // The menu bar's popups get their items after the first paint, which shows
  // only their titles.
  virtual void FillMenus() {}
  // The window's icon: also after the first paint, which under X would
  // otherwise wait for its pictures of every size.
  virtual void SetProgramIcon() {}
};

// The start page's login pane.
class ILoginPane {
 public:
  virtual ~ILoginPane() = default;
  // Fill user name and password; submit when told to.
  virtual void Fill(const CString& user, const CString& password, bool submit) = 0;
  // The banner or the pane's texts changed.
  virtual void Refresh() = 0;
  virtual void Focus() = 0;
};

// The progress window's file-copy display of a written file: four lines
// (the first over the main bar, the second the file that Open file opens, the
// third over the sub-step bar, the fourth the folder that Open folder opens),
// the two bars' positions and the button's closing text.
struct ProgressFileTexts {
  CString lines[4];
  int firstPosition = 100;
  int thirdPosition = 0;
  CString button;
};

// The dialogs of other subsystems that login and the commands open.
class IAppDialogs {
 public:
  virtual ~IAppDialogs() = default;
  // The password-change dialog; the new password, or nothing when cancelled.
  virtual std::optional<CString> AskNewPassword(bool expired) = 0;
  virtual void ShowProgress(const CString& title, const CString& text) = 0;
  virtual void HideProgress() = 0;
  // The progress window's second line, and the option its check box is bound to (0: no check box).
  virtual void SetProgressDetails(const CString& text2, int autoCloseOption) = 0;
  // The progress window in its file-copy display (the done state of a written file).
  virtual void ShowProgressFile(const ProgressFileTexts& display) = 0;
  // The progress window as long runs ask it; null when there is none.
  virtual IOutputProgress* Progress() = 0;
  // A message (OK, or OK and Cancel) or a question (Yes and No) with a check
  // box against showing it again: the answer, the box's state in `checked`.
  // The message box answers IDOK or IDCANCEL, the question IDYES, IDNO or IDCANCEL.
  virtual int MessageBoxCheck(const CString& text, bool& checked, UINT type, QWidget* parent) = 0;
  virtual int QuestionBoxCheck(const CString& text, bool& checked, UINT type) = 0;
  virtual void ShowAbout(int mode) = 0;
  // A storage sent by another user: 0 accept, 1 accept under another name,
  // 2 reject; kAblageNotAsked when no dialog could ask (it stays offered).
  // existing: the user's storages as a worker read them (a name among them
  // can only come under another).
  static constexpr int kAblageNotAsked = -1;
  virtual int AskAblageReceived(const CString& proposedName, const CString& sender, const CString& note,
                                const QStringList& existing) = 0;
  // The storage properties dialog; the name entered, or nothing when cancelled.
  // caption: the dialog's title (a rename names itself); empty: a new folder.
  // stationFolders: the folder names of a monitoring station, which a new
  // station folder must avoid (null: the user's own storages); parent: the
  // window the dialog shows over (null: the program's); ownFolders: the
  // user's storages as a worker last read them, which a new name is checked
  // against (null: none known).
  virtual std::optional<CString> AskAblageName(const CString& proposedName, const QString& caption = {},
                                               const std::vector<QString>* stationFolders = nullptr,
                                               QWidget* parent = nullptr, const QStringList* ownFolders = nullptr) = 0;
  // The page set-up; false when cancelled. Margins in hundredths of a millimetre.
  virtual bool PageSetup(LONG (&margins)[4], CString& header, CString& footer) = 0;
  // The e-mail address dialog with the current address: the address to
  // take, nothing when the user cancelled (a forced dialog always answers).
  virtual std::optional<CString> AskEmailAddress(const CString& current, bool forced, bool keep) = 0;
  // The connection ended the operation a wait dialog stands for: that dialog closes.
  virtual void FinishWaitDialog() {}
};
