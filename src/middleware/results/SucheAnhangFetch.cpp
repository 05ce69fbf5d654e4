// The bulk fetch of attachments' preview pictures: the caller collects the
// mini pictures and snapshots it wants, one request fetches those that no
// attachment holds yet, and each picture goes to its attachment (its slot
// and the persistent cache), where the attachment's own requests find it.
// A statistics branch asks each search that made one of its hits for that
// hit's pictures, under the index the search knows it by.
#include "middleware/results/Suche.h"

#include "middleware/attachments/Anhang.h"
#include "middleware/connection/ZavExceptions.h"

#include <map>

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
    // A statistics branch holds, besides hits of its own search, hits its
    // parents took in as they arrived: the server knows those by the
    // parent's search and the parent's index.
    const std::vector<CComPtr<IZavSuche>> lineage = Suchtyp() == SuchType::Statistik
                                                        ? StatistikLineage()
                                                        : std::vector<CComPtr<IZavSuche>>{};
    const USHORT ownId = GetRechercheId();
    // Entries whose hit or attachment is gone, and those whose picture is
    // there already (in its slot or the cache), are dropped before the
    // request; each kept one is asked of the search that made its hit.
    std::vector<AnhangId> wanted;
    std::map<USHORT, std::vector<std::size_t>> bySearch; // positions in wanted, lowest search first
    std::vector<AnhangId> asked;                          // wanted as the server knows each
    for (const AnhangId& entry : entries) {
      bool outside = false;
      CComPtr<IZavAnhang> held;
      const TrefferPtr hit = FindTreffer(entry.trefferIndex, entry.mutation);
      CAnhang* anhang = AnhangAt(hit, entry.anhangIndex, outside, held);
      if (!anhang || anhang->GetCachedImage(entry.format)) continue;
      AnhangId onServer = entry;
      USHORT searchId = ownId;
      if (!lineage.empty())
        if (ITrefferOwner* owner = hit->Owner())
          for (const CComPtr<IZavSuche>& list : lineage)
            if (CSucheCore* core = SucheOf(list.get()); core && static_cast<ITrefferOwner*>(core) == owner) {
              searchId = core->GetRechercheId();
              onServer.trefferIndex = hit->OwnIndex();
              break;
            }
      bySearch[searchId].push_back(wanted.size());
      wanted.push_back(entry);
      asked.push_back(std::move(onServer));
    }
    {
      std::lock_guard lock(m_Mutex);
      m_AnhangFetch = wanted;
    }
    if (wanted.empty()) return S_OK;
    try {
      InitAblage();
      for (const auto& [searchId, positions] : bySearch) {
        std::vector<AnhangId> ids;
        for (const std::size_t at : positions) ids.push_back(asked[at]);
        const std::optional<std::vector<AnhangImage>> images = GetAnhangImage(ids, AnhangRequest{}, searchId);
        if (!images) continue;
        // Answers and entries pair up in order; a surplus on either side is left.
        for (std::size_t at = 0; at < images->size() && at < positions.size(); ++at) {
          const AnhangImage& image = (*images)[at];
          const std::vector<BYTE>& bytes = image.loaded.empty() ? image.data : image.loaded;
          if (bytes.empty()) continue;
          const AnhangId& entry = wanted[positions[at]];
          bool outside = false;
          CComPtr<IZavAnhang> held;
          if (CAnhang* anhang = AnhangAt(FindTreffer(entry.trefferIndex, entry.mutation), entry.anhangIndex, outside, held))
            anhang->SetPic(static_cast<UINT>(bytes.size()), bytes.data(), entry.format);
        }
      }
    } catch (const pre_exception&) {
      return E_FAIL;
    } catch (const rpc_exception&) {
    }
    return S_OK;
  });
}

std::vector<CComPtr<IZavSuche>> CSucheCore::StatistikLineage() {
  std::vector<CComPtr<IZavSuche>> lineage{CComPtr<IZavSuche>(static_cast<IZavSuche*>(this))};
  for (CSucheCore* at = this; at;) {
    CComPtr<IZavSuche> parent;
    at->get_m_ParentStatistik(&parent);
    if (!parent) break;
    at = SucheOf(parent.get());
    lineage.push_back(std::move(parent));
  }
  return lineage;
}
