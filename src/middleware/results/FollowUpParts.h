#pragma once
// What the follow-up searches of a list share: the session the child's
// server search runs in, the child's template and the cross session of the
// semantic and picture similarity searches.
#include "middleware/connection/ZavExceptions.h"
#include "middleware/query/Suchzeit.h"
#include "middleware/results/SessionClones.h"
#include "middleware/results/Suche.h"
#include "middleware/search/CrossFollowUp.h"
#include "middleware/search/SearchSessionHost.h"
#include "middleware/templates/SuchvorlageKinds.h"

template <class Caught, class Body>
HRESULT CSucheCore::RunFollowUp(IZavSuche** out, Body&& body) {
  return zav::com::Guard([&]() -> HRESULT {
    const Binding binding = CurrentBinding();
    auto* session = dynamic_cast<CRechercheCore*>(binding.session);
    if (!binding.host || !session) return NoSessionResult();
    ISearchSessionHost* const host = binding.host;
    CConnection& connection = host->Connection();
    ITemplateHost& templates = host->Templates();
    try {
      return body(binding, session, host, connection, templates);
    } catch (const Caught&) {
      if (*out) (*out)->Release();
      *out = nullptr;
    }
    return S_OK;
  });
}

namespace zavnet {

// The session a follow-up's list runs in: of the parent's kind for agency and
// event-calendar lists, a cross session for every other kind.
inline CRechercheCore* FollowUpSession(CRechercheCore& parent, USHORT rechercheId, CComPtr<IZavRecherche>& held) {
  if (dynamic_cast<CRechercheAgentur*>(&parent) || dynamic_cast<CRechercheTermin*>(&parent))
    return SameKindClone(parent, rechercheId, held);
  return CloneOf<CRechercheCross>(parent, rechercheId, held);
}

inline CComPtr<IZavSuchzeit> SuchzeitOf(const zav::wire::_CDateTime& time) {
  CComPtr<CComObject<CSuchzeit>> made;
  if (FAILED(zav::com::MakeObject<CSuchzeit>(made))) return nullptr;
  made->InitFromWire(time);
  return CComPtr<IZavSuchzeit>(made.get());
}

// A copy of the parent's template, over the server's period when the parent
// had both ends and the server sent one; null without a parent template.
inline CComPtr<IZavSuchvorlage> FollowUpTemplate(IZavSuchvorlage* parent, const zav::wire::_CSuchzeit* period) {
  auto* core = dynamic_cast<CSuchvorlageCore*>(parent);
  CComPtr<IZavSuchvorlage> copy;
  if (!core || FAILED(core->CloneSuchvorlage(&copy)) || !copy) return nullptr;
  CComPtr<IZavSuchzeit> von, bis;
  copy->get_m_SuchzeitVon(&von);
  copy->get_m_SuchzeitBis(&bis);
  if (period && von && bis) {
    if (CComPtr<IZavSuchzeit> from = SuchzeitOf(period->From)) copy->putref_m_SuchzeitVon(from);
    if (CComPtr<IZavSuchzeit> to = SuchzeitOf(period->To)) copy->putref_m_SuchzeitBis(to);
  }
  return copy;
}

// A cross session over the new server search, made from the list's session:
// a cross session clones itself, another kind makes a new cross session with
// its lists. An event-date session makes none (S_OK and no session).
inline HRESULT CloneAsCross(CRechercheCore& session, USHORT rechercheId, CComPtr<IZavRecherche>& clone) {
  clone.Release();
  if (dynamic_cast<CRechercheTermin*>(&session)) return S_OK;
  if (auto* cross = dynamic_cast<CRechercheCross*>(&session)) {
    CComPtr<CComObject<CRechercheCross>> made;
    const HRESULT hr = cross->Clone(rechercheId, made);
    if (SUCCEEDED(hr)) clone = made->Self();
    return hr;
  }
  return MakeCrossFollowUp(session, rechercheId, &clone);
}

} // namespace zavnet
