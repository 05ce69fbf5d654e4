#pragma once
// What the feature panes ask of the running application: its settings and
// edition, the session (connection, user, cost centre), the monitoring
// station's settings and the few calls that reach the main window through
// the application. The application object installs it for its lifetime:
// AppCore() is null before and after, and a pane made without an application
// (as in a test) keeps its own defaults.
#include "platform/CString.h"
#include "uikit/WinDefs.h"

struct EditionSettings;
struct IZavConnection;
struct IZavNevoConnection;
struct IZavUser;
class CDisplaySearchRequest;
class CNevoColorStore;
class CParameterStore;
class CResourceCache;
class CUserSettingsStore;
class CZavTaskbarOverlay;
class QWidget;

class IAppCore {
 public:
  virtual ~IAppCore() = default;

  // ----- settings
  virtual CParameterStore& Parameters() = 0;
  virtual const EditionSettings& Edition() const = 0;
  // The server-side options: 0 through the main connection, 1 through the monitoring connection.
  virtual CUserSettingsStore& UserSettings(int choice) = 0;

  // ----- the session
  virtual IZavConnection* Connection() const = 0;
  virtual IZavUser* User() const = 0;
  virtual BOOL IsLoggedIn() const = 0;
  virtual const CString& LoggedInUserName() const = 0;
  virtual CString GetKostenstelle() const = 0;
  // Counts the sign-ins, sign-outs and repairs that gave the user a new server session.
  virtual WPARAM SessionGeneration() const = 0;
  virtual BOOL IsRechercheTypeHidden(int type) const = 0;
  // The search a start request asked for, until the search center has taken it (null without one).
  virtual CDisplaySearchRequest* PendingDisplayRequest() = 0;
  virtual void FreeDisplaySearchRequest() = 0;

  // ----- the monitoring station
  // The monitoring connection while a station is signed in (null without one).
  virtual IZavNevoConnection* NevoConnection() const = 0;
  virtual CNevoColorStore& NevoColors() = 0;
  // Pictures, icons and fonts of the station, whose fonts follow the station's settings.
  virtual CResourceCache& NevoResourceCache() = 0;
  // Whether the focus is in the monitoring station's window.
  virtual BOOL IsNevoActive() = 0;

  // ----- the desktop and the main window
  // The count badge on the program's icon.
  virtual CZavTaskbarOverlay& TaskbarOverlay() = 0;
  // The printer the program prints on (empty without one).
  virtual CString GetPrinterName() const = 0;
  // A box with a check box against showing it again: the button pressed.
  virtual int MessageBoxCheck(const CString& text, bool& checked, UINT type, QWidget* parent) = 0;
  // Opens the tab of a storage folder known to be there: nothing is asked of the server.
  virtual void OpenKnownAblageTab(const CString& name) = 0;
  // The user cancelled: the running server operation stops.
  virtual void CancelOperation() = 0;
  // While the storage folder manager's work on the server runs (counted),
  // the connection's information texts leave the main window's status alone.
  virtual void SetAblageManagerBusy(bool busy) = 0;
};

// The running application's core (null without one).
IAppCore* AppCore();
void SetAppCore(IAppCore* core);
