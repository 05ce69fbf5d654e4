// The field-group session's searches, its field-group names, the database
// fields of its results, its server session and its repair.
#include "middleware/search/RechercheFieldGroups.h"
#include "middleware/results/SucheKinds.h"

#include "middleware/connection/ComValues.h"
#include "middleware/connection/Connection.h"
#include "middleware/connection/RecheAdapter.h"
#include "middleware/connection/ZavExceptions.h"
#include "middleware/search/CrossFollowUp.h"
#include "middleware/search/RechercheRuns.h"
#include "middleware/search/SearchInProgress.h"
#include "middleware/search/SessionCalls.h"
#include "middleware/common/ModuleUtilities.h"
#include "middleware/results/SessionSuche.h"

// Splits the session's expert values into what goes to the server (the return value) and the names
// of the fields they restrict. DoSuche keeps those names until the reply is in, because
// MergeDynamicFields marks these fields last. Nothing in the session changes here.
std::vector<CRechercheCore::ExpertValue> CRechercheFieldGroups::ExpertValuesToSend(
    std::vector<CString>& restricted) const {
  std::vector<ExpertValue> sent;
  for (const ExpertValue& given : m_ExpertValues) {
    const auto field = std::find_if(m_DynamicDBEntries.begin(), m_DynamicDBEntries.end(),
                                    [&](const auto& entry) { return entry->m_Name == given.feldName; });
    if (field == m_DynamicDBEntries.end()) {
      // A field the server has not reported goes as it was given.
      sent.push_back(given);
      // Listed even though the field is unknown so far: the reply may report it for the first
      // time, and it then gets its mark in the same search.
      restricted.push_back(given.feldName);
      continue;
    }
    // A reported field takes the operator and code of its value; a value it
    // does not have restricts nothing.
    const CDBEntry* value = (*field)->FindValueByValue(given.value);
    if (!value) continue;
    // The code goes out in place of the value's text, and the fuzzy flag is dropped, since the
    // value was matched to a reported one.
    sent.push_back({given.feldName, value->m_Operator, value->m_Kuerzel, false});
    restricted.push_back(given.feldName);
  }
  return sent;
}

// Copies the linked reply into strings and vectors of its own, so nothing after the call depends
// on the wire records. The order of fields and values is kept, a null text becomes an empty one,
// and a null list gives an empty vector.
std::vector<CRechercheFieldGroups::ReplyField> CRechercheFieldGroups::CopyFields(
    const zav::wire::_CStruktFelderWerteAnzahl* fields) {
  auto text = [](const char16_t* t) { return t ? CString(t) : CString(); };
  std::vector<ReplyField> copy;
  for (const auto* field = fields; field; field = field->pNext) {
    ReplyField& f = copy.emplace_back();
    f.name = text(field->Text);
    for (const auto* v = field->Counts; v; v = v->pNext)
      f.values.push_back({text(v->Text1), text(v->Text2), text(v->Text3), ClampHitCount(v->Anzahl)});
  }
  return copy;
}

// Brings the known fields up to date with one reply in three steps whose order matters: reset,
// merge, mark the restricted ones. Fields and values are added but not removed, so one that an
// earlier search reported stays listed when this reply leaves it out.
void CRechercheFieldGroups::MergeDynamicFields(const std::vector<ReplyField>& fields,
                                               const std::vector<CString>& restricted) {
  // Without this reset, a value absent from the reply would go on showing the count of the
  // previous search.
  for (const auto& field : m_DynamicDBEntries) field->SetAnzahlOfValues(0);
  for (const ReplyField& reply : fields) {
    auto known = std::find_if(m_DynamicDBEntries.begin(), m_DynamicDBEntries.end(),
                              [&](const auto& entry) { return entry->m_Name == reply.name; });
    CDBEntry* field = known == m_DynamicDBEntries.end() ? nullptr : known->get();
    if (!field) {
      auto made = CDBEntry::Make(reply.name, reply.name, 0, 1);
      if (!made) continue;
      made->m_GroupText = reply.name;
      m_DynamicDBEntries.push_back(made);
      // The list now holds its own reference, so the plain pointer outlives `made`.
      field = made.get();
    }
    // A field reported without values stays in the list, and its m_ValuesLoaded is left as it was.
    if (reply.values.empty()) continue;
    for (const ReplyValue& v : reply.values) {
      if (CDBEntry* value = field->FindValueByName(v.name)) {
        // A known value takes the new count alone; its operator and text stay as first reported.
        value->m_Anzahl = v.anzahl;
        continue;
      }
      auto value = CDBEntry::Make(v.value, v.name, 0, 1);
      if (!value) continue;
      value->m_Value = v.value;
      value->m_Operator = v.op;
      value->m_Anzahl = v.anzahl;
      field->m_Wert.push_back(std::move(value));
    }
    // The values came with the reply: the field does not ask the server for them.
    field->m_ValuesLoaded = true;
  }
  // Runs after the merge, because the -1 has to replace the counts just written for a restricted
  // field.
  for (const CString& name : restricted) {
    if (name.IsEmpty()) continue;
    for (const auto& field : m_DynamicDBEntries)
      if (field->m_Name == name) field->SetAnzahlOfValues(-1);
  }
}

// Runs one search in the given field group and hands out the session's single result object. A
// failed or cancelled run returns S_OK with a null *suche, so callers have to test the pointer as
// well as the code.
HRESULT CRechercheFieldGroups::DoSuche(BSTR fieldGroupName, BSTR suchbegriff, VorschauType wantVorschau,
                                       SortCriteria sortType, RechercheTyp, LONG calledByMainThread,
                                       IZavSuche** suche) {
  if (!suche) return E_POINTER;
  const CString group = zavnet::View(fieldGroupName);
  // The known fields belong to one group. They go before ExpertValuesToSend runs, which would
  // otherwise translate values by the fields of the previous group.
  if (group != m_FieldGroupName) {
    m_DynamicDBEntries.clear();
    m_FieldGroupName = group;
  }
  *suche = nullptr;
  if (!m_pHost) return NoHostResult();
  CConnection& connection = m_pHost->Connection();
  ITemplateHost& templates = m_pHost->Templates();
  try {
    const COperationScope operation(connection);
    // Named to a Cancel until the run ends.
    const CSearchInProgress named(connection, m_RechercheId);
    std::vector<CString> restricted;
    const std::vector<ExpertValue> values = ExpertValuesToSend(restricted);
    // Owns the list nodes and their texts, so it has to live until the server call has returned.
    CCallArena arena;
    zav::wire::_CExpertValues* head = nullptr;
    // Points at the link to fill next, which appends in order without a special first case. With
    // no values, head stays null and the call gets an empty list.
    zav::wire::_CExpertValues** tail = &head;
    for (const ExpertValue& v : values) {
      auto* node = static_cast<zav::wire::_CExpertValues*>(arena.Alloc(sizeof(zav::wire::_CExpertValues), 8));
      *node = zav::wire::_CExpertValues{};
      zavnet::CStringToWireText(&node->Text1, v.feldName, &arena);
      zavnet::CStringToWireText(&node->Text2, v.op, &arena);
      zavnet::CStringToWireText(&node->Text3, v.value, &arena);
      node->Flag = v.fuzzy ? 1 : 0;
      *tail = node;
      tail = &node->pNext;
    }
    const TemplateSession session = templates.Session();
    const CString term = zavnet::View(suchbegriff);
    DWORD count = 0;
    CReplyPeriod period;
    std::vector<ReplyField> replyFields;
    const auto [rc, status] = HeldRecheCall(templates, [&](const auto& target, auto* client, auto** error) {
      zav::wire::_CStruktFelderWerteAnzahl* fields = nullptr;
      zav::wire::_CSuchzeit* range = nullptr;
      BYTE flag = 0; // only traced
      const int called = zav::trace::Traced_r_DoRechercheFieldGroups(
          target, client, session.sessionId, m_RechercheId, group.c_str(), term.c_str(), head,
          static_cast<WORD>(sortType), u"", 0, 1, &fields, &count, &range, &flag, error);
      period.Take(range);
      // Copied inside the call's lambda, while the reply list is at hand, and only on success.
      if (called == 0) replyFields = CopyFields(fields);
      return called;
    });
    if (!connection.CheckError(rc, &status, 224, true, None, calledByMainThread != 0)) return S_OK;
    // Leaves before the merge, so a cancelled run keeps the fields and counts of the search before
    // it.
    if (RunCancelled(templates, connection)) return S_OK;
    MergeDynamicFields(replyFields, restricted);
    // Made by the first search, and again by the first one after FreeSuche.
    if (!m_SucheRef) {
      CComPtr<CComObject<CSucheFieldGroups>> made;
      if (FAILED(zav::com::MakeObject(made))) {
        ReportString(templates, 320, StopOp);
        return S_OK;
      }
      m_SucheRef = static_cast<IZavSuche*>(made.get());
    }
    // The same result serves every search of the session (its id may have changed in a repair).
    CSucheCore& result = *SucheOf(m_SucheRef);
    AdoptResult(result);
    HandOutResult(result, nullptr, count, wantVorschau, sortType, period.Get(), suche);
  } catch (const rpc_exception&) {
    *suche = nullptr;
  }
  return S_OK;
}

HRESULT CRechercheFieldGroups::FreeSuche() {
  // Moving the reference into a local empties the member first; the release itself comes at the
  // end of the function, after SetSuche has cleared the session's side.
  const CComPtr<IZavSuche> released = std::move(m_SucheRef);
  SetSuche(nullptr, nullptr);
  // The result goes with no lock held: it takes itself out of this session.
  return S_OK;
}

bool CRechercheFieldGroups::LoadFieldGroupNames() {
  // Cleared up front, so every failure path leaves it false and the getters do not read names of
  // an earlier load.
  m_NamesLoaded = false;
  if (!m_pHost) return false;
  ITemplateHost& templates = m_pHost->Templates();
  // EndOperation may only answer a BeginOperation that returned; if that one throws, the flag
  // stays false.
  bool begun = false;
  try {
    templates.BeginOperation();
    begun = true;
    const TemplateSession session = templates.Session();
    std::vector<CString> names;
    const auto [rc, status] = HeldRecheCall(templates, [&](const auto& target, auto* client, auto** error) {
      zav::wire::_CTextList* list = nullptr;
      // The target arrives const, so its end word is changed on a copy.
      zav::trace::TraceTarget stopped = target;
      stopped.end = zav::trace::TraceEndWord::Stop;
      const int called = zav::trace::Traced_r_GetFieldGroupNames(stopped, client, session.sessionId, &list, error);
      for (const auto* node = list; called == 0 && node; node = node->pNext)
        names.push_back(node->Text ? CString(node->Text) : CString());
      return called;
    });
    if (templates.CheckError(rc, status, 223, None)) {
      // The names are replaced only once the reply has been judged good, never by a partial list.
      m_Names = std::move(names);
      m_NamesLoaded = true;
    }
  } catch (const rpc_exception&) {
    // The load failed; the next use tries again.
  }
  if (begun) templates.EndOperation();
  return m_NamesLoaded;
}

// Loads the names on first use. A failed load reads as a count of 0 with S_OK.
HRESULT CRechercheFieldGroups::get_m_NrOfNames(LONG* pVal) {
  if (!pVal) return E_POINTER;
  if (!m_NamesLoaded) LoadFieldGroupNames();
  *pVal = m_NamesLoaded ? static_cast<LONG>(m_Names.size()) : 0;
  return S_OK;
}

HRESULT CRechercheFieldGroups::get_m_Name(LONG index, BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = nullptr;
  if (!m_NamesLoaded) LoadFieldGroupNames();
  // Indexes count from 0: with three names, 0 to 2 are valid, and 3 gives S_FALSE and a null text.
  if (!m_NamesLoaded || index < 0 || static_cast<std::size_t>(index) >= m_Names.size()) return S_FALSE;
  return zavnet::Out(pVal, m_Names[static_cast<std::size_t>(index)]);
}

// Asks the server for nothing: the fields come from search replies, so the count is 0 until a
// search of the current group has reported some.
HRESULT CRechercheFieldGroups::get_m_NrOfDynamicDBEntries(LONG* val) {
  return zavnet::Out(val, static_cast<LONG>(m_DynamicDBEntries.size()));
}

// The caller receives a reference of its own to release. A bad index gives E_FAIL and leaves *val
// untouched, unlike get_m_Name.
HRESULT CRechercheFieldGroups::get_m_DynamicDBEntry(LONG index, IZavDBEntry** val) {
  if (!val) return E_POINTER;
  if (index < 0 || static_cast<std::size_t>(index) >= m_DynamicDBEntries.size()) return E_FAIL;
  *val = m_DynamicDBEntries[static_cast<std::size_t>(index)].get();
  (*val)->AddRef();
  return S_OK;
}

// The mode is ignored, and the server session is created by the same procedure the cross session
// uses.
USHORT CRechercheFieldGroups::CreateServerRecherche(int) {
  // The id the reply carried, also when the judgement failed (0 when it carried none).
  return CreateServerRechercheCall(m_pHost, m_Kostenstelle, 347, &zav::trace::Traced_r_CreateRechercheCrossRe).id;
}

HRESULT CRechercheFieldGroups::MakeCrossRecherche(USHORT rechercheId, IZavRecherche** out) {
  return MakeCrossFollowUp(*this, rechercheId, out);
}

HRESULT CRechercheFieldGroups::Clone(USHORT rechercheId, CComPtr<CComObject<CRechercheFieldGroups>>& clone) {
  return CloneAs(rechercheId, clone);
}
