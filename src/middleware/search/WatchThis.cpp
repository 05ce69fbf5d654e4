#include "middleware/search/WatchThis.h"

#include "middleware/common/TextCollation.h"
#include "middleware/connection/ComValues.h"
#include "middleware/query/Suchzeit.h"
#include "platform/CrtTime.h"

#include <algorithm>

HRESULT CWatchThis::get_m_MeldungsKey(BSTR* pVal) { return zavnet::Out(pVal, m_MeldungsKey); }
HRESULT CWatchThis::get_m_MeldungsTitel(BSTR* pVal) { return zavnet::Out(pVal, m_MeldungsTitel); }
HRESULT CWatchThis::get_m_QuellenKuerzel(BSTR* pVal) { return zavnet::Out(pVal, m_QuellenKuerzel); }

HRESULT CWatchThis::get_m_CreationTime(IZavSuchzeit** pVal) {
  if (!pVal) return E_POINTER;
  *pVal = m_CreationTime.get();
  if (*pVal) (*pVal)->AddRef();
  return S_OK;
}

void CWatchThis::SetFromWire(const CString& key, const CString& title, ULONG created, const CString& quelle) {
  m_MeldungsKey = key;
  m_QuellenKuerzel = quelle;
  std::u16string flat;
  for (const char16_t c : title.str())
    if (c != u'\n' && c != u'\r') flat.push_back(c);
  m_MeldungsTitel = CString(flat);
  m_CreationTime.Release();
  CComPtr<CComObject<CSuchzeit>> zeit;
  if (FAILED(zav::com::MakeObject(zeit))) return;
  std::tm local{};
  if (zav::LocalTime64(static_cast<std::int64_t>(created), local))
    zeit->Init(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min);
  else
    zeit->Init(0, 0, 0, -1, -1);
  m_CreationTime = static_cast<IZavSuchzeit*>(zeit.get());
}

// --- the connection's list ------------------------------------------------------------------------

bool CWatchThisListe::Loaded() const {
  std::lock_guard lock(m_Lock);
  return m_Loaded;
}

bool CWatchThisListe::WantsLoad() const {
  std::lock_guard lock(m_Lock);
  return !m_Loaded && m_Entries.empty();
}

std::size_t CWatchThisListe::Size() const {
  std::lock_guard lock(m_Lock);
  return m_Entries.size();
}

CWatchThisListe::Entry CWatchThisListe::At(std::size_t index) const {
  std::lock_guard lock(m_Lock);
  return index < m_Entries.size() ? m_Entries[index] : Entry();
}

bool CWatchThisListe::Fill(std::vector<CComPtr<CComObject<CWatchThis>>> items, bool complete) {
  const auto lowerKey = [](const CWatchThis& item) { return CString(item.m_MeldungsKey).MakeLower(); };
  std::lock_guard lock(m_Lock);
  if (m_Loaded || !m_Entries.empty()) return false;
  for (const auto& item : items) {
    const CString key = lowerKey(*item);
    const auto at = std::find_if(m_Entries.begin(), m_Entries.end(), [&](const Entry& entry) {
      return zavnet::Collate(key.str(), lowerKey(*static_cast<const CWatchThis*>(entry.get())).str()) <= 0;
    });
    m_Entries.insert(at, Entry(static_cast<IZavWatchThis*>(item.get())));
  }
  m_Loaded = complete;
  return true;
}

void CWatchThisListe::Clear() {
  std::vector<Entry> entries; // let go after the lock
  std::lock_guard lock(m_Lock);
  entries.swap(m_Entries);
  m_Loaded = false;
}
