/*
 * Keeps pairs of a term and its fuzzy value and hands them out through COM getters by zero-based
 * index. FillQueryExpanded appends the pairs in list order; the getters answer from whatever has
 * been filled so far.
 */
#include "middleware/query/QueryExpanded.h"

HRESULT CQueryExpanded::get_m_NrOfQueryExpanded(LONG* val) {
  if (!val) return E_POINTER;
  *val = static_cast<LONG>(m_Terms.size());
  return S_OK;
}

HRESULT CQueryExpanded::get_m_QueryExpanded(LONG index, BSTR* val) {
  if (!val) return E_POINTER;
  // The sign is tested before the cast, which would turn -1 into a huge size. On an empty list
  // this refuses every index.
  if (index < 0 || static_cast<std::size_t>(index) >= m_Terms.size()) return E_INVALIDARG;
  *val = zav::com::AllocBstr(m_Terms[static_cast<std::size_t>(index)].first.str());
  return S_OK;
}

HRESULT CQueryExpanded::get_m_Fuzzy(LONG index, LONG* val) {
  if (!val) return E_POINTER;
  if (index < 0 || static_cast<std::size_t>(index) >= m_Terms.size()) return E_INVALIDARG;
  *val = m_Terms[static_cast<std::size_t>(index)].second;
  return S_OK;
}

void CQueryExpanded::FillQueryExpanded(const zav::wire::_CQueryExpanderValues* list) {
  // The fuzzy value is an unsigned byte on the wire (0 to 255).
  for (const auto* element = list; element; element = element->pNext)
    m_Terms.emplace_back(CString(element->Text), static_cast<LONG>(element->Flag));
}
