#include "middleware/templates/SuchvorlageKinds.h"
#include "middleware/templates/TemplateWire.h"

using zav::trace::Traced_r_GetExtSuchvorlageTermin;
using zav::trace::Traced_r_GetSuchvorlagenTermin;
using zav::trace::Traced_r_SaveSuchvorlageTermin;

HRESULT CSuchvorlageTermin::ReceiveSuchvorlage(RpcCallOutcome& outcome) {
  return ReceiveReplyWith<zav::wire::_CSuchvorlageTerminListe>(
      outcome, {352},
      [&](CallContext& c, auto** reply, zav::wire::_CErrorStatus** status) {
        return Traced_r_GetSuchvorlagenTermin(c.host.Trace(), c.host.RecheClient(), c.session.sessionId,
                                              c.rechercheId, NameRecord(c.arena), 1, reply, status);
      },
      [&](const zav::wire::_CSuchvorlageTerminListe& reply) { FromWire(&reply.Template, nullptr); });
}

HRESULT CSuchvorlageTermin::ReceiveExtSuchvorlage(const CString& name, RpcCallOutcome& outcome) {
  return ReceiveExtWith<zav::wire::_CSuchvorlageTermin>(
      name, outcome, 352, S_OK, Traced_r_GetExtSuchvorlageTermin,
      [&](const zav::wire::_CSuchvorlageTermin& reply) { FromWire(&reply, nullptr); });
}

HRESULT CSuchvorlageTermin::SaveSuchvorlage(LONG def, ErrorLevel* retVal) {
  return SaveWith(def, retVal, false, false,
                  [&](CallContext& c, const zav::wire::_CSuchvorlageName& name, SaveResult& result) {
                    zav::wire::_CSuchvorlageTermin record{};
                    if (!SuchvorlageTerminToWire(this, &record, c.arena, c.session.sessionPrefix, c.session.syntax,
                                                 false))
                      return false;
                    result.rc = Traced_r_SaveSuchvorlageTermin(c.host.Trace(), c.host.RecheClient(),
                                                               c.session.sessionId, c.rechercheId, &name, &record,
                                                               nullptr, &result.status);
                    return true;
                  });
}

HRESULT CSuchvorlageTermin::CloneSuchvorlage(IZavSuchvorlage** cloned) {
  if (!cloned) return E_POINTER;
  auto made = NewClone<CSuchvorlageTermin>(cloned);
  if (!made) return E_FAIL;
  CopyValuesTo(*made);
  return S_OK;
}

void CSuchvorlageTermin::CollectQuellenRessorts(Entries& ressorts, Entries& metaRessorts, Entries& serviceRessorts) {
  ressorts.clear();
  metaRessorts.clear();
  serviceRessorts.clear();
  if (!m_Loaded) {
    RpcCallOutcome outcome;
    ReceiveSuchvorlage(outcome);
  }
  CollectAllowedRessorts(m_Quellen, &ressorts, nullptr, nullptr);
}

void CSuchvorlageTermin::FromWire(const zav::wire::_CSuchvorlageTermin* record, ITemplateHost* host) {
  if (host) m_Connection = host;
  if (!record) return;
  if (!CommonFromWire({record->Text1, record->Flag1 != 0, record->Number != 0, record->Flag2 != 0, record->Text2,
                       record->SearchTime},
                      host))
    return;
  m_Quellen.clear();
  const QuellenVector* calendar = m_Connection ? m_Connection->Quellen(u'T') : nullptr;
  if (calendar) SelectQuellenByKuerzel(record->TextList1, *calendar, m_Quellen);
  RemoveNichtBerechtigteQuellen();
  m_Ressorts.clear();
  Entries ressorts, metaRessorts, serviceRessorts;
  CollectQuellenRessorts(ressorts, metaRessorts, serviceRessorts);
  MoveEntriesByKuerzel(record->TextList3, ressorts, m_Ressorts);
  if (!calendar) return;
  for (const auto& [typ, codes] : {std::pair{u'V', record->TextList5}, std::pair{u'R', record->TextList2},
                                   std::pair{u'B', record->TextList4}, std::pair{u'S', record->TextList6}})
    SelectQuellenByKuerzelAndTyp(codes, *calendar, m_Quellen, typ);
}
