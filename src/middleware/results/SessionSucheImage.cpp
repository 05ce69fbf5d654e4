// The picture similarity search of a result list: the server searches
// pictures like one picture of one of the list's hits, within the caller's
// cross template; the hits go into a new cross list over a cross session made
// for the new server search. A parallel call runs on a client of its own and
// begins no operation, so a worker thread can run it beside the program's calls.
#include "middleware/results/SessionSuche.h"

#include "middleware/search/CrossFollowUp.h"
#include "middleware/search/HeldClient.h"
#include "middleware/search/RechercheCross.h"
#include "middleware/search/RechercheRuns.h"
#include "middleware/search/RechercheTermin.h"
#include "middleware/templates/TemplateWire.h"

namespace {

// The system's code of an invalid index: a plain value, no failure.
constexpr HRESULT kInvalidIndex = 1413;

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

LONG CSucheAgentur::FindTrefferIndex(IZavTreffer* treffer) {
  std::lock_guard lock(m_Mutex);
  for (std::size_t i = 0; i < m_Hits.size(); ++i)
    if (m_Hits[i].get() == treffer) return static_cast<LONG>(i);
  return -1;
}

HRESULT CSucheAgentur::DoSucheImage(IZavTreffer* srcTreffer, LONG anhangIndex, IZavSuchvorlageCross* suchvorlage,
                                    LONG parallelCall, IZavSuche** val) {
  if (!val || !srcTreffer || !suchvorlage) return E_POINTER;
  *val = nullptr;
  return zav::com::Guard([&]() -> HRESULT {
    const ParentRun run = CurrentRun();
    ISearchSessionHost* const host = run.host;
    const USHORT rechercheId = run.rechercheId;
    const CString& description = run.description;
    auto* session = dynamic_cast<CRechercheCore*>(run.recherche.get());
    if (!session || !host) return S_OK;
    // The index may equal the count: the server judges what it names.
    // Reading the count may load the hit's attachments; a failed read leaves -1.
    LONG count = -1;
    srcTreffer->get_m_NrOfAttachments(&count);
    if (anhangIndex < 0 || anhangIndex > count) return kInvalidIndex;

    const bool parallel = parallelCall != 0;
    CConnection& connection = host->Connection();
    ITemplateHost& templates = host->Templates();
    try {
      const LONG hitIndex = FindTrefferIndex(srcTreffer);
      const TemplateSession call = templates.Session();
      CCallArena arena;
      zav::wire::_CSuchvorlageCrossRe record{};
      // The term goes as it stands: no session prefix, no syntax.
      auto* source = dynamic_cast<CSuchvorlageCross*>(suchvorlage);
      if (!source || !SuchvorlageCrossToWire(source, &record, arena, CString(), CString(), false, true,
                                             source->m_Text1, source->m_Text2))
        ReportString(templates, 316, StopOp);
      const COperationScope operation(connection, !parallel);
      HeldClient held = parallel ? HoldResearchClient(*host, 5, RpcClientParallel, CConnection::kParallelOpen)
                                 : HoldMainClient(templates);
      WORD newId = 0;
      DWORD found = 0;
      CReplyPeriod period;
      const auto [rc, status] = CallHeld(std::move(held), [&](const auto& target, auto* client, auto** error) {
        zav::wire::_CSuchzeit* range = nullptr;
        const int called = zav::trace::Traced_r_DoRechercheImage(
            target, client, call.sessionId, rechercheId, static_cast<DWORD>(hitIndex),
            static_cast<DWORD>(anhangIndex), &record, 0, 1, &newId, &found, &range, error);
        period.Take(range);
        return called;
      });
      // In parallel only a failed call is reported; an error the server
      // answers ends the search without a list.
      if ((!parallel || rc != 0) && !connection.CheckError(rc, &status, 204, true, None, parallel ? FALSE : TRUE))
        return S_OK;
      if (status.missing || status.code != 0) return S_OK;

      CComPtr<IZavRecherche> clone;
      if (FAILED(CloneAsCross(*session, newId, clone))) ReportString(templates, 318, StopOp);
      auto* cloneCore = dynamic_cast<CRechercheCore*>(clone.get());
      if (!cloneCore) return S_OK;
      // Its topics are the cross topics, which offer the image-similarity sources.
      if (ThemaRef* topics = host->ImageSourceThema()) cloneCore->m_ppThema = topics;
      CComPtr<CComObject<CSucheCross>> child;
      if (FAILED(zav::com::MakeObject(child))) return S_OK;
      child->SetDescription(description);
      child->SetSuchtyp(static_cast<LONG>(SuchType::SimilarImage));
      // The child shares the caller's template object.
      cloneCore->HandOutFollowUp(*child, suchvorlage, found, TitleOnly, Relevance, period.Get(), val);
      // Concept search makes any list a similarity list sorted by relevance.
      if (source->m_KonzeptSuche) child->SetSuchtyp(static_cast<LONG>(SuchType::Similar));
    } catch (const std::exception&) {
      // Reported where it arose; the operation, when one was begun, has ended.
      if (*val) (*val)->Release();
      *val = nullptr;
    }
    return S_OK;
  });
}
