/*
 * Supplies the doubles that let a real CConnection run without a server. FakeClients fills its
 * client slots, TestConnection overrides its callbacks to record their arguments, and
 * FakeRecheClient answers remote procedures from scripts and reply fields. A test sets these
 * first, lets the connection or its poller work, and then reads the records; the lists in
 * TestConnection are filled under its mutex because the poller has a thread of its own. FakeResult
 * and FakeSession take the place of the result windows and sessions that the connection looks
 * through.
 */
#pragma once
// A connection with recording overrides, a scripted research client, and a
// settings sandbox whose log keeps its lines in memory.
#include "middleware/connection/Connection.h"

#include "../../utility/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace conntest {

// Every switch the connection's lines depend on, with a memory log.
inline const std::string kLoggingIni =
    "[DEBUG]\nMEMORYLOGGING=1\nTIMESTAMP=1\nPOLLER=1\nLOCKLOG=1\n";

// Has a size but no tasks. ToWire returns null, so it suits code that counts or hands on a list,
// not code that sends one.
class FakeTaskList : public IZorbTaskList {
 public:
  explicit FakeTaskList(std::size_t count) : m_count(count) {}
  std::size_t Count() const override { return m_count; }
  zav::wire::_CTrefferListe* ToWire(CMemPool&) const override { return nullptr; }

 private:
  std::size_t m_count;
};

// A carriage whose opening fails in a named step.
class FailingTransport : public CRpcTransport {
 public:
  // The step is kept as a bare pointer, so pass a literal or a text that outlives the transport.
  FailingTransport(int status, DWORD error, const char16_t* step) : m_status(status), m_error(error), m_step(step) {}
  int Open(CMemPool*, const HttpParams&) override { return m_status; }
  // Gives the same status as Open and leaves the reply pointer and its length untouched.
  int Post(RpcProgress&, const RpcSegment*, DWORD, BYTE**, DWORD*) override { return m_status; }
  DWORD LastSystemError() const override { return m_error; }
  const char16_t* LastStep() const override { return m_step; }

 private:
  int m_status;
  DWORD m_error;
  const char16_t* m_step;
};

// Answers every procedure from its script; counts the calls by name.
class FakeRecheClient : public IRecheProcedures {
 public:
  // A nonzero rc keeps the reply from being filled in; the status is copied out in either case.
  struct Script {
    int rc = 0;
    RpcErrorStatus status;
  };

  COvClient& Client() override { return *m_client; }
  // The client's carriage fails to open with that status, error and step.
  void FailOpening(int status, DWORD error, const char16_t* step) {
    // Destroys the previous client, so a reference obtained from Client() earlier dangles. Call
    // this before the connection works with the client.
    m_client = std::make_unique<COvClient>(std::make_unique<FailingTransport>(status, error, step), nullptr);
  }

  int r_PollingEvent(ULONG, PollingEventPairs& result, RpcErrorStatus& status) override {
    return Answer(u"r_PollingEvent", status, [&] { result = eventPairs; });
  }
  int r_PollingRecherchen(ULONG, std::vector<PollingRechercheHit>& result, RpcErrorStatus& status) override {
    return Answer(u"r_PollingRecherchen", status, [&] { result = rechercheHits; });
  }
  int r_PollingAlarm(ULONG, std::vector<PollingAlarmHit>& result, RpcErrorStatus& status) override {
    return Answer(u"r_PollingAlarm", status, [&] { result = alarmHits; });
  }
  int r_PollingClustering(ULONG, USHORT rechercheId, BYTE& ready, RpcErrorStatus& status) override {
    return Answer(u"r_PollingClustering", status, [&] {
      // Recorded as part of the reply, so the list holds only calls that were answered with rc 0;
      // Calls() counts the failed ones too. The same goes for the names, task calls and cancels
      // below.
      clusterIds.push_back(rechercheId);
      ready = clusterReady;
    });
  }
  int r_GetUserWerteliste(ULONG, const std::vector<CString>& names, std::vector<PolledUserValue>& result,
                          RpcErrorStatus& status) override {
    return Answer(u"r_GetUserWerteliste", status, [&] {
      userListNames = names;
      result = userListValues;
    });
  }
  int r_ZorbGetUser(ULONG, const std::vector<CString>& names, std::vector<PolledUserValue>& result,
                    RpcErrorStatus& status) override {
    return Answer(u"r_ZorbGetUser", status, [&] {
      zorbUserNames = names;
      result = zorbUserValues;
    });
  }
  int r_ZorbGetAufgaben(ULONG, const CString& filter, const CString& editor, const CString& marker,
                        CString& newMarker, std::unique_ptr<IZorbTaskList>& tasks, RpcErrorStatus& status) override {
    return Answer(u"r_ZorbGetAufgaben", status, [&] {
      taskCalls.push_back({filter, editor, marker});
      // Derived from the marker passed in: "m1" comes back as "after-m1", so a test can see in the
      // next call whether the new marker was kept.
      newMarker = CString(u"after-") + marker;
      // A new list for each call, because ownership passes to the caller.
      tasks = std::make_unique<FakeTaskList>(taskCount);
    });
  }
  int r_Cancel(ULONG sessionId, USHORT rechercheId, RpcErrorStatus& status) override {
    return Answer(u"r_Cancel", status, [&] { cancels.push_back({sessionId, rechercheId}); });
  }

  int Calls(const std::u16string& procedure) {
    std::lock_guard guard(m_mutex);
    // operator[] inserts a 0 for a procedure that was never called, so even this query changes the
    // map and needs the lock.
    return m_calls[procedure];
  }

  std::map<std::u16string, Script> scripts; // by procedure; default: rc 0, empty status
  std::function<void(const std::u16string&)> onCall;
  PollingEventPairs eventPairs;
  std::vector<PollingRechercheHit> rechercheHits;
  std::vector<PollingAlarmHit> alarmHits;
  BYTE clusterReady = 0;
  std::vector<USHORT> clusterIds;
  std::vector<CString> userListNames, zorbUserNames;
  std::vector<PolledUserValue> userListValues, zorbUserValues;
  struct TaskCall {
    CString filter, editor, marker;
  };
  std::vector<TaskCall> taskCalls;
  std::size_t taskCount = 0;
  std::vector<std::pair<ULONG, USHORT>> cancels;

 private:
  // The common path of all the procedures: count the call, run the hook, copy the status, and fill
  // the reply only when rc is 0. On any other rc the caller's result stays as it was passed in.
  template <class Fill>
  int Answer(const std::u16string& procedure, RpcErrorStatus& status, Fill&& fill) {
    {
      std::lock_guard guard(m_mutex);
      ++m_calls[procedure];
    }
    // Runs after the call is counted and with m_mutex free, so the hook may use Calls(). The
    // script is looked up afterwards, so a hook can still change the answer to this very call.
    if (onCall) onCall(procedure);
    // Looks with count() first so that an unscripted procedure adds no entry. m_mutex does not
    // cover `scripts`: fill it before the poller runs, or from within onCall.
    const Script script = scripts.count(procedure) ? scripts[procedure] : Script{};
    status = script.status;
    if (script.rc == 0) fill();
    return script.rc;
  }

  std::unique_ptr<COvClient> m_client = std::make_unique<COvClient>();
  std::mutex m_mutex;
  std::map<std::u16string, int> m_calls;
};

// Keeps four of the eight arguments of CheckError; the status is not among them.
struct CheckErrorCall {
  LONG rc;
  UINT stringId;
  bool useMainClient;
  ErrorLevel level;
};

// Fills every client slot with a scripted client.
inline ConnectionClients FakeClients() {
  ConnectionClients clients;
  // The login and globals slots get plain COvClient objects; only the research slots can be
  // scripted.
  clients.login = std::make_unique<COvClient>();
  clients.globals = std::make_unique<COvClient>();
  for (auto& research : clients.research) research = std::make_unique<FakeRecheClient>();
  return clients;
}

// The pure operations record what they were asked; CheckError answers like
// the root connection does for the results it fixes.
class TestConnection : public CConnection {
 public:
  explicit TestConnection(CString logName = CString()) : CConnection(std::move(logName), FakeClients()) {}
  // Stops the poller while the lists, the mutex and the overrides of this class still exist. Left
  // to the base destructor, a running poller could call into members that are already gone.
  ~TestConnection() override { StopPollerForGood(); }

  // True only for rc 0 together with a status whose code is 0 and whose text is empty. A null
  // status gives false, and so does rc 0 with an error code in the status.
  bool CheckError(LONG rc, const RpcErrorStatus* status, UINT stringId, bool useMainClient, ErrorLevel level, BOOL,
                  LONG, BOOL) override {
    std::lock_guard guard(mutex);
    checks.push_back({rc, stringId, useMainClient, level});
    if (rc != 0 || !status) return false;
    return status->code == 0 && status->text.IsEmpty();
  }
  void ErrorCallback(const CString& text, const CString& detail, ErrorLevel level, BOOL, LONG, BOOL) override {
    std::lock_guard guard(mutex);
    errors.push_back({text, detail, level});
  }
  void SetState(ConnectionState state) override {
    // Sets the member as well as the history, so code that reads m_State afterwards sees the new
    // state.
    m_State = state;
    std::lock_guard guard(mutex);
    states.push_back(state);
  }
  void OnNewTreffer(USHORT rechercheId, ULONG from, ULONG to) override {
    std::lock_guard guard(mutex);
    newTreffer.push_back({rechercheId, from, to});
  }
  void OnNevoMode() override { ++nevoModes; }
  void SetYielding(bool yielding) override {
    std::lock_guard guard(mutex);
    yieldings.push_back(yielding);
  }
  void OnAlarmTreffer(const CString& text1, const CString& text2, ULONG first, ULONG last) override {
    std::lock_guard guard(mutex);
    alarms.push_back({text1, text2, first, last});
  }
  void OnClusteringAvailable(USHORT rechercheId) override {
    std::lock_guard guard(mutex);
    clusters.push_back(rechercheId);
  }

  // Read under the log's own lock: the poller may be writing meanwhile.
  std::string LogText() {
    std::lock_guard guard(*m_Log.m_pCritSect);
    // Without a memory file the text is empty, so a test that looks for a line needs kLoggingIni
    // or its like in the settings.
    return m_Log.m_pMemFile ? *m_Log.m_pMemFile : std::string();
  }
  // The static cast holds because the constructor fills every research slot through FakeClients;
  // another kind of client put there would break it.
  FakeRecheClient& Research(int index) { return static_cast<FakeRecheClient&>(*m_Clients.research[index]); }

  struct Error {
    CString text, detail;
    ErrorLevel level;
  };
  struct Hits {
    USHORT id;
    ULONG first, last;
  };
  struct Alarm {
    CString text1, text2;
    ULONG first, last;
  };
  std::mutex mutex;
  std::vector<CheckErrorCall> checks;
  std::vector<Error> errors;
  std::vector<ConnectionState> states;
  std::vector<Hits> newTreffer;
  std::vector<bool> yieldings;
  std::vector<Alarm> alarms;
  std::vector<USHORT> clusters;
  std::atomic<int> nevoModes{0};
};

// A search result window as the connection sees it: its task filter and
// markers, and how many tasks it was told to drop and to append.
class FakeResult : public ISearchResult {
 public:
  bool FiltersTasksByRealName() override { return filterByRealName; }
  // An editor without a marker gets an empty one, and the lookup adds that entry to the map.
  CString TaskMarker(const CString& editor) override { return markers[editor.str()]; }
  void SetTaskMarker(const CString& editor, const CString& marker) override { markers[editor.str()] = marker; }
  void DropKnownTasks(const IZorbTaskList& tasks) override { dropped += static_cast<int>(tasks.Count()); }
  void AppendTasks(const IZorbTaskList& tasks) override { appended += static_cast<int>(tasks.Count()); }

  bool filterByRealName = false;
  std::map<std::u16string, CString> markers;
  int dropped = 0;
  int appended = 0;
};

// A research session with its id and current result window.
class FakeSession : public ISearchSession {
 public:
  // The result is not owned and must outlive the session's use; null stands for a session without
  // a result object.
  FakeSession(LONG id, ISearchResult* result) : m_id(id), m_result(result) {}
  LONG RechercheId() override { return m_id; }
  ISearchResult* CurrentResult() override { return m_result; }

 private:
  LONG m_id;
  ISearchResult* m_result;
};

} // namespace conntest
