#include "middleware/session/ZavConnection.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/proxies/OvGlobalsClient.h"
#include "middleware/proxies/OvLoginClient.h"
#include "middleware/proxies/OvRecheClient.h"

using zavnet::Out;
using zavnet::View;

// A last release on a poller thread must hand the end to a thread of its own.
static_assert(zav::com::EndsAwayFromSomeThreads<CZavConnection>);

namespace {

// The RpcClientKind of each research client, by index.
constexpr DWORD kKindOfResearch[] = {RpcClientRecherche, RpcClientTexts, RpcClientNotes, RpcClientZorbList,
                                     RpcClientPoller,    RpcClientParallel, RpcClientCancel, RpcClientMove};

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

namespace {

// The connection's own maker of a research client for a call of its own; a
// client it made may serve the next such call.
struct NewOwnRecheClient {
  std::unique_ptr<IRecheProcedures> operator()() const {
    return std::make_unique<CRecheAdapter>(std::make_unique<COvRecheClient>(), RpcClientRecherche);
  }
};

} // namespace

std::unique_ptr<IRecheProcedures> CZavConnection::TakeOwnRecheClient() {
  if (!m_NewRecheClient) return nullptr;
  if (m_NewRecheClient.target<NewOwnRecheClient>()) {
    std::lock_guard guard(m_SpareRecheLock);
    if (m_SpareRecheClient) return std::move(m_SpareRecheClient);
  }
  return m_NewRecheClient();
}

void CZavConnection::KeepOwnRecheClient(std::unique_ptr<IRecheProcedures> client) {
  if (!client || !m_NewRecheClient.target<NewOwnRecheClient>()) return;
  std::lock_guard guard(m_SpareRecheLock);
  if (!m_SpareRecheClient) m_SpareRecheClient = std::move(client);
}

CZavConnection::CZavConnection(ConnectionClients clients)
    : CConnection(CString(), std::move(clients)), ServiceState(static_cast<IResourceCalls*>(this)) {
  Construct();
}

// What needs the whole connection; each block sets up its own state.
void CZavConnection::Construct() {
  m_Anchor = std::make_shared<CConnectionAnchor>(this);
  BindAdapters();
  BindValueLists();
  m_NewRecheClient = NewOwnRecheClient{};
  FreeHttpParams(&m_LoginHttpParams);
  FreeHttpParams(&m_GlobalsHttpParams);
  m_CurrentHost.Empty();
  m_CurrentHostValue = 0;
  ReadSettings();
  // The server choice by load belongs to the sign-in; until then no host is chosen.
  OpenGlobalsClient();
  m_PollerName = u"ZavConnection";
}

CZavConnection::~CZavConnection() {
  // The objects that outlive this one (a monitoring connection the program
  // still holds) reach it no more, and end what depends on it now.
  m_Anchor->Clear();
  // A program that ends without logging out must not leave its session open
  // on the server; DisConnect also ends the poller.
  ErrorLevel level = None;
  DisConnect(&level);
  StopPollerForGood();
  ResetSession();
  DetachUsageSessions();
  DetachDefinitionAlarm();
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
  EndSessionEpoch(); // what other threads' calls meet from now on is no session's concern
  // Session objects go first, the user last, as they were taken. The user
  // leaves the connection under the identity lock, for the calls of other
  // threads that read it, and is let go at the end, with no lock held.
  CComPtr<CComObject<CUser>> user;
  {
    const std::lock_guard identity(m_IdentityLock);
    user.Attach(m_User.Detach());
    m_UserName.Empty();
    m_Emailaddress.Empty();
  }
  SessionListState::Reset(*this);
  TemplateState::Reset();
  ServiceState::Reset();
  SignInState::Reset();
  ValueListState::Reset();
  FolderOptionState::Reset();
  SetPerfRegistry(nullptr);
  m_State = NotConnected; // without an event
  m_Connected = 0;
  m_Canceled = 0;
  m_ErrorLevel = None;
  m_SessionId = 0;
  m_Yielding = 0;
  ResetOperationRecord();
  {
    std::lock_guard guard(m_ErrorLock);
    m_ErrorText.Empty();
  }
  m_TrefferProBlock = 35;
  m_RepairPending = 0;
}

void CZavConnection::SetState(ConnectionState state) {
  if (m_State.exchange(state) == state) return;
  RaiseStateChanged(state);
  if (state == NotConnected) m_Connected = 0;
}

void CZavConnection::EndOperation() {
  // Complete belongs to the end of the last operation open, once.
  if (CloseOperation()) RaiseComplete(static_cast<ErrorLevel>(m_ErrorLevel.load()));
}

// --- IZavConnection: the connection itself -------------------------------------------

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

// The locks the program takes around its own work on the poller's messages.
// The message lock answers whether it was taken or given back; the other two
// answer S_OK whether or not a lock was obtained.
HRESULT CZavConnection::PollerMessagesUnLock(LONG lock) { return PollerMessagesAnswer(lock); }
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
HRESULT CZavConnection::get_m_ClientLanguage(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  LoadRecipientsQuietly(); // the user value list comes first, as for the user's other data
  return Out(pVal, m_ClientLanguage);
}
HRESULT CZavConnection::put_m_ClientLanguage(BSTR newVal) {
  m_ClientLanguage = View(newVal);
  return S_OK;
}
