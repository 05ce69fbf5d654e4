// A session's topic tree and favourites: the connection's topics of the
// product, favourites stored on the server as favourite templates of the
// session's kind, new free topics and the lookup topic.
#include "middleware/search/Recherche.h"

#include "middleware/connection/ComValues.h"

#include <algorithm>

HRESULT CRechercheCore::TopicOf(ThemaRef* slot, IZavThema** out) const {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (ListsGone()) return E_FAIL;
  *out = slot ? static_cast<IZavThema*>(slot->get()) : nullptr;
  if (*out) (*out)->AddRef();
  return S_OK;
}

HRESULT CRechercheCore::AddFavoritThema(IZavThema* newFavorit, ErrorLevel* retVal) {
  if (!retVal) return E_POINTER;
  *retVal = None;
  if (ListsGone()) return E_FAIL;
  CThema* root = m_ppFavorit ? m_ppFavorit->get() : nullptr;
  // A topic is a favourite only in a tree that has a favourites node.
  CComPtr<IZavSuchvorlage> vorlage;
  if (!root || FAILED(MakeSuchvorlage(vorlage))) {
    *retVal = StopOp;
    return S_OK;
  }
  CSuchvorlageCore* core = CoreOf(vorlage);
  core->m_ThemaFlag = 1;
  auto* topic = dynamic_cast<CThema*>(newFavorit);
  if (!topic || !core->InitFromThema(newFavorit)) {
    *retVal = StopOp;
    return S_OK;
  }
  vorlage->Save(0, retVal);
  if (*retVal >= StopOp) return S_OK;
  // A favourite of the same name is replaced in place; else the name order (ordinal) holds.
  auto& favourites = root->m_Themen;
  const auto same = std::find_if(favourites.begin(), favourites.end(),
                                 [&](const auto& child) { return child->m_Name == topic->m_Name; });
  auto* held = dynamic_cast<CComObject<CThema>*>(topic);
  if (!held) {
    *retVal = StopOp;
    return S_OK;
  }
  if (same != favourites.end()) {
    *same = held;
    return S_OK;
  }
  const auto at = std::find_if(favourites.begin(), favourites.end(),
                               [&](const auto& child) { return child->m_Name.str() > topic->m_Name.str(); });
  favourites.insert(at, ThemaRef(held));
  return S_OK;
}

HRESULT CRechercheCore::RemoveFavoritThema(LONG index, ErrorLevel* retVal) {
  if (!retVal) return E_POINTER;
  *retVal = None;
  if (ListsGone()) return E_FAIL;
  CThema* root = m_ppFavorit ? m_ppFavorit->get() : nullptr;
  if (!root || index < 0 || static_cast<std::size_t>(index) >= root->m_Themen.size()) {
    *retVal = StopOp;
    return S_OK;
  }
  CComPtr<IZavSuchvorlage> vorlage;
  if (FAILED(MakeSuchvorlage(vorlage))) {
    *retVal = StopOp;
    return S_OK;
  }
  CSuchvorlageCore* core = CoreOf(vorlage);
  core->m_ThemaFlag = 1;
  const ThemaRef favourite = root->m_Themen[static_cast<std::size_t>(index)];
  if (!core->InitFromThema(favourite.get())) {
    *retVal = StopOp;
    return S_OK;
  }
  if (FAILED(core->DeleteSuchvorlage(retVal))) {
    *retVal = StopOp;
    return S_OK;
  }
  // A favourite the server kept (its refusal was reported) stays in the node too.
  if (*retVal != None) return S_OK;
  auto& favourites = root->m_Themen;
  const auto at = std::find_if(favourites.begin(), favourites.end(),
                               [&](const auto& child) { return child.get() == favourite.get(); });
  if (at != favourites.end()) favourites.erase(at);
  return S_OK;
}

HRESULT CRechercheCore::MakeNewThema(BSTR name, IZavThema** pVal) {
  if (!pVal) return E_POINTER;
  ThemaRef topic = CThema::Make(zavnet::View(name), true);
  if (!topic) return S_OK;
  topic->m_Product = static_cast<ProdType>(0);
  *pVal = topic.get();
  (*pVal)->AddRef();
  return S_OK;
}

HRESULT CRechercheCore::LookupThema(IZavThema** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = m_pHost ? m_pHost->LookupThema() : nullptr;
  if (*pVal) (*pVal)->AddRef();
  return S_OK;
}
