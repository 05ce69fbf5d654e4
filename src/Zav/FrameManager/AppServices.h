#pragma once
// What the frame framework's document, tabs and layouts need of the
// application object and, through it, of the middleware's connection: the
// session state and permissions, the message boxes with a check box, the
// storage-folder and session calls of the connection and the few questions
// asked of search and hit objects. The application core installs its
// implementation; until then the defaults answer as a program with nobody
// signed in and no connection (every connection call raises E_POINTER).
#include "platform/com/ComError.h"
#include "platform/com/ComPtr.h"
#include "uikit/WinDefs.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

// A search object (IZavSuche) or hit (IZavTreffer) as the frame layer passes
// it on: counted, opaque, asked through the services below.
using SearchRef = CComPtr<IUnknown>;
using HitRef = CComPtr<IUnknown>;

// A top term of the user from the server: kind 80 person, 84 topic.
struct TopTerm {
  int type = 0;
  QString name;
  int weight = 0;
};

// The cached search sessions of the document.
enum class SessionKind { Cross, Agentur };

struct COutputOptions;
class IOutputProgress;

class IAppServices {
 public:
  virtual ~IAppServices() = default;

  // ----- application state -----
  virtual bool IsLoggedIn() = 0;
  virtual bool IsInternalMode() = 0;
  virtual bool IsGeocodingActive() = 0;
  virtual bool IsExternSearchAllowed() = 0;
  virtual bool IsRechercheTypeAllowed(int type) = 0;
  // The display title of a search-tab type, with the new-window suffix when asked.
  virtual QString GetRechercheTypeTitle(int type, bool withSuffix) = 0;
  virtual QString LoadBrandedString(UINT id) = 0;
  virtual QString GetKostenstelle() = 0;
  // A message box with a check box against asking again: the button pressed.
  virtual int MessageBoxCheck(const QString& text, UINT style, bool& checked, QWidget* owner) = 0;
  virtual int QuestionBoxCheck(const QString& text, bool& checked, UINT style) = 0;
  virtual void ResetSession(bool closing) = 0;
  // Whether a connection error of that session generation (posted by the
  // application) belongs to the session signed in now; one of an ended session ends nothing.
  virtual bool IsCurrentSession(WPARAM generation) { return (void)generation, true; }
  // A new storage folder from the tab strip's menu; `knownNames` are the folders the strip's worker read.
  virtual void OnNewAblage(const std::vector<QString>& knownNames) = 0;
  // Opens (or brings forward) the tab of a storage folder known to be there:
  // the server has just filed into it, or a worker has read its name. The
  // server is not asked.
  virtual void OpenKnownAblageTab(const QString& name) { (void)name; }
  // Waits for the application's worker of that kind (at most 10 s); false on time-out.
  virtual bool WaitForWorker(int kind) = 0;
  // Asks for a storage folder's name (the storage properties dialog); false when cancelled.
  // caption: the dialog's title (a rename names itself); empty: a new folder.
  // stationFolders: a monitoring station's folder names the name must avoid
  // (null: the user's own storages). ownFolders: those storages' names as a
  // worker last read them (null: none known; the window's thread never asks the server).
  virtual bool AskAblageName(QWidget* parent, QString& name, const QString& caption = {},
                             const std::vector<QString>* stationFolders = nullptr,
                             const QStringList* ownFolders = nullptr) = 0;
  virtual void ReloadFonts() = 0;
  // A text made usable as a file name (forbidden characters removed).
  virtual QString TransformFileName(const QString& text) = 0;
  // Opens the program's help at a context id: the one help of the program.
  // The panes ask here; the controls' help (IControlServices::OpenHelp)
  // comes here through the application's control services.
  virtual void ShowHelpContext(int context) = 0;
  // A time-stamped line in the program's log file.
  virtual void TimestampLog(const QString& text) = 0;
  // The login pane's first paint: what the start-up leaves until then may run.
  virtual void OnLoginPaneShown() {}
  // A bitmap of the resource cache by image index (0 "underline", 1
  // "productlogo", 2 "companylogo"); null when the file is missing.
  virtual QImage GetResourceBitmap(int index) = 0;
  // The picture of an export plug-in's button (slots 0 to 2); null when the
  // plug-in brings none.
  virtual QImage GetPluginBitmap(int slot) { (void)slot; return {}; }
  virtual void PostQuit() = 0;

  // ----- connection (a failure raises _com_error) -----
  virtual HRESULT RenameAblage(const QString& oldName, const QString& newName) = 0;
  virtual void DeleteAblage(const QString& name) = 0;
  virtual std::vector<QString> AblageNames() = 0;
  // The same folder calls as jobs for a worker, made on the window's thread
  // (they hold the connection), so that the window never waits for the
  // server; a refusal raises _com_error with the server's text. Empty without
  // a connection.
  virtual std::function<std::vector<QString>()> AblageNamesJob() { return {}; }
  virtual std::function<void()> DeleteAblageJob(const QString& name) { return (void)name, std::function<void()>(); }
  virtual std::function<void()> RenameAblageJob(const QString& oldName, const QString& newName) {
    return (void)oldName, (void)newName, std::function<void()>();
  }
  // Runs folder work on the application's workers, which sign-out waits for; false when none can be had.
  virtual bool RunFolderWork(std::function<void()> job) { return (void)job, false; }
  // Holds the poller's messages back (lock) or lets them go again: true when
  // done (also without a connection, which has nothing to hold). Taking it
  // never waits for a poller that is delivering: false then, and the caller
  // goes on without it or tries again later. Raises nothing.
  virtual bool PollerMessagesUnLock(bool lock) = 0;
  virtual bool NevoErlaubt() = 0;
  virtual void SetPdfQualityValue(const QString& value) = 0;
  virtual SearchRef CreateRecherche(SessionKind kind, const QString& costCentre) = 0;
  virtual QString CostCentreOf(IUnknown* session) = 0;

  // ----- login and the session (the main window, the start page) -----
  // The login to offer: user, password and the monitoring start value of the
  // command line; true when it is to be submitted at once.
  virtual bool GetRememberedLogin(bool useCommandLine, QString& user, QString& password, QString& monitoring) {
    (void)useCommandLine, (void)user, (void)password, (void)monitoring;
    return false;
  }
  // Signs in; the reasons of a failure are reported by the application.
  virtual bool Login(const QString& user, const QString& password) { (void)user, (void)password; return false; }
  // Signs out and in again with the session's user (the options may ask for it).
  virtual bool LoginAgain() { return false; }
  virtual void Logout() {}
  // The text of the last error the connection reported.
  virtual QString LastErrorText() { return {}; }
  virtual QString GetUserName() { return {}; }
  // The user name the connection offers at its next login.
  virtual void SetLastUsername(const QString& user) { (void)user; }
  // A monitoring start left by the login pane for after the login.
  virtual void SetMonitoringStart(const QString& value) { (void)value; }
  virtual QString TakeMonitoringStart() { return {}; }
  // The pending display request's USERNAME and SUCHVORLAGEART; false without one.
  virtual bool PendingRequestLogin(QString& user, QString& templateKind) { (void)user, (void)templateKind; return false; }
  // The message key (SCHLUESSEL) of the pending display request: the hit its result selects; empty without one.
  virtual QString PendingRequestMessageKey() { return {}; }
  // A start request carried out after the login: state 0 a product (type),
  // state 1 a term searched in the type's tab.
  virtual void SetPendingStart(int state, int type, const QString& term) { (void)state, (void)type, (void)term; }
  // Opens an address in the desktop's browser; false when that failed.
  virtual bool OpenUrl(const QString& url) { (void)url; return false; }
  // The connection's answers the main window asks (0 without a connection).
  virtual bool IsConnected() { return IsLoggedIn(); }
  virtual bool HasConnection() { return false; }
  // The server's link buttons, "caption¿image¿url" each, in server order.
  virtual std::vector<QString> ToolbarEntryTexts() { return {}; }
  // A link button's picture by its name (without extension); null when the
  // server has none.
  virtual QImage ToolbarImage(const QString& name) { (void)name; return {}; }
  // The user's top terms in server order (a failure raises _com_error).
  virtual std::vector<TopTerm> TopTerms(const QString& user) { (void)user; return {}; }
  // The same read off the user-interface thread: done runs on the worker
  // with the terms, ok false when the server could not give them; false when
  // no worker started (done is not called). Here it reads them at once.
  virtual bool ReadTopTermsInBackground(const QString& user,
                                        std::function<void(std::vector<TopTerm> terms, bool ok)> done) {
    done(TopTerms(user), true);
    return true;
  }

  // ----- output runs -----
  // The stored choice of save (kind 0) or print (kind 1) runs.
  virtual void GetSaveOptions(int kind, COutputOptions& options) { (void)kind, (void)options; }
  virtual void PutSaveOptions(int kind, const COutputOptions& options) { (void)kind, (void)options; }
  // Forgets the stored defaults of saving (0) or printing (1): the last used
  // settings are kept again.
  virtual void DeleteSaveDefaults(int kind) { (void)kind; }
  // The stored parts of saved attachments' file names, and storing them.
  virtual void GetSaveFields(COutputOptions& options) { (void)options; }
  virtual void PutSaveFields(const COutputOptions& options) { (void)options; }
  // The stored header (false) or footer (true) template of printed pages.
  virtual QString GetPrintTemplate(bool footer) { (void)footer; return {}; }
  // Shows the application's progress window with a caption and two lines;
  // null when there is none. autoCloseOption: the option its check box is bound to (0: none).
  virtual IOutputProgress* ShowProgress(const QString& caption, const QString& text, const QString& text2,
                                        int autoCloseOption = 0) {
    (void)caption, (void)text, (void)text2, (void)autoCloseOption;
    return nullptr;
  }
  virtual void HideProgress() {}
  // The page set-up of printed pages (margins, header and footer).
  virtual void PageSetup() {}
  // The done state of the progress window: the written file, to open it or its folder.
  virtual void ShowProgressFile(const QString& file) { (void)file; }

  // ----- searches and hits -----
  virtual SearchRef SelectRange(IUnknown* search, int first, int last) = 0;
  virtual SearchRef ParentTimeDistribution(IUnknown* search) = 0;
  virtual SearchRef ParentCluster(IUnknown* search) = 0;
  virtual USHORT RechercheId(IUnknown* search) = 0;
  // The message number of a hit, or the plain text of its title line.
  virtual QString HitTitle(IUnknown* hit) = 0;
};

IAppServices& AppServices();
void SetAppServices(IAppServices* services);

// Nobody signed in, no connection.
class CDefaultAppServices : public IAppServices {
 public:
  bool IsLoggedIn() override { return false; }
  bool IsInternalMode() override { return false; }
  bool IsGeocodingActive() override { return false; }
  bool IsExternSearchAllowed() override { return false; }
  bool IsRechercheTypeAllowed(int) override { return true; }
  QString GetRechercheTypeTitle(int type, bool withSuffix) override;
  QString LoadBrandedString(UINT id) override;
  QString GetKostenstelle() override { return {}; }
  int MessageBoxCheck(const QString& text, UINT style, bool& checked, QWidget* owner) override;
  int QuestionBoxCheck(const QString& text, bool& checked, UINT style) override;
  void ResetSession(bool) override {}
  void OnNewAblage(const std::vector<QString>&) override {}
  bool WaitForWorker(int) override { return true; }
  bool AskAblageName(QWidget*, QString&, const QString& = {}, const std::vector<QString>* = nullptr,
                     const QStringList* = nullptr) override {
    return false;
  }
  void ReloadFonts() override {}
  QString TransformFileName(const QString& text) override;
  void ShowHelpContext(int) override {}
  void TimestampLog(const QString&) override {}
  QImage GetResourceBitmap(int) override { return {}; }
  void PostQuit() override {}

  HRESULT RenameAblage(const QString&, const QString&) override { throw _com_error(E_POINTER); }
  void DeleteAblage(const QString&) override { throw _com_error(E_POINTER); }
  std::vector<QString> AblageNames() override { throw _com_error(E_POINTER); }
  bool PollerMessagesUnLock(bool) override { return true; }
  bool NevoErlaubt() override { throw _com_error(E_POINTER); }
  void SetPdfQualityValue(const QString&) override {}
  SearchRef CreateRecherche(SessionKind, const QString&) override { throw _com_error(E_POINTER); }
  QString CostCentreOf(IUnknown*) override { return {}; }

  SearchRef SelectRange(IUnknown*, int, int) override { return {}; }
  SearchRef ParentTimeDistribution(IUnknown*) override { return {}; }
  SearchRef ParentCluster(IUnknown*) override { return {}; }
  USHORT RechercheId(IUnknown*) override { return 0; }
  QString HitTitle(IUnknown*) override { return {}; }
};

// The display titles of the search-tab types from the string table (type 6
// without a monitoring count), with the suffix of string 725 when asked.
QString RechercheTypeTitleFromStrings(int type, bool withSuffix);
// The string id of a search-tab type's name (0 for other types).
UINT RechercheTypeStringId(int type);
