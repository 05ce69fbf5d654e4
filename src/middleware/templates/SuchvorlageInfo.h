#pragma once
// CSuchvorlageInfo (IZavSuchvorlageInfo): the name record every search
// template holds: name, group name, owner, the general flag (a template
// shared with the customer's other users) and the default mark.
#include "middleware/templates/SuchvorlageLink.h"
#include "middleware/templates/TemplateHost.h"

class CSuchvorlageInfo : public IZavSuchvorlageInfo, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavSuchvorlageInfo>>;

  HRESULT get_m_AlarmfilterStatus(char* val) override;
  HRESULT put_m_AlarmfilterStatus(char val) override;
  HRESULT get_m_Allgemein(LONG* val) override;
  HRESULT put_m_Allgemein(LONG val) override;
  HRESULT get_m_Name(BSTR* val) override;
  HRESULT put_m_Name(BSTR val) override;
  HRESULT get_m_GroupName(BSTR* val) override;
  HRESULT put_m_GroupName(BSTR val) override;
  HRESULT get_m_User(BSTR* val) override;
  HRESULT put_m_User(BSTR val) override;
  HRESULT get_m_Suchvorlage(IZavSuchvorlage** val) override;

  static CComPtr<CComObject<CSuchvorlageInfo>> Make();

  // Connection, name, group and template; owner the signed-in user; general and default cleared.
  void Init(ITemplateHost* host, const CString& name, const CString& group, SuchvorlageLink suchvorlage);
  // A new info with the same values.
  CComPtr<CComObject<CSuchvorlageInfo>> Clone() const;
  // General flag, name, group, owner and default mark equal.
  bool IsEqual(const CSuchvorlageInfo& other) const;
  // The owner in the one form owners are compared in: without the
  // connection's user-name prefix. A template made here holds the bare user
  // name, one from the server the prefixed name; both mean the same owner.
  CString BareOwner() const { return BareOwner(m_User); }
  CString BareOwner(const CString& owner) const;
  bool SameOwner(const CSuchvorlageInfo& other) const { return BareOwner() == other.BareOwner(); }
  // 0 when equal to the values of a wire name record, -1 otherwise.
  LONG CompareNameRecord(const zav::wire::_CSuchvorlageName& record) const;
  // The name record of a load (owner as stored).
  void ToNameRecord(zav::wire::_CSuchvorlageName& record, CMemPool& arena) const;

  TemplateHostRef m_Connection;
  LONG m_Allgemein = 0;
  CString m_Name;
  CString m_GroupName;
  CString m_User;
  SuchvorlageLink m_Suchvorlage;
  LONG m_Default = 0;
};
