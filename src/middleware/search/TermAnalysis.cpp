// The analysis of search terms every session kind offers: the server splits
// a typed term into conditions of database fields (expert values) and a rest
// term, and builds a search term from the user's expert conditions and the
// items chosen for the phrases of the term.
#include "middleware/connection/ComValues.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/expert/DBEntry.h"
#include "middleware/expert/ExpertenTyp.h"
#include "middleware/interfaces/IZavExpertenTyp.h"
#include "middleware/search/RechercheRuns.h"
#include "middleware/templates/TemplateWire.h"
#include "middleware/wrappers/WireMemory.h"

#include <algorithm>

namespace {

using zav::trace::TraceEndWord;

// The operation bracket that may run unconnected, ended on every way out.
class AnalysisBracket {
 public:
  // If BeginOperation throws, the object was never made and its destructor does not run, so
  // EndOperation only follows a begin that returned.
  explicit AnalysisBracket(CConnection& connection) : m_Connection(connection) {
    m_Connection.BeginOperation(true);
  }
  ~AnalysisBracket() { m_Connection.EndOperation(); }
  // A copy would end the same operation a second time.
  AnalysisBracket(const AnalysisBracket&) = delete;
  AnalysisBracket& operator=(const AnalysisBracket&) = delete;

 private:
  CConnection& m_Connection;
};

zav::trace::TraceTarget Timed(ITemplateHost& host, const char16_t* startText, const char16_t* endText,
                              TraceEndWord word) {
  zav::trace::TraceTarget target = host.Trace();
  target.startText = startText;
  target.endText = endText;
  target.end = word;
  return target;
}

// Makes a single node; a caller that needs a longer list chains further ones through pNext. Node
// and text both come from the arena, which therefore has to outlive the call that sends them.
zav::wire::_CTextList* OneText(const CString& text, CMemPool& arena) {
  auto* node = zavnet::WireAllocRecord<zav::wire::_CTextList>(&arena);
  node->Text = zavnet::WireDupText(text, &arena);
  return node;
}

// One database field as the field analysis sends it.
zav::wire::_CDatenbankFelder* FieldToWire(const CDBEntry& field, CMemPool& arena) {
  auto* node = zavnet::WireAllocRecord<zav::wire::_CDatenbankFelder>(&arena);
  node->Text1 = zavnet::WireDupText(field.m_Kuerzel, &arena);
  node->Text2 = zavnet::WireDupText(field.m_Name, &arena);
  // Only the low 16 bits travel: a priority of 65537 would arrive as 1.
  node->Number = static_cast<USHORT>(field.m_Prioritaet & 0xFFFF);
  node->Texts = OneText(field.m_GroupText, arena);
  CDBEntry::WireValueNode values;
  field.ValuesToWire(values);
  zavnet::WireTree<zav::wire::_CDatenbankWerte> tree;
  // The collected node itself is not sent, only its children, which become the roots of the value
  // tree.
  tree.Roots() = std::move(values.children);
  tree.ToWire(&node->Werte, &arena);
  // The type codes go last one first.
  zav::wire::_CDatenbankFeldTyp** link = &node->FeldTypen;
  // link names the slot the next node goes into, so walking the codes backwards and appending
  // sends 1, 2, 3 as 3, 2, 1.
  for (auto typ = field.m_Typ.rbegin(); typ != field.m_Typ.rend(); ++typ) {
    auto* t = zavnet::WireAllocRecord<zav::wire::_CDatenbankFeldTyp>(&arena);
    t->Typ = static_cast<USHORT>(*typ);
    *link = t;
    link = &t->pNext;
  }
  return node;
}

// A null reply text becomes an empty string. The result is a CString, so it can be used after the
// client's lock is released.
CString AnalysisText(const char16_t* text) { return text ? CString(text) : CString(); }

} // namespace

// Works in two server calls: the check of the rewritten term, then the split of the term as given
// into field conditions and a rest. Only a null restsuchbegriff gives an error code; a refused
// term or a failed call also returns S_OK, so the caller has to judge by the outputs.
HRESULT CRechercheCore::CalculateFieldValues(BSTR suchbegriff, LONG insertFuzzyOperator, IZavExpertenTyp* pExperten,
                                             LONG* restFuzzyOperator, ULONG* size, IZavExpertValue*** fieldvalue,
                                             BSTR* restsuchbegriff) {
  if (!restsuchbegriff) return E_POINTER;
  *restsuchbegriff = nullptr;
  // size carries the room in the caller's array on the way in and the number of filled slots on
  // the way out. With room for 5, a reply of 8 conditions yields 5 and one of 3 yields 3. It is
  // set to 0 at once, so each early return reports no values.
  const ULONG capacity = size && fieldvalue ? *size : 0;
  if (size) *size = 0;
  const CString term = zavnet::View(suchbegriff);
  if (term.IsEmpty() || !m_pHost) return S_OK;
  ITemplateHost& host = m_pHost->Templates();
  try {
    const TemplateSession session = host.Session();
    // The rewrite changes its argument in place; the copy keeps term as it was given for the field
    // analysis further down.
    CString prepared = term;
    RewriteSuchbegriff(prepared, session.sessionPrefix, session.syntax);
    AnalysisBracket bracket(m_pHost->Connection());

    // The term check first: a leading "?" asks the server a question.
    const bool question = !prepared.IsEmpty() && prepared[0] == u'?';
    // "?abc" is checked as "abc" with the question flag set. prepared keeps its "?" and is what
    // goes back when there is no expert type.
    const CString checked = question ? prepared.Mid(1) : prepared;
    int rc = 0;
    RpcErrorStatus status;
    {
      // The lock spans the call and the reading of its error record, and is released before
      // CheckError judges the plain status.
      const std::unique_lock hold = host.HoldRecheClient();
      USHORT position = 0;
      zav::wire::_CErrorStatus* error = nullptr;
      rc = zav::trace::Traced_r_CheckSuchbegriff(
          Timed(host, u"r_CheckSuchbegriff", u"r_CheckSuchbegriff\n", TraceEndWord::End), host.RecheClient(),
          session.sessionId, m_RechercheId, checked.c_str(), question ? 1 : 0, &position, &error);
      status = PlainErrorStatus(error);
    }
    if (!host.CheckError(rc, status, 414, None)) return S_OK;
    if (!pExperten) return zavnet::Out(restsuchbegriff, prepared);

    // Declared outside the block of the call because the field list built in it must last until
    // the server has answered.
    CCallArena arena;
    zav::wire::_CDatenbankFelder* fields = nullptr;
    zav::wire::_CDatenbankFelder** link = &fields;
    // The getter's result is not looked at; starting from 0 makes a getter that fails without
    // writing count send no fields.
    LONG count = 0;
    pExperten->get_m_NrOfDBFelder(&count);
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IZavDBEntry> entry;
      if (FAILED(pExperten->get_m_DBFeld(i, &entry)) || !entry) continue;
      // FieldToWire reads members of CDBEntry, so an entry of another implementation is skipped.
      // link moves on only after a node was added, so skipped entries leave no gap in the list.
      const auto* field = dynamic_cast<const CDBEntry*>(entry.get());
      if (!field) continue;
      *link = FieldToWire(*field, arena);
      link = &(*link)->pNext;
    }

    struct Found {
      CString fieldname, op, value;
      bool fuzzy;
    };
    // The conditions are first copied as plain strings under the client's lock; the COM objects
    // are made from them after it is released and the status has passed.
    std::vector<Found> found;
    CString rest;
    bool restFuzzy = false;
    {
      const std::unique_lock hold = host.HoldRecheClient();
      zav::wire::_CExpertValues* values = nullptr;
      char16_t* restTerm = nullptr;
      BYTE fuzzy = 0;
      zav::wire::_CErrorStatus* error = nullptr;
      rc = zav::trace::Traced_r_GetFieldValues(
          Timed(host, u"r_GetFieldValues", u"r_GetFieldValues\n", TraceEndWord::End), host.RecheClient(),
          session.sessionId, m_RechercheId, fields, term.c_str(), insertFuzzyOperator != 0 ? 1 : 0, &values,
          &restTerm, &fuzzy, &error);
      status = PlainErrorStatus(error);
      // The reply is the client's until its next call: only as many as the caller has room for.
      for (const auto* v = values; v && found.size() < capacity; v = v->pNext)
        found.push_back({AnalysisText(v->Text1), AnalysisText(v->Text2), AnalysisText(v->Text3), v->Flag != 0});
      rest = AnalysisText(restTerm);
      restFuzzy = fuzzy != 0;
    }
    if (!host.CheckError(rc, status, 418, None)) return S_OK;
    // The rest term goes out before the values; if that fails, size is still 0 and no slot has
    // been filled.
    if (FAILED(zavnet::Out(restsuchbegriff, rest))) return S_OK;
    if (restFuzzyOperator) *restFuzzyOperator = restFuzzy ? 1 : 0;
    ULONG stored = 0;
    // found has entries only when capacity was above 0, which implies that fieldvalue is not null.
    // Each Detach hands one reference to the caller, who has to release it. When an object can't
    // be made the loop stops, so the filled slots are the first ones without a gap.
    for (const Found& f : found) {
      CComPtr<CComObject<CExpertValue>> value;
      if (FAILED(zav::com::MakeObject(value))) break;
      value->Set(f.fieldname, f.op, f.value, f.fuzzy ? 1 : 0);
      (*fieldvalue)[stored++] = value.Detach();
    }
    if (size) *size = stored;
  } catch (const std::exception&) {
    // Reported where it arose; the outputs not yet set keep their state.
  }
  return S_OK;
}

// Building a search term does not empty this list, so conditions stay in force for later calls
// until they are cleared here.
HRESULT CRechercheCore::ClearExpertValues() {
  m_ExpertValues.clear();
  return S_OK;
}

// Conditions are kept in the order of the calls, duplicates included, and are sent in that order
// by GetServerSuchbegriff.
HRESULT CRechercheCore::AddExpertValue(BSTR feldName, BSTR op, BSTR value, LONG bFuzzy) {
  m_ExpertValues.push_back({zavnet::View(feldName), zavnet::View(op), zavnet::View(value), bFuzzy != 0});
  return S_OK;
}

HRESULT CRechercheCore::ClearPhraseInputItems() {
  m_PhraseInputItems.clear();
  return S_OK;
}

HRESULT CRechercheCore::AddPhraseInputItems(BSTR phrase, BSTR item) {
  // The first item of a phrase creates its entry; later ones are appended to it, so one phrase
  // gathers all its items.
  m_PhraseInputItems[zavnet::View(phrase)].push_back(zavnet::View(item));
  return S_OK;
}

// Both parameters are read and then replaced: the term and flag given go to the server with the
// stored expert conditions, and the answer is written back. When phrase items are stored, a second
// call folds them into that answer. S_OK is returned even when a call fails.
HRESULT CRechercheCore::GetServerSuchbegriff(BSTR* suchbegriff, LONG* bFuzzy) {
  if (!suchbegriff || !bFuzzy) return E_POINTER;
  if (!m_pHost) return S_OK;
  ITemplateHost& host = m_pHost->Templates();
  try {
    const TemplateSession session = host.Session();
    AnalysisBracket bracket(m_pHost->Connection());
    CCallArena arena;
    zav::wire::_CExpertValues* experts = nullptr;
    zav::wire::_CExpertValues** link = &experts;
    for (const ExpertValue& v : m_ExpertValues) {
      auto* node = zavnet::WireAllocRecord<zav::wire::_CExpertValues>(&arena);
      node->Text1 = zavnet::WireDupText(v.feldName, &arena);
      node->Text2 = zavnet::WireDupText(v.op, &arena);
      node->Text3 = zavnet::WireDupText(v.value, &arena);
      node->Flag = v.fuzzy ? 1 : 0;
      *link = node;
      link = &node->pNext;
    }
    // Taken before the calls, as the caller's string is freed once the new term is ready.
    const CString given = zavnet::View(*suchbegriff);
    CString term;
    LONG fuzzy = 0;
    int rc = 0;
    RpcErrorStatus status;
    {
      const std::unique_lock hold = host.HoldRecheClient();
      char16_t* reply = nullptr;
      BYTE replyFuzzy = 0;
      zav::wire::_CErrorStatus* error = nullptr;
      rc = zav::trace::Traced_r_GetExpertenSuchbegriff(
          Timed(host, u"r_GetExpertenSuchbegriff", u"r_GetExpertenSuchbegriff\n", TraceEndWord::Stop),
          host.RecheClient(), session.sessionId, m_RechercheId, given.c_str(), *bFuzzy != 0 ? 1 : 0, experts, 1,
          &reply, &replyFuzzy, &error);
      status = PlainErrorStatus(error);
      term = AnalysisText(reply);
      fuzzy = replyFuzzy != 0 ? 1 : 0;
    }
    if (!host.CheckError(rc, status, 415, None)) return S_OK;
    *bFuzzy = fuzzy;
    if (!m_PhraseInputItems.empty()) {
      zav::wire::_CConcept* concepts = nullptr;
      zav::wire::_CConcept** next = &concepts;
      // One concept per phrase, its items chained under Terms: a phrase with items x and y becomes
      // one node holding x, then y.
      for (const auto& [phrase, items] : m_PhraseInputItems) {
        auto* node = zavnet::WireAllocRecord<zav::wire::_CConcept>(&arena);
        node->Text = zavnet::WireDupText(phrase, &arena);
        zav::wire::_CTextList** item = &node->Terms;
        for (const CString& text : items) {
          *item = OneText(text, arena);
          item = &(*item)->pNext;
        }
        *next = node;
        next = &node->pNext;
      }
      CString folded;
      {
        const std::unique_lock hold = host.HoldRecheClient();
        char16_t* reply = nullptr;
        zav::wire::_CErrorStatus* error = nullptr;
        rc = zav::trace::Traced_r_GetConceptSuchbegriff(
            Timed(host, u"r_GetConceptSuchbegriff", u"r_GetConceptSuchbegriff\n", TraceEndWord::Stop),
            host.RecheClient(), session.sessionId, m_RechercheId, term.c_str(), concepts, &reply, &error);
        status = PlainErrorStatus(error);
        folded = AnalysisText(reply);
      }
      // A failed fold keeps the expert term (the failure is reported).
      bool folds = false;
      // CheckError may throw as well as return false. Caught only by the outer handler, a throw
      // would skip the hand-over below and lose the expert term already received.
      try {
        folds = host.CheckError(rc, status, 416, None);
      } catch (const std::exception&) {
        folds = false;
      }
      if (folds) term = folded;
    }
    // The old string is released before its slot is overwritten; SysFreeString accepts null, so an
    // empty slot is fine. The caller owns the new string.
    SysFreeString(*suchbegriff);
    *suchbegriff = zav::com::AllocBstr(term.str());
  } catch (const std::exception&) {
    // Reported where it arose; the caller's term and flag stay as they were.
  }
  return S_OK;
}
