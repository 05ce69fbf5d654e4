#pragma once
// CWatchThis (IZavWatchThis): one of the user's watch items as the server
// lists it, and the connection's list of them that all its sessions share.
#include "middleware/interfaces/IZavWatchThis.h"
#include "middleware/templates/TemplateHost.h"
#include "platform/CString.h"

#include <vector>


class CWatchThis : public IZavWatchThis, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavWatchThis>>;

  HRESULT get_m_MeldungsKey(BSTR* pVal) override;
  HRESULT get_m_MeldungsTitel(BSTR* pVal) override;
  HRESULT get_m_CreationTime(IZavSuchzeit** pVal) override;
  HRESULT get_m_QuellenKuerzel(BSTR* pVal) override;

  // An item of the server's list: the title loses its line breaks, the
  // creation time (seconds since 1970, UTC) becomes a local minute.
  void SetFromWire(const CString& key, const CString& title, ULONG created, const CString& quelle);

  CString m_MeldungsKey;
  CString m_MeldungsTitel;
  CString m_QuellenKuerzel;
  CComPtr<IZavSuchzeit> m_CreationTime;
  TemplateHostRef m_pMainConnection;
};

// The connection's watch items, sorted by the collation of their lower-cased
// keys, and whether they were loaded in this login.
struct CWatchThisListe {
  std::vector<CComPtr<IZavWatchThis>> entries;
  bool loaded = false;
  void Clear() {
    entries.clear();
    loaded = false;
  }
};
