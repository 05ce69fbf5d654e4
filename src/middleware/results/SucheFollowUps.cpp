// The follow-up searches a list runs today: the picture chain of a hit (a
// search of its own on the server, handed out as a new list over a clone of
// the session) and the picture similarity search (pictures like one picture
// of one of the list's hits, within the caller's cross template, in a new
// cross list over a cross session made for the server's search). They reach
// the session kinds of search/, whose clones hold the new server searches.
#include "middleware/results/SucheKinds.h"
#include "middleware/results/FollowUpParts.h"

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


HRESULT CSucheCore::DoSucheBilderKette(LONG trefferIndex, LONG calledByMainThread, IZavSuche** suche) {
  if (!suche) return E_POINTER;
  *suche = nullptr;
  return RunFollowUp<rpc_exception>(suche, [&](const Binding&, CRechercheCore* parent, ISearchSessionHost* host,
                                              CConnection& connection, ITemplateHost& templates) -> HRESULT {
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
        const CComPtr<IZavSuchvorlage> vorlage = zavnet::FollowUpTemplate(Suchvorlage(), period.Get());
        CSucheCore* child = HandOutFollowUpChild(*parent, chain, SuchType::Kette, vorlage, count, period.Get(), suche);
        // An empty chain has no search on the server to end.
        if (child && count == 0 && chain == 0)
          if (auto* clone = dynamic_cast<CRechercheCore*>(child->Recherche().get())) clone->SetDestroyOnServer(false);
      }
    } catch (const rpc_exception&) {
      // Caught here: the list is let go while the operation is still open.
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
  // Any failure, not only a failed call (a template the wire cannot take too), hands out no list.
  return RunFollowUp<std::exception>(val, [&](const Binding&, CRechercheCore* session, ISearchSessionHost* host,
                                               CConnection& connection, ITemplateHost& templates) -> HRESULT {
    // The index may equal the count: the server judges what it names.
    // Reading the count may load the hit's attachments; a failed read leaves -1.
    LONG count = -1;
    srcTreffer->get_m_NrOfAttachments(&count);
    if (anhangIndex < 0 || anhangIndex > count) return kZavInvalidIndex;

    const bool parallel = parallelCall != 0;
    const USHORT rechercheId = session->ServerRechercheId();
    const CString description = Description();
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
    if (FAILED(zavnet::CloneAsCross(*session, newId, clone))) ::ReportString(templates, 318, StopOp);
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
    return S_OK;
  });
}
