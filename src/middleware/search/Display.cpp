/*
 * Reads out the two parallel vectors that Append fills in step, so one index names a term and its
 * hit count.
 */
#include "middleware/search/Display.h"

#include "middleware/connection/ComValues.h"

HRESULT CDisplay::get_m_NrOfBegriffe(LONG* anzahl) { return zavnet::Out(anzahl, static_cast<LONG>(m_Begriffe.size())); }

HRESULT CDisplay::get_m_Begriff(LONG index, BSTR* val) {
  if (!val) return E_POINTER;
  // An index outside the list leaves the output as it was.
  if (index < 0 || static_cast<std::size_t>(index) >= m_Begriffe.size()) return S_OK;
  return zavnet::Out(val, m_Begriffe[static_cast<std::size_t>(index)]);
}

HRESULT CDisplay::get_m_Anzahl(LONG index, LONG* val) {
  if (!val) return E_POINTER;
  // Unlike the term's getter, a bad index fails here: with 3 entries, index 3 gives E_FAIL.
  if (index < 0 || static_cast<std::size_t>(index) >= m_Anzahl.size()) return E_FAIL;
  *val = m_Anzahl[static_cast<std::size_t>(index)];
  return S_OK;
}
