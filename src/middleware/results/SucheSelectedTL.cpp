// The selected hits: plain indexes in the order added, for the bulk
// operations; not adjusted when hits come or go. Every change of the
// selection makes a monitoring folder's notes of the last one stale.
#include "middleware/results/Suche.h"

HRESULT CSucheCore::ClearSelectedTL() {
  std::lock_guard lock(m_Mutex);
  m_NotesLoaded = false;
  m_SelectedTL.clear();
  return S_OK;
}

HRESULT CSucheCore::AddSelectedTL(LONG from, LONG to) {
  std::lock_guard lock(m_Mutex);
  // The bound is the count the server reported, whether or not the hit list is sized yet.
  if (from < 0 || to < from || to >= m_TrefferAnzahl) return E_INVALIDARG;
  m_NotesLoaded = false;
  for (LONG index = from; index <= to; ++index) m_SelectedTL.push_back(index);
  return S_OK;
}

HRESULT CSucheCore::AddTrefferSelectedTL(IZavTreffer* pTrefferToSelect) {
  if (!pTrefferToSelect) return E_INVALIDARG;
  // A hit of another list (a cluster child's, say) is not this list's to select.
  const LONG index = FindTrefferIndex(pTrefferToSelect);
  if (index >= 0) AddSelectedTL(index, index);
  return S_OK;
}
