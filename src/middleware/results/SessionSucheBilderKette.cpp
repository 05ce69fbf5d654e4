// The picture chain of a hit: the server runs it as a search of its own,
// which becomes a new list over a new session of the list's kind. The call
// goes over a research client of its own and outside the connection's
// operation, so a long chain blocks neither the connection's clients nor its
// Complete event; it usually runs on the attachment worker thread.
#include "middleware/results/SessionSuche.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/OwnCallClient.h"
#include "middleware/search/RechercheAgentur.h"
#include "middleware/search/RechercheCross.h"
#include "middleware/search/RechercheRuns.h"
#include "middleware/search/RechercheTermin.h"
#include "middleware/search/SearchSessionHost.h"
#include "middleware/query/Suchzeit.h"
#include "middleware/templates/Suchvorlage.h"

namespace {

constexpr LONG kSuchtypKette = 5;

template <class Kind>
CRechercheCore* CloneOf(CRechercheCore& parent, USHORT rechercheId, CComPtr<IZavRecherche>& held) {
  CComPtr<CComObject<Kind>> clone;
  if (FAILED(parent.CloneAs(rechercheId, clone))) return nullptr;
  held = clone->Self();
  return clone.get();
}

// The session the chain's list runs in: of the parent's kind for agency and
// event-calendar lists, a cross session for every other kind.
CRechercheCore* ChainSession(CRechercheCore& parent, USHORT rechercheId, CComPtr<IZavRecherche>& held) {
  if (dynamic_cast<CRechercheAgentur*>(&parent)) return CloneOf<CRechercheAgentur>(parent, rechercheId, held);
  if (dynamic_cast<CRechercheTermin*>(&parent)) return CloneOf<CRechercheTermin>(parent, rechercheId, held);
  return CloneOf<CRechercheCross>(parent, rechercheId, held);
}

// A search time set from one end of the chain's period.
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

} // namespace

HRESULT CSucheAgentur::DoSucheBilderKette(LONG trefferIndex, LONG calledByMainThread, IZavSuche** suche) {
  if (!suche) return E_POINTER;
  *suche = nullptr;
  const ParentRun run = CurrentRun();
  ISearchSessionHost* const host = run.host;
  const USHORT rechercheId = run.rechercheId;
  auto* parent = dynamic_cast<CRechercheCore*>(run.recherche.get());
  if (!host || !parent) return S_OK;
  CConnection& connection = host->Connection();
  ITemplateHost& templates = host->Templates();
  bool begun = false;
  try {
    connection.BeginOperation(false);
    begun = true;
    const TemplateSession session = templates.Session();
    COwnCallClient own(connection, host->NewRecheClient());
    IRecheProcedures* procedures = own.Open();
    // The server's search runs outside the operation.
    connection.EndOperation();
    begun = false;
    WORD chain = 0;
    DWORD count = 0;
    CReplyPeriod period;
    const CallOutcome outcome = COwnCallClient::Call(
        connection, procedures, [&](const zav::trace::TraceTarget& target, COvRecheClient* client, zav::wire::_CErrorStatus** status) {
                   zav::wire::_CSuchzeit* range = nullptr;
                   const int rc = zav::trace::Traced_r_DoRechercheBilderKette(
                       target, client, session.sessionId, rechercheId, static_cast<DWORD>(trefferIndex), 0, 1,
                       &chain, &count, &range, status);
                   period.Take(range);
                   return rc;
                 });
    // Raises when the connection was lost meanwhile: the chain's server search then stays.
    connection.BeginOperation(false);
    begun = true;
    if (connection.CheckError(outcome.rc, &outcome.status, 521, true, None, calledByMainThread != 0)) {
      CComPtr<IZavRecherche> held;
      CRechercheCore* clone = ChainSession(*parent, chain, held);
      CComPtr<CComObject<CSucheAgentur>> child;
      if (!clone || FAILED(zav::com::MakeObject(child))) {
        ReportString(templates, 318, StopOp);
      } else {
        CRechercheCore& owner = parent->m_pParent ? *parent->m_pParent : *parent;
        clone->SetParentRecherche(&owner);
        const CComPtr<IZavSuchvorlage> vorlage = ChainTemplate(Suchvorlage(), period.Get());
        clone->HandOutFollowUp(*child, vorlage, count, run.vorschau, run.sort, period.Get(), suche);
        child->SetSuchtyp(kSuchtypKette);
        // The chain is described by the search term it came from; without a template the parent's text stays.
        CComBSTR term;
        if (vorlage && SUCCEEDED(vorlage->get_m_Suchbegriff(&term)))
          child->SetDescription(CString(std::u16string(zav::com::BstrView(term))));
        else
          child->SetDescription(run.description);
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
}
