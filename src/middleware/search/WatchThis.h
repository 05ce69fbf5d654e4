#pragma once
// CWatchThis (IZavWatchThis): one of the user's watch items as the server
// lists it, and the connection's list of them that all its sessions share.
#include "middleware/interfaces/IZavWatchThis.h"
#include "middleware/templates/TemplateHost.h"
#include "platform/CString.h"

#include <cstddef>
#include <mutex>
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
// keys, and whether they were loaded in this login. The sessions' threads
// share it: every use takes its lock (never across a server call) and it
// hands out counted references only.
class CWatchThisListe {
 public:
  using Entry = CComPtr<IZavWatchThis>;

  CWatchThisListe() = default;
  CWatchThisListe(const CWatchThisListe&) = delete;
  CWatchThisListe& operator=(const CWatchThisListe&) = delete;

  bool Loaded() const;
  // Neither loaded nor holding items (a load that stopped part-way keeps its items).
  bool WantsLoad() const;
  std::size_t Size() const;
  // The item at index, or null beyond the end.
  Entry At(std::size_t index) const;
  // A load's items, each in its collation place; complete marks the list
  // loaded. False (and nothing taken) when another load filled it meanwhile.
  bool Fill(std::vector<CComPtr<CComObject<CWatchThis>>> items, bool complete);
  // After a change: the items load again.
  void Clear();

 private:
  mutable std::mutex m_Lock;
  std::vector<Entry> m_Entries;
  bool m_Loaded = false;
};
