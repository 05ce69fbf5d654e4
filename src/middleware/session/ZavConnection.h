#pragma once
// CZavConnection (coclass ZavConnection): the root object of the middleware,
// one user's session with the server. It owns what belongs to the session,
// fires the connection events and is the object through which the session's
// server procedures are called.
//
// Its state stands in blocks by topic, each a base with its own reset and
// its code in its own files: sign-in and session (SignInState.h), value
// lists (ValueListState.h), templates (TemplateState.h), session lists
// (SessionListState.h), folders and options (FolderOptionState.h) and
// services (ServiceState.h). A topic adds its members to its block, its
// resets to the block's Reset, and its IZavConnection members in its section
// below; members of a topic not built yet answer E_NOTIMPL. Server calls go
// through TracedCall (connection/TracedCall.h).
#include "middleware/common/LiveObjects.h"
#include "middleware/connection/Connection.h"
#include "middleware/interfaces/IZavClientDisplay.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/ZavnetClasses.h"
#include "middleware/services/HttpService.h"
#include "middleware/services/ResourceStore.h"
#include "middleware/session/ConnectionAnchor.h"
#include "middleware/session/FolderOptionState.h"
#include "middleware/session/ServiceState.h"
#include "middleware/session/SessionListState.h"
#include "middleware/session/SignInState.h"
#include "middleware/session/TemplateState.h"
#include "middleware/session/TrefferHostState.h"
#include "middleware/session/ValueListState.h"
#include "middleware/wrappers/Wrappers.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class COvLoginClient;
class COvGlobalsClient;
class COvRecheClient;
struct ProductPermissions;
class CRechercheCore;
class CLoginRequest;

// The binding text of the research server: seven characters, ':', the host,
// '[' and the port. 0, or 18 when it is malformed.
int ParseRechBinding(const CString& binding, ServerBinding& parsed);

class CZavConnection : public CConnection,
                       public CComObjectRootEx<CComMultiThreadModel>,
                       public IConnectionPointContainerImpl<CZavConnection>,
                       public IZavConnection,
                       public IZavClientDisplay,
                       public CConnectionEventPoints<CZavConnection>,
                       public CComCoClass<CZavConnection, &CLSID_ZavConnection>,
                       public IResourceCalls,
                       public IHttpServiceHost,
                       public SignInState,
                       public ValueListState,
                       public TemplateState,
                       public SessionListState,
                       public FolderOptionState,
                       public ServiceState {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavConnection>,
                                         zav::com::ComEntry<IConnectionPointContainer>,
                                         zav::com::ComEntry<IZavClientDisplay>>;

  // The generated clients, created unopened.
  CZavConnection();
  // Clients given by the caller (a test's clients on an in-process server).
  explicit CZavConnection(ConnectionClients clients);
  ~CZavConnection() override;

  static ConnectionClients MakeClients();

  // --- virtual operations of the base -------------------------------------
  bool CheckError(LONG rc, const RpcErrorStatus* status, UINT stringId, bool researchClient, ErrorLevel minLevel,
                  BOOL mainThread = FALSE, LONG repairKind = 0, BOOL postedBox = FALSE) override;
  void ErrorCallback(const CString& text, const CString& detail, ErrorLevel level, BOOL mainThread, LONG repairKind,
                     BOOL postedBox) override;
  void SetState(ConnectionState state) override;
  void EndOperation() override;
  void OnAlarmTreffer(const CString& filterName, const CString& value, ULONG first, ULONG last) override;
  void OnClusteringAvailable(USHORT rechercheId) override;
  void OnNewTreffer(USHORT rechercheId, ULONG first, ULONG last) override;
  void OnNevoMode() override {}
  void SetYielding(bool start) override;
  // The calls write their own trace lines (the adapters and the traced calls).
  void TraceRpcCall(RpcClientKind, const char16_t*, LONG) override {}

  // --- error reporting (ErrorReporting.cpp) -----------------------------------
  // The central handler: records the error, fires its events and throws
  // stop_exception (StopOp, Limit, FrequencyLimit) or conn_exception (Restart,
  // Fatal and above Abort). True only for level None.
  bool ReportError(const RpcErrorStatus& status, LONG level, bool mainThread, LONG repairKind, bool postedBox);
  bool ReportOfEndedSession(const RpcErrorStatus& status, LONG level, LONG repairKind = 0);
  bool ReportErrorCallback(const CString& text, const CString& detail, LONG level, bool mainThread, LONG repairKind,
                           bool postedBox);
  // Asks the program for a repair of a signed-in connection of that type
  // (the Repair event), once while one is pending: true when a repair was
  // asked for now or is pending already, false when the connection is not
  // signed in.
  bool TriggerRepairEvent(LONG connectionType);
  // A repair of that connection type was asked for and has not run yet.
  bool RepairPending(LONG connectionType);
  ULONG NextEventId();
  void FireInformation(LONG value, const CString& text) { RaiseInformation(value, text); }

  // --- session -------------------------------------------------------------
  // Every block's reset, then the session data of the base.
  void ResetSession();

  // --- clients ---------------------------------------------------------------
  // The generated clients behind the connection's own clients (null when missing).
  COvRecheClient* Reche(int index = 0);
  COvLoginClient* Login();
  COvGlobalsClient* Globals();

  // --- IZavConnection: the connection itself (ZavConnection.cpp) -------------
  HRESULT get_m_DoRPCTimestamping(LONG* pVal) override;
  HRESULT put_m_DoRPCTimestamping(LONG newVal) override;
  HRESULT get_m_Canceled(LONG* pVal) override;
  HRESULT put_m_Canceled(LONG newVal) override;
  HRESULT get_m_Complete(LONG* pVal) override;
  HRESULT get_m_Error(BSTR* errorString, ErrorLevel* pVal) override;
  HRESULT get_m_State(ConnectionState* pVal) override;
  HRESULT get_m_ClientLanguage(BSTR* pVal) override;
  HRESULT put_m_ClientLanguage(BSTR newVal) override;

  // --- sign-in and session -----------------------------------------------------
  // Probes every configured host for its load and opens the login client on
  // a least-loaded one: 0, -1 when no host could be prepared, or the open status.
  int ChooseHost(LONG& index);
  void ReportHostChoice(int error);
  LONG ChooseAndOpenHost();
  // One r_DoLogin: 0, -1, -2 (a session of the user is open elsewhere), the
  // server's status code or the transport status.
  int DoLogin(const CString& loginName, const CString& password, const CString& clientVersion,
              const CString& clientInfo, LONG& daysLeft, bool* serverReached);
  void GetUserInfo(const CString& loginName);
  void GetServerConfigInfo();
  bool CreateRechercheAlarm();
  static bool SingleSignOn();
  // Message 292 with the hotline's number from [INSTALL] HOTLINE.
  static CString OldSessionMessage();
  // Settings and client identity.
  void ReadSettings();
  CString DefaultClientName() const;
  void SetPortParams(HttpParams& params) const;
  bool OpenGlobalsClient();
  CString ClientIpAddress();
  CString ClientInfoText(const CString& clientVersion);
  static CString IdlVersionText() { return u"6.8.2"; }
  bool r_CheckUpdate(const CString& clientVersion, bool disableUpdate, CString& message, CString& updateUrl);
  // Applies the global client settings the server answered.
  void ApplyGlobalClientSettings(const std::map<CString, CString>& settings);
  bool ReadGlobalClientSettings();
  void ReadToolbarEntries(const CString& text);
  void ParsePdfQualities(const CString& text);
  CString GetPdfQuality(const CString& format) const;
  CString GeoOutputText(const CString& sourceKuerzel);
  bool LoadClientSettings();
  void r_SendUserInfo();
  static CString AppKey();
  HRESULT get_m_MaxTrefferAutoClustering(ULONG* pVal) override;
  HRESULT get_m_PexEinsendenUrl(BSTR* pVal) override;
  HRESULT get_m_FeedbackUrl(BSTR* pVal) override;
  HRESULT get_m_DigestAvailable(LONG* pVal) override;
  HRESULT Connect(BSTR userName, BSTR passwortAccessToken, BSTR clientInfo, LONG disableUpdate, LONG wantAlarm,
                  BSTR clientVersion, BSTR clientLanguage, LONG* doUpdate, BSTR* updateUrl, IZavUser** user,
                  ErrorLevel* retVal) override;
  HRESULT DisConnect(ErrorLevel* retVal) override;
  // From the session data (ClientIdentity.cpp).
  HRESULT GetFullUsername(BSTR strUsername, BSTR* pstrPrefixUsername) override;
  HRESULT GetKundenNummer(LONG* val) override;
  // IZavClientDisplay: the screen the client information names.
  HRESULT SetScreen(LONG width, LONG height, LONG dpiY) override;

  // --- value lists and permissions (ValueLists.cpp) -----------------------------
  void ApplyPermissions(const std::vector<CString>& keywords);
  // The products the user may search, as the value lists take them.
  ProductPermissions Products() const;
  // The value lists of the login (the session creations load them).
  CValueLists& ValueLists();
  HRESULT get_m_AgenturenErlaubt(LONG* val) override { return PermissionOf(kAgenturen, val); }
  HRESULT get_m_ZeitungenErlaubt(LONG* val) override { return PermissionOf(kZeitungen, val); }
  HRESULT get_m_FirmenErlaubt(LONG* val) override { return PermissionOf(kFirmen, val); }
  HRESULT get_m_TermineErlaubt(LONG* val) override { return PermissionOf(kTermine, val); }
  HRESULT get_m_AblagenErlaubt(LONG* val) override { return PermissionOf(kAblagen, val); }
  HRESULT get_m_ReceiveNevoAblagenErlaubt(LONG* val) override { return PermissionOf(kReceiveNevoAblagen, val); }
  HRESULT get_m_SendNevoAblagenErlaubt(LONG* val) override { return PermissionOf(kSendNevoAblagen, val); }
  HRESULT get_m_FieldGroupsErlaubt(LONG* val) override { return PermissionOf(kFieldGroups, val); }
  HRESULT get_m_SMSErlaubt(LONG* val) override { return PermissionOf(kSMS, val); }
  HRESULT get_m_EmailErlaubt(LONG* val) override { return PermissionOf(kEmail, val); }
  HRESULT get_m_EmailVolltextErlaubt(LONG* val) override { return PermissionOf(kEmailVolltext, val); }
  HRESULT get_m_ExternSearchErlaubt(LONG* val) override { return PermissionOf(kExternSearch, val); }
  HRESULT get_m_NevoProfileErlaubt(LONG* val) override { return PermissionOf(kNevoProfile, val); }
  HRESULT get_m_NevoErlaubt(LONG* val) override { return PermissionOf(kNevo, val); }
  HRESULT get_m_NewsCardsErlaubt(LONG* val) override { return PermissionOf(kNewsCards, val); }
  HRESULT get_m_LyrPlanErlaubt(LONG* val) override { return PermissionOf(kLyrPlan, val); }
  HRESULT CalculateFields(IZavThema* quellen, BSTR fieldGroupName, IZavExpertenTyp** fields) override;

  // --- templates (Templates.cpp) -------------------------------------------------
  // What the connection's templates and their filters call through.
  ITemplateHost* TemplateHost() { return &m_TemplateHost; }
  HRESULT get_m_QueryExpand(BSTR query, IZavQueryExpanded** val) override;

  // --- session lists (SessionLists.cpp) ------------------------------------------
  // The poller's notice of a storage folder's new hits to its sessions.
  void NotifyAblageTreffer(const CString& name, ULONG count);
  HRESULT CreateRechercheAgentur(BSTR kostenstelle, IZavRechercheAgentur** rech) override;
  HRESULT CreateRechercheTermin(BSTR kostenstelle, IZavRechercheTermin** rech) override;
  HRESULT CreateRechercheCross(BSTR kostenstelle, IZavRechercheCross** rech) override;
  // The usage-data sessions (UsageSessions.cpp): one of each kind at a time.
  HRESULT CreateRechercheVDBD(IZavRechercheVDBD** rech) override;
  HRESULT CreateRechercheVDPEX(IZavRechercheVDPEX** rech) override;
  void ForgetUsageSession(const CRechercheVDBD* session);
  void ForgetUsageSession(const CRechercheVDPEX* session);
  void DetachUsageSessions();
  HRESULT CreateRechercheAblage(BSTR ablageName, BSTR kostenstelle, LONG* anzahlNichtBerechtigt, BSTR* note,
                                IZavRechercheAblage** rech) override;
  HRESULT CreateRechercheFieldGroups(BSTR kostenstelle, IZavRechercheFieldGroups** rech) override;
  HRESULT get_m_NrOfRechercheNevo(LONG* count) override;
  HRESULT get_m_RechercheNevo(LONG index, IZavRechercheNevo** rech) override;
  HRESULT CancelRecherche(IZavRecherche* recherche) override; // SessionServices.cpp
  HRESULT CancelServerRecherche(USHORT rechercheId) override;  // SessionServices.cpp
  HRESULT GetRechercheAgentur(LONG index, IZavRechercheAgentur** rech) override;
  HRESULT GetRechercheTermin(LONG index, IZavRechercheTermin** rech) override;
  HRESULT GetRechercheCross(LONG index, IZavRechercheCross** rech) override;
  HRESULT GetRechercheAblage(LONG index, IZavRechercheAblage** rech) override;
  HRESULT GetRechercheFieldGroups(LONG index, IZavRechercheFieldGroups** rech) override;
  HRESULT Cleanup(USHORT countDays) override; // MonitoringSessions.cpp
  // Loads the user's monitoring storages once per login; whether they are loaded.
  bool r_GetUserAblagen();
  // What a sign-in and a repair make of the monitoring: the user's storages
  // (with the right to receive them) and the session's default source.
  void LoadSessionMonitoring();
  // A repair: the storages of the lost session go, their lists first.
  void ReleaseUserAblagen();

  // --- folders and options (FoldersAndOptions.cpp) -------------------------------
  HRESULT get_m_AblageDayCount(LONG* pVal) override;
  // ---- Storage folders (StorageFolders.cpp)
  // The folder names, fetched when none are cached; none without a session
  // or when the fetch could not begin or failed in transport.
  std::optional<std::vector<CString>> AblageNamen();
  // The names are fetched again at their next read.
  void InvalidateAblageNamen();
  // The recherche id of the first session of a product, 0 when there is none.
  USHORT GetFirstRechercheId(ProdType product);
  HRESULT DeleteAblage(BSTR ablageName) override;
  HRESULT RenameAblage(BSTR oldAblageName, BSTR newAblageName) override;
  HRESULT get_m_NrOfAblageNamen(LONG* anzahl) override;
  HRESULT get_m_AblageNamen(LONG index, BSTR* val) override;
  HRESULT SendAblage(BSTR ablageName, BSTR receiverUserName, BSTR note, LONG sendInfoMail) override;
  HRESULT ApproveAblage(LONG approve, BSTR ablageName, BSTR newAblageName) override;
  HRESULT get_m_Emailaddress(BSTR* pVal) override;
  HRESULT put_m_Emailaddress(BSTR newVal) override;
  HRESULT get_m_PSSpecialChars(LONG* pVal) override;
  HRESULT put_m_PSSpecialChars(LONG newVal) override;
  HRESULT get_m_UserShortcut(BSTR* pVal) override;
  HRESULT put_m_UserShortcut(BSTR newVal) override;
  HRESULT get_m_LastUsername(BSTR* pVal) override;
  HRESULT put_m_LastUsername(BSTR newVal) override;
  // ---- Cost centres and groups (CostCentres.cpp)
  HRESULT get_m_NrOfKostenstellen(LONG* kostenstellen) override;
  HRESULT get_m_Kostenstelle(LONG index, BSTR* kostenstelle) override;
  HRESULT AddKostenstelle(BSTR name, ErrorLevel* retVal) override;
  HRESULT DeleteKostenstelle(LONG index, ErrorLevel* retVal) override;
  HRESULT get_m_NrOfGroups(LONG* groupCount) override;
  HRESULT get_m_Group(LONG index, BSTR* group) override;
  HRESULT get_m_ActiveGroup(BSTR* group) override;
  HRESULT SetGroup(BSTR name) override;
  // Drops what depends on the user's group: the template lists and the watch items.
  void ClearGruppenDaten();
  // ---- The user's server-side options (ServerOptions.cpp)
  HRESULT GetOption(BSTR sectionName, BSTR key, BSTR* value) override;
  HRESULT SetOption(BSTR sectionName, BSTR key, BSTR value) override;
  HRESULT DeleteOption(BSTR sectionName, BSTR key) override;
  HRESULT GetOptions(BSTR sectionName, LONG* count) override;
  HRESULT GetOptionsValue(BSTR key, BSTR* value) override;
  // An empty key loads the whole section into the option list.
  HRESULT GetServerOption(const CString& user, const CString& section, const CString& key, CString& value);
  HRESULT SetServerOption(const CString& user, const CString& section, const CString& key, const CString& value);
  HRESULT DeleteServerOption(const CString& user, const CString& section, const CString& key);
  // The loaded section's size, and a value of it (empty when the key is not there).
  LONG GetOptionsCount() const { return static_cast<LONG>(m_Options.size()); }
  CString GetOptionValue(const CString& key) const;
  // ---- Recipients and monitoring stations (Recipients.cpp)
  // Load once per login (a failed load is tried again at the next use); the
  // recipients' loader also makes the e-mail list.
  void r_GetUserWerteliste();
  void r_GetStationen();
  // The recipients' loader with its exceptions ended (they have been reported).
  void LoadRecipientsQuietly();
  // Whether the first recipient of that name and one of the editor bits is logged in to one of them.
  bool IsRecipientLoggedIn(const CString& userName, LONG editorMask);
  // The recipient of that user name (without a reference), also with the edition prefix; null when none.
  CRecipientUser* FindRecipientUser(const CString& name);
  HRESULT get_m_NrOfNevoStations(LONG* anzahl) override;
  HRESULT get_m_NevoStation(LONG index, IZavNevoStation** val) override;
  HRESULT get_m_NrOfRecipientUsers(LONG* anzahl) override;
  HRESULT get_m_RecipientUser(LONG index, IZavRecipientUser** val) override;
  HRESULT GetRecipientUser(BSTR benutzername, IZavRecipientUser** val) override;
  HRESULT GetRecipientUserDisplayNames(BSTR benutzerNames, BSTR* val) override;
  HRESULT GetRecipientUserDisplayNamesByKuerzel(BSTR benutzerKuerzels, BSTR* val) override;
  HRESULT GetRecipientUserNames(BSTR benutzerDisplayNames, BSTR* val) override;
  HRESULT AddRecipientUserEMail(BSTR emailAddress) override;
  HRESULT get_m_RecipientEditorTyp(RecipientEditorTyp* val) override;

  // --- services (Services.cpp, ServerResources.cpp) ------------------------------
  // Server resources, global settings, cleanup, HTTP services.
  bool r_GetBinaryResource(const CString& type, const zavnet::CXResourceNameList& names, UINT messageId, bool check,
                           zavnet::CXBinaryResourceList* result) override;
  bool r_GetTextResource(const CString& type, const zavnet::CXResourceNameList& names, UINT messageId, bool check,
                         zavnet::CXTextResourceList* result) override;
  bool r_GetGlobalSetting(const std::vector<CString>& names, std::map<CString, CString>& values, bool check);
  CString GetGlobalSetting(const CString& name, bool check);
  HRESULT r_NevoCleanup(ULONG sessionId, USHORT days);
  bool r_CallHttpService(const CString& service, const zavnet::CXParamList& params,
                         const std::vector<HttpServiceFile>& files, LONG& resultCode, CString& contentType,
                         CString& body) override;
  CString ServiceUserName() const override { return RealUserName(); }
  // The signed-in user, held for a call on any thread (none while nobody is signed in).
  CComPtr<CComObject<CUser>> HeldUser() const {
    const std::lock_guard identity(m_IdentityLock);
    return m_User;
  }
  CString ServiceCustomerNumber() const override { return m_KundenNummer; }
  CString ServiceLanguage() const override { return m_ClientLanguage; }
  CString ServiceSessionType() const override { return m_SessionType; }
  static void ReleaseHttpParams(HttpParams* params) { FreeHttpParams(params); }
  CResourceStore& Resources() { return m_Resources; }
  // SoftwareUpdate.cpp
  HRESULT MakeUpdate(BSTR updateUrl, ErrorLevel* pVal) override;
  // PasswordChange.cpp
  HRESULT ChangePassword(BSTR newPwd, ErrorLevel* pVal) override;
  HRESULT get_m_AlarmChannel(IZavAlarmChannel** alarmChannel) override;
  // Repair.cpp: sign in again and re-create the search sessions.
  HRESULT Repair(BSTR versionStr, LONG* pVal) override;
  HRESULT TriggerRepair() override;
  // Every session of the lists re-created on the server; rpc_exception at the first that fails.
  void RepairSessions();
  // MonitoringConnection.cpp: the monitoring connection of a station.
  HRESULT CreateNevoConnection(BSTR benutzername, BSTR clientVersion, LONG loadZavBenutzerTasks,
                               IZavNevoConnection** nevoConnection) override;
  HRESULT DetachNevoConnection() override;
  // The hold on this object that the objects it makes keep (see ConnectionAnchor.h).
  const std::shared_ptr<CConnectionAnchor>& Anchor() const { return m_Anchor; }
  // One more reference unless the last one has gone (for the anchor).
  bool HoldIfAlive() { return InternalAddRefIfAlive(); }
  static long Live() { return CLiveObjects<CZavConnection>::Live(); }
  // The alarm list of the session (none without alarms).
  HRESULT get_m_SucheAlarm(IZavSuche** suche) override;
  // Alarms.cpp: the alarm list and the alarm definitions.
  HRESULT CreateDefinitionAlarm(IZavDefinitionAlarm** definition) override;
  // The alarm list, held (null when there is none).
  CComPtr<IZavSuche> SucheAlarm();
  // Lets the alarm list go: given back on the server first when asked (the
  // session still lasts), then cut from the connection.
  void ReleaseSucheAlarm(bool destroyOnServer);
  // The definition the session start-up makes and holds (throws what its
  // value lists' reports raise).
  void MakeStartDefinitionAlarm(USHORT rechercheId);
  // The definition that lists without a session of their own take their
  // sources from: the program's last one while it lives, else the sign-in's.
  HeldDefinition CurrentDefinitionAlarm();
  void ForgetDefinitionAlarm(CRechercheCore* definition);
  // After a repair: the program's definition works under the new alarm search's id.
  void RenewDefinitionAlarmId();
  // The connection goes: the program's definition no longer reaches it.
  void DetachDefinitionAlarm();
  HRESULT SendBestellung(BSTR text, LONG* success) override;
  // The banner (Banner.cpp): picture, text and link from the server's resources.
  HRESULT get_m_BannerPicture(LONG kundenNummer, IZavPicture** pic) override;
  HRESULT get_m_BannerText(BSTR* pVal) override;
  HRESULT get_m_BannerUrl(BSTR* pVal) override;
  // The banner is fetched with its picture; this asks for nothing more.
  HRESULT FetchBannerData(BSTR) override { return S_OK; }
  void BuildBannerPicture(LONG kundenNummer);
  bool LoadBanner();
  // SessionServices.cpp
  HRESULT EmptyCache(LONG* success) override;
  HRESULT GetResources(IZavResources** resources) override;
  HRESULT GetHttpService(IZavHttpService** httpService) override;
  HRESULT DumpMemoryLogFile(BSTR destFilePath, LONG* success) override;
  HRESULT get_m_IDLVersion(BSTR* pVal) override;
  HRESULT PollerMessagesUnLock(LONG lock) override;
  HRESULT PollerUnLock(LONG lock) override;
  HRESULT PollerUnLockGUI(LONG lock) override;
  HRESULT SameIpLastLogin(LONG* success) override;
  // LookupServices.cpp
  HRESULT PrepareTopBegriffe(BSTR userName, LONG* anzahl) override;
  HRESULT get_m_NrOfTopBegriffe(TopBegriffeTyp tbTyp, LONG* anzahl) override;
  HRESULT get_m_TopBegriffe(TopBegriffeTyp tbTyp, LONG index, IZavTopBegriff** val) override;
  HRESULT get_m_NrOfExternProviders(LONG* anzahl) override;
  HRESULT get_m_ExternProvider(LONG index, IZavQuelle** val) override;
  // Fetches the providers once per login (m_ExternProviderGeladen tells whether it did).
  void r_GetExternProviders();
  // The same for the members: S_OK once loaded, else E_FAIL (no exception leaves it).
  HRESULT LoadExternProviders();
  HRESULT GetPollerTimeIntervall(PollingEventType eventType, LONG* val) override;
  HRESULT get_m_GeoCodingActive(LONG* pVal) override;
  HRESULT get_m_NrOfPdfQuality(LONG* pVal) override;
  HRESULT getPdfQualityValue(LONG index, BSTR* key, BSTR* value) override;
  HRESULT get_m_PdfQualityValue(BSTR* val) override;
  HRESULT put_m_PdfQualityValue(BSTR newVal) override;
  // Print and display templates, start page, ticket (PrintAndStartPage.cpp).
  HRESULT get_m_PrintTemplate(BSTR* val) override;
  HRESULT SaveZavHtmlBanner(BSTR strPath) override;
  HRESULT GetZavStartUrl(BSTR userName, LONG kundenNummer, BSTR clientVersion, BSTR clientLanguage,
                         BSTR* url) override;
  HRESULT get_m_FilenameCSSMeldungsHTML(BSTR* pVal) override;
  HRESULT get_m_HTMLTemplateMeldungsHTML(BSTR* pVal) override;
  HRESULT get_m_HTMLTemplateMeldungsHTMLSave(BSTR* pVal) override;
  HRESULT GetURLTicket(BSTR* ticket) override;
  HRESULT get_m_NrOfToolbarEntries(LONG* pVal) override;
  HRESULT get_m_ToolbarEntry(LONG index, BSTR* pVal) override;
  HRESULT GetImage(BSTR name, OLE_HANDLE* handle) override;

  // --- members of the session itself ----------------------------------------------
  std::atomic<ULONG> m_EventCounter{0};
  // Makes the research client of a call that runs on a client of its own.
  std::function<std::unique_ptr<IRecheProcedures>()> m_NewRecheClient;
  // The client of its own for one such call: while m_NewRecheClient is the
  // connection's own maker, the one the last call left (one a sign-in would
  // otherwise make and tear down), else a new one.
  std::unique_ptr<IRecheProcedures> TakeOwnRecheClient();
  // A call is done with its client: kept for the next (one at most) while
  // m_NewRecheClient is the connection's own maker.
  void KeepOwnRecheClient(std::unique_ptr<IRecheProcedures> client);
  // Held by the base in the design; kept here with the session's other data.
  std::atomic<LONG> m_ErrorLevel{None};
  CString m_ErrorText;
  std::mutex m_SpareRecheLock;
  std::unique_ptr<IRecheProcedures> m_SpareRecheClient; // under m_SpareRecheLock
  std::atomic<LONG> m_RepairPending{0};
  // The persistent message cache of the login, made at its first use (its
  // folder and index are not touched before); null outside a login.
  CPersistentCache* PersistentCache();
  // The same with m_PersistentCacheLock held by the caller.
  CPersistentCache* PersistentCacheLocked();
  CString LastErrorText() {
    std::lock_guard guard(m_ErrorLock);
    return m_ErrorText;
  }
  // A new operation starts without the last one's error (m_Error reads it).
  void ForgetLastError() {
    std::lock_guard guard(m_ErrorLock);
    m_ErrorText = CString();
    m_ErrorLevel = None;
  }
  std::shared_ptr<CConnectionAnchor> m_Anchor;
  CConnectionTemplateHost m_TemplateHost{*this};
  CConnectionSessionHost m_SessionHost{*this};
  CConnectionTrefferHost m_TrefferHost{*this};
  // The creation's entry in a session list, and a session of a list by index (S_OK, null outside it).
  template <class Node>
  void AppendSession(RechercheList& list, Node* session);
  template <class I>
  HRESULT SessionAt(const RechercheList& list, LONG index, I** rech);
  // Right after a session's creation: its product's templates (with favourites: those first).
  // true when the template names' check succeeded.
  bool LoadSessionTemplates(CRechercheCore& session, bool favourites);

 private:
  void Construct();
  void ReadHosts();
  void LoadQueryParams(CLoginRequest& params) const;
  void StoreLoginMode(const CString& mode);
  void CreateMessageCaches();
  void DropMessageCaches();
  HRESULT PermissionOf(PermissionFlag flag, LONG* value) const;
  // The cancel of a server session's running search, on the cancel client.
  HRESULT SendCancel(USHORT rechercheId);
  void BindAdapters();
  void BindValueLists();
  std::mutex m_ErrorLock;
  CLiveObjects<CZavConnection> m_Live; // last: counts until the end has run
};
