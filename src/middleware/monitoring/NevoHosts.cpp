/*
 * Answers what the storages and their templates ask of their surroundings. The session id, user
 * name, clients, trace, log, operation bracket and error checks come from the monitoring
 * connection; rights, source lists, group names and the error level are asked of the connection
 * object. For those a method takes Root() and keeps the hold in a local while it asks, and an
 * empty hold leads to null, false, empty text or another neutral answer. Both hosts are members of
 * the connection they refer to and work on its state directly.
 */
#include "middleware/monitoring/NevoHosts.h"

#include "middleware/connection/RecheAdapter.h"
#include "middleware/monitoring/NevoConnection.h"
#include "middleware/proxies/OvRecheClient.h"
#include "middleware/resources/StringTable.h"
#include "middleware/session/ZavConnection.h"
#include "middleware/valuelists/ValueLists.h"
#include "utility/Registry.h"

// --- templates ------------------------------------------------------------------------------

bool CNevoTemplateHost::HoldOwner(CComPtr<IUnknown>& hold) { return HoldComObject(m_Connection, hold); }

// Mixes two sessions: the id and the user names are this connection's, while the prefixes, syntax,
// concept context and mail address are copied from the connection object's. With an empty hold the
// copied fields keep what the construction of TemplateSession gave them.
TemplateSession CNevoTemplateHost::Session() {
  TemplateSession session;
  session.sessionId = m_Connection.m_SessionId;
  session.userName = m_Connection.m_Benutzername;
  session.realUserName = m_Connection.RealUserName();
  if (const auto root = m_Connection.Root()) {
    // Search terms are written as the main session writes them.
    const TemplateSession main = root->TemplateHost()->Session();
    session.sessionPrefix = main.sessionPrefix;
    session.syntax = main.syntax;
    session.usernamePrefix = main.usernamePrefix;
    session.conceptContext = main.conceptContext;
    session.emailAddress = main.emailAddress;
  }
  return session;
}

// An empty hold denies the right, so nothing is permitted once the connection object has begun to
// end.
bool CNevoTemplateHost::Permitted(TemplateRight right) {
  const auto root = m_Connection.Root();
  return root && root->TemplateHost()->Permitted(right);
}

const QuellenVector* CNevoTemplateHost::Quellen(char16_t group) {
  const auto root = m_Connection.Root();
  return root ? root->TemplateHost()->Quellen(group) : nullptr;
}

// An exact match wins over one that differs in case only. The second pass takes the first hit in
// the group order A, Z, F, T, so a code listed in both A and F yields the source from A. The hold
// on the connection object is declared before the lock on its value lists, so the lock is given
// back first.
CComPtr<IZavQuelle> CNevoTemplateHost::FindQuelleByKuerzel(const CString& kuerzel) {
  const auto root = m_Connection.Root();
  if (!root) return nullptr;
  // Walked under the lock a sign-out of the connection object empties them under.
  const std::unique_lock held = root->ValueLists().Hold();
  ITemplateHost& catalogue = *root->TemplateHost();
  if (CComPtr<IZavQuelle> named = catalogue.FindQuelleByKuerzel(kuerzel)) return named;
  // A feed may write the code in its own case ("dpa" for the catalogue's "DPA").
  for (const char16_t group : {u'A', u'Z', u'F', u'T'})
    if (const QuellenVector* sources = catalogue.Quellen(group))
      for (const auto& source : *sources)
        if (source && source->m_Kuerzel.CompareNoCase(kuerzel.str()) == 0) return CComPtr<IZavQuelle>(source.get());
  return nullptr;
}

const SuchzeitRefs* CNevoTemplateHost::RelativeTimes(ProdType product, bool von) {
  const auto root = m_Connection.Root();
  return root ? root->TemplateHost()->RelativeTimes(product, von) : nullptr;
}

COvRecheClient* CNevoTemplateHost::RecheClient() { return m_Connection.Reche(); }

// Locks the same client that RecheClient hands out; the caller keeps the returned lock for as long
// as it uses that client.
std::unique_lock<std::mutex> CNevoTemplateHost::HoldRecheClient() {
  return m_Connection.HoldClient(m_Connection.Reche());
}

zav::trace::TraceTarget CNevoTemplateHost::Trace() {
  return {&m_Connection, m_Connection.m_Log, static_cast<DWORD>(RpcClientRecherche)};
}

CFuncPtr& CNevoTemplateHost::Log() { return m_Connection.m_Log; }
void CNevoTemplateHost::BeginOperation() { m_Connection.BeginOperation(false); }
void CNevoTemplateHost::EndOperation() { m_Connection.EndOperation(); }

bool CNevoTemplateHost::CheckError(int rc, const RpcErrorStatus& status, UINT stringId, ErrorLevel minLevel) {
  return m_Connection.CheckError(rc, &status, stringId, true, minLevel);
}

void CNevoTemplateHost::ReportError(const CString& text, ErrorLevel level) {
  m_Connection.ErrorCallback(text, CString(), level, FALSE, 0, FALSE);
}

// The level is read from the connection object at each call, and None stands in once that object
// is gone.
ErrorLevel CNevoTemplateHost::CurrentErrorLevel() {
  const auto root = m_Connection.Root();
  return root ? static_cast<ErrorLevel>(root->m_ErrorLevel.load()) : None;
}

void CNevoTemplateHost::SetAlarmPolling(USHORT seconds) { m_Connection.SetAlarmPolling(seconds); }

// Never null: 'C' gives list 1, 'T' gives list 2, and every other product, 'A' or an unknown
// letter alike, shares list 0.
CSuchvorlagenListe* CNevoTemplateHost::Suchvorlagen(char16_t product) {
  if (product == u'C') return &m_Lists[1];
  if (product == u'T') return &m_Lists[2];
  return &m_Lists[0];
}

// --- sessions ---------------------------------------------------------------------------------

CConnection& CNevoSessionHost::Connection() { return m_Connection; }

CString CNevoSessionHost::MetaressortGruppenName() {
  const auto root = m_Connection.Root();
  return root ? root->m_SessionHost.MetaressortGruppenName() : CString();
}

CString CNevoSessionHost::ServiceMeldungGruppenName() {
  const auto root = m_Connection.Root();
  return root ? root->m_SessionHost.ServiceMeldungGruppenName() : CString();
}

// Read from the settings at each call rather than kept, with 180 passed as the fallback value.
USHORT CNevoSessionHost::PollingIntervalSetting() {
  return static_cast<USHORT>(CRegistry::GetPrivateProfileLong(u"NETWORK", u"POLLINGINTERVALL", 180));
}

bool CNevoSessionHost::Permitted(PermissionFlag flag) {
  const auto root = m_Connection.Root();
  return root && root->m_SessionHost.Permitted(flag);
}

// Unlike the group names, a context name does not become empty without the connection object: the
// base class supplies its own.
CString CNevoSessionHost::ConceptContextName(int index) {
  const auto root = m_Connection.Root();
  return root ? root->m_SessionHost.ConceptContextName(index) : ISearchSessionHost::ConceptContextName(index);
}

bool CNevoSessionHost::CrossPermitted() {
  const auto root = m_Connection.Root();
  return root && root->m_SessionHost.CrossPermitted();
}

// Each call makes a new client, owned by the adapter, which in turn belongs to the caller. It is
// separate from the client RecheClient hands out, so that one's lock does not cover it.
std::unique_ptr<IRecheProcedures> CNevoSessionHost::NewRecheClient() {
  return std::make_unique<CRecheAdapter>(std::make_unique<COvRecheClient>(), RpcClientRecherche);
}

// The message is dropped silently when the connection object is gone, as there is nobody left to
// fire it.
void CNevoSessionHost::Information(LONG value, UINT stringId) {
  if (const auto root = m_Connection.Root()) root->FireInformation(value, zavnet::LoadResString(stringId));
}

void CNevoSessionHost::Yielding(LONG value) { m_Connection.SetYielding(value != 0); }

bool CNevoSessionHost::DuplicatesMove2Complete() { return m_Connection.GetDuplicatesMove2Complete(); }

bool CNevoSessionHost::KivSession() { return m_Connection.SessionTypeSetting() == u"KIV"; }

IZorbTaskHost* CNevoSessionHost::ZorbTasks() { return &m_Connection.TaskHost(); }
