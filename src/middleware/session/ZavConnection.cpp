#include "middleware/session/ZavConnection.h"

#include "middleware/proxies/OvGlobalsClient.h"
#include "middleware/proxies/OvLoginClient.h"
#include "middleware/resources/StringTable.h"
#include "middleware/services/ZavResources.h"
#include "middleware/session/CallPattern.h"
#include "middleware/session/RecheAdapter.h"
#include "middleware/trace/ProcedureTraces.h"
#include "utility/Registry.h"

#include <algorithm>

namespace {

// The RpcClientKind of each research client, by index.
constexpr DWORD kKindOfResearch[] = {RpcClientRecherche, RpcClientBlocks, RpcClientNotes, RpcClientZorbList,
                                     RpcClientPoller,    RpcClientParallel, RpcClientCancel, RpcClientMove};

CString View(BSTR text) { return CString(std::u16string(zav::com::BstrView(text))); }

HRESULT Out(BSTR* out, const CString& text) {
  if (!out) return E_POINTER;
  *out = zav::com::AllocBstr(text.str());
  return S_OK;
}

template <class T, class V>
HRESULT Out(T* out, V value) {
  if (!out) return E_POINTER;
  *out = static_cast<T>(value);
  return S_OK;
}

} // namespace

ConnectionClients CZavConnection::MakeClients() {
  ConnectionClients clients;
  clients.login = std::make_unique<COvLoginClient>();
  clients.globals = std::make_unique<COvGlobalsClient>();
  for (std::size_t i = 0; i < clients.research.size(); ++i)
    clients.research[i] = std::make_unique<CRecheAdapter>(std::make_unique<COvRecheClient>(), kKindOfResearch[i]);
  return clients;
}

CZavConnection::CZavConnection() : CZavConnection(MakeClients()) {}

CZavConnection::CZavConnection(ConnectionClients clients) : CConnection(CString(), std::move(clients)) {
  Construct();
}

CString CZavConnection::LoadSessionCaption(UINT id) { return zavnet::LoadResString(id); }

void CZavConnection::Construct() {
  BindAdapters();
  m_NewRecheClient = [] {
    return std::make_unique<CRecheAdapter>(std::make_unique<COvRecheClient>(), RpcClientRecherche);
  };
  m_Permission[kNevo] = 1;
  FreeHttpParams(&m_LoginHttpParams);
  FreeHttpParams(&m_GlobalsHttpParams);
  m_CurrentHost.Empty();
  m_CurrentHostValue = 0;
  m_MetaRessortGruppenName = LoadSessionCaption(396);
  m_ServiceMeldungGruppenName = LoadSessionCaption(397);
  CString context = CRegistry::GetPrivateProfileStringEx(u"USERTYPE", u"USERCONCEPTCONTEXT", u"");
  context.Trim();
  if (context.IsEmpty()) {
    m_UserConceptContexts.push_back(u"UVO");
  } else {
    m_UserConceptContexts.push_back(context);
    m_UserContextFromSettings = true;
  }
  m_UserConceptContexts.push_back(u"SYN");
  ReadSettings();
  // The server choice by load belongs to the sign-in; until then no host is chosen.
  OpenGlobalsClient();
  m_PollerName = u"ZavConnection";
}

CZavConnection::~CZavConnection() {
  // A program that ends without logging out must not leave its session open
  // on the server; DisConnect also ends the poller.
  ErrorLevel level = None;
  DisConnect(&level);
  StopPoller();
  ResetSession();
  FreeHttpParams(&m_LoginHttpParams);
  FreeHttpParams(&m_GlobalsHttpParams);
}

void CZavConnection::BindAdapters() {
  for (auto& research : m_Clients.research)
    if (auto* adapter = dynamic_cast<CRecheAdapter*>(research.get())) adapter->Bind(&m_Log, this);
}

COvRecheClient* CZavConnection::Reche(int index) {
  IRecheProcedures* client = m_Clients.research[index].get();
  return client ? client->Generated() : nullptr;
}

COvLoginClient* CZavConnection::Login() { return dynamic_cast<COvLoginClient*>(m_Clients.login.get()); }

COvGlobalsClient* CZavConnection::Globals() { return dynamic_cast<COvGlobalsClient*>(m_Clients.globals.get()); }

void CZavConnection::ResetSession() {
  m_AgenturRecherchen.clear();
  m_TerminRecherchen.clear();
  m_CrossRecherchen.clear();
  m_FieldGroupsRecherchen.clear();
  m_AblageRecherchen.clear();
  ClearSuchvorlagen();
  m_SucheAlarm.Release();
  m_NevoConnection.Release();
  m_User.Release();
  m_UserName.Empty();
  m_PerfRegistry.reset();
  m_Permissions.clear();
  m_ToolbarEntries.clear();
  m_GeoOutputTexts.clear();
  m_Permission.fill(0);
  m_MaxTrefferAutoClustering = 600;
  m_AblageDayCount = -1;
  m_HostIndex = -1;
  m_DoRPCTimestamping = 0;
  m_State = NotConnected; // without an event
  m_Connected = 0;
  m_Canceled = 0;
  m_ErrorLevel = None;
  m_SessionId = 0;
  m_Yielding = 0;
  m_OperationRunning = 0;
  m_OperationStart = 0;
  {
    std::lock_guard guard(m_ErrorLock);
    m_ErrorText.Empty();
  }
  m_UserShortcut.Empty();
  m_CurrentHost.Empty();
  m_OperationName.Empty();
  m_Emailaddress.Empty();
  m_PdfQualityValue.Empty();
  m_TrefferProBlock = 35;
  m_RepairPending = 0;
}

void CZavConnection::ClearSuchvorlagen() {
  m_AgenturSuchvorlagen.clear();
  m_CrossSuchvorlagen.clear();
  m_TerminSuchvorlagen.clear();
  m_AktAgenturSuchvorlage.Release();
  m_AktCrossSuchvorlage.Release();
  m_AktTerminSuchvorlage.Release();
  m_AgenturSuchvorlagenState = m_CrossSuchvorlagenState = m_TerminSuchvorlagenState = 0;
}

void CZavConnection::SetState(ConnectionState state) {
  if (m_State.exchange(state) == state) return;
  RaiseStateChanged(state);
  if (state == NotConnected) m_Connected = 0;
}

void CZavConnection::EndOperation() {
  USHORT before = 0;
  {
    std::lock_guard guard(m_BracketLock);
    before = m_OperationDepth;
  }
  CConnection::EndOperation();
  // Complete belongs to the end of the outermost operation, once.
  if (before == 1) RaiseComplete(static_cast<ErrorLevel>(m_ErrorLevel.load()));
}

void CZavConnection::ApplyPermissions(const std::vector<CString>& keywords) {
  m_Permissions = keywords;
  auto has = [&](const char16_t* keyword) { return std::ranges::find(keywords, CString(keyword)) != keywords.end(); };
  m_Permission[kAgenturen] = has(u"AGENTUREN");
  m_Permission[kZeitungen] = has(u"ZEITUNGEN");
  m_Permission[kFirmen] = has(u"FIRMEN");
  m_Permission[kTermine] = has(u"TERMINE");
  m_Permission[kAblagen] = 1;
  m_Permission[kReceiveNevoAblagen] = has(u"EMO_ZAVINB");
  m_Permission[kSendNevoAblagen] = has(u"EMO_ZAVINB");
  m_Permission[kFieldGroups] = has(u"FACHDATENBANKEN");
  m_Permission[kSMS] = has(u"SMS_ALARM");
  m_Permission[kEmail] = has(u"EMAIL_ALARM") || has(u"EMAIL_VOLLTEXT");
  m_Permission[kEmailVolltext] = has(u"EMAIL_VOLLTEXT");
  m_Permission[kExternSearch] = has(u"EXTERN_SUCHE");
  m_Permission[kNevoProfile] = has(u"EMO_PROFIL");
  m_Permission[kNevo] = has(u"EMO_VIEW");
  m_Permission[kNewsCards] = has(u"NEWSCARDS");
  m_Permission[kLyrPlan] = !CRegistry::GetPrivateProfileStringEx(u"LYRPLAN", u"EXPORTURL", u"").IsEmpty();
}

HRESULT CZavConnection::Flag(PermissionFlag flag, LONG* value) const { return Out(value, m_Permission[flag]); }

void CZavConnection::AddSuchvorlage(IZavSuchvorlageEntry* entry, bool makeCurrent) {
  if (!entry) return;
  CComPtr<IZavSuchvorlageEntry> held(entry);
  const CString product = entry->ProductLetter();
  std::vector<CComPtr<IZavSuchvorlageEntry>>* list = &m_AgenturSuchvorlagen;
  CComPtr<IZavSuchvorlageEntry>* current = std::addressof(m_AktAgenturSuchvorlage);
  if (product == u"C") {
    list = &m_CrossSuchvorlagen;
    current = std::addressof(m_AktCrossSuchvorlage);
  } else if (product == u"T") {
    list = &m_TerminSuchvorlagen;
    current = std::addressof(m_AktTerminSuchvorlage);
  }
  const CString name = entry->TemplateName();
  const CString key = entry->TemplateKey();
  std::erase_if(*list, [&](const CComPtr<IZavSuchvorlageEntry>& listed) {
    return listed->TemplateName() == name && listed->TemplateKey() == key;
  });
  CString lower = name;
  lower.MakeLower();
  auto at = std::ranges::find_if(*list, [&](const CComPtr<IZavSuchvorlageEntry>& listed) {
    CString other = listed->TemplateName();
    other.MakeLower();
    return !(other.str() < lower.str());
  });
  list->insert(at, held);
  if (makeCurrent) *current = held;
}

// --- call pattern --------------------------------------------------------------

HRESULT CZavConnection::SendBestellung(BSTR text, LONG* success) {
  if (!success) return E_POINTER;
  *success = 0;
  zavnet::CXTextList lines;
  CString rest = View(text);
  for (int at = rest.Find(u"\r\n"); at >= 0; at = rest.Find(u"\r\n")) {
    lines.Add(rest.Left(at));
    rest = rest.Mid(at + 2);
  }
  lines.Add(rest);
  return ComBoundary(*this, [&] {
    CMemPool arena;
    arena.Create(1000);
    zav::wire::_CTextList* wire = nullptr;
    lines.ToWire(&wire, &arena);
    if (CallProcedure(u"r_SendBestellung", 380, [&](zav::wire::_CErrorStatus** status) {
          COvRecheClient* client = Reche();
          const int rc = client ? client->r_SendBestellung(m_SessionId, wire, status) : RPC_ERR_NOT_INITIALIZED;
          zav::trace::Trace_r_SendBestellung(this, &m_Log, rc, RpcClientRecherche, m_SessionId, wire, *status);
          return rc;
        }))
      *success = 1;
  });
}

HRESULT CZavConnection::put_m_UserShortcut(BSTR newVal) {
  m_UserShortcut = View(newVal);
  const CString fullName = m_SessionPrefix + m_UserName;
  const CString shortcut = m_UserShortcut;
  return ComBoundary(*this, [&] {
    CallProcedure(u"r_SetUserShortcut", 449, [&](zav::wire::_CErrorStatus** status) {
      COvRecheClient* client = Reche();
      const int rc = client ? client->r_SetUserShortcut(m_SessionId, fullName.c_str(), shortcut.c_str(), status)
                            : RPC_ERR_NOT_INITIALIZED;
      zav::trace::Trace_r_SetUserShortcut(this, &m_Log, rc, RpcClientRecherche, m_SessionId, fullName.c_str(),
                                          shortcut.c_str(), *status);
      return rc;
    });
  });
}

// --- plain properties ------------------------------------------------------------

HRESULT CZavConnection::get_m_DoRPCTimestamping(LONG* pVal) { return Out(pVal, m_DoRPCTimestamping); }

HRESULT CZavConnection::get_m_NrOfToolbarEntries(LONG* pVal) {
  return Out(pVal, static_cast<LONG>(m_ToolbarEntries.size()));
}

// An index outside the entries hands nothing out and is no error.
HRESULT CZavConnection::get_m_ToolbarEntry(LONG index, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  if (index >= 0 && index < static_cast<LONG>(m_ToolbarEntries.size())) return Out(pVal, m_ToolbarEntries[index]);
  return S_OK;
}

// The locks the program takes around its own work on the poller's messages;
// the answer is S_OK whether or not a lock was obtained.
HRESULT CZavConnection::PollerMessagesUnLock(LONG lock) {
  CConnection::PollerMessagesUnLock(lock);
  return S_OK;
}
HRESULT CZavConnection::PollerUnLock(LONG lock) {
  CConnection::PollerUnLock(lock);
  return S_OK;
}
HRESULT CZavConnection::PollerUnLockGUI(LONG lock) {
  PollerUnLockGUI_Internal(lock);
  return S_OK;
}

HRESULT CZavConnection::get_m_NrOfPdfQuality(LONG* pVal) { return Out(pVal, static_cast<LONG>(m_PdfQualities.size())); }
HRESULT CZavConnection::getPdfQualityValue(LONG index, BSTR* key, BSTR* value) {
  if (!key || !value) return E_POINTER;
  if (index < 0 || index >= static_cast<LONG>(m_PdfQualities.size())) return S_FALSE;
  Out(key, m_PdfQualities[index].first);
  return Out(value, m_PdfQualities[index].second);
}
HRESULT CZavConnection::get_m_PdfQualityValue(BSTR* val) { return Out(val, m_PdfQualityValue); }
// Only a key of the list becomes the current quality.
HRESULT CZavConnection::put_m_PdfQualityValue(BSTR newVal) {
  const CString wanted = View(newVal);
  for (const auto& [key, label] : m_PdfQualities) {
    if (key == wanted) {
      m_PdfQualityValue = key;
      return S_OK;
    }
  }
  return S_FALSE;
}

HRESULT CZavConnection::put_m_DoRPCTimestamping(LONG newVal) {
  m_DoRPCTimestamping = newVal;
  return S_OK;
}
HRESULT CZavConnection::get_m_Canceled(LONG* pVal) {
  if (!pVal) return E_POINTER;
  get_Canceled(pVal);
  return S_OK;
}
HRESULT CZavConnection::put_m_Canceled(LONG newVal) {
  return zav::com::Guard([&] {
    Cancel(newVal);
    return S_OK;
  });
}
HRESULT CZavConnection::get_m_Complete(LONG* pVal) {
  std::lock_guard guard(m_BracketLock);
  return Out(pVal, m_OperationDepth == 0 ? 1 : 0);
}
HRESULT CZavConnection::get_m_Error(BSTR* errorString, ErrorLevel* pVal) {
  if (!errorString || !pVal) return E_POINTER;
  std::lock_guard guard(m_ErrorLock);
  *errorString = zav::com::AllocBstr(m_ErrorText.str());
  *pVal = static_cast<ErrorLevel>(m_ErrorLevel.load());
  return S_OK;
}
HRESULT CZavConnection::get_m_State(ConnectionState* pVal) { return Out(pVal, m_State.load()); }
HRESULT CZavConnection::get_m_MaxTrefferAutoClustering(ULONG* pVal) { return Out(pVal, m_MaxTrefferAutoClustering); }
HRESULT CZavConnection::get_m_AblageDayCount(LONG* pVal) { return Out(pVal, m_AblageDayCount); }
HRESULT CZavConnection::get_m_PexEinsendenUrl(BSTR* pVal) { return Out(pVal, m_PexEinsendenUrl); }
HRESULT CZavConnection::get_m_FeedbackUrl(BSTR* pVal) { return Out(pVal, m_FeedbackUrl); }
HRESULT CZavConnection::get_m_DigestAvailable(LONG* pVal) { return Out(pVal, m_DigestAvailable); }
HRESULT CZavConnection::get_m_AlarmChannel(IZavAlarmChannel** alarmChannel) { return Out(alarmChannel, nullptr); }
HRESULT CZavConnection::DetachNevoConnection() {
  m_NevoConnection.Release();
  return S_OK;
}
HRESULT CZavConnection::get_m_Emailaddress(BSTR* pVal) { return Out(pVal, m_Emailaddress); }
HRESULT CZavConnection::put_m_Emailaddress(BSTR newVal) {
  m_Emailaddress = View(newVal);
  if (m_Emailaddress == u"--EMPTY--") m_Emailaddress.Empty();
  r_SendUserInfo();
  return S_OK;
}
HRESULT CZavConnection::get_m_PSSpecialChars(LONG* pVal) { return Out(pVal, m_PSSpecialChars); }
HRESULT CZavConnection::put_m_PSSpecialChars(LONG newVal) {
  m_PSSpecialChars = newVal != 0 ? 1 : 0;
  r_SendUserInfo();
  return S_OK;
}
// The user value list that these getters load first belongs to the recipient
// lists; until they exist the getters hand out what is held.
HRESULT CZavConnection::get_m_UserShortcut(BSTR* pVal) { return Out(pVal, m_UserShortcut); }
HRESULT CZavConnection::get_m_LastUsername(BSTR* pVal) { return Out(pVal, m_LastUsername); }
HRESULT CZavConnection::put_m_LastUsername(BSTR newVal) {
  m_LastUsername = View(newVal);
  return S_OK;
}
HRESULT CZavConnection::get_m_ClientLanguage(BSTR* pVal) { return Out(pVal, m_ClientLanguage); }
HRESULT CZavConnection::put_m_ClientLanguage(BSTR newVal) {
  m_ClientLanguage = View(newVal);
  return S_OK;
}

HRESULT CZavConnection::GetResources(IZavResources** resources) {
  if (!resources) return E_POINTER;
  *resources = nullptr;
  return ComBoundary(*this, [&] {
    CComPtr<CComObject<CZavResources>> object;
    if (FAILED(zav::com::MakeObject<CZavResources>(object, this, &m_Resources))) {
      ErrorCallback(zavnet::LoadResString(393), CString(), ShowUser, TRUE, 0, FALSE);
      return;
    }
    object->QueryInterface(resources);
  });
}
