#include "middleware/templates/SuchvorlageKinds.h"
#include "middleware/templates/TemplateWire.h"

using zav::trace::Traced_r_GetExtSuchvorlageCrossRe;
using zav::trace::Traced_r_GetSuchvorlagenCrossRe;
using zav::trace::Traced_r_SaveSuchvorlageCrossRe;

HRESULT CSuchvorlageCross::ReceiveSuchvorlage(RpcCallOutcome& outcome) {
  return ReceiveReplyWith<zav::wire::_CSuchvorlageCrossReListe>(
      outcome, {342},
      [&](CallContext& c, auto** reply, zav::wire::_CErrorStatus** status) {
        return Traced_r_GetSuchvorlagenCrossRe(c.host.Trace(), c.host.RecheClient(), c.session.sessionId,
                                               c.rechercheId, NameRecord(c.arena), m_ThemaFlag, 1, reply, status);
      },
      [&](const zav::wire::_CSuchvorlageCrossReListe& reply) {
        FromWire(&reply.Template, nullptr);
        SetAlarmfilterFromWire(reply.Alarmfilter);
        SetDigestfilterFromWire(reply.Digestfilter);
      });
}

// An external template comes without filters; the cross kind then answers S_FALSE for a refusal.
HRESULT CSuchvorlageCross::ReceiveExtSuchvorlage(const CString& name, RpcCallOutcome& outcome) {
  return ReceiveExtWith<zav::wire::_CSuchvorlageCrossRe>(
      name, outcome, 342, S_FALSE, Traced_r_GetExtSuchvorlageCrossRe,
      [&](const zav::wire::_CSuchvorlageCrossRe& reply) {
        FromWire(&reply, nullptr);
        m_Eigen = 0;
        m_DigestfilterLoaded = 1;
        m_AlarmfilterLoaded = 1;
      });
}

HRESULT CSuchvorlageCross::SaveSuchvorlage(LONG def, ErrorLevel* retVal) {
  return SaveWith(def, retVal, true, true,
                  [&](CallContext& c, const zav::wire::_CSuchvorlageName& name, SaveResult& result) {
                    zav::wire::_CSuchvorlageCrossRe record{};
                    if (!SuchvorlageCrossToWire(this, &record, c.arena, c.session.sessionPrefix, c.session.syntax,
                                                false, false, m_Text1, m_Text2))
                      return false;
                    zav::wire::_CDigestfilter digest{};
                    zav::wire::_CDigestfilter* sentDigest = nullptr;
                    if (m_Digestfilter && !m_ThemaFlag) {
                      m_AlarmfilterTypFlag = aftfDigestFilter;
                      if (auto* filter = dynamic_cast<CDigestfilter*>(m_Digestfilter.get())) {
                        filter->ToWire(digest, c.arena);
                        sentDigest = &digest;
                      }
                    }
                    zav::wire::_CAlarmfilter alarm{};
                    if (auto* filter = dynamic_cast<CAlarmfilter*>(m_Alarmfilter.get())) filter->ToWire(alarm, c.arena);
                    else CAlarmfilter::EmptyWire(alarm);
                    result.rc = Traced_r_SaveSuchvorlageCrossRe(c.host.Trace(), c.host.RecheClient(),
                                                                c.session.sessionId, c.rechercheId, &name, &record,
                                                                sentDigest, &alarm, m_ThemaFlag, &result.interval,
                                                                &result.status);
                    return true;
                  });
}

HRESULT CSuchvorlageCross::CloneSuchvorlage(IZavSuchvorlage** cloned) {
  if (!cloned) return E_POINTER;
  auto made = NewClone<CSuchvorlageCross>(cloned);
  if (!made) return E_FAIL;
  CopyTo(*made);
  return S_OK;
}

void CSuchvorlageCross::CopyTo(CSuchvorlageCross& target) {
  CopyValuesTo(target);
  target.m_Text1 = m_Text1;
  target.m_Text2 = m_Text2;
  if (auto* filter = dynamic_cast<CDigestfilter*>(m_Digestfilter.get())) {
    CComPtr<IZavDigestfilter> copy;
    if (SUCCEEDED(filter->Clone(&copy))) {
      static_cast<CDigestfilter*>(copy.get())->InitFromWire(nullptr, m_Connection);
      target.m_Digestfilter = copy;
    }
  }
  if (auto* filter = dynamic_cast<CAlarmfilter*>(m_Alarmfilter.get())) {
    CComPtr<IZavAlarmfilter> copy;
    if (SUCCEEDED(filter->Clone(&copy))) {
      static_cast<CAlarmfilter*>(copy.get())->InitFromWire(nullptr, m_Connection);
      target.m_Alarmfilter = copy;
    }
  }
}

void CSuchvorlageCross::FromWire(const zav::wire::_CSuchvorlageCrossRe* record, ITemplateHost* host) {
  if (host) m_Connection = host;
  if (!record) return;
  if (!CommonFromWire({record->Text1, record->Flag1 != 0, record->Number1 != 0, record->Flag2 != 0, record->Text2,
                       record->SearchTime},
                      host))
    return;
  m_Quellen.clear();
  if (m_Connection) {
    for (const auto& [group, codes] : {std::pair{u'A', record->TextList1}, std::pair{u'Z', record->TextList3},
                                       std::pair{u'F', record->TextList4}})
      if (const QuellenVector* sources = m_Connection->Quellen(group)) SelectQuellenByKuerzel(codes, *sources, m_Quellen);
  }
  RemoveNichtBerechtigteQuellen();
  // The kind's own texts travel with the template and come back with it.
  m_Text1 = CString(record->Text4);
  m_Text2 = CString(record->Text5);
}
