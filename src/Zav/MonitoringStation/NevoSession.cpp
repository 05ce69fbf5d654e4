/*
 * Puts the server calls of a monitoring connection on a job runner and brings the answers back as
 * posted messages. SignIn's result carries the connection and a snapshot of the station's
 * settings, which SetConnection and TakeSettings store in the session. After that, settings are
 * read from the snapshot, while changes go through QueueWrite, which reports a failure to the
 * CWriteFailures window. The jobs capture their own references and copies, not the session itself.
 */
#include "MonitoringStation/NevoSession.h"

#include "app/settings/ConnectionOptionCalls.h"
#include "app/settings/UserSettingsStore.h"
#include "middleware/interfaces/IZavRechercheNevo.h"
#include "middleware/interfaces/IZavSuche.h"
#include "platform/com/ComError.h"
#include "uikit/AppMessage.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"

#include <QWidget>

namespace {

constexpr UINT IDS_NEVO_SIGNIN_FAILED = 26400;
constexpr UINT IDS_SETTING_NOT_SAVED = 27965;
constexpr UINT WM_NEVO_WRITE_FAILED = 0x8000 + 0x3A2;

// The middleware's reason for the last failure (runner): empty when it has none.
QString LastError(IZavConnection* connection) {
  CComBSTR reason;
  ErrorLevel level = None;
  // A failed call and level None both count as no reason. The text is trimmed, so one made of
  // blanks is empty too and the callers add nothing to their message.
  if (!connection || FAILED(connection->get_m_Error(&reason, &level)) || level == None) return {};
  return QString::fromStdU16String(std::u16string(reason.view())).trimmed();
}

// Only failure codes throw; a success code such as S_FALSE passes.
void Check(HRESULT hr) {
  if (FAILED(hr)) throw _com_error(hr);
}

QString StationText(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }

using CNevoOptionCalls = CConnectionOptionCalls<IZavNevoConnection>;

// Passes the calls on and keeps what the section's list answered.
class CRecordingOptionCalls : public IServerOptionCalls {
 public:
  // Both references must outlive this object; SignIn keeps all of them within one job.
  CRecordingOptionCalls(IServerOptionCalls& calls, NevoSettingsSnapshot& snapshot) : m_calls(calls), m_snapshot(snapshot) {}
  CString GetOption(const CString& section, const CString& key) override { return m_calls.GetOption(section, key); }
  void SetOption(const CString& section, const CString& key, const CString& value) override {
    m_calls.SetOption(section, key, value);
  }
  void DeleteOption(const CString& section, const CString& key) override { m_calls.DeleteOption(section, key); }
  LONG GetOptions(const CString& section) override { return m_snapshot.count = m_calls.GetOptions(section); }
  CString GetOptionsValue(const CString& key) override {
    CString value = m_calls.GetOptionsValue(key);
    // Kept under the key alone, without the section, so one snapshot can hold one section only.
    m_snapshot.values[key] = value;
    return value;
  }

 private:
  IServerOptionCalls& m_calls;
  NevoSettingsSnapshot& m_snapshot;
};

} // namespace

std::unique_ptr<IServerOptionCalls> MakeNevoOptionCalls(IZavNevoConnection* connection) {
  return std::make_unique<CNevoOptionCalls>(connection);
}

// Reads answer from the sign-in's snapshot; writes change it at once and go
// to the server on the runner, so no user-interface call waits on the server.
class CNevoSession::CQueuedOptionCalls : public IServerOptionCalls {
 public:
  explicit CQueuedOptionCalls(CNevoSession& session) : m_session(session) {}
  // The section is ignored, since the snapshot holds a single one.
  CString GetOption(const CString&, const CString& key) override { return Value(key); }
  void SetOption(const CString& section, const CString& key, const CString& value) override {
    // The snapshot changes before the write is queued, so a read straight afterwards sees the new
    // value, even when the server refuses it later.
    m_snapshot.values[key] = value;
    Queue([section, key, value](IServerOptionCalls& calls) { calls.SetOption(section, key, value); });
  }
  void DeleteOption(const CString& section, const CString& key) override {
    m_snapshot.values.erase(key);
    Queue([section, key](IServerOptionCalls& calls) { calls.DeleteOption(section, key); });
  }
  LONG GetOptions(const CString&) override { return m_snapshot.count; }
  CString GetOptionsValue(const CString& key) override { return Value(key); }

  NevoSettingsSnapshot m_snapshot;

 private:
  CString Value(const CString& key) const {
    const auto found = m_snapshot.values.find(key);
    // A missing key answers with an empty string, the same as a key stored empty.
    return found == m_snapshot.values.end() ? CString() : found->second;
  }
  void Queue(std::function<void(IServerOptionCalls&)> write) {
    // The job gets a reference of its own, so a SignOut that follows does not take the connection
    // away from a write already queued. Without a connection only the snapshot changes.
    CComPtr<IZavNevoConnection> connection = m_session.Connection();
    if (!connection) return;
    // The station's connection tells its reasons through the main connection.
    CComPtr<IZavConnection> main = m_session.Main();
    m_session.QueueWrite(
        [connection, write = std::move(write)] {
          CNevoOptionCalls calls(connection);
          write(calls);
          // SetOption returns nothing, so a failed write can show only as an exception, which
          // QueueWrite catches.
          return S_OK;
        },
        [main] { return LastError(main.p); });
  }
  CNevoSession& m_session;
};

// Works like CQueuedOptionCalls but over the main connection and without a snapshot, so it does
// not depend on a station being signed in.
class CNevoSession::CQueuedUserWrites : public IServerOptionCalls {
 public:
  explicit CQueuedUserWrites(CNevoSession& session) : m_session(session) {}
  CString GetOption(const CString&, const CString&) override { return {}; }
  void SetOption(const CString& section, const CString& key, const CString& value) override {
    Queue([section, key, value](IServerOptionCalls& calls) { calls.SetOption(section, key, value); });
  }
  void DeleteOption(const CString& section, const CString& key) override {
    Queue([section, key](IServerOptionCalls& calls) { calls.DeleteOption(section, key); });
  }
  LONG GetOptions(const CString&) override { return 0; }
  CString GetOptionsValue(const CString&) override { return {}; }

 private:
  void Queue(std::function<void(IServerOptionCalls&)> write) {
    CComPtr<IZavConnection> main = m_session.Main();
    if (!main) return;
    m_session.QueueWrite(
        [main, write = std::move(write)] {
          // Made inside the job, so the calls object is created, used and destroyed on the runner.
          const std::unique_ptr<IServerOptionCalls> calls = MakeServerOptionCalls(main);
          write(*calls);
          return S_OK;
        },
        [main] { return LastError(main.p); });
  }
  CNevoSession& m_session;
};

// Where the runner tells of a failed write: the box opens on the
// user-interface thread, one at a time, so a server that refuses a burst of
// writes asks the user once rather than once a write.
class CNevoSession::CWriteFailures : public QWidget, public zui::AppMessageHandler {
 public:
  // The widget is never seen; it exists to have a window id that the runner can post to.
  CWriteFailures() {
    setAttribute(Qt::WA_DontShowOnScreen);
    hide();
  }
  LRESULT onAppMessage(zui::AppMessage& message) override {
    if (message.message != WM_NEVO_WRITE_FAILED) return 0;
    const QString* text = message.payloadAs<QString>();
    // The box below runs its own message loop, so further failures can arrive while it is open. Of
    // three such messages the first opens the box and the other two are dropped, yet answered with
    // 1 as handled.
    if (!text || m_showing) return 1;
    m_showing = true;
    zui::messageBox(nullptr, *text, {}, MB_OK | MB_ICONWARNING);
    m_showing = false;
    return 1;
  }

 private:
  bool m_showing = false;
};

void CNevoSession::QueueWrite(std::function<HRESULT()> write, std::function<QString()> reason) {
  // The text is loaded here: the runner touches no user-interface state.
  const QString notSaved = zui::loadString(IDS_SETTING_NOT_SAVED);
  // Taken on the calling thread, so the job carries only the id and never touches the widget.
  const HWND notice = zui::windowId(m_writeFailures.get());
  m_jobs->Post([write = std::move(write), reason = std::move(reason), notSaved, notice] {
    HRESULT hr = E_FAIL;
    try {
      hr = write();
    } catch (const _com_error& e) {
      hr = e.Error();
    } catch (const std::exception&) {
      hr = E_FAIL;
    }
    if (SUCCEEDED(hr)) return;
    QString text = notSaved;
    // Asked in the same job right after the failed write, before a later job can replace the
    // connection's last error.
    if (const QString why = reason ? reason() : QString(); !why.isEmpty()) text += QStringLiteral("\n\n") + why;
    zui::postAppMessage(notice, WM_NEVO_WRITE_FAILED, 0, 0, std::make_unique<zui::PayloadOf<QString>>(std::move(text)));
  });
}

QString GetSavedNevoStationUser(const QString& savedCode, const std::vector<NevoStationEntry>& stations) {
  if (savedCode.isEmpty()) return {};
  // The first entry with the code wins. One without a user name gives the same empty result as no
  // match.
  for (const NevoStationEntry& station : stations)
    if (station.kuerzel == savedCode) return station.benutzername;
  return {};
}

// The order decides: a given name wins even when alwaysAsk is set. With none given, a saved code
// of a listed station is used without asking, unless alwaysAsk is set. A code that matches no
// station leads to the question, and without an ask function the result is empty.
QString ChooseNevoStationUser(const QString& given, const QString& savedCode, bool alwaysAsk,
                              const std::vector<NevoStationEntry>& stations, const std::function<QString()>& ask) {
  if (!given.isEmpty()) return given;
  const QString saved = GetSavedNevoStationUser(savedCode, stations);
  if (!alwaysAsk && !saved.isEmpty()) return saved;
  return ask ? ask() : QString();
}

// The helpers only store the reference to the session here; they use its members when they are
// called later.
CNevoSession::CNevoSession(IZavConnection* main)
    : m_main(main), m_jobs(std::make_unique<CStationJobs>()), m_optionCalls(std::make_unique<CQueuedOptionCalls>(*this)),
      m_userWrites(std::make_unique<CQueuedUserWrites>(*this)), m_writeFailures(std::make_unique<CWriteFailures>()) {}

CNevoSession::~CNevoSession() {
  // The queued jobs still hold their references; the runner finishes them.
  m_jobs->Finish(std::chrono::milliseconds(10000));
}

IServerOptionCalls* CNevoSession::OptionCalls() { return m_optionCalls.get(); }
IServerOptionCalls* CNevoSession::UserWrites() { return m_userWrites.get(); }

// Replaces the whole snapshot: values set before this call are no longer found by later reads.
void CNevoSession::TakeSettings(NevoSettingsSnapshot snapshot) { m_optionCalls->m_snapshot = std::move(snapshot); }

void CNevoSession::FetchStations(HWND window, UINT message, unsigned generation) {
  CComPtr<IZavConnection> main = m_main;
  AskStation<std::vector<NevoStationEntry>>(*m_jobs, window, message, generation, [main] {
    std::vector<NevoStationEntry> stations;
    if (!main) throw _com_error(E_POINTER);
    LONG count = 0;
    Check(main->get_m_NrOfNevoStations(&count));
    // A reported count above 10000 is cut off there, which bounds the loop.
    for (LONG i = 0; i < count && i < 10000; ++i) {
      CComPtr<IZavNevoStation> station;
      Check(main->get_m_NevoStation(i, &station));
      // Skipped entries close up, so a position in the result need not be the server's index.
      if (!station) continue;
      CComBSTR code, description, user;
      // One text that cannot be read throws and gives up the whole list, unlike a null station,
      // which is only left out.
      Check(station->get_m_Kuerzel(&code));
      Check(station->get_m_Beschreibung(&description));
      Check(station->get_m_Benutzername(&user));
      stations.push_back({StationText(code), StationText(description), StationText(user)});
    }
    return stations;
  });
}

void CNevoSession::SignIn(HWND window, UINT message, unsigned generation, const QString& userName,
                          const QString& clientVersion, LONG loadTasks) {
  CComPtr<IZavConnection> main = m_main;
  const CString name = CString(userName.toStdU16String()), version = CString(clientVersion.toStdU16String());
  // Texts are loaded here: the runner touches no user-interface state.
  const std::string failed = zui::loadString(IDS_NEVO_SIGNIN_FAILED).arg(userName).toStdString();
  AskStation<NevoSignInResult>(*m_jobs, window, message, generation, [main, name, version, loadTasks, failed] {
    NevoSignInResult result;
    if (!main) throw _com_error(E_POINTER);
    CComPtr<IZavNevoConnection> made;
    const HRESULT hr = main->CreateNevoConnection(CComBSTR(name.c_str()), CComBSTR(version.c_str()), loadTasks, &made);
    // Starts as NotConnected, so a state that cannot be read counts as a failed sign-in. A
    // connection object alone is not enough: it may be there without being connected.
    ConnectionState state = NotConnected;
    if (SUCCEEDED(hr) && made) made->get_m_State(&state);
    if (FAILED(hr) || !made || state != Connected) {
      // The middleware's reason, reported on this thread where no box shows it.
      CComBSTR reason;
      ErrorLevel reported = None;
      // Read before the disconnect below, so that the clean-up cannot replace the reason.
      if (FAILED(main->get_m_Error(&reason, &reported)) || reported == None) reason.Empty();
      // A connection that was made but not signed in is disconnected first and then detached from
      // the main connection, in the same order as in SignOut.
      if (made) {
        ErrorLevel level = None;
        made->DisConnect(&level);
        main->DetachNevoConnection();
      }
      QString text = QString::fromStdString(failed);
      if (const QString why = StationText(reason).trimmed(); !why.isEmpty()) text += QStringLiteral("\n\n") + why;
      throw std::runtime_error(text.toStdString());
    }
    // The station store's section, read once here and replayed on the user-interface thread.
    {
      CNevoOptionCalls calls(made);
      CRecordingOptionCalls recording(calls, result.settings);
      // This store is thrown away after the block. It is loaded only so that its reads pass
      // through the recorder and fill result.settings.
      CUserSettingsStore reader(1);
      UserSettingsHost host;
      host.connection = [&recording](int) -> IServerOptionCalls* { return &recording; };
      host.monitoringConnectionOpen = [] { return true; };
      host.kivEdition = [] { return false; };
      reader.SetHost(std::move(host));
      try {
        // When loading breaks off, the values recorded up to then stay in the snapshot.
        reader.LoadAll();
      } catch (const _com_error&) {
        // Without its settings the station runs on the defaults.
      }
    }
    // Every folder's list once, so a folder never initialises later on the user-interface thread.
    LONG folders = 0;
    // A failed count ends the sign-in, while a single folder that cannot be read is passed over in
    // the loop.
    Check(made->get_m_NrOfRechercheNevo(&folders));
    for (LONG i = 0; i < folders; ++i) {
      CComPtr<IZavRechercheNevo> folder;
      if (FAILED(made->get_m_RechercheNevo(i, &folder)) || !folder) continue;
      CComPtr<IZavSuche> list;
      if (FAILED(folder->get_m_Suche(&list)) || !list) continue;
      LONG hits = 0;
      // The number itself is not used; asking for it makes the list initialise on this thread.
      list->get_m_NrOfTreffer(&hits);
    }
    CComPtr<IZavNevoStation> station;
    // These details are optional: without them the description stays empty and nightAvailable
    // stays true, and the sign-in still succeeds.
    if (SUCCEEDED(made->get_m_NevoStation(&station)) && station) {
      CComBSTR description;
      station->get_m_Beschreibung(&description);
      result.description = StationText(description);
      LONG available = 1;
      if (SUCCEEDED(station->IsModeAvailable(EMNight, &available))) result.nightAvailable = available != 0;
    }
    made->get_m_NevoModus(&result.mode);
    result.ownedStations = ReadOwnedStations(made);
    result.connection = made;
    return result;
  });
}

QString ReadOwnedStations(IZavNevoConnection* connection) {
  QString text;
  LONG owned = 0;
  if (!connection || FAILED(connection->get_m_NrOfOwnedNevoStations(&owned))) return text;
  for (LONG i = 0; i < owned && i < 10000; ++i) {
    CComBSTR code;
    // Codes AB and CD give "AB CD " with the blank at the end. A code that cannot be read is left
    // out.
    if (SUCCEEDED(connection->get_m_OwnedNevoStationKuerzel(i, &code))) text += StationText(code) + QLatin1Char(' ');
  }
  return text;
}

void CNevoSession::SignOut() {
  // The member is emptied at once, so settings changed from here on queue no station write, and a
  // second SignOut returns early.
  CComPtr<IZavNevoConnection> connection = std::move(m_connection);
  m_connection = nullptr;
  if (!connection) return;
  CComPtr<IZavConnection> main = m_main;
  // Writes queued earlier come before this job and still find the station connected.
  m_jobs->Post([connection, main]() mutable {
    ErrorLevel level = None;
    connection->DisConnect(&level);
    if (main) main->DetachNevoConnection();
    // The job is mutable so that it can drop its own reference here, after the disconnect and the
    // detach.
    connection = nullptr;
  });
}
