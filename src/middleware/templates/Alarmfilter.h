#pragma once
// CAlarmfilter (IZavAlarmfilter): the alarm channels of one search template
// and the period in which they hold. E-mail and SMS can be set only with the
// signed-in user's rights; every save makes the filter valid from now on
// ("JETZT" to "ENDEB").
#include "middleware/interfaces/IZavAlarmfilter.h"
#include "middleware/templates/SearchTimeWire.h"
#include "middleware/templates/TemplateHost.h"

class CAlarmfilter : public IZavAlarmfilter, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavAlarmfilter>>;

  HRESULT get_m_GueltigVon(IZavSuchzeit** val) override;
  HRESULT putref_m_GueltigVon(IZavSuchzeit* val) override;
  HRESULT get_m_GueltigBis(IZavSuchzeit** val) override;
  HRESULT putref_m_GueltigBis(IZavSuchzeit* val) override;
  HRESULT get_m_Aktiv(LONG* val) override;
  HRESULT put_m_Aktiv(LONG val) override;
  HRESULT get_m_Email(BSTR* val) override;
  HRESULT put_m_Email(BSTR val) override;
  HRESULT get_m_EmailAktiv(LONG* val) override;
  HRESULT put_m_EmailAktiv(LONG val) override;
  HRESULT get_m_EmailVolltext(LONG* val) override;
  HRESULT put_m_EmailVolltext(LONG val) override;
  HRESULT get_m_SMS(BSTR* val) override;
  HRESULT put_m_SMS(BSTR val) override;
  HRESULT get_m_SMSAktiv(LONG* val) override;
  HRESULT put_m_SMSAktiv(LONG val) override;
  HRESULT get_m_PushAktiv(LONG* val) override;
  HRESULT put_m_PushAktiv(LONG val) override;

  // A new filter of the connection (none for a free-standing one), or null.
  static CComPtr<CComObject<CAlarmfilter>> Make(ITemplateHost* host);

  // A new, independent filter with the same values and connection.
  HRESULT Clone(IZavAlarmfilter** out) const;
  // 0 when equal (validity times, texts and the five flags), -1 otherwise.
  LONG IsEqual(const CAlarmfilter* other) const;
  // The record of a save; the validity becomes "JETZT" to "ENDEB" first.
  // Throws pre_exception when a validity time cannot be converted.
  void ToWire(zav::wire::_CAlarmfilter& record, CMemPool& arena);
  // The record a save sends for a template without a filter.
  static void EmptyWire(zav::wire::_CAlarmfilter& record);
  // The alarm kinds as AlarmfilterTypFlag bits (without the digest bit); a
  // non-zero interval schedules the connection's alarm polling.
  void GetTypFlag(USHORT interval, USHORT& flags);
  // Binds the filter to the connection; a record fills it (no rights apply).
  void InitFromWire(const zav::wire::_CAlarmfilter* record, ITemplateHost* host);

  bool Aktiv() const { return m_Aktiv; }
  void SetClock(SuchzeitClock clock) { m_Clock = std::move(clock); }

 private:
  bool Granted(TemplateRight right) const { return m_Host && m_Host->Permitted(right); }
  // The connection's relative start (von) or end times of alarm filters.
  const SuchzeitRefs* PredefinedTimes(bool von) const { return m_Host ? m_Host->RelativeTimes(AlarmRe, von) : nullptr; }
  CComPtr<IZavSuchzeit> RelativeTime(const char16_t* keyword) const;

  CComPtr<IZavSuchzeit> m_GueltigVon;
  CComPtr<IZavSuchzeit> m_GueltigBis;
  CString m_Email;
  CString m_SMS;
  bool m_Aktiv = false;
  bool m_EmailAktiv = false;
  bool m_EmailVolltext = false;
  bool m_SMSAktiv = false;
  bool m_PushAktiv = false;
  TemplateHostRef m_Host; // the connection
  SuchzeitClock m_Clock;
};

// 0 when both times are missing or they compare equal; -1 otherwise.
LONG CompareOptionalTimes(IZavSuchzeit* a, IZavSuchzeit* b);
// A new copy of the time (null for none).
CComPtr<IZavSuchzeit> CopyTime(IZavSuchzeit* time);
// Replaces a held reference as the putref setters do: null is refused, the same object changes nothing.
HRESULT PutTime(CComPtr<IZavSuchzeit>& held, IZavSuchzeit* time);
HRESULT GetTime(const CComPtr<IZavSuchzeit>& held, IZavSuchzeit** out);
