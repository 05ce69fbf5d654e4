// Related search terms and synonyms of a term: one concept net per context
// covers every phrase of the term; the terms of a phrase are then answered
// from the kept reply, any other text is asked of the server alone.
#include "middleware/connection/ComValues.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/search/RechercheRuns.h"
#include "middleware/templates/SearchTimeWire.h"

#include <algorithm>

namespace {

CString ConceptText(const char16_t* text) { return text ? CString(text) : CString(); }

} // namespace

bool CRechercheCore::FetchConceptNet(const CString& term, int context, IZavSuchzeit* zeitVon, IZavSuchzeit* zeitBis,
                                     ConceptList& reply) try {
  if (!m_pHost) return false;
  ITemplateHost& host = m_pHost->Templates();
  CConnection& connection = m_pHost->Connection();
  connection.BeginOperation(true);
  struct End {
    CConnection& c;
    ~End() { c.EndOperation(); }
  } end{connection};
  CCallArena arena;
  zav::wire::_CSuchzeit* range = nullptr;
  if (!SuchzeitRangeToWire(AsSuchzeit(zeitVon), AsSuchzeit(zeitBis), &range, arena)) return false;
  const TemplateSession session = host.Session();
  const CString contextName = m_pHost->ConceptContextName(context);
  int rc = 0;
  RpcErrorStatus status;
  ConceptList received;
  {
    const std::unique_lock hold = host.HoldRecheClient();
    zav::wire::_CConcept* concepts = nullptr;
    zav::wire::_CErrorStatus* error = nullptr;
    rc = zav::trace::Traced_r_GetConceptNet(host.Trace(), host.RecheClient(), session.sessionId, m_RechercheId,
                                            term.c_str(), contextName.c_str(), range, &concepts, &error);
    status = PlainErrorStatus(error);
    for (const auto* c = concepts; rc == 0 && c; c = c->pNext) {
      ConceptEntry entry{ConceptText(c->Text), {}};
      for (const auto* t = c->Terms; t; t = t->pNext) entry.texts.push_back(ConceptText(t->Text));
      received.push_back(std::move(entry));
    }
  }
  if (!host.CheckError(rc, status, 417, None)) return false;
  reply = std::move(received);
  return true;
} catch (const std::exception&) {
  // Reported where it arose; the operation has ended.
  return false;
}

HRESULT CRechercheCore::LoadSynRelData(BSTR suchbegriff, LONG bSynonyms, LONG bRelated, IZavSuchzeit* zeitVon,
                                       IZavSuchzeit* zeitBis) {
  m_SuchbegriffPhrases.clear();
  const CString term = zavnet::View(suchbegriff);
  // Synonyms first: a phrase of both replies stands where the synonyms put it.
  for (const auto& [wanted, context] : {std::pair{bSynonyms, 1}, std::pair{bRelated, 0}}) {
    if (!wanted) continue;
    ConceptList reply;
    if (!FetchConceptNet(term, context, zeitVon, zeitBis, reply)) reply.clear();
    for (const ConceptEntry& entry : reply)
      if (std::find(m_SuchbegriffPhrases.begin(), m_SuchbegriffPhrases.end(), entry.term) == m_SuchbegriffPhrases.end())
        m_SuchbegriffPhrases.push_back(entry.term);
    m_ConceptStore[static_cast<std::size_t>(context)] = std::move(reply);
  }
  return S_OK;
}

HRESULT CRechercheCore::NrOfVerwandteSuchbegriffe(BSTR src, IZavSuchzeit* zeitVon, IZavSuchzeit* zeitBis,
                                                  ConceptContext context, LONG* anzahl) {
  if (!anzahl || !zeitVon || !zeitBis) return E_POINTER;
  // Only the two contexts have a net; any other has no terms.
  if (context != ContextRelatedSearchterms && context != ContextSynonyms) {
    m_VerwandteSuchbegriffe.clear();
    *anzahl = 0;
    return S_OK;
  }
  const CString phrase = zavnet::View(src);
  const ConceptList& store = m_ConceptStore[static_cast<std::size_t>(context)];
  if (std::find(m_SuchbegriffPhrases.begin(), m_SuchbegriffPhrases.end(), phrase) != m_SuchbegriffPhrases.end()) {
    // A phrase of the term: answered from the kept reply. One the asked
    // context does not know has no terms (never the previous phrase's).
    m_VerwandteSuchbegriffe.clear();
    const auto entry = std::find_if(store.begin(), store.end(), [&](const ConceptEntry& e) {
      return !e.term.IsEmpty() && e.term == phrase;
    });
    if (entry != store.end()) m_VerwandteSuchbegriffe = entry->texts;
  } else {
    // Asked alone, the reply stays out of the kept one, which still answers
    // the phrases of the term.
    ConceptList reply;
    const bool fetched = FetchConceptNet(phrase, context, zeitVon, zeitBis, reply);
    // A failed request leaves no terms: the caller reads them as the phrase's.
    m_VerwandteSuchbegriffe.clear();
    if (fetched && !reply.empty()) m_VerwandteSuchbegriffe = reply.front().texts;
  }
  *anzahl = static_cast<LONG>(m_VerwandteSuchbegriffe.size());
  return S_OK;
}

HRESULT CRechercheCore::VerwandterSuchbegriff(LONG index, BSTR* val) {
  if (!val) return E_POINTER;
  if (index >= 0 && static_cast<std::size_t>(index) < m_VerwandteSuchbegriffe.size())
    *val = zav::com::AllocBstr(m_VerwandteSuchbegriffe[static_cast<std::size_t>(index)].str());
  return S_OK;
}
