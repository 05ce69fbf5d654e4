/*
 * Holds a topic's sources and sub-topics, and lets most operations descend the tree by calling
 * themselves on each sub-topic. Source codes have two states: they wait in m_Pending after an XML
 * read or a load, and ResolveQuellen exchanges them for CQuelle objects from a sorted list.
 * PersistData goes the other way and writes both kinds as plain codes, so a loaded topic has to be
 * resolved before its sources can be used.
 */
#include "middleware/sources/Thema.h"

#include "middleware/common/ComItems.h"
#include "middleware/persist/ComPersistence.h"

#include <algorithm>

using namespace zavnet::persist;

CComPtr<CComObject<CThema>> CThema::Make(const CString& name, bool editable) {
  CComPtr<CComObject<CThema>> topic;
  // The result is null when the object cannot be made, so callers must test it.
  if (SUCCEEDED(zav::com::MakeObject(topic))) topic->SetNameEditable(name, editable);
  return topic;
}

HRESULT CThema::get_m_Name(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = zav::com::AllocBstr(m_Name.str());
  return S_OK;
}

HRESULT CThema::get_m_Editable(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = m_Editable;
  return S_OK;
}

HRESULT CThema::get_m_NrOfQuellen(LONG* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = static_cast<LONG>(m_Quellen.size());
  return S_OK;
}

HRESULT CThema::put_m_NrOfQuellen(LONG count) {
  // A topic that is not editable ignores the call but still reports success.
  if (!m_Editable) return S_OK;
  if (count < 0) return E_FAIL;
  // The count can only shrink the list: with five sources, 3 drops the last two and 8 changes
  // nothing.
  if (static_cast<std::size_t>(count) < m_Quellen.size()) m_Quellen.resize(static_cast<std::size_t>(count));
  return S_OK;
}

HRESULT CThema::get_m_Quelle(LONG index, IZavQuelle** pVal) { return zavnet::OutItem(m_Quellen, index, pVal); }

// Every IZavQuelle of the middleware is a CQuelle.
HRESULT CThema::putref_m_Quelle(LONG index, IZavQuelle* source) {
  // A null source is refused even on a topic that is not editable, since this test comes first.
  if (!source) return E_POINTER;
  if (!m_Editable) return S_OK;
  auto* object = static_cast<CComObject<CQuelle>*>(static_cast<CQuelle*>(source));
  return zavnet::SetComVectorItem(index, object, m_Quellen);
}

HRESULT CThema::get_m_NrOfThemen(LONG* pVal) {
  if (!pVal) return E_POINTER;
  ObjectLock lock(*this);
  *pVal = static_cast<LONG>(m_Themen.size());
  return S_OK;
}

HRESULT CThema::get_m_Thema(LONG index, IZavThema** pVal) {
  ObjectLock lock(*this);
  return zavnet::OutItem(m_Themen, index, pVal);
}

ThemaRef CThema::SubThemaAt(LONG index) {
  ObjectLock lock(*this);
  // An index out of range gives an empty reference. A valid one gives a counted reference taken
  // under the lock, so the sub-topic outlives a later change to the list.
  if (index < 0 || static_cast<std::size_t>(index) >= m_Themen.size()) return ThemaRef();
  return m_Themen[static_cast<std::size_t>(index)];
}

bool CThema::HasThemen() {
  ObjectLock lock(*this);
  return !m_Themen.empty();
}

bool CThema::TakeThemenIfNone(std::vector<ThemaRef> topics) {
  ObjectLock lock(*this);
  // The test and the insertion share one lock, so of two threads filling the same node only the
  // first succeeds.
  if (!m_Themen.empty()) return false;
  for (ThemaRef& topic : topics) {
    // Inserting before the first greater name keeps equal names in the order they came: "B", "A",
    // "C" ends as "A", "B", "C".
    const auto at = std::find_if(m_Themen.begin(), m_Themen.end(),
                                 [&](const auto& child) { return child->m_Name.str() > topic->m_Name.str(); });
    m_Themen.insert(at, std::move(topic));
  }
  return true;
}

void CThema::InitThema(ProdType product, void* connection, bool favourites) {
  m_Product = product;
  m_Connection = connection;
  if (favourites) {
    m_Editable = 0;
    m_Name = u"Favoriten";
  }
}

void CThema::SetNameEditable(const CString& name, bool editable) {
  m_Name = name;
  m_Editable = editable ? 1 : 0;
}

// Checks this topic's direct children before going deeper, so a match on this level wins over one
// further down. The topic itself is not tested, and the pointer returned is not counted.
CThema* CThema::FindThema(const CString& name) const {
  for (const auto& sub : m_Themen)
    if (sub->m_Name == name) return sub;
  for (const auto& sub : m_Themen)
    if (CThema* found = sub->FindThema(name)) return found;
  return nullptr;
}

// Own sources come before those of sub-topics; codes still pending are not found.
CQuelle* CThema::FindQuelle(const CString& kuerzel) const {
  for (const auto& source : m_Quellen)
    if (source->m_Kuerzel == kuerzel) return source;
  for (const auto& sub : m_Themen)
    if (CQuelle* found = sub->FindQuelle(kuerzel)) return found;
  return nullptr;
}

void CThema::CopyFrom(const CThema& other) {
  if (&other == this) return;
  m_Quellen = other.m_Quellen;
  m_Themen = other.m_Themen;
  m_Pending = other.m_Pending;
  // The other topic's codes may be unsorted, because AddPendingCode only appends.
  SortPendingCodes();
}

// Lists own sources first, then each sub-topic's in turn. A source held by two topics appears
// twice, and the pointers are not counted.
void CThema::CollectQuellen(std::vector<CQuelle*>& list) const {
  for (const auto& source : m_Quellen) list.push_back(source);
  for (const auto& sub : m_Themen) sub->CollectQuellen(list);
}

void CThema::SortPendingCodes() { std::sort(m_Pending.begin(), m_Pending.end()); }

void CThema::ResolveQuellen(const QuellenVector& sorted) {
  // A merge walk: the position only moves forward, to the first source whose
  // Kuerzel does not sort before the code (found by bisection, not step by step).
  auto at = sorted.begin();
  for (const CString& code : m_Pending) {
    // Both sides must be ascending. With codes A, C, C and sources A, B, C the position goes to A,
    // then to C, and stays there, so the repeated code adds C again. Out of order, as C then A,
    // the search would start behind A and lose it.
    at = std::lower_bound(at, sorted.end(), code,
                          [](const auto& source, const CString& c) { return source->m_Kuerzel < c; });
    if (at != sorted.end() && (*at)->m_Kuerzel == code) m_Quellen.push_back(*at);
  }
  // Emptied so that a second run does not add the same sources again.
  m_Pending.clear();
  for (const auto& sub : m_Themen) sub->ResolveQuellen(sorted);
}

// Name, editable flag, the pending codes followed by the Kuerzel of the
// sources, then the sub-topics. A failed stream call ends the record quietly.
HRESULT CThema::PersistData(IStream* pstm, LONG save) {
  if (!pstm) return E_POINTER;
  Steps steps(pstm);
  if (save) {
    steps([&](IStream* s) { return WriteText(s, m_Name); })(
        [&](IStream* s) { return WriteU32(s, static_cast<std::uint32_t>(m_Editable)); })([&](IStream* s) {
      // The load does not tell the two kinds apart: 2 pending codes and 3 sources are stored as 5
      // and come back as 5 pending codes.
      return WriteU32(s, static_cast<std::uint32_t>(m_Pending.size() + m_Quellen.size()));
    });
    for (const CString& code : m_Pending) steps([&](IStream* s) { return WriteText(s, code); });
    for (const auto& source : m_Quellen) steps([&](IStream* s) { return WriteText(s, source->m_Kuerzel); });
    steps([&](IStream* s) { return m_Themen.Save(s); });
    // Failures are reported as S_OK, while a success code other than S_OK passes through.
    return SUCCEEDED(steps.Result()) ? steps.Result() : S_OK;
  }
  std::uint32_t editable = 0, count = 0;
  steps([&](IStream* s) { return ReadText(s, m_Name); })([&](IStream* s) { return ReadU32(s, editable); });
  if (steps.Ok()) m_Editable = static_cast<LONG>(editable);
  steps([&](IStream* s) { return ReadU32(s, count); });
  // The count comes from the stream, so the loop also stops at the first failed read.
  for (std::uint32_t i = 0; i < count && steps.Ok(); ++i) {
    CString code;
    steps([&](IStream* s) { return ReadText(s, code); });
    if (steps.Ok()) m_Pending.push_back(std::move(code));
  }
  // Needed because the stored order is pending codes, then sources: pending "D" and source "A" are
  // read back as D, A.
  SortPendingCodes();
  steps([&](IStream* s) { return m_Themen.Load(s); });
  return SUCCEEDED(steps.Result()) ? steps.Result() : S_OK;
}
