// The yes/no questions about one hit: may a picture chain or a picture
// similarity search start from it, does a monitoring task belong to this
// station, is a list the one that holds it, is its message watched. None
// loads the hit or changes it.
#include "middleware/hits/TrefferGetters.h"

std::optional<CString> CTreffer::SourceKuerzel() const {
  CComPtr<IZavQuelle> quelle;
  {
    std::lock_guard lock(m_Lock);
    quelle = m_Quelle;
  }
  if (!quelle) return std::nullopt;
  CComBSTR code;
  if (FAILED(quelle->get_m_Kuerzel(&code))) return CString();
  return CString(zav::com::BstrView(code));
}

HRESULT CTreffer::IsImageChainPossible(LONG* success) {
  if (!success) return E_POINTER;
  *success = FALSE;
  return zav::com::Guard([&] {
    // The list answers: it needs a session, and it asks the sign-in's source group.
    if (const std::optional<CString> kuerzel = SourceKuerzel())
      WithList([&](ITrefferOwner& owner) { *success = owner.IsImageChainSource(*kuerzel) ? TRUE : FALSE; });
    return S_OK;
  });
}

HRESULT CTreffer::IsImageSimilarityPossible(LONG* success) {
  if (!success) return E_POINTER;
  *success = FALSE;
  return zav::com::Guard([&] {
    // The list and its session are not needed here.
    if (const std::optional<CString> kuerzel = SourceKuerzel())
      WithHost([&](ITrefferHost& host) { *success = host.IsImageSimilaritySource(*kuerzel) ? TRUE : FALSE; });
    return S_OK;
  });
}

HRESULT CTreffer::IsTaskOwned(LONG* success) {
  if (!success) return E_POINTER;
  *success = TRUE;
  return zav::com::Guard([&] {
    CString assigned;
    {
      std::lock_guard lock(m_Lock);
      assigned = m_FieldMap.Get(u"ASSIGNEDTO");
    }
    WithList([&](ITrefferOwner& owner) {
      if (!owner.Connection()) return; // owned
      if (assigned.IsEmpty() && !owner.StationKuerzel().IsEmpty()) return;
      if (ITrefferHost* host = owner.MainConnection(); host && assigned == host->RealUserName()) return;
      for (const CString& station : owner.OwnedStations())
        if (station == assigned) return;
      *success = FALSE;
    });
    return S_OK;
  });
}

HRESULT CTreffer::IsTrefferInSuche(IZavSuche* searchSuche, LONG* val) {
  if (!val || !searchSuche) return E_POINTER;
  *val = FALSE;
  return zav::com::Guard([&] {
    // The list that holds the hit, not the one m_Suche reports.
    WithList([&](ITrefferOwner& owner) { *val = owner.Suche() == searchSuche ? TRUE : FALSE; });
    return S_OK;
  });
}

HRESULT CTreffer::IsWatchThis(LONG* success) {
  if (!success) return E_POINTER;
  *success = FALSE;
  return zav::com::Guard([&] {
    CString key;
    {
      std::lock_guard lock(m_Lock);
      key = CString(MeldungsKey());
    }
    CComPtr<IZavRecherche> recherche;
    WithList([&](ITrefferOwner& owner) { recherche = owner.Recherche(); });
    if (!recherche) return S_OK;
    LONG count = 0;
    if (FAILED(recherche->get_m_NrOfWatchThis(&count))) count = 0;
    for (LONG i = 0; i < count && !*success; ++i) {
      CComPtr<IZavWatchThis> entry;
      if (FAILED(recherche->get_m_WatchThis(i, &entry)) || !entry) continue;
      CComBSTR entryKey;
      if (FAILED(entry->get_m_MeldungsKey(&entryKey))) continue;
      const CString text(zav::com::BstrView(entryKey));
      if (!text.IsEmpty() && text == key) *success = TRUE;
    }
    return S_OK;
  });
}
