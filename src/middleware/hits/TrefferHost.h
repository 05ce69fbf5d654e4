#pragma once
// What a hit needs of the sign-in's connection object, which implements it:
// the read marks of its memory cache, its persistent message cache, the
// editorial tasks' source, the map-link template, the picture-similarity
// source group, the signed-in user and the edition.
// Every member is safe to call from any thread, also while a sign-out runs;
// outside a sign-in the caches answer as empty.
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/services/DocumentCache.h"
#include "platform/CString.h"
#include "platform/com/Com.h"

#include <filesystem>
#include <optional>
#include <vector>

class ITrefferHost {
 public:
  // Whether the memory cache keeps an entry matching the key ("*" matches any
  // format, context and stamp), and keeping an empty one as a read mark.
  virtual bool FindReadMark(const CMemoryKey& key) = 0;
  virtual void AddReadMark(const CMemoryKey& key) = 0;
  // Whether the sign-in has a persistent message cache.
  virtual bool HasPersistentCache() = 0;
  // Removes the persistent cache's entry for the message key, format and
  // context (number -1) when it was stored for another stamp than this one.
  virtual void RemoveStaleEntry(const CString& messageKey, const CString& format, const CString& context,
                                const CString& stamp) = 0;
  // The source editorial tasks take when theirs is not known; null when none.
  virtual CComPtr<IZavQuelle> ZorbQuelle() = 0;
  // The HTML template of a hit's map link for the source (one "%s" for the address).
  virtual CString GeoOutputText(const CString& kuerzel) = 0;
  // The source is in the picture-similarity source group.
  virtual bool IsImageSimilaritySource(const CString& kuerzel) = 0;
  // The user name the server gave at sign-in.
  virtual CString RealUserName() = 0;
  // [USERTYPE] SESSIONTYPE ("KIV" for the Kiv edition) and the edition's prefix ("oxa-", "kiv-" or none).
  virtual CString SessionType() = 0;
  virtual CString SessionPrefix() = 0;
  // The client settings' PDF quality for the format "PDF" (in any case), else empty.
  virtual CString PdfQuality(const CString&) { return {}; }
  // The persistent cache's picture bytes of a message's attachment and
  // format, and filing them (both do nothing without a cache of the
  // sign-in); an entry filed under another stamp is removed with its file.
  virtual std::optional<std::vector<BYTE>> CachedPicture(const CString&, const CString&, LONG, const CString&) {
    return std::nullopt;
  }
  virtual void FilePicture(const CString&, const CString&, LONG, const CString&, const BYTE*, UINT) {}
  // The folders a "file://" address of the server may be read from: the
  // sign-in's cache folder and the user's download folder.
  virtual std::vector<std::filesystem::path> PictureFolders() { return {}; }

 protected:
  ~ITrefferHost() = default;
};
