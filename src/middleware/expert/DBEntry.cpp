/*
 * Builds, searches, converts and streams database entries that form a tree: a field entry keeps
 * its values in m_Wert, and a value may hold further values of its own. Server records come in
 * through InitField, InitValue and MergeFieldValues, ValuesToWire turns the tree back into wire
 * nodes, and PersistData writes or reads one entry with its values. m_ValuesOnServer and
 * m_ValuesLoaded together tell whether the held values are complete; the loading methods keep the
 * second one up to date and the value getters consult both through EnsureValuesLoaded.
 */
#include "middleware/expert/DBEntry.h"

#include "middleware/common/ComItems.h"
#include "middleware/connection/ComValues.h"
#include "middleware/common/TextCollation.h"
#include "utility/FuncPtr.h"

using namespace zavnet::persist;
namespace wire = zav::wire;

// Callers must test the result, because a failed MakeObject returns before any field is set.
CComPtr<CComObject<CDBEntry>> CDBEntry::Make(const CString& kuerzel, const CString& name, LONG prioritaet,
                                             char berechtigt) {
  CComPtr<CComObject<CDBEntry>> entry;
  if (FAILED(zav::com::MakeObject(entry))) return entry;
  entry->m_Kuerzel = kuerzel;
  entry->m_Name = name;
  entry->m_Prioritaet = prioritaet;
  entry->m_Berechtigt = berechtigt;
  return entry;
}

HRESULT CDBEntry::get_m_Kuerzel(BSTR* pVal) { return zavnet::Out(pVal, m_Kuerzel); }
HRESULT CDBEntry::get_m_Name(BSTR* pVal) { return zavnet::Out(pVal, m_Name); }
HRESULT CDBEntry::get_m_Operator(BSTR* pVal) { return zavnet::Out(pVal, m_Operator); }
HRESULT CDBEntry::get_m_Value(BSTR* pVal) { return zavnet::Out(pVal, m_Value); }
HRESULT CDBEntry::get_m_Numerisch(LONG* pVal) { return zavnet::Out(pVal, m_Numerisch); }
HRESULT CDBEntry::get_m_Prioritaet(LONG* pVal) { return zavnet::Out(pVal, m_Prioritaet); }
HRESULT CDBEntry::get_m_Anzahl(LONG* pVal) { return zavnet::Out(pVal, m_Anzahl); }
HRESULT CDBEntry::get_m_Berechtigt(char* pVal) { return zavnet::Out(pVal, m_Berechtigt); }
HRESULT CDBEntry::get_m_NrOfTyp(LONG* pVal) { return zavnet::Out(pVal, m_Typ.size()); }

HRESULT CDBEntry::get_m_NrOfWerte(LONG* pVal) {
  if (!pVal) return E_POINTER;
  // The result is ignored on purpose of the count: an entry whose values are still on the server
  // answers S_OK with the number it holds now.
  EnsureValuesLoaded();
  *pVal = static_cast<LONG>(m_Wert.size());
  return S_OK;
}

HRESULT CDBEntry::get_m_Wert(LONG index, IZavDBEntry** pVal) {
  EnsureValuesLoaded();
  return zavnet::OutItem(m_Wert, index, pVal);
}

HRESULT CDBEntry::get_m_Typ(LONG index, LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = 0;
  // The output is already 0 here, so a refused index still leaves a defined value; with three
  // types, 0 to 2 are accepted.
  if (index < 0 || static_cast<std::size_t>(index) >= m_Typ.size()) return E_INVALIDARG;
  *pVal = m_Typ[static_cast<std::size_t>(index)];
  return S_OK;
}

// Values are not fetched on demand: the log shows the request, and the
// property reports what the entry holds.
bool CDBEntry::EnsureValuesLoaded() {
  // False means only that there was no log to write to. m_ValuesLoaded stays unchanged below, so a
  // later access logs the request again.
  if (m_ValuesLoaded || !m_ValuesOnServer) return true;
  if (!m_Log) return false;
  m_Log->TimestampLog(u"start r_GetExpertDbFieldValues\n");
  return true;
}

void CDBEntry::InitField(const CString& groupText, const wire::_CDatenbankFelder* record, bool valuesOnServer,
                         CFuncPtr* log) {
  // Kept even when the record is null, which leaves the other fields as they were.
  m_Log = log;
  if (!record) return;
  m_GroupText = groupText;
  m_ValuesOnServer = valuesOnServer;
  m_Reserved = 0;
  m_Kuerzel = CString(record->Text1);
  m_Name = CString(record->Text2);
  m_Prioritaet = record->Number;
  // The text that comes with a field names its kind: "N..." for a numeric field.
  m_Numerisch = !groupText.IsEmpty() && groupText[0] == u'N' ? 1 : 0;
  m_Berechtigt = 1;
  // LoadValues sets m_ValuesLoaded itself when the record brings values. Without them, a field
  // that has none on the server counts as loaded and empty, and one that has some stays open.
  if (!LoadValues(record->Werte)) m_ValuesLoaded = !valuesOnServer;
  SetTypList(record->FeldTypen);
}

void CDBEntry::InitValue(const wire::_CDatenbankWerte& record) {
  m_Kuerzel = CString(record.Text1);
  m_Name = CString(record.Text2);
  m_Berechtigt = 1;
  // LoadValues calls InitValue for each record in turn, so the recursion goes as deep as the
  // values are nested.
  if (record.pChild) LoadValues(record.pChild);
}

// Adds to m_Wert without clearing it. A null list returns false and leaves m_ValuesLoaded alone,
// which InitField relies on.
bool CDBEntry::LoadValues(const wire::_CDatenbankWerte* first) {
  if (!first) return false;
  for (const wire::_CDatenbankWerte* record = first; record; record = record->pNext) {
    CComPtr<CComObject<CDBEntry>> value;
    if (FAILED(zav::com::MakeObject(value))) continue;
    value->InitValue(*record);
    // Keeps the list sorted by name, which InitValue must have set before. Equal names are passed
    // over (<= 0), so they stay in the order received.
    auto at = m_Wert.begin();
    while (at != m_Wert.end() && zavnet::Collate((*at)->m_Name.str(), value->m_Name.str()) <= 0) ++at;
    m_Wert.insert(at, std::move(value));
  }
  m_ValuesLoaded = true;
  return true;
}

void CDBEntry::InitFromFieldValue(const wire::_CDatenbankWerteAnzahl& record) {
  m_Value = CString(record.Text1);
  // The same text serves as value and Kuerzel, so both lookups find the entry.
  m_Kuerzel = m_Value;
  m_Operator = CString(record.Text2);
  m_Name = CString(record.Text3);
  m_Anzahl = static_cast<LONG>(record.Anzahl);
  m_Berechtigt = 1;
}

void CDBEntry::MergeFieldValues(const wire::_CDatenbankWerteAnzahl* first) {
  for (const wire::_CDatenbankWerteAnzahl* record = first; record; record = record->pNext) {
    // A known name only gets its new count, and a new one goes to the end, unsorted. Two new
    // records of one name with counts 3 and 5 leave one entry with 5. Values absent from the list
    // keep their old count.
    if (CDBEntry* known = FindValueByName(CString(record->Text3))) {
      known->m_Anzahl = static_cast<LONG>(record->Anzahl);
      continue;
    }
    CComPtr<CComObject<CDBEntry>> value;
    if (FAILED(zav::com::MakeObject(value))) continue;
    value->InitFromFieldValue(*record);
    m_Wert.push_back(std::move(value));
  }
  // Set for a null list too: here an empty answer counts as loaded, unlike in LoadValues.
  m_ValuesLoaded = true;
}

void CDBEntry::SetAnzahlOfValues(LONG count) {
  // Reaches the direct values only, not the values below them.
  for (auto& value : m_Wert) value->m_Anzahl = count;
}

void CDBEntry::SetTypList(const wire::_CDatenbankFeldTyp* first) {
  m_Typ.clear();
  for (const wire::_CDatenbankFeldTyp* node = first; node; node = node->pNext) m_Typ.push_back(node->Typ);
}

namespace {

// The member pointer lets the three lookups share one loop over the direct values. The first match
// wins, and the returned pointer is borrowed from the list, which holds the reference.
template <class Member>
CDBEntry* FindValue(const CDBEntry::Values& values, const CString& text, Member member) {
  for (const auto& value : values)
    if ((*value).*member == text) return value;
  return nullptr;
}

} // namespace

CDBEntry* CDBEntry::FindValueByName(const CString& text) const { return FindValue(m_Wert, text, &CDBEntry::m_Name); }
CDBEntry* CDBEntry::FindValueByKuerzel(const CString& text) const {
  return FindValue(m_Wert, text, &CDBEntry::m_Kuerzel);
}
CDBEntry* CDBEntry::FindValueByValue(const CString& text) const { return FindValue(m_Wert, text, &CDBEntry::m_Value); }

void CDBEntry::CopyFieldIdentity(const CDBEntry* source) {
  if (!source) return;
  m_Kuerzel = source->m_Kuerzel;
  m_Name = source->m_Name;
  m_Prioritaet = source->m_Prioritaet;
  m_Berechtigt = source->m_Berechtigt;
}

namespace {

CDBEntry::WireValueNode ValueNode(const CDBEntry& value) {
  CDBEntry::WireValueNode node;
  node.element.Text1 = value.m_Kuerzel;
  node.element.Text2 = value.m_Name;
  return node;
}

} // namespace

void CDBEntry::ValuesToWire(std::vector<WireValueNode>& level, std::size_t position, bool run) const {
  if (!run) return;
  // A position past the end means append: 10 in a level of 3 nodes becomes 3.
  position = std::min(position, level.size());
  for (const auto& value : m_Wert) {
    level.insert(level.begin() + static_cast<std::ptrdiff_t>(position), ValueNode(*value));
    // Filled only after the insertion, in its final place. The recursion grows just this node's
    // children, so the reference into level stays valid; the position then advances to keep the
    // values in order.
    value->ValuesToWire(level[position]);
    ++position;
  }
}

void CDBEntry::ValuesToWire(WireValueNode& parent) const {
  for (const auto& value : m_Wert) {
    parent.children.push_back(ValueNode(*value));
    value->ValuesToWire(parent.children.back());
  }
}

// Group text, Kuerzel, value and name; priority, count and the numeric flag;
// the two value flags around the reserved number; the values; the type numbers.
// A failed stream call ends the record quietly: what was read stays.
HRESULT CDBEntry::PersistData(IStream* pstm, LONG save) {
  if (!pstm) return E_POINTER;
  Steps steps(pstm);
  if (save) {
    // The order must match the reading branch, which takes the numbers and flags as one block of
    // 4+4+4+1+4+1 = 18 bytes. m_Operator and m_Berechtigt are not part of the record.
    steps([&](IStream* s) { return WriteText(s, m_GroupText); })([&](IStream* s) { return WriteText(s, m_Kuerzel); })(
        [&](IStream* s) { return WriteText(s, m_Value); })([&](IStream* s) { return WriteText(s, m_Name); })(
        [&](IStream* s) { return WriteI32(s, m_Prioritaet); })([&](IStream* s) { return WriteI32(s, m_Anzahl); })(
        [&](IStream* s) { return WriteI32(s, m_Numerisch); })([&](IStream* s) { return WriteU8(s, m_ValuesOnServer); })(
        [&](IStream* s) { return WriteI32(s, m_Reserved); })([&](IStream* s) { return WriteU8(s, m_ValuesLoaded); })(
        [&](IStream* s) { return m_Wert.Save(s); })(
        [&](IStream* s) { return WriteU32(s, static_cast<std::uint32_t>(m_Typ.size())); });
    for (LONG type : m_Typ) steps([&](IStream* s) { return WriteI32(s, type); });
    // A failure becomes S_OK while other success codes pass through, so callers cannot learn of a
    // broken record from the result.
    return SUCCEEDED(steps.Result()) ? steps.Result() : S_OK;
  }
  steps([&](IStream* s) { return ReadText(s, m_GroupText); })([&](IStream* s) { return ReadText(s, m_Kuerzel); })(
      [&](IStream* s) { return ReadText(s, m_Value); })([&](IStream* s) { return ReadText(s, m_Name); });
  // This read bypasses steps, so it needs its own check that the texts before it were read.
  if (steps.Ok()) {
    // The six numbers and flags in one read; a short read keeps the fields it
    // delivered in full, as field-by-field reading would.
    BYTE fixed[18];
    ULONG got = 0;
    const HRESULT hr = pstm->Read(fixed, sizeof fixed, &got);
    if (FAILED(hr)) return S_OK;
    // Lowest byte first, whatever the host's byte order or the alignment of the offset: 5, 1, 0, 0
    // gives 5 + 256 = 261.
    auto i32 = [&](std::size_t at) {
      return static_cast<LONG>(fixed[at] | (fixed[at + 1] << 8) | (fixed[at + 2] << 16) |
                               (static_cast<std::uint32_t>(fixed[at + 3]) << 24));
    };
    // Each limit is the end offset of its field: with 10 bytes delivered, priority and count are
    // set and m_Numerisch keeps its old value.
    if (got >= 4) m_Prioritaet = i32(0);
    if (got >= 8) m_Anzahl = i32(4);
    if (got >= 12) m_Numerisch = i32(8);
    if (got >= 13) m_ValuesOnServer = fixed[12] != 0;
    if (got >= 17) m_Reserved = i32(13);
    if (got >= 18) m_ValuesLoaded = fixed[17] != 0;
    if (got < sizeof fixed) return S_OK;
  }
  steps([&](IStream* s) { return m_Wert.Load(s); });
  std::uint32_t types = 0;
  steps([&](IStream* s) { return ReadU32(s, types); });
  // The old types are dropped only once the new count has been read. The loop stops at the first
  // failed read, so if the third of five fails, two numbers stay.
  if (steps.Ok()) {
    m_Typ.clear();
    for (std::uint32_t i = 0; i < types && steps.Ok(); ++i) {
      std::int32_t type = 0;
      steps([&](IStream* s) { return ReadI32(s, type); });
      if (steps.Ok()) m_Typ.push_back(type);
    }
  }
  return SUCCEEDED(steps.Result()) ? steps.Result() : S_OK;
}

// False when either entry is null, and for equal priorities in both directions.
bool PrioritaetLess(const CDBEntry* a, const CDBEntry* b) { return a && b && a->m_Prioritaet < b->m_Prioritaet; }

// A null entry matches nothing, not even an empty Kuerzel.
bool KuerzelEquals(const CDBEntry* entry, const CString& kuerzel) { return entry && entry->m_Kuerzel == kuerzel; }
