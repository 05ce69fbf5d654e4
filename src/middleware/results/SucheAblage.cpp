// The storage folder's own list: it alone takes hits out of its folder. A
// removal deletes the hits in the folder on the server, then takes them out
// of the list at once and announces the gone indexes, so that the windows
// close the gaps; the folder and the list stay in step without a new search.
#include "middleware/results/SucheKinds.h"

#include "middleware/connection/Connection.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/resources/StringTable.h"
#include "middleware/results/SucheSelection.h"
#include "middleware/search/HeldClient.h"
#include "middleware/search/SearchSessionHost.h"
#include "middleware/templates/CallArena.h"

#include <algorithm>

void CSucheAblage::InitAblageList(ISucheSession* session, LONG hitCount) {
  // The session holds its list: the list's link back is not counted.
  Init(session, nullptr, hitCount, TitleOnly, Time, true, true, false);
}

HRESULT CSucheAblage::RemoveSelectedTLFromAblage() {
  if (m_ProdType != Ablage || !CurrentBinding().session) return E_INVALIDARG;
  std::vector<std::pair<LONG, CString>> hits = GetTrefferMutIndexListe();
  if (hits.empty()) return S_OK;
  const HRESULT result = DeleteTreffer(std::move(hits));
  // The selection named places of the list before the removal: it is spent either way.
  ClearSelectedTL();
  return result;
}

HRESULT CSucheAblage::RemoveTrefferFromAblage(IZavTreffer* treffer) {
  if (m_ProdType != Ablage) return E_INVALIDARG;
  if (!treffer) return E_POINTER;
  if (!CurrentBinding().session) return E_INVALIDARG;
  const LONG index = FindTrefferIndex(treffer);
  if (index < 0) return S_OK;
  IListTreffer* hit = ListTrefferOf(treffer);
  return DeleteTreffer({{index, hit ? hit->GetUniKey() : CString()}});
}

HRESULT CSucheAblage::DeleteTreffer(std::vector<std::pair<LONG, CString>> hits) {
  try {
    const Binding binding = CurrentBinding();
    if (!binding.session || !binding.host) return S_OK;
    const CString ablageName = binding.session->SucheAblageName();
    // Ascending, an index named twice sent once, and only places the list
    // has: the server refuses a request that names a hit it does not hold.
    const LONG count = HitCount();
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    hits.erase(std::unique(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
               hits.end());
    std::erase_if(hits, [&](const auto& hit) { return hit.first < 0 || hit.first >= count; });
    if (hits.empty()) return S_OK;
    CConnection& connection = binding.host->Connection();
    ITemplateHost& templates = binding.host->Templates();
    const TemplateSession session = templates.Session();
    CCallArena arena;
    zav::wire::_CTrefferMutIndexListe* wire = TrefferMutIndexToWire(hits, arena);
    const auto [rc, status] = CallHeld(HoldMainClient(templates), [&](const auto& target, auto* client, auto** error) {
      return zav::trace::Traced_r_DeleteTrefferFromAblage(target, client, session.sessionId, binding.rechercheId, wire,
                                                          ablageName.c_str(), u"", error);
    });
    // A refusal leaves the list as it was; the connection has reported it.
    if (!connection.CheckError(rc, &status, 212, true, None, TRUE, 0, FALSE)) return S_OK;
    CComPtr<CComObject<CSucheSelection>> selection;
    if (FAILED(zav::com::MakeObject(selection))) {
      // The server has removed the hits; the list keeps them until it is read again.
      connection.ErrorCallback(zavnet::LoadResString(466), CString(), StopOp, TRUE, 0, FALSE);
      return S_OK;
    }
    std::vector<LONG> indexes;
    indexes.reserve(hits.size());
    for (const auto& hit : hits) indexes.push_back(hit.first);
    selection->FillFromList(indexes);
    RemoveSelection(selection.get());
    {
      std::lock_guard lock(m_Mutex);
      m_StatistikOutdated = true;
    }
    RaiseRemoveTreffer(binding.rechercheId, selection.get());
    return S_OK;
  } catch (const std::exception&) {
    return S_FALSE;
  }
}
