// The connection's search templates: its lists of the three products, the
// connection as the host of its templates, and the expansion of a search term.
#include "middleware/session/TemplateState.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/TracedCall.h"
#include "middleware/query/QueryExpanded.h"
#include "middleware/resources/StringTable.h"
#include "middleware/session/OwnRecheClient.h"
#include "middleware/session/ZavConnection.h"
#include "middleware/templates/TemplateLists.h"
#include "middleware/valuelists/ValueLists.h"

using zavnet::View;

// --- lists --------------------------------------------------------------------------------

CSuchvorlagenListe& TemplateState::SuchvorlagenOf(char16_t product) {
  if (product == u'C') return m_CrossSuchvorlagen;
  if (product == u'T') return m_TerminSuchvorlagen;
  return m_AgenturSuchvorlagen;
}

void TemplateState::AddSuchvorlage(CSuchvorlageCore& suchvorlage, bool def, char16_t product) {
  SuchvorlagenOf(product).Add(suchvorlage, def);
}

void TemplateState::ClearSuchvorlagen() {
  m_AgenturSuchvorlagen.Clear();
  m_CrossSuchvorlagen.Clear();
  m_TerminSuchvorlagen.Clear();
}

// --- the connection as the templates' host --------------------------------------------------

bool CConnectionTemplateHost::HoldOwner(CComPtr<IUnknown>& hold) { return HoldComObject(m_Connection, hold); }

TemplateSession CConnectionTemplateHost::Session() {
  const CZavConnection& c = m_Connection;
  TemplateSession session;
  // A call of an ended session may come here while a sign-out empties these.
  const std::lock_guard identity(c.m_IdentityLock);
  session.sessionId = c.m_SessionId;
  session.sessionPrefix = c.m_SessionPrefix;
  session.syntax = c.m_Syntax;
  // The login sends the session prefix as the user-name prefix.
  session.usernamePrefix = c.m_SessionPrefix;
  session.userName = c.m_UserName;
  session.realUserName = c.m_RealUsername;
  session.emailAddress = c.m_Emailaddress;
  if (!c.m_UserConceptContexts.empty()) session.conceptContext = c.m_UserConceptContexts.front();
  session.superUser = c.m_User && c.m_User->SuperUser() != 0;
  return session;
}

bool CConnectionTemplateHost::Permitted(TemplateRight right) {
  switch (right) {
    case TemplateRight::EmailAlarm:
      return m_Connection.m_Permission[kEmail] != 0;
    case TemplateRight::EmailVolltext:
      return m_Connection.m_Permission[kEmailVolltext] != 0;
    case TemplateRight::SmsAlarm:
      return m_Connection.m_Permission[kSMS] != 0;
  }
  return false;
}

const QuellenVector* CConnectionTemplateHost::Quellen(char16_t group) {
  if (!m_Connection.m_ValueLists) return nullptr;
  const CValueListStore& store = m_Connection.m_ValueLists->Store();
  switch (group) {
    case u'A':
      return &store.m_AgenturQuellen;
    case u'Z':
      return &store.m_ZeitungQuellen;
    case u'F':
      return &store.m_FirmenQuellen;
    case u'T':
      return &store.m_TerminQuellen;
  }
  return nullptr;
}

CComPtr<IZavQuelle> CConnectionTemplateHost::FindQuelleByKuerzel(const CString& kuerzel) {
  for (const char16_t group : {u'A', u'Z', u'F', u'T'})
    if (const QuellenVector* sources = Quellen(group))
      for (const auto& source : *sources)
        if (source->m_Kuerzel == kuerzel) return CComPtr<IZavQuelle>(source.get());
  return nullptr;
}

const SuchzeitRefs* CConnectionTemplateHost::RelativeTimes(ProdType product, bool von) {
  if (!m_Connection.m_ValueLists) return nullptr;
  const CValueListStore& store = m_Connection.m_ValueLists->Store();
  const RelZeitLists* lists = nullptr;
  switch (product) {
    case Agenturen:
      lists = &store.m_RelZeitAgentur;
      break;
    case Zeitungen:
      lists = &store.m_RelZeitZeitung;
      break;
    case Termine:
      lists = &store.m_RelZeitTermin;
      break;
    case CrossRe:
      lists = &store.m_RelZeitCross;
      break;
    case AlarmRe:
      lists = &store.m_RelZeitAlarm;
      break;
    default:
      return nullptr;
  }
  return von ? &lists->von : &lists->bis;
}

COvRecheClient* CConnectionTemplateHost::RecheClient() { return m_Connection.Reche(); }

std::unique_lock<std::mutex> CConnectionTemplateHost::HoldRecheClient() {
  return m_Connection.HoldClient(m_Connection.Reche());
}

zav::trace::TraceTarget CConnectionTemplateHost::Trace() {
  return {&m_Connection, m_Connection.m_Log, static_cast<DWORD>(RpcClientRecherche)};
}

CFuncPtr& CConnectionTemplateHost::Log() { return m_Connection.m_Log; }
void CConnectionTemplateHost::BeginOperation() { m_Connection.BeginOperation(false); }
void CConnectionTemplateHost::EndOperation() { m_Connection.EndOperation(); }

bool CConnectionTemplateHost::CheckError(int rc, const RpcErrorStatus& status, UINT stringId, ErrorLevel minLevel) {
  return m_Connection.CheckError(rc, &status, stringId, true, minLevel);
}

void CConnectionTemplateHost::ReportError(const CString& text, ErrorLevel level) {
  m_Connection.ReportErrorCallback(text, CString(), level, false, 0, false);
}

ErrorLevel CConnectionTemplateHost::CurrentErrorLevel() {
  return static_cast<ErrorLevel>(m_Connection.m_ErrorLevel.load());
}

void CConnectionTemplateHost::SetAlarmPolling(USHORT seconds) { m_Connection.SetAlarmPolling(seconds); }

CSuchvorlagenListe* CConnectionTemplateHost::Suchvorlagen(char16_t product) {
  return &m_Connection.SuchvorlagenOf(product);
}

// --- the expanded query ------------------------------------------------------------------------

HRESULT CZavConnection::get_m_QueryExpand(BSTR query, IZavQueryExpanded** val) {
  if (!val) return E_POINTER;
  *val = nullptr;
  const CString text(View(query));
  if (text.IsEmpty()) return E_INVALIDARG;
  return ComBoundary(*this, [&] {
    CComPtr<CComObject<CQueryExpanded>> expanded;
    bool made = true;
    // On a client of its own, so that it may run beside a search on the main
    // one. Only a call that succeeded with no message text and gave a list makes the object.
    COwnRecheClient own(*this);
    IRecheProcedures* procedures = own.Open();
    HeldCall(*this, procedures ? procedures->Generated() : nullptr,
             procedures ? KindOf(*procedures) : static_cast<DWORD>(RpcClientRecherche), CallRules{},
             [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
               zav::wire::_CQueryExpanderValues* list = nullptr;
               const int rc = zav::trace::Traced_r_ExpandQuery(target, client, m_SessionId, text.c_str(), &list, status);
               const RpcErrorStatus plain = PlainErrorStatus(*status);
               if (rc != 0 || !list || (!plain.missing && (plain.code != 0 || !plain.text.IsEmpty()))) return rc;
               made = SUCCEEDED(zav::com::MakeObject(expanded));
               if (made) expanded->FillQueryExpanded(list);
               return rc;
             });
    if (!made) ErrorCallback(zavnet::LoadResString(444), CString(), ShowUser, FALSE, 0, FALSE);
    if (expanded) expanded->QueryInterface(val);
  });
}
