#pragma once
// IZavAlarmfilter: the alarm channels of a search template (in the program,
// by e-mail, SMS and push) and the period in which they are valid.
#include "middleware/interfaces/IZavSuchzeit.h"

struct IZavAlarmfilter : IUnknown {
  virtual HRESULT get_m_GueltigVon(IZavSuchzeit** val) = 0;
  virtual HRESULT putref_m_GueltigVon(IZavSuchzeit* val) = 0;
  virtual HRESULT get_m_GueltigBis(IZavSuchzeit** val) = 0;
  virtual HRESULT putref_m_GueltigBis(IZavSuchzeit* val) = 0;
  virtual HRESULT get_m_Aktiv(LONG* val) = 0;
  virtual HRESULT put_m_Aktiv(LONG val) = 0;
  virtual HRESULT get_m_Email(BSTR* val) = 0;
  virtual HRESULT put_m_Email(BSTR val) = 0;
  virtual HRESULT get_m_EmailAktiv(LONG* val) = 0;
  virtual HRESULT put_m_EmailAktiv(LONG val) = 0;
  virtual HRESULT get_m_EmailVolltext(LONG* val) = 0;
  virtual HRESULT put_m_EmailVolltext(LONG val) = 0;
  virtual HRESULT get_m_SMS(BSTR* val) = 0;
  virtual HRESULT put_m_SMS(BSTR val) = 0;
  virtual HRESULT get_m_SMSAktiv(LONG* val) = 0;
  virtual HRESULT put_m_SMSAktiv(LONG val) = 0;
  virtual HRESULT get_m_PushAktiv(LONG* val) = 0;
  virtual HRESULT put_m_PushAktiv(LONG val) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavAlarmfilter, u"{5C7E2A90-1B3F-4D68-8A4E-C92F06B1D7E3}");
