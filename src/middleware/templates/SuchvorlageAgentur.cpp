#include "middleware/templates/SuchvorlageKinds.h"
#include "middleware/templates/TemplateWire.h"

using zav::trace::Traced_r_GetExtSuchvorlageAgentur;
using zav::trace::Traced_r_GetSuchvorlagenAgentur;
using zav::trace::Traced_r_SaveSuchvorlageAgentur;

HRESULT CSuchvorlageAgentur::ReceiveSuchvorlage(RpcCallOutcome& outcome) {
  return ReceiveReplyWith<zav::wire::_CSuchvorlageAgenturListe>(
      outcome, {342},
      [&](CallContext& c, auto** reply, zav::wire::_CErrorStatus** status) {
        return Traced_r_GetSuchvorlagenAgentur(c.host.Trace(), c.host.RecheClient(), c.session.sessionId,
                                               c.rechercheId, NameRecord(c.arena), m_ThemaFlag, 1, reply, status);
      },
      [&](const zav::wire::_CSuchvorlageAgenturListe& reply) {
        FromWire(&reply.Template, nullptr, nullptr);
        SetAlarmfilterFromWire(reply.Alarmfilter);
      });
}

HRESULT CSuchvorlageAgentur::ReceiveExtSuchvorlage(const CString& name, RpcCallOutcome& outcome) {
  return ReceiveExtWith<zav::wire::_CSuchvorlageAgentur>(
      name, outcome, 342, S_OK, Traced_r_GetExtSuchvorlageAgentur,
      [&](const zav::wire::_CSuchvorlageAgentur& reply) { FromWire(&reply, nullptr, nullptr); });
}

HRESULT CSuchvorlageAgentur::SaveSuchvorlage(LONG def, ErrorLevel* retVal) {
  return SaveWith(def, retVal, true, false,
                  [&](CallContext& c, const zav::wire::_CSuchvorlageName& name, SaveResult& result) {
                    zav::wire::_CSuchvorlageAgentur record{};
                    if (!SuchvorlageAgenturToWire(this, &record, c.arena, c.session.sessionPrefix, c.session.syntax,
                                                  false))
                      return false;
                    // A favourite is stored without its alarm channels.
                    zav::wire::_CAlarmfilter alarm{};
                    zav::wire::_CAlarmfilter* sent = nullptr;
                    if (!m_ThemaFlag) {
                      if (auto* filter = dynamic_cast<CAlarmfilter*>(m_Alarmfilter.get())) filter->ToWire(alarm, c.arena);
                      else CAlarmfilter::EmptyWire(alarm);
                      sent = &alarm;
                    }
                    result.rc = Traced_r_SaveSuchvorlageAgentur(c.host.Trace(), c.host.RecheClient(),
                                                                c.session.sessionId, c.rechercheId, &name, &record,
                                                                sent, m_ThemaFlag, &result.interval, &result.status);
                    return true;
                  });
}

HRESULT CSuchvorlageAgentur::CloneSuchvorlage(IZavSuchvorlage** cloned) {
  if (!cloned) return E_POINTER;
  auto made = NewClone<CSuchvorlageAgentur>(cloned);
  if (!made) return E_FAIL;
  CopyTo(*made);
  return S_OK;
}

void CSuchvorlageAgentur::CopyTo(CSuchvorlageAgentur& target) {
  CopyValuesTo(target);
  if (auto* filter = dynamic_cast<CAlarmfilter*>(m_Alarmfilter.get())) {
    CComPtr<IZavAlarmfilter> copy;
    if (SUCCEEDED(filter->Clone(&copy))) {
      static_cast<CAlarmfilter*>(copy.get())->InitFromWire(nullptr, m_Connection);
      target.m_Alarmfilter = copy;
    }
  }
}

void CSuchvorlageAgentur::CollectQuellenRessorts(Entries& ressorts, Entries& metaRessorts, Entries& serviceRessorts) {
  ressorts.clear();
  metaRessorts.clear();
  serviceRessorts.clear();
  if (!m_Loaded) {
    RpcCallOutcome outcome;
    ReceiveSuchvorlage(outcome);
  }
  CollectAllowedRessorts(m_Quellen, &ressorts, &metaRessorts, &serviceRessorts);
}

void CSuchvorlageAgentur::ResetRessorts() {
  Entries ressorts, metaRessorts, serviceRessorts;
  CollectQuellenRessorts(ressorts, metaRessorts, serviceRessorts);
  m_Ressorts = std::move(ressorts);
}

void CSuchvorlageAgentur::FromWire(const zav::wire::_CSuchvorlageAgentur* record, IZavAlarmfilter* alarmfilter,
                                   ITemplateHost* host) {
  if (host) m_Connection = host;
  if (!record) return;
  if (!CommonFromWire({record->Text1, record->Flag1 != 0, record->Number != 0, record->Flag2 != 0, record->Text2,
                       record->SearchTime},
                      host))
    return;
  m_Quellen.clear();
  if (const QuellenVector* agencies = m_Connection ? m_Connection->Quellen(u'A') : nullptr)
    SelectQuellenByKuerzel(record->TextList1, *agencies, m_Quellen);
  RemoveNichtBerechtigteQuellen();
  m_Ressorts.clear();
  m_MetaRessorts.clear();
  m_ServiceMeldungRessorts.clear();
  Entries ressorts, metaRessorts, serviceRessorts;
  CollectQuellenRessorts(ressorts, metaRessorts, serviceRessorts);
  SelectRessortsFromWire(CString(record->Text3), record->TextList2, ressorts, m_Ressorts, metaRessorts,
                         m_MetaRessorts, serviceRessorts, m_ServiceMeldungRessorts);
  if (alarmfilter) m_Alarmfilter = alarmfilter;
}
