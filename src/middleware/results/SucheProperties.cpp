// The scalar properties of a result list: its ids, preview and parallel
// modes, template and session, descriptions, kind, order and the period of
// its hits; and what its session sets and reads of it.
#include "middleware/results/Suche.h"

#include "middleware/connection/ComValues.h"

HRESULT CSucheCore::get_m_RechId(LONG* val) {
  if (!val) return E_POINTER;
  *val = static_cast<LONG>(GetRechercheId());
  return S_OK;
}

HRESULT CSucheCore::get_m_RechercheId(USHORT* val) {
  if (!val) return E_POINTER;
  // The session's own id, past the kinds' ids: the alarm list, which has no
  // session, answers 0 here and its alarm search's id in m_RechId.
  *val = CSucheCore::CurrentBinding().rechercheId;
  return S_OK;
}

HRESULT CSucheCore::get_m_WantVorschau(VorschauType* val) { return zavnet::Out(val, Vorschau()); }

// Stores the new preview mode, then passes it on to the hits already in the list. Setting the mode
// it already has returns early, so no hit is made to reload for nothing.
HRESULT CSucheCore::put_m_WantVorschau(VorschauType val) {
  return zav::com::Guard([&] {
    std::vector<TrefferPtr> hits;
    {
      std::lock_guard lock(m_Mutex);
      const VorschauType old = m_WantVorschau;
      m_WantVorschau = val;
      if (old == val) return S_OK;
    }
    // The lock is given up before this call and again before the hits are written; only the member
    // access and the collecting of the hits happen under it.
    EnsureTrefferList();
    {
      std::lock_guard lock(m_Mutex);
      for (const CTrefferEntry& entry : m_TrefferListe) entry.ForEach([&](IListTreffer* hit) { hits.emplace_back(hit); });
    }
    // The hits reload with the new preview on their next read.
    for (const TrefferPtr& hit : hits) hit->SetWantVorschau(val);
    return S_OK;
  });
}

HRESULT CSucheCore::get_m_ParallelMode(LONG* mode) {
  if (!mode) return E_POINTER;
  std::lock_guard lock(m_Mutex);
  *mode = m_ParallelMode;
  return S_OK;
}

HRESULT CSucheCore::put_m_ParallelMode(LONG mode) {
  std::lock_guard lock(m_Mutex);
  m_ParallelMode = mode;
  return S_OK;
}

// Suchvorlage() returns a counted pointer, and Detach hands that reference to the caller, who must
// release it. Without a template the answer is null with S_OK.
HRESULT CSucheCore::get_m_Suchvorlage(IZavSuchvorlage** val) {
  if (!val) return E_POINTER;
  *val = Suchvorlage().Detach();
  return S_OK;
}

HRESULT CSucheCore::get_m_Recherche(IZavRecherche** val) {
  // As with the template, the reference taken with the binding passes to the caller.
  if (!val) return E_POINTER;
  *val = CurrentBinding().held.Detach();
  return S_OK;
}

HRESULT CSucheCore::get_m_Description(BSTR* val) { return zavnet::Out(val, Description()); }

HRESULT CSucheCore::get_m_MetaDescription(BSTR* val) {
  if (!val) return E_POINTER;
  std::lock_guard lock(m_Mutex);
  return zavnet::Out(val, m_MetaDescription);
}

HRESULT CSucheCore::get_m_Suchbegriff(BSTR* val) {
  if (!val) return E_POINTER;
  std::lock_guard lock(m_Mutex);
  // The term set for display wins; only when it is empty does the query text stand in for it.
  return zavnet::Out(val, m_ShownTerm.IsEmpty() ? m_QueryText : m_ShownTerm);
}

HRESULT CSucheCore::get_m_Suchtyp(SuchType* val) { return zavnet::Out(val, Suchtyp()); }
HRESULT CSucheCore::get_m_SortCriteria(SortCriteria* val) { return zavnet::Out(val, Sort()); }

HRESULT CSucheCore::get_m_TrefferPeriodeValid(LONG* val) {
  if (!val) return E_POINTER;
  std::lock_guard lock(m_Mutex);
  *val = m_TrefferPeriodeValid ? 1 : 0;
  return S_OK;
}

// Without a valid period this gives E_ACCESSDENIED and leaves *val unwritten, so callers ask
// get_m_TrefferPeriodeValid first. CopyTo adds the reference that the caller releases.
HRESULT CSucheCore::get_m_TrefferPeriodeVon(IZavSuchzeit** val) {
  if (!val) return E_POINTER;
  std::lock_guard lock(m_Mutex);
  if (!m_TrefferPeriodeValid) return E_ACCESSDENIED;
  return m_TrefferPeriodeVon.CopyTo(val);
}

HRESULT CSucheCore::get_m_TrefferPeriodeBis(IZavSuchzeit** val) {
  if (!val) return E_POINTER;
  std::lock_guard lock(m_Mutex);
  // The one flag covers both ends of the period: either both can be read or neither.
  if (!m_TrefferPeriodeValid) return E_ACCESSDENIED;
  return m_TrefferPeriodeBis.CopyTo(val);
}

// Counts entries, not distinct hits: adding 2 to 4 and then 4 to 5 gives 5. Once a bulk operation
// has run SortedSelection, the same selection counts 4.
HRESULT CSucheCore::get_m_NrOfSelectedTL(LONG* anzahl) {
  if (!anzahl) return E_POINTER;
  std::lock_guard lock(m_Mutex);
  *anzahl = static_cast<LONG>(m_SelectedTL.size());
  return S_OK;
}

HRESULT CSucheCore::get_m_ClusterState(ClusterStateType* state) {
  if (!state) return E_POINTER;
  std::lock_guard lock(m_Mutex);
  *state = m_ClusterState;
  return S_OK;
}

HRESULT CSucheCore::get_m_ParentImageFilter(IZavSuche** val) {
  if (!val) return E_POINTER;
  std::lock_guard lock(m_Mutex);
  *val = m_ParentImageFilter;
  // The caller gets a reference of its own, taken while the lock still keeps the member from being
  // exchanged. Null is a valid answer.
  if (*val) (*val)->AddRef();
  return S_OK;
}

// --- what the session sets and reads -----------------------------------------------------

LONG CSucheCore::HitCount() {
  std::lock_guard lock(m_Mutex);
  return m_TrefferAnzahl;
}

CComPtr<IZavSuchvorlage> CSucheCore::Suchvorlage() {
  std::lock_guard lock(m_Mutex);
  return m_Suchvorlage;
}

void CSucheCore::SetSuchvorlage(IZavSuchvorlage* vorlage) {
  // Declared before the lock so that it is destroyed after it: the old template's release, which
  // may run its destructor, then happens with the mutex already free.
  CComPtr<IZavSuchvorlage> released;
  std::lock_guard lock(m_Mutex);
  released = std::move(m_Suchvorlage);
  m_Suchvorlage = vorlage;
}

void CSucheCore::SetDescription(const CString& description) {
  std::lock_guard lock(m_Mutex);
  m_Description = description;
}

void CSucheCore::SetSuchtyp(SuchType suchtyp) {
  std::lock_guard lock(m_Mutex);
  m_Suchtyp = suchtyp;
}

void CSucheCore::SetSortCriteria(SortCriteria sort) {
  std::lock_guard lock(m_Mutex);
  m_SortCriteria = sort;
}

CString CSucheCore::Description() {
  std::lock_guard lock(m_Mutex);
  return m_Description;
}

SuchType CSucheCore::Suchtyp() {
  std::lock_guard lock(m_Mutex);
  return m_Suchtyp;
}

VorschauType CSucheCore::Vorschau() {
  std::lock_guard lock(m_Mutex);
  return m_WantVorschau;
}

SortCriteria CSucheCore::Sort() {
  std::lock_guard lock(m_Mutex);
  return m_SortCriteria;
}
