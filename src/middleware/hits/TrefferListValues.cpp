// What the code that fills a hit and the lists that hold it set: its
// attachments and variant names from the record, its place in the list, the
// alarm filter that raised it and its monitoring category; and the quick
// reads the lists make of a hit without loading it.
#include "middleware/hits/TrefferGetters.h"

#include <algorithm>

bool CTreffer::BuildAnhaenge(const std::vector<AnhangRecord>& records) {
  if (records.empty() || m_AttachmentsLoaded) return m_AttachmentsLoaded;
  // After a failed creation the attachments made so far stay, and a later
  // build goes on with the records after them.
  for (std::size_t at = m_Attachments.size(); at < records.size(); ++at) {
    CComPtr<CComObject<CAnhang>> anhang;
    if (FAILED(zav::com::MakeObject<CAnhang>(anhang))) return false;
    anhang->Init(records[at], static_cast<USHORT>(at), this);
    m_Attachments.emplace_back(anhang.get());
  }
  m_AttachmentsLoaded = true;
  return true;
}

bool CTreffer::InitAnhaenge(const std::vector<AnhangRecord>& records) {
  std::lock_guard lock(m_Lock);
  return BuildAnhaenge(records);
}

BOOL CTreffer::SetMutationNames(const std::vector<CString>* names) {
  std::lock_guard lock(m_Lock);
  if (names) m_MutationNames = *names;
  else m_MutationNames.clear();
  return TRUE;
}

void CTreffer::SetIndex(LONG index) {
  ITrefferOwner* owner = Owner(); // the list renumbers its hits: it is there
  const LONG reported = owner ? owner->MapTrefferIndex(index) : 0;
  std::lock_guard lock(m_Lock);
  m_TrefferIndex = index;
  if (owner) m_IndexSuche = reported;
}

AlarmFilterTyp CTreffer::SetFilterTyp(AlarmFilterTyp typ) {
  std::lock_guard lock(m_Lock);
  return std::exchange(m_FilterTyp, typ);
}

CString CTreffer::SetFiltername(CString name) {
  std::lock_guard lock(m_Lock);
  CString old = m_Filtername;
  m_Filtername = std::move(name);
  return old;
}

void CTreffer::SetAlarmFilter(const CString& name, AlarmFilterTyp typ) {
  std::lock_guard lock(m_Lock);
  m_Filtername = name;
  m_FilterTyp = typ;
}

void CTreffer::SetNevoCategory(USHORT category) {
  std::lock_guard lock(m_Lock);
  m_FieldMap.Set(u"NEVO_KATEGORIE", CString::Formatted(u"%u", static_cast<unsigned>(category)).str());
}

void CTreffer::SetField(std::u16string_view name, const CString& value) {
  std::lock_guard lock(m_Lock);
  m_FieldMap.Set(name, value.str());
}

CString CTreffer::GetKette() const {
  std::lock_guard lock(m_Lock);
  return m_FieldMap.Get(u"KETTE");
}

CString CTreffer::GetUniKey() {
  std::lock_guard lock(m_Lock);
  return m_FieldMap.Get(u"UNIKEY");
}

ITrefferOwner* CTreffer::Owner() {
  std::lock_guard lock(m_Lock);
  return m_Suche;
}

bool CTreffer::MadeBy(const std::shared_ptr<const void>& token) {
  if (!token) return false;
  std::lock_guard lock(m_Lock);
  return !m_MadeBy.owner_before(token) && !token.owner_before(m_MadeBy);
}

void CTreffer::Detach() {
  {
    std::lock_guard lock(m_Lock);
    m_Suche = nullptr;
  }
  // A call counted before the list was cut ends first; none is counted after.
  // This thread's own calls end only once this returns.
  const auto& own = ListCallsOfThisThread();
  const int mine = static_cast<int>(std::ranges::count(own, static_cast<const CTreffer*>(this)));
  for (int calls = m_ListCalls.load(); calls > mine; calls = m_ListCalls.load()) m_ListCalls.wait(calls);
}

std::vector<const CTreffer*>& CTreffer::ListCallsOfThisThread() {
  thread_local std::vector<const CTreffer*> calls;
  return calls;
}

LONG CTreffer::Gelesen() {
  LONG read = 0;
  get_m_Gelesen(&read);
  return read;
}

bool CTreffer::HasMutationName(const CString& name) {
  std::lock_guard lock(m_Lock);
  for (const CString& kept : m_MutationNames)
    if (kept == name) return true;
  return false;
}

LONG CTreffer::GetTrefferIndex() const {
  std::lock_guard lock(m_Lock);
  return m_TrefferIndex;
}

CString CTreffer::Field(std::u16string_view name) const {
  std::lock_guard lock(m_Lock);
  return m_FieldMap.Get(name);
}

std::size_t CTreffer::HeapBytes() const {
  std::lock_guard lock(m_Lock);
  auto text = [](const CString& s) { return s.str().capacity() > 7 ? (s.str().capacity() + 1) * sizeof(char16_t) : 0; };
  std::size_t bytes = m_FieldMap.HeapBytes();
  for (const CSparseText* sparse : {&m_Text, &m_ZweitRessort, &m_Spaltenheader, &m_Filtername})
    bytes += sparse->HeapBytes();
  bytes += m_MutationNames.capacity() * sizeof(CString);
  for (const CString& name : m_MutationNames) bytes += text(name);
  bytes += m_Attachments.capacity() * sizeof(CComPtr<IZavAnhang>);
  return bytes;
}
