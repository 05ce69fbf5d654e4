// The follow-up searches a list runs today: the picture chain of a hit (a
// search of its own on the server, handed out as a new list over a clone of
// the session) and the picture similarity search (pictures like one picture
// of one of the list's hits, within the caller's cross template, in a new
// cross list over a cross session made for the server's search). They reach
// the session kinds of search/, whose clones hold the new server searches.
#include "middleware/results/SucheKinds.h"
#include "middleware/results/SessionClones.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/OwnCallClient.h"
#include "middleware/query/Suchzeit.h"
#include "middleware/search/CrossFollowUp.h"
#include "middleware/search/HeldClient.h"
#include "middleware/search/RechercheAgentur.h"
#include "middleware/search/RechercheCross.h"
#include "middleware/search/RechercheRuns.h"
#include "middleware/search/RechercheTermin.h"
#include "middleware/templates/TemplateWire.h"

namespace {

// The session the chain's list runs in: of the parent's kind for agency and
// event-calendar lists, a cross session for every other kind.
CRechercheCore* ChainSession(CRechercheCore& parent, USHORT rechercheId, CComPtr<IZavRecherche>& held) {
  if (dynamic_cast<CRechercheAgentur*>(&parent) || dynamic_cast<CRechercheTermin*>(&parent))
    return zavnet::SameKindClone(parent, rechercheId, held);
  return zavnet::CloneOf<CRechercheCross>(parent, rechercheId, held);
}

CComPtr<IZavSuchzeit> TimeOf(const zav::wire::_CDateTime& end) {
  CComPtr<CComObject<CSuchzeit>> time;
  if (FAILED(zav::com::MakeObject<CSuchzeit>(time))) return nullptr;
  time->InitFromWire(end);
  return CComPtr<IZavSuchzeit>(time.get());
}

// The chain list's template: a copy of the parent's, over the chain's period
// when the parent had both ends and the server sent one; null without a parent template.
CComPtr<IZavSuchvorlage> ChainTemplate(IZavSuchvorlage* parent, const zav::wire::_CSuchzeit* period) {
  auto* core = dynamic_cast<CSuchvorlageCore*>(parent);
  CComPtr<IZavSuchvorlage> copy;
  if (!core || FAILED(core->CloneSuchvorlage(&copy)) || !copy) return nullptr;
  CComPtr<IZavSuchzeit> von, bis;
  copy->get_m_SuchzeitVon(&von);
  copy->get_m_SuchzeitBis(&bis);
  if (period && von && bis) {
    if (CComPtr<IZavSuchzeit> from = TimeOf(period->From)) copy->putref_m_SuchzeitVon(from);
    if (CComPtr<IZavSuchzeit> to = TimeOf(period->To)) copy->putref_m_SuchzeitBis(to);
  }
  return copy;
}

// A cross session over the new server search, made from the list's session:
// a cross session clones itself, another kind makes a new cross session with
// its lists. An event-date session makes none (S_OK and no session).
HRESULT CloneAsCross(CRechercheCore& session, USHORT rechercheId, CComPtr<IZavRecherche>& clone) {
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

} // namespace

HRESULT CSucheCore::DoSucheBilderKette(LONG trefferIndex, LONG calledByMainThread, IZavSuche** suche) {
  if (!suche) return E_POINTER;
  *suche = nullptr;
  return zav::com::Guard([&]() -> HRESULT {
    const Binding binding = CurrentBinding();
    auto* parent = dynamic_cast<CRechercheCore*>(binding.session);
    if (!binding.host || !parent) return S_OK;
    ISearchSessionHost* const host = binding.host;
    CConnection& connection = host->Connection();
    ITemplateHost& templates = host->Templates();
    const USHORT rechercheId = parent->ServerRechercheId();
    bool begun = false;
    try {
      connection.BeginOperation(false);
      begun = true;
      const TemplateSession session = templates.Session();
      COwnCallClient own(connection, host->NewRecheClient());
      IRecheProcedures* procedures = own.Open();
      // The server's search runs outside the operation, on a client of its
      // own: a long chain blocks neither the connection's clients nor its Complete event.
      connection.EndOperation();
      begun = false;
      WORD chain = 0;
      DWORD count = 0;
      CReplyPeriod period;
      const CallOutcome outcome = COwnCallClient::Call(
          connection, procedures,
          [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
            zav::wire::_CSuchzeit* range = nullptr;
            const int rc = zav::trace::Traced_r_DoRechercheBilderKette(target, client, session.sessionId,
                                                                       rechercheId, static_cast<DWORD>(trefferIndex),
                                                                       0, 1, &chain, &count, &range, status);
            period.Take(range);
            return rc;
          });
      // Raises when the connection was lost meanwhile: the chain's server search then stays.
      connection.BeginOperation(false);
      begun = true;
      if (connection.CheckError(outcome.rc, &outcome.status, 521, true, None, calledByMainThread != 0)) {
        CComPtr<IZavRecherche> held;
        CRechercheCore* clone = ChainSession(*parent, chain, held);
        CComPtr<IZavSuche> childRef;
        CSucheCore* child = NewChild();
        childRef.Attach(child);
        if (!clone || !child) {
          ReportString(318, StopOp);
        } else {
          CRechercheCore& owner = parent->m_pParent ? *parent->m_pParent : *parent;
          clone->SetParentRecherche(&owner);
          const CComPtr<IZavSuchvorlage> vorlage = ChainTemplate(Suchvorlage(), period.Get());
          child->SetSuchtyp(SuchType::Kette);
          clone->HandOutFollowUp(*child, vorlage, count, Vorschau(), Sort(), period.Get(), suche);
          // Without a template the chain keeps the text its parent was described by.
          if (!vorlage) child->SetDescription(Description());
          owner.AdoptIntoList(*clone);
          // An empty chain has no search on the server to end.
          if (count == 0 && chain == 0) clone->SetDestroyOnServer(false);
        }
      }
    } catch (const rpc_exception&) {
      if (*suche) (*suche)->Release();
      *suche = nullptr;
    }
    if (begun) connection.EndOperation();
    return S_OK;
  });
}

HRESULT CSucheCore::DoSucheImage(IZavTreffer* srcTreffer, LONG anhangIndex, IZavSuchvorlageCross* suchvorlage,
                                 LONG parallelCall, IZavSuche** val) {
  if (!val || !srcTreffer || !suchvorlage) return E_POINTER;
  *val = nullptr;
  return zav::com::Guard([&]() -> HRESULT {
    const Binding binding = CurrentBinding();
    auto* session = dynamic_cast<CRechercheCore*>(binding.session);
    if (!session || !binding.host) return S_OK;
    ISearchSessionHost* const host = binding.host;
    // The index may equal the count: the server judges what it names.
    // Reading the count may load the hit's attachments; a failed read leaves -1.
    LONG count = -1;
    srcTreffer->get_m_NrOfAttachments(&count);
    if (anhangIndex < 0 || anhangIndex > count) return kZavInvalidIndex;

    const bool parallel = parallelCall != 0;
    CConnection& connection = host->Connection();
    ITemplateHost& templates = host->Templates();
    const USHORT rechercheId = session->ServerRechercheId();
    const CString description = Description();
    try {
      const LONG hitIndex = FindTrefferIndex(srcTreffer);
      const TemplateSession call = templates.Session();
      CCallArena arena;
      zav::wire::_CSuchvorlageCrossRe record{};
      // The term goes as it stands: no session prefix, no syntax.
      auto* source = dynamic_cast<CSuchvorlageCross*>(suchvorlage);
      if (!source || !SuchvorlageCrossToWire(source, &record, arena, CString(), CString(), false, true,
                                             source->m_Text1, source->m_Text2))
        ::ReportString(templates, 316, StopOp);
      const COperationScope operation(connection, !parallel);
      HeldClient held = parallel ? HoldResearchClient(*host, 5, RpcClientParallel, CConnection::kParallelOpen)
                                 : HoldMainClient(templates);
      WORD newId = 0;
      DWORD found = 0;
      CReplyPeriod period;
      const auto [rc, status] = CallHeld(std::move(held), [&](const auto& target, auto* client, auto** error) {
        zav::wire::_CSuchzeit* range = nullptr;
        const int called = zav::trace::Traced_r_DoRechercheImage(
            target, client, call.sessionId, rechercheId, static_cast<DWORD>(hitIndex), static_cast<DWORD>(anhangIndex),
            &record, 0, 1, &newId, &found, &range, error);
        period.Take(range);
        return called;
      });
      // In parallel only a failed call is reported; an error the server
      // answers ends the search without a list.
      if ((!parallel || rc != 0) && !connection.CheckError(rc, &status, 204, true, None, parallel ? FALSE : TRUE))
        return S_OK;
      if (status.missing || status.code != 0) return S_OK;

      CComPtr<IZavRecherche> clone;
      if (FAILED(CloneAsCross(*session, newId, clone))) ::ReportString(templates, 318, StopOp);
      auto* cloneCore = dynamic_cast<CRechercheCore*>(clone.get());
      if (!cloneCore) return S_OK;
      // Its topics are the cross topics, which offer the image-similarity sources.
      if (ThemaRef* topics = host->ImageSourceThema()) cloneCore->m_ppThema = topics;
      CComPtr<CComObject<CSucheCross>> child;
      if (FAILED(zav::com::MakeObject(child))) return S_OK;
      child->SetDescription(description);
      // The child shares the caller's template object.
      cloneCore->AdoptResult(*child);
      child->InitImageSuche(cloneCore, suchvorlage, ClampHitCount(found));
      child->SetTrefferPeriode(period.Get());
      // Concept search makes any list a similarity list sorted by relevance.
      if (source->m_KonzeptSuche) child->SetSuchtyp(SuchType::Similar);
      *val = static_cast<IZavSuche*>(child.get());
      (*val)->AddRef();
    } catch (const std::exception&) {
      // Reported where it arose; the operation, when one was begun, has ended.
      if (*val) (*val)->Release();
      *val = nullptr;
    }
    return S_OK;
  });
}
