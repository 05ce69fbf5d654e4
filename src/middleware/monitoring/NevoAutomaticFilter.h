#pragma once
// The station's automatic filters as an editable snapshot: CNevoAutomaticFilter
// is one rule (a term and the storage matching messages are copied or moved
// to), CNevoAutomaticFilterList all of them in the server's order. The list's
// Save writes every change in one pass: the old names of renamed stored
// rules are deleted, changed rules stored, removed rules deleted, then the
// storages count their filters again.
#include "middleware/common/LiveObjects.h"
#include "middleware/interfaces/IZavNevoAutomaticFilter.h"
#include "middleware/monitoring/NevoConnection.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "platform/CString.h"

#include <vector>

class CNevoAutomaticFilter : public CComObjectRootEx<CComMultiThreadModel>, public IZavNevoAutomaticFilter {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavNevoAutomaticFilter>>;
  static long Live() { return CLiveObjects<CNevoAutomaticFilter>::Live(); }

  // Binds the connection; a record fills the rule (its server name is its
  // name). Never modified afterwards; stored as given, for good.
  void InitFromWire(const zav::wire::_CNevoFilterList* record, CNevoConnection* connection, bool stored);
  // A removed stored rule goes on the server: 1 when that failed, else 0.
  int DeleteOnServer();
  // A stored rule whose name changed leaves its old name on the server:
  // 1 when that failed, else 0.
  int DeleteOldNameOnServer();
  const CString& Name() const { return m_Name; }
  const CString& DestAblageName() const { return m_DestAblageName; }

  HRESULT get_m_DestAblageName(BSTR* pVal) override;
  HRESULT put_m_DestAblageName(BSTR newVal) override;
  HRESULT get_m_Name(BSTR* pVal) override;
  HRESULT put_m_Name(BSTR newVal) override;
  HRESULT get_m_Suchbegriff(BSTR* pVal) override;
  HRESULT put_m_Suchbegriff(BSTR newVal) override;
  HRESULT get_m_ExcludeFromInbox(LONG* pVal) override;
  HRESULT put_m_ExcludeFromInbox(LONG newVal) override;
  HRESULT get_m_Active(LONG* pVal) override;
  HRESULT put_m_Active(LONG newVal) override;
  HRESULT Save() override;

 private:
  // r_DeleteNevoFilter of a name, judged with its message: true when it went.
  bool DeleteNamed(const CString& name);

  CComPtr<IZavNevoConnection> m_ConnectionRef; // counted: the rule may outlive the program's hold
  CNevoConnection* m_Connection = nullptr;
  CString m_DestAblageName;
  CString m_Name;
  CString m_ServerName;
  CString m_Suchbegriff;
  bool m_ExcludeFromInbox = false;
  bool m_Active = false;
  bool m_Modified = false;
  bool m_Stored = false;
  CLiveObjects<CNevoAutomaticFilter> m_Live;
};

class CNevoAutomaticFilterList : public CComObjectRootEx<CComMultiThreadModel>,
                                 public IZavNevoAutomaticFilterList,
                                 public IZavFilterCounts {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavNevoAutomaticFilterList>>;
  static long Live() { return CLiveObjects<CNevoAutomaticFilterList>::Live(); }

  // Fills the list from the server; a failed call leaves it as it was.
  void Load(CNevoConnection* connection);
  ULONG CountFiltersInto(const CString& storageName) const override;

  HRESULT get_m_NrOfNevoAutomaticFilter(LONG* count) override;
  HRESULT get_m_NevoAutomaticFilter(LONG index, IZavNevoAutomaticFilter** filter) override;
  HRESULT CreateAutomaticFilter(LONG* index, IZavNevoAutomaticFilter** filter) override;
  HRESULT DeleteAutomaticFilter(BSTR name, LONG* index) override;
  HRESULT Save() override;

 private:
  // A new rule bound to the connection, or none (reported).
  CComPtr<CComObject<CNevoAutomaticFilter>> NewFilter();

  CComPtr<IZavNevoConnection> m_ConnectionRef;
  CNevoConnection* m_Connection = nullptr;
  std::vector<CComPtr<CComObject<CNevoAutomaticFilter>>> m_Filters;
  std::vector<CComPtr<CComObject<CNevoAutomaticFilter>>> m_Removed;
  CLiveObjects<CNevoAutomaticFilterList> m_Live;
};
