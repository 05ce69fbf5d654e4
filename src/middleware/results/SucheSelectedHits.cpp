// The selected hits that the bulk operations of a list work on (writing into
// a storage folder, removing from one): plain hit indexes in the order they
// were added, an index as often as it was added. They are not moved when hits
// arrive or go, and only ClearSelectedTL (or a folder's removal) empties them.
// Every change of the selection makes a monitoring folder's notes of the last
// one stale.
#include "middleware/results/Suche.h"

#include <new>

namespace {

// What one AddSelectedTL may add: a range beyond it is refused whole rather
// than allowed to take the memory of a hostile server's hit count.
constexpr LONG kMaxSelectedRange = 1 << 22;

} // namespace

HRESULT CSucheCore::ClearSelectedTL() {
  std::lock_guard lock(m_Mutex);
  m_NotesLoaded = false;
  m_SelectedTL.clear();
  return S_OK;
}

HRESULT CSucheCore::AddSelectedTL(LONG from, LONG to) {
  std::lock_guard lock(m_Mutex);
  // The bound is the hit count the server reported, not the entries the list has sized.
  if (from < 0 || to < from || to >= m_TrefferAnzahl || to - from >= kMaxSelectedRange) return E_INVALIDARG;
  try {
    m_SelectedTL.reserve(m_SelectedTL.size() + static_cast<std::size_t>(to - from) + 1);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  m_NotesLoaded = false;
  for (LONG i = from; i <= to; ++i) m_SelectedTL.push_back(i);
  return S_OK;
}

HRESULT CSucheCore::AddTrefferSelectedTL(IZavTreffer* pTrefferToSelect) {
  if (!pTrefferToSelect) return E_INVALIDARG;
  IListTreffer* hit = ListTrefferOf(pTrefferToSelect);
  // A hit of another list (a child's among them) is not this list's to select.
  if (!hit || hit->Owner() != static_cast<ITrefferOwner*>(this)) return S_OK;
  const LONG index = FindTrefferIndex(pTrefferToSelect);
  if (index >= 0) AddSelectedTL(index, index);
  return S_OK;
}

std::vector<LONG> CSucheCore::SelectedTL() {
  std::lock_guard lock(m_Mutex);
  return m_SelectedTL;
}

std::vector<std::pair<LONG, CString>> CSucheCore::GetTrefferMutIndexListe() {
  std::vector<std::pair<LONG, TrefferPtr>> held;
  {
    std::lock_guard lock(m_Mutex);
    held.reserve(m_SelectedTL.size());
    for (const LONG index : m_SelectedTL) {
      IListTreffer* first = static_cast<std::size_t>(index) < m_TrefferListe.size()
                                ? m_TrefferListe[static_cast<std::size_t>(index)].First()
                                : nullptr;
      held.emplace_back(index, TrefferPtr(first));
    }
  }
  // The keys are read with no lock of the list held.
  std::vector<std::pair<LONG, CString>> elements;
  elements.reserve(held.size());
  for (const auto& [index, hit] : held) elements.emplace_back(index, hit ? hit->GetUniKey() : CString());
  return elements;
}
