/*
 * Turns the server's linked list of terms into a vector kept sorted during insertion, leaving out
 * elements that InitFromWire rejects or for which no object can be created.
 */
#include "middleware/query/TopBegriff.h"

#include <algorithm>

HRESULT CTopBegriff::get_m_Name(BSTR* val) {
  if (!val) return E_POINTER;
  *val = zav::com::AllocBstr(m_Name.str());
  return S_OK;
}

HRESULT CTopBegriff::get_m_Gewichtung(LONG* val) {
  if (!val) return E_POINTER;
  *val = m_Gewichtung;
  return S_OK;
}

HRESULT CTopBegriff::get_m_Typ(TopBegriffeTyp* val) {
  if (!val) return E_POINTER;
  *val = m_Typ;
  return S_OK;
}

bool CTopBegriff::InitFromWire(const zav::wire::_CTopBegriffe& element) {
  const CString type(element.Text2);
  // The type is checked first, so a rejected element leaves name and weight untouched.
  if (type == u"P") m_Typ = TBPerson;
  else if (type == u"T") m_Typ = TBThema;
  else return false;
  m_Name = CString(element.Text1);
  m_Gewichtung = element.Number;
  return true;
}

TopBegriffVector BuildTopBegriffe(const zav::wire::_CTopBegriffe* list) {
  TopBegriffVector terms;
  for (const auto* element = list; element; element = element->pNext) {
    CComPtr<CComObject<CTopBegriff>> term;
    if (FAILED(zav::com::MakeObject(term)) || !term->InitFromWire(*element)) continue;
    // The strict comparison puts a new term behind its equals: weight 5 enters 9, 5, 2 just before
    // the 2.
    const auto at = std::find_if(terms.begin(), terms.end(),
                                 [&](const auto& listed) { return listed->Gewichtung() < term->Gewichtung(); });
    terms.insert(at, std::move(term));
  }
  return terms;
}
