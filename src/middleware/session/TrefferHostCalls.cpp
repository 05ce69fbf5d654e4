// What the hits of the connection's lists ask of it: the sign-in's read
// marks and persistent cache (safe against a sign-out on another thread),
// the editorial tasks' source, the map-link template, the picture-similarity
// sources and the signed-in edition.
#include "middleware/session/TrefferHostState.h"

#include "middleware/resources/StringTable.h"
#include "middleware/session/ZavConnection.h"
#include "middleware/valuelists/ValueLists.h"

bool CConnectionTrefferHost::FindReadMark(const CMemoryKey& key) {
  std::lock_guard guard(m_Connection.m_MemoryCacheLock);
  if (!m_Connection.m_MemoryCache) return false;
  CMemoryKey probe = key;
  bool found = false;
  m_Connection.m_MemoryCache->Find(probe, found);
  return found;
}

void CConnectionTrefferHost::AddReadMark(const CMemoryKey& key) {
  std::lock_guard guard(m_Connection.m_MemoryCacheLock);
  if (m_Connection.m_MemoryCache) m_Connection.m_MemoryCache->Add(key, CMemoryData(), true);
}

bool CConnectionTrefferHost::HasPersistentCache() {
  std::lock_guard guard(m_Connection.m_PersistentCacheLock);
  return m_Connection.m_PersistentCache || m_Connection.m_PersistentCacheSettings;
}

void CConnectionTrefferHost::RemoveStaleEntry(const CString& messageKey, const CString& format,
                                              const CString& context, const CString& stamp) {
  // Only a cache the sign-in has opened can hold an entry: opening it for
  // this would read the whole index for nothing.
  std::lock_guard guard(m_Connection.m_PersistentCacheLock);
  CPersistentCache* cache = m_Connection.m_PersistentCache.get();
  if (!cache) return;
  CPersistentKey key(messageKey, context, format, -1, u"*");
  bool found = false;
  cache->Find(key, found);
  // The entry's file lies in the cache folder: the index names no other.
  if (found && key.GetStamp() != stamp) cache->Remove(key, false);
}

CComPtr<IZavQuelle> CConnectionTrefferHost::ZorbQuelle() {
  std::lock_guard guard(m_ZorbLock);
  if (!m_ZorbQuelle) {
    CComPtr<CComObject<CQuelle>> made = CQuelle::Make();
    if (!made) return nullptr;
    AgencySourceRecord record;
    record.name = record.titelanzeige = record.bezeichnung = zavnet::LoadResString(522);
    made->InitAgentur(record);
    m_ZorbQuelle = made;
  }
  return CComPtr<IZavQuelle>(m_ZorbQuelle.get());
}

CString CConnectionTrefferHost::GeoOutputText(const CString& kuerzel) {
  std::lock_guard guard(m_GeoLock);
  return m_Connection.GeoOutputText(kuerzel);
}

bool CConnectionTrefferHost::IsImageSimilaritySource(const CString& kuerzel) {
  return m_Connection.ValueLists().IsBildaehnlichkeitsQuelle(kuerzel);
}

CString CConnectionTrefferHost::RealUserName() { return m_Connection.RealUserName(); }
CString CConnectionTrefferHost::SessionType() { return m_Connection.m_SessionType; }
CString CConnectionTrefferHost::SessionPrefix() {
  const std::lock_guard identity(m_Connection.m_IdentityLock);
  return m_Connection.m_SessionPrefix;
}
