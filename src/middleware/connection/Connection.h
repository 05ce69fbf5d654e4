#pragma once
// CConnection: what every server session of the middleware needs, whatever
// its kind: the ten RPC clients and their parameter blocks, the session data,
// the log, the locks, the operation bracket, the poll event list with the
// poller's handles, and the worker-thread registry. Its virtual operations
// are the seams through which the shared code reaches the root connection
// object and the monitoring connection.
#include "middleware/connection/ConnectionEvents.h"
#include "middleware/connection/PollEvent.h"
#include "middleware/connection/PollerHost.h"
#include "middleware/connection/RecheProcedures.h"
#include "middleware/connection/RpcClientKind.h"
#include "middleware/connection/SearchSlots.h"
#include "platform/ThreadHandler.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/interfaces/ZavnetTypes.h"
#include "middleware/rpc/transport/HttpParams.h"
#include "middleware/rpc/transport/OvClient.h"
#include "middleware/rpc/transport/SerialMutex.h"
#include "middleware/trace/TraceLog.h"
#include "platform/CString.h"
#include "platform/Semaphore.h"
#include "platform/WaitableObjects.h"
#include "utility/FuncPtr.h"
#include "utility/Registry.h"

#include <array>
#include <set>
#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

// The clients a connection talks through; the derived connection builds the
// generated clients, tests their fakes.
struct ConnectionClients {
  std::unique_ptr<COvClient> login;
  std::unique_ptr<COvClient> globals;
  // Research clients 0 to 7: 0 main, 1 hit blocks and task messages, 2 notes
  // of monitored hits, 3 task lists and hit blocks, 4 poller, 5 parallel
  // searches, 6 cancel, 7 moving monitored hits.
  std::array<std::unique_ptr<IRecheProcedures>, 8> research;
};

struct ServerBinding {
  CString host;
  LONG port = 0;
};

// A name whose value the poller refreshes.
struct UserValueEntry {
  static constexpr LONG kFromUserValueList = 1;  // bit 0
  static constexpr LONG kFromZorbUsers = 2;      // bit 1
  CString name;
  LONG value = 0;
  LONG kinds = 0;
};

using ConnectionThreadHandler = CThreadHandler<ULONG, CSerialMutex, CFuncPtr>;

// The call trace reports a failed call to the connection that made it.
class CConnection : public zav::trace::IRpcErrorReporter {
 public:
  // Which open flag belongs to which client, in the order of the flags.
  enum ClientFlag : int {
    kMainOpen,      // research client 0
    kParallelOpen,  // research client 5
    kCancelOpen,    // research client 6
    kLoginOpen,
    kGlobalsOpen,
    kRS3Open,
    kRS1Open,
    kRS2Open,
    kRS7Open,
    kClientFlagCount
  };
  static constexpr int kPollerClient = 4;
  static constexpr int kCancelClient = 6;
  static constexpr ULONG kRootPollerKey = 1;
  static constexpr DWORD kGuiLockTimeoutMs = 6000;
  static constexpr int kGuiHandshakeRounds = 60;

  // logName: the DEBUG key of the log file (empty = the main log).
  CConnection(CString logName, ConnectionClients clients);
  virtual ~CConnection();
  CConnection(const CConnection&) = delete;
  CConnection& operator=(const CConnection&) = delete;

  // --- virtual operations, in slot order -----------------------------------
  // Judges a call's result: true when the results may be used. rc ≠ 0 or an
  // error status is reported (by the derived class); a null status is false.
  virtual bool CheckError(LONG rc, const RpcErrorStatus* status, UINT stringId, bool useMainClient,
                          ErrorLevel level, BOOL option1 = FALSE, LONG option2 = 0, BOOL option3 = FALSE) = 0;
  virtual void ErrorCallback(const CString& text, const CString& detail, ErrorLevel level, BOOL option1,
                             LONG option2, BOOL option3) = 0;
  // Stores the state and fires StateChanged.
  virtual void SetState(ConnectionState state) = 0;
  // The operation bracket, per thread: each thread ends only what it began,
  // and the outermost end of all threads returns the state to idle. Throws
  // pre_exception without a session unless allowUnconnected.
  virtual void BeginOperation(bool allowUnconnected);
  virtual void EndOperation();
  // openPoller false leaves the poller's client as it is.
  virtual void OpenClients(const HttpParams& researchParams, const HttpParams& pollerParams, bool openMain,
                           bool openPoller = true);
  virtual void OnAlarmTreffer(const CString& text1, const CString& text2, ULONG first, ULONG last);
  virtual void OnClusteringAvailable(USHORT rechercheId);
  virtual void SetUserValue(const CString& name, LONG kind, LONG value);
  virtual void OnNewTreffer(USHORT rechercheId, ULONG from, ULONG to) = 0;
  virtual void OnNevoMode() = 0;
  virtual void SetYielding(bool yielding) = 0;
  virtual LONG GetRechercheId(LONG slot);
  virtual LONG FindSlot(ISearchSession* session);
  virtual ISearchSession* FindSearch(LONG rechercheId);
  virtual ISearchResult* GetFirstSearch();
  virtual void HandOutTasks(const IZorbTaskList& tasks);
  virtual LONG get_Canceled(LONG* value);
  virtual LONG Cancel(LONG value);
  // r_Cancel of a search on the cancel client (held for the call), with its
  // timing and trace lines: the transport status. Not judged here.
  int CancelOnServer(IRecheProcedures& cancelClient, USHORT rechercheId, RpcErrorStatus& status);

  // --- settings ----------------------------------------------------------------
  // [ZAV] LOGINMODUS: firewall mode only for exactly "FW".
  void ReadLoginMode();

  // --- operation bracket and error lines ------------------------------------
  // The durations ring of the session (null between sessions); a bracket
  // keeps the one it began with, so a sign-out on another thread never frees
  // it under a bracket that is still closing.
  std::shared_ptr<CRegistry> PerfRegistry();
  void SetPerfRegistry(std::shared_ptr<CRegistry> registry);
  // A sign-out ends the session the calls in flight began in: from now on
  // their outcome belongs to no session (CallOfCurrentSession). The calling
  // thread's own brackets move on with it.
  void EndSessionEpoch();
  // A sign-out begins: the calls in flight end with the session, and calls
  // that other threads begin until EndSessionEpoch belong to no session.
  void BeginSessionEnd();
  // False on a thread whose outermost bracket began before the last
  // EndSessionEpoch; true on a thread without a bracket.
  bool CallOfCurrentSession();
  // Throws conn_exception (logged, nothing reported) unless CallOfCurrentSession.
  void RefuseCallOfEndedSession();
  // The sign-in a call begun now belongs to; an object that outlives a
  // sign-out (a result list) compares it with the one it was made in.
  ULONG SessionStamp();
  // The sign-in the calling thread's call began in (SessionStamp where the
  // thread has none open): what an object made within the call belongs to,
  // so that a list a search fills after a sign-out and sign-in under it
  // still belongs to the session whose server search it shows.
  ULONG CallSessionStamp();
  // While it lives, the calls the thread makes outside an operation bracket
  // (a COM method's, see ComBoundary) belong to the session current at its start.
  class SessionScope {
   public:
    explicit SessionScope(CConnection& connection);
    ~SessionScope();
    SessionScope(const SessionScope&) = delete;
    SessionScope& operator=(const SessionScope&) = delete;

   private:
    CConnection& m_Connection;
  };
  // The name the next operation's duration is recorded under (empty: none);
  // set under the bracket's lock, as calls on other threads read it.
  void SetOperationName(const CString& name);
  // Forgets the operation being timed (a sign-out).
  void ResetOperationRecord();
  // Records a duration of the current operation in the ring of its name.
  void PerfRecordDuration(CRegistry* registry, LONG seconds);
  // Integer average of the recorded durations, -1 for none.
  LONG PerfAverage(CRegistry* registry);
  // The averages of several operations' rings, read in one look.
  std::vector<LONG> PerfAverages(CRegistry* registry, std::span<const CString> operations);
  LONG PerfReadValue(CRegistry* registry, const CString& operation, int index);
  // The first count values of the operation's ring (-1 where none is stored), read together.
  std::vector<LONG> PerfReadValues(CRegistry* registry, const CString& operation, LONG count);
  void PerfWriteValue(CRegistry* registry, const CString& operation, int index, LONG value);
  // The failure line of a call on the client that kind names.
  void LogHttpError(RpcClientKind kind, LONG rc);
  void ReportRpcError(DWORD kind, LONG result) override;
  // Where a finished call goes for the call trace: by default only a failed
  // one, as its HTTP error line.
  virtual void TraceRpcCall(RpcClientKind kind, const char16_t* procedure, LONG rc);
  COvClient* ClientOfKind(LONG kind);

  // --- one call at a time per client ----------------------------------------
  // Holds one of the connection's own clients for a call: its stream, pool
  // and decoded results serve one call at a time, from the call until its
  // results are copied out. Any other client (one a caller opened for its
  // call, or none) is not locked. Never held while an event sink runs.
  std::unique_lock<std::mutex> HoldClient(const COvClient* client);

  // --- HTTP parameter blocks and client opening ----------------------------
  // kind: one of the kinds below. False for a null block.
  enum HttpParamsKind : LONG { kLoginParams = 0, kGlobalsParams = 1, kResearchParams = 2, kPollerParams = 3 };
  bool InitHttpParams(HttpParams* params, const CString& host, LONG port, LONG kind);
  static bool FreeHttpParams(HttpParams* params);
  // Opens a client with the block and the configured extra CA file.
  int OpenClient(COvClient& client, const HttpParams& params);
  // The poller's client, opened with params (0 or the opening's status); what
  // it was opened with is remembered, so that a caller can tell whether it is
  // open with given parameters already (PollerClientOpenWith).
  int OpenPollerClient(const HttpParams& params);
  bool PollerClientOpenWith(const HttpParams& params) const;
  // Opens client for a call of its own; research client 0 when that fails.
  IRecheProcedures& OpenRecheClient(HttpParams& params, IRecheProcedures& client);
  static CString NormalizeUrl(const CString& url);

  // --- poller ----------------------------------------------------------------
  void CreatePollerEvent();
  bool OpenPollerHandles();
  // How long a stop waits for the poller before the caller goes on without it.
  static constexpr std::chrono::milliseconds kPollerStopLimit{10000};
  // Asks the poller to stop and waits for its end, at most limit: true once
  // it has ended (or none runs). A poller that outlasts the limit is logged
  // and left to end on its own; the connection's destructor waits for it.
  // Called on the poller thread itself it only asks.
  bool StopPoller(std::chrono::milliseconds limit = kPollerStopLimit);
  // As StopPoller, but the wake event and the queue stay until the stop: for
  // a sign-out, whose releases still queue events and wake the poller, and
  // which must not wait for a poll in flight (the poller holds the list lock
  // across its call) nor see its answer reach a released search.
  bool EndPollerRun(std::chrono::milliseconds limit = kPollerStopLimit);
  // Stops the poller and waits for every one that outlasted a stop: for the
  // connection's end, which no poller may outlive.
  void StopPollerForGood();
  // Let go of on a poller thread, its end runs on a thread of its own: its own
  // poller's would wait for itself, and another connection's poller may still
  // use it when the release returns (the end stops that poller first).
  static bool MustNotEndOnThisThread() { return CPollerRun::OfThisThread() != nullptr; }
  bool SignalPoller();
  bool SetAlarmPolling(USHORT seconds);
  void SetRecherchePolling(USHORT seconds);
  bool ArmPollerTimer();
  // lock: a PollerMessagesLock value; true when the lock was taken or given back.
  bool PollerMessagesUnLock(LONG lock);
  // The same as the interfaces answer it: S_OK, or why nothing was done.
  HRESULT PollerMessagesAnswer(LONG lock);
  static constexpr HRESULT kPollerMessagesNotGranted = MakeHResult(0x800705B4); // ERROR_TIMEOUT
  static constexpr HRESULT kPollerMessagesNotHeld = MakeHResult(0x80070120);    // ERROR_NOT_OWNER
  void PollerUnLock(LONG lock);
  // run: the poller's own hand-shake, whose lock request ends as soon as
  // that run is asked to stop or the state is NotConnected.
  bool PollerUnLockGUI_Internal(LONG lock, const CPollerRun* run = nullptr);
  // The starting sequence at login: interval (below 1 or the largest value
  // means 60), a repeating Check event due at once, connected, then a poller
  // run whose events go to the root connection's raiser, on the connection's
  // parked poller thread or, the first time, on a new one.
  void StartPoller(LONG pollingInterval, CConnection* root, IConnectionEventRaiser* events);

  // --- search slots --------------------------------------------------------
  std::vector<ISearchSession*>& Searches() { return m_Searches; }

  // --- members ---------------------------------------------------------------
  HttpParams m_LoginHttpParams{};
  HttpParams m_GlobalsHttpParams{};
  ConnectionClients m_Clients;
  ServerBinding m_LoginBinding;
  ServerBinding m_SecondBinding;
  ServerBinding m_RechBinding;
  std::array<BYTE, kClientFlagCount> m_ClientOpen{};
  std::optional<HttpParamsCopy> m_PollerClientParams;  // what the poller's client was opened with; none when not open
  std::atomic<LONG> m_State{NotConnected};
  std::atomic<LONG> m_Connected{0};
  std::atomic<LONG> m_Yielding{0};
  ULONG m_SessionId = 0;
  // Held while the signed-in user and the names of the sign-in change (at a
  // sign-in and a sign-out) and while another thread copies them: a call of a
  // session that has ended may read them while a sign-out empties them. What
  // it guards: m_RealUsername here; the user object, its names, the session
  // prefix, the syntax, the e-mail address and the concept contexts of the
  // connection of a user.
  mutable std::mutex m_IdentityLock;
  CString m_RealUsername;
  // The real user name, copied under the lock.
  CString RealUserName() const {
    const std::lock_guard identity(m_IdentityLock);
    return m_RealUsername;
  }
  CString m_Username;
  CString m_UserText;
  CFuncPtr m_Log;
  std::atomic<LONG> m_Canceled{0};
  CSemaphore m_SemClusterSync{1, 1};
  CSemaphore m_SemLoadTreffer{1, 1};
  LONG m_OperationRunning = 0;
  CString m_OperationName;
  CString m_PollerName;
  std::time_t m_OperationStart = 0;
  USHORT m_OperationDepth = 0;
  CPollEventList m_PollEventList;
  zav::EventHandle m_PollerEventOwner;
  CSemaphore m_semPollerGUI{1, 1};
  LONG m_PollingInterval = 180;
  CSerialMutex m_SerialMutex;
  ConnectionThreadHandler m_ThreadHandler{&m_SerialMutex, &m_Log};
  LONG m_TrefferProBlock = 35;
  std::atomic<USHORT> m_SearchInProgress{0};
  zav::EventHandle m_PollerEventWait;
  zav::TimerHandle m_PollerTimer;
  CString m_PollerEventName{u"ZAV_POLLEREVENT_ZAV"};
  CString m_PollerTimerName;
  ULONG m_PollerThreadKey = kRootPollerKey;
  LONG m_MaxNachladeTreffer = 60000;
  std::vector<CString> m_OwnEditors;
  std::vector<CString> m_FurtherEditors;
  std::vector<ISearchSession*> m_Searches;
  std::vector<UserValueEntry> m_UserValues;
  CString m_SessionType;
  CString m_ClientLanguage{u"de"};
  // Set by the poller thread itself before it handles anything, so that a
  // handler on it knows its own thread even before StartPoller has returned.
  std::atomic<DWORD> m_PollerThreadId{0};
  // The running poller's stop request and end; null without a poller.
  std::shared_ptr<CPollerRun> m_PollerRun;
  // True from a poller's start until its stop has seen it end (or, for one
  // that outlasted its stop, until it has been joined).
  std::atomic<bool> m_PollerInUse{false};
  // True while the poller's thread waits, parked, for the next start: it is
  // in the thread registry but no worker of the connection's.
  std::atomic<bool> m_PollerParked{false};
  LONG m_SelfTerminateTimeout = 600;
  LONG m_FirewallMode = 0;
  // The plain-HTTP warnings already logged, by warning, client kind and host:
  // a sign-in fills the parameter blocks of several clients, and the log says
  // each once.
  std::mutex m_PlainHttpWarnedLock;
  std::set<std::u16string> m_PlainHttpWarned;
  std::u16string m_PlainHttpKey; // the key being looked up, its room kept
  // The window of the last cancel of the attachment information, in steady
  // clock ticks. The cancel ends every waiting request of the session, so all
  // its lists judge their requests against the same window.
  std::atomic<std::int64_t> m_ExtAttachmentCancelStart{0};
  std::atomic<std::int64_t> m_ExtAttachmentCancelEnd{0};

 protected:
  // Ends the calling thread's innermost operation; true when it was the last
  // one open on any thread (the state is then idle again, unless Password).
  bool CloseOperation();

  // Keeps the bracket's members consistent between threads; never held
  // while the state changes (that fires events into foreign code).
  std::mutex m_BracketLock;

 private:
  void RecordDuration(CRegistry* registry, const CString& operation, LONG seconds);
  // Waits for the end of a poller whose run asked it to stop (nudging it out
  // of a poll call and the hand-shake), at most limit; joins it when it ended.
  bool WaitForPollerEnd(CPollerRun& run, std::chrono::milliseconds limit);
  // The idle state after the last operation; see OperationBracket.cpp.
  void SettleIdleState();

  struct ThreadOperations {
    std::thread::id thread;
    USHORT depth = 0;
    ULONG sessionEpoch = 0; // the session its outermost bracket began in
  };
  // Operations open per thread, under m_BracketLock.
  std::vector<ThreadOperations> m_OperationsOfThreads;
  // Session scopes open per thread (depth counts the scopes), under m_BracketLock.
  std::vector<ThreadOperations> m_ScopesOfThreads;
  ULONG m_SessionEpoch = 0;                       // under m_BracketLock
  bool m_SessionEnding = false;                   // under m_BracketLock
  std::thread::id m_SessionEnder;                 // under m_BracketLock
  static constexpr ULONG kNoSession = static_cast<ULONG>(-1); // the stamp of a call that began while its session ended
  // The stamp of a call the calling thread begins now; under m_BracketLock.
  ULONG StampOfNewCall() const;
  std::shared_ptr<CRegistry> m_PerfRegistry;      // under m_BracketLock
  std::shared_ptr<CRegistry> m_OperationRegistry; // the running operation's, under m_BracketLock
  // The poller's thread, parked between runs; null before the first start
  // and after a stop whose run outlasted its limit.
  std::unique_ptr<CPollerHost> m_PollerHost;
  // Pollers that outlasted a stop's limit, each asked to stop and its thread
  // retired, oldest first (their order in the thread registry); joined once
  // they have ended.
  struct LingeringPoller {
    std::shared_ptr<CPollerRun> run;
    std::unique_ptr<CPollerHost> host;
  };
  std::vector<LingeringPoller> m_LingeringPollers;
  // Orders starts and stops of the poller between threads.
  std::recursive_mutex m_PollerControlLock;
  void JoinEndedLingeringPollers();
  // On the poller thread: asks its own run to stop (true), for it cannot wait for itself.
  bool AskOwnRunToStop();
  bool EndPollerRunLocked(std::chrono::milliseconds limit);
  void NudgePoller();
  // Login, globals, research clients 0 to 7.
  std::array<std::mutex, 10> m_ClientLocks;
};
