#pragma once
// The processing history of one monitored message (when, by whom, which
// status, which note), filled once from the server's answer and read-only
// afterwards, from any thread.
#include "middleware/common/LiveObjects.h"
#include "middleware/interfaces/IZavNevoStatusHistory.h"
#include "middleware/query/Suchzeit.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "platform/CString.h"

#include <vector>

class CNevoStatusHistoryElement : public CComObjectRootEx<CComMultiThreadModel>,
                                  public IZavNevoStatusHistoryElement {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavNevoStatusHistoryElement>>;

  // A null element leaves the entry empty. The time (seconds since 1970,
  // UTC) becomes an absolute search time in local time; S_OK, or the
  // failure of that conversion, which leaves the time unset.
  HRESULT Load(const zav::wire::_CNevoStatusHistory* element);

  HRESULT get_m_Time(IZavSuchzeit** pVal) override;
  HRESULT get_m_Benutzername(BSTR* pVal) override;
  HRESULT get_m_Statustext(BSTR* pVal) override;
  HRESULT get_m_Note(BSTR* pVal) override;

 private:
  CString m_Statustext, m_Benutzername, m_Note;
  CComPtr<CComObject<CSuchzeit>> m_Time;
};

class CNevoStatusHistory : public CComObjectRootEx<CComMultiThreadModel>, public IZavNevoStatusHistory {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavNevoStatusHistory>>;
  static long Live() { return CLiveObjects<CNevoStatusHistory>::Live(); }

  // One entry per element, in list order (an entry that cannot be made is left out).
  void Load(const zav::wire::_CNevoStatusHistory* first);

  HRESULT get_m_NrOfElements(LONG* count) override;
  HRESULT get_m_StatusHistoryElement(LONG index, IZavNevoStatusHistoryElement** element) override;

 private:
  std::vector<CComPtr<CComObject<CNevoStatusHistoryElement>>> m_Elements;
  CLiveObjects<CNevoStatusHistory> m_Live;
};
