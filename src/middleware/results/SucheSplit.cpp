// The split of a result list by read state: two child lists of the list's
// own class that share its hit objects, child 0 the unread hits, child 1 the
// read ones; kept current as hits arrive and as messages are read.
#include "middleware/results/Suche.h"

#include "middleware/connection/ZavExceptions.h"
#include "middleware/resources/StringTable.h"
#include "middleware/templates/Suchvorlage.h"

HRESULT CSucheCore::get_m_SplitBy(SucheSplitByTyp* val) {
  if (!val) return E_POINTER;
  std::lock_guard lock(m_Mutex);
  *val = m_SplitBy;
  return S_OK;
}

HRESULT CSucheCore::get_m_NrOfSplitBySuche(LONG* anzahl) {
  if (!anzahl) return E_POINTER;
  std::lock_guard lock(m_Mutex);
  *anzahl = static_cast<LONG>(m_SplitBySuche.size());
  return S_OK;
}

HRESULT CSucheCore::get_m_SplitBySuche(LONG index, IZavSuche** suche) {
  if (!suche) return E_POINTER;
  *suche = nullptr;
  if (index < 0) return E_FAIL;
  std::lock_guard lock(m_Mutex);
  if (static_cast<std::size_t>(index) < m_SplitBySuche.size())
    return m_SplitBySuche[static_cast<std::size_t>(index)].CopyTo(suche);
  return S_OK;
}

HRESULT CSucheCore::put_m_SplitBy(SucheSplitByTyp val) {
  return zav::com::Guard([&] {
    std::vector<CComPtr<IZavSuche>> old;
    {
      std::lock_guard lock(m_Mutex);
      old.swap(m_SplitBySuche);
      m_SplitBy = val;
    }
    LetGoSplitBySuche(old);
    if (val != SSBTGelesen) return S_OK;
    std::vector<CComPtr<IZavSuche>> children;
    try {
      for (int k = 0; k < 2; ++k) {
        CComPtr<IZavSuche> held;
        CSucheCore* child = NewChild();
        if (!child) ReportString(422, StopOp); // raises: the children made so far stay
        held.Attach(child);
        CopySettingsTo(*child);
        child->InitSplitBySuche(*this);
        children.push_back(held);
      }
    } catch (const rpc_exception&) {
      // Reported; the list is split into what could be made.
    }
    {
      std::lock_guard lock(m_Mutex);
      m_SplitBySuche = children;
    }
    FillSplitBySuche();
    return S_OK;
  });
}

void CSucheCore::InitSplitBySuche(CSucheCore& parent) {
  CComPtr<IZavSuchvorlage> vorlage;
  ISucheSession* session = nullptr;
  bool counted = false;
  VorschauType vorschau = TitleOnly;
  SortCriteria sort = Time;
  SuchType suchtyp = SuchType::Search;
  {
    std::lock_guard lock(parent.m_Mutex);
    vorlage = parent.m_Suchvorlage;
    session = parent.m_pSession;
    counted = parent.m_RechercheRef != nullptr;
    vorschau = parent.m_WantVorschau;
    sort = parent.m_SortCriteria;
    suchtyp = parent.m_Suchtyp;
  }
  // The child's template is a copy of its own.
  CComPtr<IZavSuchvorlage> copy;
  if (auto* core = dynamic_cast<CSuchvorlageCore*>(vorlage.get()))
    if (FAILED(core->CloneSuchvorlage(&copy)) || !copy) ReportString(330, StopOp);
  {
    std::lock_guard lock(m_Mutex);
    m_Suchtyp = suchtyp;
  }
  Init(session, copy, 0, vorschau, sort, true, true, counted);
  std::lock_guard lock(m_Mutex);
  // Its entries are appended one by one: the list is never sized from its count.
  m_TrefferListeAngelegt = true;
  m_pSplitByParent = &parent;
  m_MainSearch = false;
  m_FetchSingleTreffer = false;
}

void CSucheCore::FillSplitBySuche() {
  LONG count = 0;
  {
    std::lock_guard lock(m_Mutex);
    if (m_SplitBy == SSBTNone) return;
    count = m_TrefferAnzahl;
  }
  LoadAllTreffer();
  for (LONG i = 0; i < count; ++i) AddTrefferToSplitBySuche(static_cast<ULONG>(i));
}

CSucheCore* CSucheCore::SplitChild(std::size_t index) {
  return index < m_SplitBySuche.size() ? SucheOf(m_SplitBySuche[index].get()) : nullptr;
}

void CSucheCore::AddTrefferToSplitBySuche(ULONG index) {
  CTrefferEntry entry;
  CComPtr<IZavSuche> unread, read;
  {
    std::lock_guard lock(m_Mutex);
    if (m_SplitBy != SSBTGelesen || index >= m_TrefferListe.size() || !m_TrefferListe[index].First()) return;
    entry = m_TrefferListe[index];
    if (m_SplitBySuche.size() > 0) unread = m_SplitBySuche[0];
    if (m_SplitBySuche.size() > 1) read = m_SplitBySuche[1];
  }
  // Read when any of its variants is read.
  LONG gelesen = 0;
  entry.ForEach([&](IListTreffer* hit) { gelesen |= hit->Gelesen(); });
  if (CSucheCore* child = SucheOf((gelesen ? read : unread).get())) child->AppendTreffer(entry, false);
}
