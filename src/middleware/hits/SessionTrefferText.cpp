// A hit's record members beyond its fields (variant names, kind letter) and
// its message text, fetched through its list on the first read and kept.
#include "middleware/hits/SessionTreffer.h"

void CTreffer::InitRecord(std::vector<CString> mutationNames, char16_t recordKind) {
  m_MutationNames = std::move(mutationNames);
  m_RecordKind = recordKind;
}

HRESULT CTreffer::get_m_UniKey(BSTR* key) { return FieldOut(u"UNIKEY", key); }

HRESULT CTreffer::get_m_EMailLotusNotesUrl(BSTR* url) { return FieldOut(u"LOTUSNOTESURL", url); }

HRESULT CTreffer::get_m_NrOfMutationNames(LONG* anzahl) {
  if (!anzahl) return E_POINTER;
  *anzahl = static_cast<LONG>(m_MutationNames.size());
  return S_OK;
}

HRESULT CTreffer::get_m_MutationName(LONG index, BSTR* name) {
  if (!name) return E_POINTER;
  if (index < 0 || index >= static_cast<LONG>(m_MutationNames.size())) return E_INVALIDARG;
  return zav::com::Guard([&] {
    *name = zav::com::AllocBstr(m_MutationNames[static_cast<std::size_t>(index)].str());
    return *name ? S_OK : E_OUTOFMEMORY;
  });
}

HRESULT CTreffer::get_m_Text(BSTR* text) {
  if (!text) return E_POINTER;
  *text = nullptr;
  return zav::com::Guard([&] {
    std::lock_guard textLock(m_TextMutex);
    // An empty text is never served from the hit: the next read asks again.
    if (m_Text.IsEmpty() || m_CachedMetaText != m_MetaText) {
      const CString mutation = m_MutationNames.empty() ? CString() : m_MutationNames.front();
      CString fetched;
      HRESULT hr = E_FAIL;
      {
        std::lock_guard ownerLock(m_OwnerMutex);
        if (m_Owner)
          hr = m_Owner->GetMeldung(m_Index, mutation, m_MeldungsFormat, m_MetaText, m_RecordKind, Field(u"UNIKEY"),
                                   fetched);
      }
      m_CachedMetaText = m_MetaText;
      if (FAILED(hr)) {
        *text = zav::com::AllocBstr(u"");
        return *text ? S_OK : E_OUTOFMEMORY;
      }
      m_Text = fetched;
    }
    *text = zav::com::AllocBstr(m_Text.str());
    return *text ? S_OK : E_OUTOFMEMORY;
  });
}
