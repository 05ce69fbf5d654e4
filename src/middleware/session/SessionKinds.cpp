// The creation of field-group and event-date sessions, their lookup by
// index, and the parting of sessions from the results they hold.
#include "middleware/session/SessionCreation.h"

#include "middleware/connection/ComValues.h"
#include "middleware/interfaces/IZavRechercheFieldGroups.h"
#include "middleware/interfaces/IZavRechercheTermin.h"
#include "middleware/search/RechercheFieldGroups.h"
#include "middleware/search/RechercheNevo.h"
#include "middleware/search/RechercheTermin.h"
#include "middleware/valuelists/ValueLists.h"
#include "platform/Utf.h"

HRESULT CZavConnection::CreateRechercheFieldGroups(BSTR kostenstelle, IZavRechercheFieldGroups** rech) {
  const CString cost = zavnet::View(kostenstelle);
  const ProductPermissions products = Products();
  SessionCreationRules rules;
  rules.permitted = products.agenturen || products.zeitungen || products.firmen;
  return RunSessionCreation(*this, rules, rech, [&] {
    // Field groups are searched in a cross session of the server.
    auto made = NewSessionObject<CRechercheFieldGroups>(*this);
    made->Init(RechercheInit{nullptr, nullptr, nullptr, nullptr, nullptr, 0, cost, &m_SessionHost});
    const USHORT id = OpenServerSession(*made);
    ValueLists().PrepareCross(products, 347);
    made->Init(RechercheInit{&m_FieldGroupsRecherchen, &ValueLists().Store().m_AlleQuellen,
                             m_TemplateHost.RelativeTimes(CrossRe, true), m_TemplateHost.RelativeTimes(CrossRe, false),
                             &SuchvorlagenOf(u'C'), id, cost, &m_SessionHost});
    HandOutSession(*this, m_FieldGroupsRecherchen, made.get(), rech);
  });
}

HRESULT CZavConnection::CreateRechercheTermin(BSTR kostenstelle, IZavRechercheTermin** rech) {
  // The cost centre goes through the thread's 8-bit code page and back, as
  // the event calendar's server takes it.
  const CString cost(zav::Cp1252ToUtf16(zav::Utf16ToCp1252(zavnet::View(kostenstelle).str())));
  SessionCreationRules rules;
  rules.permitted = Products().termine;
  return RunSessionCreation(*this, rules, rech, [&] {
    FireInformation(10, zavnet::LoadResString(491));
    auto made = NewSessionObject<CRechercheTermin>(*this);
    made->Init(RechercheInit{nullptr, nullptr, nullptr, nullptr, nullptr, 0, cost, &m_SessionHost});
    const USHORT id = OpenServerSession(*made);
    ValueLists().PrepareTermin(351);
    made->Init(RechercheInit{&m_TerminRecherchen, m_TemplateHost.Quellen(u'T'),
                             m_TemplateHost.RelativeTimes(Termine, true), m_TemplateHost.RelativeTimes(Termine, false),
                             &SuchvorlagenOf(u'T'), id, cost, &m_SessionHost});
    HandOutSession(*this, m_TerminRecherchen, made.get(), rech);
    FireInformation(80, zavnet::LoadResString(494));
    FireInformation(90, zavnet::LoadResString(495));
  });
}

HRESULT CZavConnection::GetRechercheTermin(LONG index, IZavRechercheTermin** rech) {
  return SessionAt(m_TerminRecherchen, index, rech);
}

HRESULT CZavConnection::GetRechercheFieldGroups(LONG index, IZavRechercheFieldGroups** rech) {
  return SessionAt(m_FieldGroupsRecherchen, index, rech);
}

void ReleaseHeldResults(std::vector<CComPtr<IZavSessionNode>>& fieldGroups,
                        std::vector<CComPtr<IZavSessionNode>>& nevo) {
  const std::vector<CComPtr<IZavSessionNode>> groups = fieldGroups, storages = nevo;
  for (const auto& node : groups)
    if (auto* session = dynamic_cast<CRechercheFieldGroups*>(node.get())) session->FreeSuche();
  for (const auto& node : storages)
    if (auto* session = dynamic_cast<CRechercheNevo*>(node.get())) session->ReleaseSuche();
}
