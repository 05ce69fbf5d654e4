/*
 * Keeps the alarm settings of a template and carries them between the COM setters, the wire record
 * and the flag bits. The setters ask the host for rights and drop what is not permitted, while
 * Clone and InitFromWire write the members directly, so stored values survive without a rights
 * check. ToWire replaces the validity period on each save, and InitFromWire restores the filter
 * from such a record. The free functions at the top handle time references that may be null.
 */
#include "middleware/templates/Alarmfilter.h"

#include "middleware/common/ModuleUtilities.h"
#include "middleware/connection/ComValues.h"
#include "middleware/connection/ZavExceptions.h"

using zavnet::Out;
using zavnet::View;

LONG CompareOptionalTimes(IZavSuchzeit* a, IZavSuchzeit* b) {
  // Exactly one missing time counts as different, and so does a comparison that fails.
  if (!a || !b) return a || b ? -1 : 0;
  LONG result = 0;
  return SUCCEEDED(a->Compare(b, &result)) && result == 0 ? 0 : -1;
}

CComPtr<IZavSuchzeit> CopyTime(IZavSuchzeit* time) {
  CComPtr<IZavSuchzeit> copy;
  if (time) time->Copy(&copy);
  return copy;
}

HRESULT PutTime(CComPtr<IZavSuchzeit>& held, IZavSuchzeit* time) {
  if (!time) return E_POINTER;
  // Skips the assignment when the same object is already held.
  if (held.get() != time) held = time;
  return S_OK;
}

HRESULT GetTime(const CComPtr<IZavSuchzeit>& held, IZavSuchzeit** out) {
  if (!out) return E_POINTER;
  return held.CopyTo(out);
}

CComPtr<CComObject<CAlarmfilter>> CAlarmfilter::Make(ITemplateHost* host) {
  CComPtr<CComObject<CAlarmfilter>> filter;
  // With a null host no right is ever granted, so the e-mail and SMS setters cannot switch
  // anything on.
  if (SUCCEEDED(zav::com::MakeObject(filter))) filter->m_Host = host;
  return filter;
}

HRESULT CAlarmfilter::get_m_GueltigVon(IZavSuchzeit** val) { return GetTime(m_GueltigVon, val); }
HRESULT CAlarmfilter::putref_m_GueltigVon(IZavSuchzeit* val) { return PutTime(m_GueltigVon, val); }
HRESULT CAlarmfilter::get_m_GueltigBis(IZavSuchzeit** val) { return GetTime(m_GueltigBis, val); }
HRESULT CAlarmfilter::putref_m_GueltigBis(IZavSuchzeit* val) { return PutTime(m_GueltigBis, val); }
HRESULT CAlarmfilter::get_m_Aktiv(LONG* val) { return Out(val, m_Aktiv ? 1 : 0); }

HRESULT CAlarmfilter::put_m_Aktiv(LONG val) {
  m_Aktiv = val != 0;
  return S_OK;
}

HRESULT CAlarmfilter::get_m_Email(BSTR* val) { return Out(val, m_Email); }

HRESULT CAlarmfilter::put_m_Email(BSTR val) {
  // Without the right the old address stays, and the caller still gets S_OK.
  if (Granted(TemplateRight::EmailAlarm)) m_Email = View(val);
  return S_OK;
}

HRESULT CAlarmfilter::get_m_EmailAktiv(LONG* val) { return Out(val, m_EmailAktiv ? 1 : 0); }

HRESULT CAlarmfilter::put_m_EmailAktiv(LONG val) {
  // Unlike the address, the flag does not keep its value without the right: passing 1 then
  // switches it off.
  m_EmailAktiv = Granted(TemplateRight::EmailAlarm) && val != 0;
  return S_OK;
}

HRESULT CAlarmfilter::get_m_EmailVolltext(LONG* val) { return Out(val, m_EmailVolltext ? 1 : 0); }

HRESULT CAlarmfilter::put_m_EmailVolltext(LONG val) {
  // Needs its own right and e-mail alarms already on, so m_EmailAktiv must be set first; in the
  // reverse order the full text stays off.
  m_EmailVolltext = Granted(TemplateRight::EmailVolltext) && m_EmailAktiv && val != 0;
  return S_OK;
}

HRESULT CAlarmfilter::get_m_SMS(BSTR* val) { return Out(val, m_SMS); }

HRESULT CAlarmfilter::put_m_SMS(BSTR val) {
  if (Granted(TemplateRight::SmsAlarm)) m_SMS = View(val);
  return S_OK;
}

HRESULT CAlarmfilter::get_m_SMSAktiv(LONG* val) { return Out(val, m_SMSAktiv ? 1 : 0); }

HRESULT CAlarmfilter::put_m_SMSAktiv(LONG val) {
  m_SMSAktiv = Granted(TemplateRight::SmsAlarm) && val != 0;
  return S_OK;
}

HRESULT CAlarmfilter::get_m_PushAktiv(LONG* val) { return Out(val, m_PushAktiv ? 1 : 0); }

HRESULT CAlarmfilter::put_m_PushAktiv(LONG val) {
  // Push needs no right, unlike e-mail and SMS.
  m_PushAktiv = val != 0;
  return S_OK;
}

HRESULT CAlarmfilter::Clone(IZavAlarmfilter** out) const {
  if (!out) return E_POINTER;
  auto clone = Make(m_Host);
  if (!clone) return E_FAIL;
  // The times are copied rather than shared, so changing one in the clone does not alter this
  // filter.
  clone->m_GueltigVon = CopyTime(m_GueltigVon);
  clone->m_GueltigBis = CopyTime(m_GueltigBis);
  clone->m_Email = m_Email;
  clone->m_SMS = m_SMS;
  clone->m_Aktiv = m_Aktiv;
  clone->m_EmailAktiv = m_EmailAktiv;
  clone->m_EmailVolltext = m_EmailVolltext;
  clone->m_SMSAktiv = m_SMSAktiv;
  clone->m_PushAktiv = m_PushAktiv;
  clone->m_Clock = m_Clock;
  *out = clone.Detach();
  return S_OK;
}

LONG CAlarmfilter::IsEqual(const CAlarmfilter* other) const {
  if (!other) return -1;
  // Host and clock are left out of the comparison, so filters of different connections can be
  // equal.
  const bool equal = CompareOptionalTimes(m_GueltigVon, other->m_GueltigVon) == 0 &&
                     CompareOptionalTimes(m_GueltigBis, other->m_GueltigBis) == 0 && m_Email == other->m_Email &&
                     m_SMS == other->m_SMS && m_Aktiv == other->m_Aktiv && m_EmailAktiv == other->m_EmailAktiv &&
                     m_EmailVolltext == other->m_EmailVolltext && m_SMSAktiv == other->m_SMSAktiv &&
                     m_PushAktiv == other->m_PushAktiv;
  return equal ? 0 : -1;
}

CComPtr<IZavSuchzeit> CAlarmfilter::RelativeTime(const char16_t* keyword) const {
  CComPtr<CComObject<CSuchzeit>> time;
  if (FAILED(zav::com::MakeObject(time))) return nullptr;
  if (m_Clock) time->SetClock(m_Clock);
  time->SetKuerzel(keyword);
  return CComPtr<IZavSuchzeit>(time.get());
}

void CAlarmfilter::EmptyWire(zav::wire::_CAlarmfilter& record) {
  // Zeroes the whole record first; the two blanks must follow, or the assignment would wipe them.
  record = {};
  record.Gueltigkeit.From.Kind = ' ';
  record.Gueltigkeit.To.Kind = ' ';
}

void CAlarmfilter::ToWire(zav::wire::_CAlarmfilter& record, CMemPool& arena) {
  EmptyWire(record);
  // Overwrites times set through the putref setters, and the new period remains in the filter even
  // if the conversion below throws.
  m_GueltigVon = RelativeTime(u"JETZT");
  m_GueltigBis = RelativeTime(u"ENDEB");
  if (!SuchzeitToWire(AsSuchzeit(m_GueltigVon), &record.Gueltigkeit.From, nullptr, false, arena) ||
      !SuchzeitToWire(AsSuchzeit(m_GueltigBis), &record.Gueltigkeit.To, nullptr, true, arena))
    throw pre_exception();
  record.Aktiv = m_Aktiv ? 1 : 0;
  zavnet::CStringToWireText(&record.Email, m_Email, &arena);
  // Folds two flags into one number: 0 for no e-mail, 1 for e-mail, 2 for e-mail with full text.
  // Full text with e-mail off gives 0. InitFromWire splits the number again, so both places must
  // change together.
  record.EmailModus = !m_EmailAktiv ? 0 : m_EmailVolltext ? 2 : 1;
  zavnet::CStringToWireText(&record.SMS, m_SMS, &arena);
  record.SMSAktiv = m_SMSAktiv ? 1 : 0;
  record.PushAktiv = m_PushAktiv ? 1 : 0;
}

void CAlarmfilter::GetTypFlag(USHORT interval, USHORT& flags) {
  // Without a host the caller's flags stay as they were; with one they are rebuilt from zero, so
  // bits set earlier are lost.
  if (!m_Host) return;
  flags = 0;
  if (m_Aktiv) flags |= aftfZavAlarm;
  if (m_EmailAktiv) flags |= aftfEmailAlarm;
  if (m_EmailVolltext) flags |= aftfEmailVolltext;
  if (m_SMSAktiv) flags |= aftfSMSAlarm;
  if (m_PushAktiv) flags |= aftfPushAlarm;
  // Depends on the interval alone, so polling is scheduled even when no alarm kind is on.
  if (interval != 0) m_Host->SetAlarmPolling(interval);
}

void CAlarmfilter::InitFromWire(const zav::wire::_CAlarmfilter* record, ITemplateHost* host) {
  // Must come first, because PredefinedTimes looks up the relative times through the host.
  m_Host = host;
  if (!record) return;
  m_GueltigVon = ::TimeFromWire(record->Gueltigkeit.From, PredefinedTimes(true), m_Clock);
  // A validity time that cannot be converted ends the load here, and the channel settings keep
  // their previous values.
  if (!m_GueltigVon) return;
  m_GueltigBis = ::TimeFromWire(record->Gueltigkeit.To, PredefinedTimes(false), m_Clock);
  if (!m_GueltigBis) return;
  m_Aktiv = record->Aktiv != 0;
  // A null text keeps the current address instead of clearing it.
  if (record->Email) m_Email = CString(record->Email);
  m_EmailAktiv = record->EmailModus != 0;
  // Mode 2 sets both e-mail flags, mode 1 only the first.
  m_EmailVolltext = record->EmailModus == 2;
  if (record->SMS) m_SMS = CString(record->SMS);
  m_SMSAktiv = record->SMSAktiv != 0;
  m_PushAktiv = record->PushAktiv != 0;
}
