// Value lists and permissions of the connection.
#include "middleware/connection/ComValues.h"
#include "middleware/connection/TracedCall.h"
#include "middleware/resources/StringTable.h"
#include "middleware/session/ZavConnection.h"
#include "middleware/valuelists/ValueLists.h"
#include "platform/KnownFolders.h"
#include "utility/Registry.h"

#include <algorithm>

namespace {

// The connection as the value lists see it.
class CConnectionValueListHost final : public IValueListHost {
 public:
  explicit CConnectionValueListHost(CZavConnection& connection) : m_Connection(connection) {}

  ValueListIdentity Identity() override {
    ValueListIdentity id;
    id.appKey = CZavConnection::AppKey();
    id.clientName = m_Connection.m_ClientName;
    id.language = m_Connection.m_ClientLanguage;
    id.sessionType = m_Connection.m_SessionType;
    id.sessionPrefix = m_Connection.m_SessionPrefix;
    id.sessionId = m_Connection.m_SessionId;
    return id;
  }
  COvGlobalsClient* GlobalsClient() override { return m_Connection.Globals(); }
  COvRecheClient* RecheClient() override { return m_Connection.Reche(); }
  std::unique_lock<std::mutex> HoldClient(const COvClient* client) override { return m_Connection.HoldClient(client); }
  zav::trace::TraceTarget TraceOf(bool research, zav::trace::TraceEndWord end) override {
    return {&m_Connection, m_Connection.m_Log, static_cast<DWORD>(research ? RpcClientRecherche : RpcClientGlobals),
            end};
  }
  CFuncPtr& Log() override { return m_Connection.m_Log; }
  bool CheckError(int rc, const RpcErrorStatus& status, UINT stringId, bool research) override {
    return m_Connection.CheckError(rc, &status, stringId, research, None, TRUE, 0, FALSE);
  }
  void ReportError(const CString& text, ErrorLevel level) override {
    m_Connection.ErrorCallback(text, CString(), level, TRUE, 0, FALSE);
  }
  void FireInformation(LONG value, const CString& text) override { m_Connection.FireInformation(value, text); }
  // The user folder of the login where [NETINI] USERDIR names one; else the
  // files are a cache like any other, in the user's cache folder.
  std::string CacheFolder() override {
    if (!m_Connection.m_User) return {};
    if (!CRegistry::GetPrivateProfileStringEx(u"NETINI", u"USERDIR", u"").IsEmpty())
      return m_Connection.m_User->UserFolder().ToUtf8();
    const std::string home = zav::GetCacheHome();
    return home.empty() ? std::string() : home + "/ZAV60";
  }

 private:
  CZavConnection& m_Connection;
};

} // namespace

ValueListState::ValueListState() { m_Permission[kNevo] = 1; }

ValueListState::~ValueListState() = default;

void ValueListState::Reset() {
  m_Permissions.clear();
  m_Permission.fill(0);
  if (m_ValueLists) m_ValueLists->Reset();
}

void CZavConnection::BindValueLists() {
  m_ValueListHost = std::make_unique<CConnectionValueListHost>(*this);
  m_ValueLists = std::make_unique<CValueLists>(*m_ValueListHost);
}

CValueLists& CZavConnection::ValueLists() { return *m_ValueLists; }

void CZavConnection::ApplyPermissions(const std::vector<CString>& keywords) {
  m_Permissions = keywords;
  auto has = [&](std::u16string_view keyword) {
    return std::ranges::any_of(keywords, [keyword](const CString& given) { return given.str() == keyword; });
  };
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

ProductPermissions CZavConnection::Products() const {
  return {m_Permission[kAgenturen] != 0, m_Permission[kZeitungen] != 0, m_Permission[kFirmen] != 0,
          m_Permission[kTermine] != 0};
}

HRESULT CZavConnection::PermissionOf(PermissionFlag flag, LONG* value) const {
  return zavnet::Out(value, m_Permission[flag]);
}

HRESULT CZavConnection::CalculateFields(IZavThema* quellen, BSTR fieldGroupName, IZavExpertenTyp** fields) {
  HRESULT hr = S_OK;
  const HRESULT boundary =
      ComBoundary(*this, [&] { hr = m_ValueLists->CalculateFields(quellen, fieldGroupName, fields); });
  return FAILED(boundary) ? boundary : hr;
}
