#pragma once
// The program's side of one monitoring connection: its job runner, the
// stations the customer has, the sign-in as a station and the sign-out.
// Everything that talks to the server runs on the runner; the user-interface
// thread only asks and takes the posted answers.
#include "MonitoringStation/StationJobs.h"

#include "app/settings/ServerOptionCalls.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavNevoConnection.h"

#include <QString>

#include <map>
#include <memory>
#include <vector>

// A station of the customer as the main connection lists it.
struct NevoStationEntry {
  QString kuerzel;
  QString beschreibung;
  QString benutzername;
};

// The user name of the station whose code was stored last; empty when the
// code is empty or no station has it.
QString GetSavedNevoStationUser(const QString& savedCode, const std::vector<NevoStationEntry>& stations);

// Which station the start signs in as. given: the name that came with the
// start; ask: the station choice, empty when it was cancelled. Empty: the
// start ends.
QString ChooseNevoStationUser(const QString& given, const QString& savedCode, bool alwaysAsk,
                              const std::vector<NevoStationEntry>& stations,
                              const std::function<QString()>& ask);

// The station's USERSETTINGS section as the sign-in read it: the list's
// answers replayed on the user-interface thread without a server call.
struct NevoSettingsSnapshot {
  LONG count = 0;
  std::map<CString, CString> values;
};

// The answer of the sign-in job.
struct NevoSignInResult {
  CComPtr<IZavNevoConnection> connection; // null unless the station is signed in
  NevoSettingsSnapshot settings;
  QString description; // the station's description
  NevoModus mode = EMDay;
  bool nightAvailable = true; // the station may go into night mode
  QString ownedStations;      // the codes of the stations the user owns, each followed by a blank
};

// The codes of the stations the user owns, each followed by one blank. It
// takes the poller's list lock and may ask the server for the mode: runner only.
QString ReadOwnedStations(IZavNevoConnection* connection);

// The option calls of a monitoring connection (one reference held).
std::unique_ptr<IServerOptionCalls> MakeNevoOptionCalls(IZavNevoConnection* connection);

class CNevoSession {
 public:
  // main: the main connection the stations and the monitoring connection come from.
  explicit CNevoSession(IZavConnection* main);
  ~CNevoSession();

  CStationJobs& Jobs() { return *m_jobs; }
  IZavNevoConnection* Connection() const { return m_connection; }
  IZavConnection* Main() const { return m_main; }
  void SetConnection(IZavNevoConnection* connection) { m_connection = connection; }

  // Posts the stations (StationResult<std::vector<NevoStationEntry>>) to the window.
  void FetchStations(HWND window, UINT message, unsigned generation);
  // Signs in as the station (StationResult<NevoSignInResult>): loadTasks is
  // the user's monitoring option 38; every folder's list is read once so that
  // no folder initialises itself later on the user-interface thread.
  void SignIn(HWND window, UINT message, unsigned generation, const QString& userName, const QString& clientVersion,
              LONG loadTasks);
  // Signs out, detaches the connection from the main connection and lets it
  // go, all on the runner; the caller's hold ends at once.
  void SignOut();
  // At exit: waits at most limit for the runner.
  bool Finish(std::chrono::milliseconds limit) { return m_jobs->Finish(limit); }

  // The option calls the station store uses: reads from the sign-in's
  // snapshot first, writes queued on the runner.
  IServerOptionCalls* OptionCalls();
  void TakeSettings(NevoSettingsSnapshot snapshot);
  // Writes to the user's own settings through the main connection, queued on
  // the runner in the order they were made. Reads answer nothing: the user's
  // store answers them from its cache.
  IServerOptionCalls* UserWrites();

 private:
  class CQueuedOptionCalls;
  class CQueuedUserWrites;
  class CWriteFailures;
  // Queues a settings write on the runner; one that fails is told to the
  // user (the value stays in the cache, so the next change writes it again).
  void QueueWrite(std::function<HRESULT()> write, std::function<QString()> reason);
  CComPtr<IZavConnection> m_main;
  CComPtr<IZavNevoConnection> m_connection;
  std::unique_ptr<CStationJobs> m_jobs;
  std::unique_ptr<CQueuedOptionCalls> m_optionCalls;
  std::unique_ptr<CQueuedUserWrites> m_userWrites;
  std::unique_ptr<CWriteFailures> m_writeFailures;
};
