#pragma once
// CQueryExpanded (IZavQueryExpanded): the expanded terms r_ExpandQuery gave
// for a search term, each with its fuzzy value, filled once and read-only.
#include "middleware/interfaces/IZavQueryExpanded.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "platform/CString.h"

#include <utility>
#include <vector>

class CQueryExpanded : public IZavQueryExpanded, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavQueryExpanded>>;

  HRESULT get_m_NrOfQueryExpanded(LONG* val) override;
  HRESULT get_m_QueryExpanded(LONG index, BSTR* val) override;
  HRESULT get_m_Fuzzy(LONG index, LONG* val) override;

  // Appends every element of the list, in order, duplicates included.
  void FillQueryExpanded(const zav::wire::_CQueryExpanderValues* list);

 private:
  std::vector<std::pair<CString, LONG>> m_Terms;
};
