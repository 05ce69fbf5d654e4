// What the attachments of the connection's hits ask of it: the PDF quality,
// and the pictures of the persistent cache (safe against a sign-out on
// another thread: the cache is used under its lock only).
#include "middleware/services/PictureCacheFile.h"
#include "middleware/session/TrefferHostState.h"
#include "middleware/session/ZavConnection.h"
#include "platform/KnownFolders.h"

CString CConnectionTrefferHost::PdfQuality(const CString& format) { return m_Connection.GetPdfQuality(format); }

std::optional<std::vector<BYTE>> CConnectionTrefferHost::CachedPicture(const CString& meldungsKey,
                                                                       const CString& format, LONG number,
                                                                       const CString& stamp) {
  std::lock_guard guard(m_Connection.m_PersistentCacheLock);
  CPersistentCache* cache = m_Connection.PersistentCacheLocked();
  if (!cache || !m_Connection.m_PersistentCacheSettings) return std::nullopt;
  CPersistentKey key(meldungsKey, u"*", format, number, u"*");
  bool found = false;
  CPersistentData data = cache->Find(key, found);
  if (!found) return std::nullopt;
  // A picture filed for another version of the message goes, with its file.
  if (key.GetStamp() != stamp) {
    cache->Remove(key, false);
    return std::nullopt;
  }
  if (data.IsEmpty()) return std::nullopt;
  return ReadPictureFile(data, m_Connection.m_PersistentCacheSettings->cacheName);
}

void CConnectionTrefferHost::FilePicture(const CString& meldungsKey, const CString& format, LONG number,
                                         const CString& stamp, const BYTE* bytes, UINT count) {
  if (count == 0 || !bytes) return;
  std::lock_guard guard(m_Connection.m_PersistentCacheLock);
  CPersistentCache* cache = m_Connection.PersistentCacheLocked();
  if (!cache || !m_Connection.m_PersistentCacheSettings) return;
  CPersistentData data;
  data.SetFileName(cache->NewDataFile());
  if (data.IsEmpty()) return;
  if (!WritePictureFile(data, m_Connection.m_PersistentCacheSettings->cacheName, bytes, count)) {
    data.RemoveFile();
    return;
  }
  // An earlier filing of the same picture, under whatever stamp, makes room for this one.
  cache->Remove(CPersistentKey(meldungsKey, u"*", format, number, u"*"), false);
  cache->Add(CPersistentKey(meldungsKey, u"*", format, number, stamp), data, true);
}

std::vector<std::filesystem::path> CConnectionTrefferHost::PictureFolders() {
  std::vector<std::filesystem::path> folders;
  {
    std::lock_guard guard(m_Connection.m_PersistentCacheLock);
    if (m_Connection.m_PersistentCacheSettings)
      folders.emplace_back(MessageCacheFolder(m_Connection.m_PersistentCacheSettings->cacheName).ToUtf8());
  }
  folders.emplace_back(zav::GetDownloadDir());
  return folders;
}
