// A session's topic tree and favourites: the connection's topics of the
// product, favourites stored on the server as favourite templates of the
// session's kind, new free topics and the lookup topic.
#include "middleware/search/Recherche.h"

#include "middleware/connection/ComValues.h"

#include <algorithm>
#include <utility>

HRESULT CRechercheCore::TopicOf(ThemaRef* slot, IZavThema** out) const {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (ListsGone()) return E_FAIL;
  *out = slot ? static_cast<IZavThema*>(slot->get()) : nullptr;
  if (*out) (*out)->AddRef();
  return S_OK;
}

HRESULT CRechercheCore::TopicOf(CThemaSlot* slot, IZavThema** out) const {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (ListsGone()) return E_FAIL;
  *out = slot ? static_cast<IZavThema*>(slot->Get().Detach()) : nullptr;
  return S_OK;
}

// The favourites node's topics change under the node's lock, which its
// readers take too (CThema), and never across the server call.
HRESULT CRechercheCore::AddFavoritThema(IZavThema* newFavorit, ErrorLevel* retVal) {
  if (!retVal) return E_POINTER;
  *retVal = None;
  if (ListsGone()) return E_FAIL;
  const ThemaRef root = Favoriten();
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
  auto* held = dynamic_cast<CComObject<CThema>*>(topic);
  if (!held) {
    *retVal = StopOp;
    return S_OK;
  }
  // A favourite of the same name is replaced in place; else the name order (ordinal) holds.
  ThemaRef replaced; // let go after the lock
  CThema::ObjectLock lock(*root);
  auto& favourites = root->m_Themen;
  const auto same = std::find_if(favourites.begin(), favourites.end(),
                                 [&](const auto& child) { return child->m_Name == topic->m_Name; });
  if (same != favourites.end()) {
    replaced = std::exchange(*same, ThemaRef(held));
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
  const ThemaRef root = Favoriten();
  // The favourite is held through the server call and taken out by itself:
  // another thread may change the node meanwhile.
  const ThemaRef favourite = root ? root->SubThemaAt(index) : ThemaRef();
  if (!favourite) {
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
  ThemaRef removed; // let go after the lock
  CThema::ObjectLock lock(*root);
  auto& favourites = root->m_Themen;
  const auto at = std::find_if(favourites.begin(), favourites.end(),
                               [&](const auto& child) { return child.get() == favourite.get(); });
  if (at != favourites.end()) {
    removed = std::move(*at);
    favourites.erase(at);
  }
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
