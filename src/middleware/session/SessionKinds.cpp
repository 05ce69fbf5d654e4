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
  SessionCreationRules rules;
  rules.permitted = m_SessionHost.CrossPermitted();
  // Field groups are searched in a cross session of the server, with the cross family's lists.
  return RunSessionCreation(*this, rules, rech, [&] {
    CreateCrossFamilySession<CRechercheFieldGroups>(*this, cost, m_FieldGroupsRecherchen, rech);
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
    const CValueLists::TerminFiles files = ValueLists().FetchTermin(351);
    // No topic tree and no favourites: the event calendar has none.
    RechercheInit init{&m_TerminRecherchen, m_TemplateHost.Quellen(u'T'), m_TemplateHost.RelativeTimes(Termine, true),
                       m_TemplateHost.RelativeTimes(Termine, false), &SuchvorlagenOf(u'T'), id, cost, &m_SessionHost};
    init.watchThis = &m_WatchThis;
    made->Init(init);
    HandOutSession(*this, m_TerminRecherchen, made.get(), rech);
    FireInformation(80, zavnet::LoadResString(494));
    LoadSessionTemplates(*made, false);
    FireInformation(90, zavnet::LoadResString(495));
    // The value lists go to their files last, after the session was handed out.
    ValueLists().SaveTermin(files);
  });
}

HRESULT CZavConnection::GetRechercheTermin(LONG index, IZavRechercheTermin** rech) {
  return SessionAt(m_TerminRecherchen, index, rech);
}

HRESULT CZavConnection::GetRechercheFieldGroups(LONG index, IZavRechercheFieldGroups** rech) {
  return SessionAt(m_FieldGroupsRecherchen, index, rech);
}

void ReleaseHeldResults(const RechercheList& fieldGroups, const RechercheList& nevo) {
  // Held while parted: a session whose result was its last holder goes with
  // the release of these references, after the walk.
  std::vector<CComPtr<IZavSessionNode>> groups, storages;
  for (const SessionEntry& entry : fieldGroups)
    if (CComPtr<IZavSessionNode> held = HoldListed(entry)) groups.push_back(std::move(held));
  for (const SessionEntry& entry : nevo)
    if (CComPtr<IZavSessionNode> held = HoldListed(entry)) storages.push_back(std::move(held));
  for (const auto& node : groups)
    if (auto* session = dynamic_cast<CRechercheFieldGroups*>(node.get())) session->FreeSuche();
  for (const auto& node : storages)
    if (auto* session = dynamic_cast<CRechercheNevo*>(node.get())) session->ReleaseSuche();
}
