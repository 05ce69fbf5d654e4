#pragma once
// CNevoConnection: the monitoring connection, the second server session of
// the middleware. The connection object makes one for a station of the
// monitoring service; it signs in by itself as the station (session type
// "NVQ"), keeps its own research binding, clients, log, poll events and
// poller, and serves the monitoring terminal: the station's storages, its
// day and night mode, the stations it covers, the online state of
// recipients, note check boxes, server-side options, the editorial system's
// folder tree and the lists of automatic filters and profiles. Its errors
// and yielding reach the program as the connection object's.
//
// The connection object is reached through its anchor (it may go before a
// program lets this object go); each use holds it. Code by topic:
// NevoConnection.cpp (object, overrides of the base), NevoSignIn.cpp (sign-in,
// sign-out, clean-up, mode), NevoStorages.cpp (the storages),
// NevoStationServices.cpp (stations, notes, user polling, options, editorial
// folders, filter and profile lists), NevoHosts.cpp (the sessions' host).
#include "middleware/common/LiveObjects.h"
#include "middleware/connection/Connection.h"
#include "middleware/interfaces/IZavNevoConnection.h"
#include "middleware/monitoring/NevoHosts.h"
#include "middleware/monitoring/NevoTasks.h"
#include "middleware/recipients/RecipientUser.h"
#include "middleware/recipients/ZorbFolder.h"
#include "middleware/session/ConnectionAnchor.h"
#include "middleware/session/SessionObjects.h"
#include "platform/CString.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class CRechercheNevo;
class CZavConnection;
class IZavFilterCounts;

class CNevoConnection : public CConnection,
                        public CComObjectRootEx<CComMultiThreadModel>,
                        public IZavNevoConnection,
                        public IZavNevoLink,
                        public IZorbFolderConnection,
                        public IConnectionAnchorWatcher {
 public:
  using ComInterfaces =
      zav::com::ComMap<zav::com::ComEntry<IZavNevoConnection>, zav::com::ComEntry<IZavNevoLink>>;
  using RootHold = CConnectionAnchor::Hold;
  static long Live() { return CLiveObjects<CNevoConnection>::Live(); }

  // The generated clients.
  explicit CNevoConnection(std::shared_ptr<CConnectionAnchor> root);
  CNevoConnection(std::shared_ptr<CConnectionAnchor> root, ConnectionClients clients);
  ~CNevoConnection() override;

  // The connection object for one use; empty once it has begun to end.
  RootHold Root() const { return m_Root ? m_Root->Take() : RootHold(); }

  // --- IZavNevoLink -----------------------------------------------------------------
  bool NevoLoggedIn() override { return m_Connected != 0; }
  bool NevoRepairPending() override { return m_RepairPending; }
  void SetNevoRepairPending(bool pending) override { m_RepairPending = pending; }
  // Signs in as the station with up to six tries (NevoSignIn.cpp).
  void SignInStation(const CString& userName, const CString& kuerzel, const CString& clientVersion,
                     bool loadUserTasks) override;

  // --- IConnectionAnchorWatcher: the connection object ends ---------------------------
  IUnknown* HoldWatcherIfAlive() override;
  void ConnectionEnds() override;

  // --- virtual operations of the base ------------------------------------------------
  // The connection object judges; while signing out only success passes, quietly.
  bool CheckError(LONG rc, const RpcErrorStatus* status, UINT stringId, bool useMainClient, ErrorLevel level,
                  BOOL option1 = FALSE, LONG option2 = 0, BOOL option3 = FALSE) override;
  void ErrorCallback(const CString& text, const CString& detail, ErrorLevel level, BOOL option1, LONG option2,
                     BOOL option3) override;
  // No events of its own: NotConnected also stops the poller.
  void SetState(ConnectionState state) override;
  void SetUserValue(const CString& name, LONG kind, LONG value) override;
  void OnNewTreffer(USHORT rechercheId, ULONG from, ULONG to) override;
  void OnNevoMode() override;
  void SetYielding(bool yielding) override;
  // The editorial tasks of the inbox (null while the inbox has no task list).
  ISearchResult* GetFirstSearch() override;
  void HandOutTasks(const IZorbTaskList& tasks) override;
  // The calls write their own trace lines (adapters and traced calls).
  void TraceRpcCall(RpcClientKind, const char16_t*, LONG) override {}
  // After a filter list was saved: each storage counts the filters that fill it.
  virtual void UpdateFilterCounts(const IZavFilterCounts* filters);

  // --- IZorbFolderConnection -----------------------------------------------------------
  ULONG SessionId() override { return m_SessionId; }
  CString StationUserName() override { return m_Benutzername; }
  COvRecheClient* RecheClient() override { return Reche(); }
  std::unique_lock<std::mutex> HoldRecheClient() override { return HoldClient(Reche()); }
  zav::trace::TraceTarget Trace() override { return {this, m_Log, static_cast<DWORD>(RpcClientRecherche)}; }
  bool CheckError(int rc, const RpcErrorStatus& status, UINT stringId) override {
    return CheckError(rc, &status, stringId, true, None);
  }

  // --- IZavNevoConnection: session, state and polling (NevoSignIn.cpp) ---------------
  HRESULT DisConnect(ErrorLevel* retVal) override;
  HRESULT Cleanup(USHORT countDays) override;
  HRESULT get_m_State(ConnectionState* pVal) override;
  HRESULT get_m_NevoModus(NevoModus* pVal) override;
  HRESULT put_m_NevoModus(NevoModus newVal) override;
  HRESULT get_m_Benutzername(BSTR* pVal) override;
  HRESULT get_m_NevoStation(IZavNevoStation** pVal) override;
  HRESULT PollerMessagesUnLock(LONG lock) override;
  HRESULT PollerUnLock(LONG lock) override;
  HRESULT PollerUnLockGUI(LONG lock) override;
  HRESULT get_m_Canceled(LONG* pVal) override;
  HRESULT put_m_Canceled(LONG newVal) override;

  // --- storages (NevoStorages.cpp) -------------------------------------------------------
  HRESULT get_m_NrOfRechercheNevo(LONG* count) override;
  HRESULT get_m_RechercheNevo(LONG index, IZavRechercheNevo** rech) override;
  HRESULT CreateRechercheNevo(BSTR name, LONG* rechercheIndex, IZavRechercheNevo** rech) override;
  HRESULT DeleteRechercheNevo(BSTR name) override;
  HRESULT RenameRechercheNevo(BSTR name, BSTR newName) override;
  HRESULT IndexRechercheNevo(BSTR name, LONG* rechercheIndex) override;
  // Fetches the storages (the login does) and queues their polling.
  void LoadNevoAblagen();
  // Lets every storage go, their lists first (the sign-out does).
  void ReleaseSearches();
  // A storage held for a use: the session and its counted reference.
  struct HeldStorage {
    CComPtr<IZavSessionNode> reference;
    CRechercheNevo* storage = nullptr;
    explicit operator bool() const { return storage != nullptr; }
    CRechercheNevo* operator->() const { return storage; }
  };
  // The storage in a place, none for an empty or missing place.
  HeldStorage StorageAt(LONG index);
  // The listed storage (or clone of one) whose server id is that, or none.
  HeldStorage StorageOfId(LONG rechercheId);
  // Every storage in place order (empty places left out).
  std::vector<HeldStorage> Storages();
  LONG StorageCount();

  // --- stations, notes, user polling, options, editorial folders, lists
  //     (NevoStationServices.cpp) ----------------------------------------------------------
  HRESULT SearchNevoStation(BSTR searchstring, IZavNevoStation** station) override;
  HRESULT GetOption(BSTR sectionName, BSTR key, BSTR* value) override;
  HRESULT SetOption(BSTR sectionName, BSTR key, BSTR value) override;
  HRESULT DeleteOption(BSTR sectionName, BSTR key) override;
  HRESULT GetOptions(BSTR sectionName, LONG* count) override;
  HRESULT GetOptionsValue(BSTR key, BSTR* value) override;
  HRESULT get_m_NrOfNoteChecks(LONG* count) override;
  HRESULT get_m_NoteCheckBoxText(LONG index, BSTR* text) override;
  HRESULT get_m_NoteCheckNoteText(LONG index, BSTR* text) override;
  HRESULT get_m_NrOfOwnedNevoStations(LONG* count) override;
  HRESULT get_m_OwnedNevoStationKuerzel(LONG index, BSTR* kuerzel) override;
  HRESULT ClearUserPolling() override;
  HRESULT AddUserPolling(BSTR userName, RecipientEditorTyp editorTyp) override;
  HRESULT RemoveUserPolling(BSTR userName, RecipientEditorTyp editorTyp) override;
  HRESULT get_m_UserOnline(BSTR userName, RecipientEditorTyp editorTyp, LONG* online) override;
  HRESULT GetNevoAutomaticFilterList(IZavNevoAutomaticFilterList** list) override;
  HRESULT GetNevoProfileList(IZavNevoProfileList** list) override;
  HRESULT GetZorbFolders(LONG refresh, IZavZorbFolder** folder) override;
  HRESULT GetZorbFolder(BSTR zorbFolderId, IZavZorbFolder** folder) override;
  HRESULT GetZorbFolderByPath(BSTR zorbFolderPath, IZavZorbFolder** folder) override;
  HRESULT AddMonitoringStation(BSTR val) override;
  HRESULT ClearMonitoringStations() override;
  HRESULT get_m_DuplicatesMove2Complete(LONG* pVal) override;
  HRESULT put_m_DuplicatesMove2Complete(LONG newVal) override;
  bool GetDuplicatesMove2Complete() const { return m_DuplicatesMove2Complete; }

  // --- what the storages, lists and filters read ---------------------------------------
  COvRecheClient* Reche(int index = 0);
  COvLoginClient* Login();
  const CString& Kuerzel() const { return m_Kuerzel; }
  CString GetStationCode() const { return m_Kuerzel; }
  const CString& SessionTypeSetting() const { return m_SessionType; }
  bool LoadsUserTasks() const { return m_LoadUserTasks; }
  // Copies of the station lists (under the poll-event list's lock the poller holds).
  std::vector<CString> OwnedStations();
  std::vector<CString> MonitoredStations();
  // Queries the day or night mode (queryOnly) or sets it; does nothing
  // once known unless forced, without a session or a connection object.
  void SetModus(bool queryOnly, NevoModus mode, bool force);
  // A failure found here, through the connection object's error report.
  void ReportString(UINT stringId, ErrorLevel level);
  CNevoSessionHost& SessionHost() { return m_SessionHost; }
  CNevoTaskHost& TaskHost() { return m_TaskHost; }

  CString m_Benutzername;
  CString m_Kuerzel;

 private:
  void Construct();
  // One sign-in try: 0 or the error code (NevoSignIn.cpp).
  int Login(const CString& clientVersion);
  // What a new sign-in or the sign-out starts from.
  void ForgetStationState();
  bool LoadZorbFolders(bool refresh, HRESULT& result);
  void LoadNoteChecks();
  // Index of the user-polling entry that matches (user name, the entry's
  // types all within `type`), or -1; under the message lock.
  LONG FindUserPolling(const CString& name, RecipientEditorTyp type) const;
  // The option members' shared checks: E_POINTER without a connection object,
  // E_INVALIDARG for an empty real user name, section or key.
  HRESULT OptionPreconditions(const CString& section, const CString* key, RootHold& root) const;

  std::shared_ptr<CConnectionAnchor> m_Root;
  // The connection object's station list as it stood at the sign-in: its own
  // list changes with its sign-out on other threads.
  NevoStationList Stations() const {
    std::lock_guard hold(m_StationsLock);
    return m_Stations;
  }
  NevoStationList m_Stations;
  mutable std::mutex m_StationsLock;
  CNevoTemplateHost m_TemplateHost{*this};
  CNevoSessionHost m_SessionHost{*this, m_TemplateHost};
  CNevoTaskHost m_TaskHost{*this};
  CString m_OldRechBinding;
  int m_LoginTries = 0;
  std::atomic<bool> m_LoggingOut{false};
  std::atomic<bool> m_RepairPending{false};
  std::vector<std::pair<CString, CString>> m_NoteChecks;
  bool m_NoteChecksLoaded = false;
  LONG m_UserPollingInterval = 30;
  std::atomic<LONG> m_NevoModus{EMNight};
  std::atomic<bool> m_ModusKnown{false};
  std::recursive_mutex m_ZorbLock; // the editorial tree and its map
  CComPtr<CComObject<CZorbFolder>> m_ZorbRoot;
  ZorbFolderMap m_ZorbFolders;
  bool m_LoadUserTasks = false;
  std::atomic<bool> m_DuplicatesMove2Complete{false};
  std::mutex m_NoteChecksLock;

  // The storages: places 0 inbox, 1 inbox storage, 2 completed (empty when
  // the server sent none), then the others; a deleted one leaves its place
  // empty. The list the sessions see is uncounted; m_Held holds them. Both
  // are read and changed under m_PlacesLock, which is held for nothing else
  // (the poller's arrivals and the lists read them on its thread, which holds
  // the poll-event lists); m_StorageLock orders whole changes between threads.
  RechercheList m_NevoRecherchen;
  std::vector<CComPtr<IZavSessionNode>> m_Held;
  std::mutex m_StorageLock; // orders the changes of the storages between threads
  std::mutex m_PlacesLock;
  CLiveObjects<CNevoConnection> m_Live;
};

// A saved filter list as the storages' filter counts come from it.
class IZavFilterCounts {
 public:
  // The filters that fill the storage of that name.
  virtual ULONG CountFiltersInto(const CString& storageName) const = 0;

 protected:
  ~IZavFilterCounts() = default;
};
