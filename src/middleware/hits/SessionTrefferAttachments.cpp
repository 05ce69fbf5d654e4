// A hit's attachments and its picture chain: the attachments come with the
// hit's record or, for a hit marked "GETEXTATTACHMENTINFO", by one request of
// their own on the first count; the picture chain is its list's search.
#include "middleware/hits/SessionTreffer.h"

namespace {

// A field's text holds a number above 0 (its leading digits; none: 0).
bool PositiveNumber(const CString& text) {
  for (const char16_t c : text.str()) {
    if (c < u'0' || c > u'9') return false;
    if (c != u'0') return true;
  }
  return false;
}

} // namespace

bool CTreffer::InitAnhaenge(const std::vector<AnhangRecord>& records) {
  std::lock_guard lock(m_AnhangMutex);
  if (records.empty() || m_AttachmentsLoaded) return m_AttachmentsLoaded;
  std::vector<CComPtr<IZavAnhang>> made;
  for (const AnhangRecord& record : records) {
    CComPtr<CComObject<CAnhang>> anhang;
    if (FAILED(zav::com::MakeObject<CAnhang>(anhang))) return false; // nothing kept: a later fetch may try again
    anhang->Init(record, static_cast<USHORT>(made.size()));
    made.emplace_back(anhang.get());
  }
  m_Anhaenge = std::move(made);
  m_AttachmentsLoaded = true;
  return true;
}

HRESULT CTreffer::get_m_ExtAttachments(LONG* ext) {
  if (!ext) return E_POINTER;
  return zav::com::Guard([&] {
    *ext = PositiveNumber(Field(u"GETEXTATTACHMENTINFO")) ? TRUE : FALSE;
    return S_OK;
  });
}

HRESULT CTreffer::get_m_NrOfAttachments(LONG* anzahl) {
  if (!anzahl) return E_POINTER;
  return zav::com::Guard([&] {
    LONG ext = FALSE;
    get_m_ExtAttachments(&ext);
    // One fetch at a time per hit: a second caller waits and then counts its outcome.
    std::lock_guard fetch(m_OwnerMutex);
    bool wanted = false;
    {
      std::lock_guard lock(m_AnhangMutex);
      wanted = ext && !m_AttachmentsLoaded && m_Owner;
    }
    if (wanted) {
      // The hit's variant names the attachments the server describes.
      if (const auto records = m_Owner->ExtAttachmentInfo(m_Index, Field(u"MUTATION"))) {
        InitAnhaenge(*records);
        std::lock_guard lock(m_AnhangMutex);
        m_AttachmentsLoaded = true; // asked once, whatever the answer
      }
    }
    std::lock_guard lock(m_AnhangMutex);
    *anzahl = static_cast<LONG>(m_Anhaenge.size());
    return S_OK;
  });
}

HRESULT CTreffer::get_m_Attachment(LONG index, IZavAnhang** anhang) {
  if (!anhang) return E_POINTER;
  std::lock_guard lock(m_AnhangMutex);
  if (index < 0 || static_cast<std::size_t>(index) >= m_Anhaenge.size()) return E_FAIL;
  return m_Anhaenge[static_cast<std::size_t>(index)].CopyTo(anhang);
}

HRESULT CTreffer::IsImageChainPossible(LONG* success) {
  if (!success) return E_POINTER;
  *success = FALSE;
  return zav::com::Guard([&] {
    if (!m_Quelle) return S_OK;
    CComBSTR kuerzel;
    if (FAILED(m_Quelle->get_m_Kuerzel(&kuerzel))) return S_OK;
    std::lock_guard lock(m_OwnerMutex);
    if (m_Owner && m_Owner->IsImageChainSource(CString(std::u16string(zav::com::BstrView(kuerzel)))))
      *success = TRUE;
    return S_OK;
  });
}

HRESULT CTreffer::DoSucheBilderKette(LONG calledByMainThread, IZavSuche** suche) {
  if (!suche) return E_POINTER;
  *suche = nullptr;
  return zav::com::Guard([&] {
    std::lock_guard lock(m_OwnerMutex);
    return m_Owner ? m_Owner->PictureChain(m_Index, calledByMainThread, suche) : S_OK;
  });
}
