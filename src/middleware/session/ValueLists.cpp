// Value lists and permissions of the connection.
#include "middleware/connection/ComValues.h"
#include "middleware/resources/StringTable.h"
#include "middleware/session/ZavConnection.h"
#include "utility/Registry.h"

#include <algorithm>

ValueListState::ValueListState() {
  m_Permission[kNevo] = 1;
  m_MetaRessortGruppenName = zavnet::LoadResString(396);
  m_ServiceMeldungGruppenName = zavnet::LoadResString(397);
}

void ValueListState::Reset() {
  m_Permissions.clear();
  m_Permission.fill(0);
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

HRESULT CZavConnection::PermissionOf(PermissionFlag flag, LONG* value) const {
  return zavnet::Out(value, m_Permission[flag]);
}
