#include "middleware/templates/SuchvorlageInfo.h"

#include "middleware/common/ModuleUtilities.h"
#include "middleware/connection/ComValues.h"

using zavnet::Out;
using zavnet::View;

CComPtr<CComObject<CSuchvorlageInfo>> CSuchvorlageInfo::Make() {
  CComPtr<CComObject<CSuchvorlageInfo>> info;
  zav::com::MakeObject(info);
  return info;
}

HRESULT CSuchvorlageInfo::get_m_AlarmfilterStatus(char* val) {
  if (!val) return E_POINTER;
  *val = 'N';
  if (m_Allgemein) return S_OK;
  CComPtr<IZavSuchvorlage> suchvorlage = m_Suchvorlage ? m_Suchvorlage->Get() : nullptr;
  CComPtr<IZavAlarmfilter> filter;
  if (suchvorlage) suchvorlage->get_m_Alarmfilter(&filter);
  LONG active = 0;
  if (filter && SUCCEEDED(filter->get_m_Aktiv(&active))) *val = active ? 'A' : 'D';
  return S_OK;
}

// 'N' never removes a filter; on a template without one it makes an inactive one.
HRESULT CSuchvorlageInfo::put_m_AlarmfilterStatus(char val) {
  if (m_Allgemein) return S_OK;
  CComPtr<IZavSuchvorlage> suchvorlage = m_Suchvorlage ? m_Suchvorlage->Get() : nullptr;
  if (!suchvorlage) return S_OK;
  CComPtr<IZavAlarmfilter> filter;
  suchvorlage->get_m_Alarmfilter(&filter);
  if (filter && val != 'A' && val != 'D') return S_OK;
  if (!filter) {
    const HRESULT hr = suchvorlage->MakeAlarmfilter(&filter);
    if (FAILED(hr) || !filter) return FAILED(hr) ? hr : E_FAIL;
    suchvorlage->putref_m_Alarmfilter(filter);
  }
  return filter->put_m_Aktiv(val == 'A' ? 1 : 0);
}

HRESULT CSuchvorlageInfo::get_m_Allgemein(LONG* val) { return Out(val, m_Allgemein); }

HRESULT CSuchvorlageInfo::put_m_Allgemein(LONG val) {
  if (val != 0 && !(m_Connection && m_Connection->Session().superUser)) return E_FAIL;
  m_Allgemein = val;
  return S_OK;
}

HRESULT CSuchvorlageInfo::get_m_Name(BSTR* val) { return Out(val, m_Name); }
HRESULT CSuchvorlageInfo::put_m_Name(BSTR val) {
  m_Name = View(val);
  return S_OK;
}
HRESULT CSuchvorlageInfo::get_m_GroupName(BSTR* val) { return Out(val, m_GroupName); }
HRESULT CSuchvorlageInfo::put_m_GroupName(BSTR val) {
  m_GroupName = View(val);
  return S_OK;
}

HRESULT CSuchvorlageInfo::get_m_User(BSTR* val) {
  if (!val) return E_POINTER;
  if (!m_Connection) return E_FAIL;
  const TemplateSession session = m_Connection->Session();
  if (session.userName.IsEmpty()) return E_FAIL;
  if (m_User.IsEmpty()) return Out(val, session.userName);
  const CString& prefix = session.usernamePrefix;
  if (!prefix.IsEmpty() && m_User.Left(prefix.GetLength()) == prefix) return Out(val, m_User.Mid(prefix.GetLength()));
  return Out(val, m_User);
}

HRESULT CSuchvorlageInfo::put_m_User(BSTR val) {
  m_User = View(val);
  return S_OK;
}

HRESULT CSuchvorlageInfo::get_m_Suchvorlage(IZavSuchvorlage** val) {
  if (!val) return E_POINTER;
  *val = m_Suchvorlage ? m_Suchvorlage->Get().Detach() : nullptr;
  return S_OK;
}

void CSuchvorlageInfo::Init(ITemplateHost* host, const CString& name, const CString& group,
                            SuchvorlageLink suchvorlage) {
  m_Connection = host;
  m_Name = name;
  m_GroupName = group;
  m_Suchvorlage = std::move(suchvorlage);
  m_Allgemein = 0;
  m_Default = 0;
  m_User = host ? host->Session().userName : CString();
}

CComPtr<CComObject<CSuchvorlageInfo>> CSuchvorlageInfo::Clone() const {
  auto copy = Make();
  if (!copy) return copy;
  copy->m_Connection = m_Connection;
  copy->m_Allgemein = m_Allgemein;
  copy->m_Name = m_Name;
  copy->m_GroupName = m_GroupName;
  copy->m_User = m_User;
  copy->m_Suchvorlage = m_Suchvorlage;
  copy->m_Default = m_Default;
  return copy;
}

CString CSuchvorlageInfo::BareOwner(const CString& owner) const {
  if (!m_Connection) return owner;
  const CString prefix = m_Connection->Session().usernamePrefix;
  if (!prefix.IsEmpty() && owner.Left(prefix.GetLength()) == prefix) return owner.Mid(prefix.GetLength());
  return owner;
}

bool CSuchvorlageInfo::IsEqual(const CSuchvorlageInfo& other) const {
  return (m_Allgemein != 0) == (other.m_Allgemein != 0) && m_Name == other.m_Name &&
         m_GroupName == other.m_GroupName && SameOwner(other) &&
         (m_Default != 0) == (other.m_Default != 0);
}

LONG CSuchvorlageInfo::CompareNameRecord(const zav::wire::_CSuchvorlageName& record) const {
  const bool equal = (m_Allgemein != 0) == (record.Flag1 != 0) && m_Name == CString(record.Name) &&
                     m_GroupName == CString(record.Text3) && BareOwner() == BareOwner(CString(record.Text2)) &&
                     (m_Default != 0) == (record.Flag2 != 0);
  return equal ? 0 : -1;
}

void CSuchvorlageInfo::ToNameRecord(zav::wire::_CSuchvorlageName& record, CMemPool& arena) const {
  record = {};
  zavnet::CStringToWireText(&record.Name, m_Name, &arena);
  record.Flag1 = m_Allgemein ? 1 : 0;
  zavnet::CStringToWireText(&record.Text2, m_User, &arena);
  zavnet::CStringToWireText(&record.Text3, m_GroupName, &arena);
  record.Flag2 = m_Default ? 1 : 0;
  record.Number = 0;
}
