// The bulk fetch of attachments' preview pictures: the caller collects the
// mini pictures and snapshots it wants, one request fetches those that no
// attachment holds yet, and each picture goes to its attachment (its slot
// and the persistent cache), where the attachment's own requests find it.
#include "middleware/results/Suche.h"

#include "middleware/attachments/Anhang.h"
#include "middleware/connection/ZavExceptions.h"

namespace {

CString FetchWord(BSTR text) { return text ? CString(zav::com::BstrView(text)) : CString(); }

// The attachment at index of the hit; null when the hit has none there (or
// the index is outside its list: then outside is set).
CAnhang* AnhangAt(const TrefferPtr& hit, LONG index, bool& outside, CComPtr<IZavAnhang>& held) {
  outside = false;
  held = nullptr;
  if (!hit) return nullptr;
  const HRESULT hr = hit->Treffer()->get_m_Attachment(index, &held);
  outside = hr == E_FAIL;
  return held ? dynamic_cast<CAnhang*>(held.get()) : nullptr;
}

} // namespace

HRESULT CSucheCore::ClearAnhangFetchSelection() {
  std::lock_guard lock(m_Mutex);
  m_AnhangFetch.clear();
  return S_OK;
}

HRESULT CSucheCore::AddAnhangFetchSelection(LONG indexTreffer, BSTR mutationsName, LONG indexAnhang, BSTR format) {
  return zav::com::Guard([&]() -> HRESULT {
    const CString mutation = FetchWord(mutationsName);
    const CString word = FetchWord(format);
    EnsureTrefferList();
    {
      std::lock_guard lock(m_Mutex);
      if (indexTreffer < 0 || static_cast<std::size_t>(indexTreffer) >= m_TrefferListe.size()) return E_HANDLE;
    }
    const TrefferPtr hit = FindTreffer(indexTreffer, mutation);
    if (!hit || indexAnhang < 0) return E_HANDLE;
    bool outside = false;
    CComPtr<IZavAnhang> held;
    CAnhang* anhang = AnhangAt(hit, indexAnhang, outside, held);
    if (outside) return E_HANDLE;
    if (word != kAnhangFormatRminp && word != kAnhangFormatSnaps) return E_HANDLE;
    if (!held) return S_OK;
    CComBSTR typ;
    LONG preview = 0;
    held->get_m_Typ(&typ);
    held->get_m_Preview(&preview);
    const CString type = FetchWord(typ);
    if ((type != u"BILD" && type != u"GRAFIK") || !preview || !anhang) return S_OK;
    // Previews carry no PDF quality.
    std::lock_guard lock(m_Mutex);
    m_AnhangFetch.push_back(AnhangId{indexTreffer, static_cast<USHORT>(indexAnhang), mutation, word, CString()});
    return S_OK;
  });
}

HRESULT CSucheCore::DoAnhangFetchSelection() {
  return zav::com::Guard([&]() -> HRESULT {
    if (!Connection()) return E_FAIL;
    std::vector<AnhangId> entries;
    {
      std::lock_guard lock(m_Mutex);
      entries = m_AnhangFetch;
    }
    // Entries whose hit or attachment is gone, and those whose picture is
    // there already (in its slot or the cache), are dropped before the request.
    std::vector<AnhangId> wanted;
    for (const AnhangId& entry : entries) {
      bool outside = false;
      CComPtr<IZavAnhang> held;
      CAnhang* anhang = AnhangAt(FindTreffer(entry.trefferIndex, entry.mutation), entry.anhangIndex, outside, held);
      if (anhang && !anhang->GetCachedImage(entry.format)) wanted.push_back(entry);
    }
    {
      std::lock_guard lock(m_Mutex);
      m_AnhangFetch = wanted;
    }
    if (wanted.empty()) return S_OK;
    try {
      InitAblage();
      const std::optional<std::vector<AnhangImage>> images = GetAnhangImage(wanted, AnhangRequest{});
      if (!images) return S_OK;
      // Answers and entries pair up in order; a surplus on either side is left.
      for (std::size_t at = 0; at < images->size() && at < wanted.size(); ++at) {
        const AnhangImage& image = (*images)[at];
        const std::vector<BYTE>& bytes = image.loaded.empty() ? image.data : image.loaded;
        if (bytes.empty()) continue;
        bool outside = false;
        CComPtr<IZavAnhang> held;
        if (CAnhang* anhang =
                AnhangAt(FindTreffer(wanted[at].trefferIndex, wanted[at].mutation), wanted[at].anhangIndex, outside, held))
          anhang->SetPic(static_cast<UINT>(bytes.size()), bytes.data(), wanted[at].format);
      }
    } catch (const pre_exception&) {
      return E_FAIL;
    } catch (const rpc_exception&) {
    }
    return S_OK;
  });
}
