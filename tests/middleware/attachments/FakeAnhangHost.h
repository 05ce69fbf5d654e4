/*
 * Implements the host interface that an attachment calls, so a test can set up the answers
 * beforehand and read afterwards what was asked. Picture requests are recorded and then answered
 * from a map keyed by format; filed pictures go into a second map and come back only while their
 * stamp matches. The overrides that touch these containers take one mutex, because calls may come
 * from several threads. The free functions build records, attachments bound to a host, and a
 * stream with limited room.
 */
#pragma once
// An attachment's hit for the tests that need no server: its data, the
// answers of its picture requests by format, and a persistent cache in memory.
#include "middleware/attachments/Anhang.h"
#include "middleware/persist/MemoryStreamBase.h"
#include "support/TestPictures.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace anhangtest {

inline const RECT kNoRect{};

class FakeAnhangHost final : public IAnhangHost {
 public:
  bool HasConnection() override { return connected; }
  AnhangHit HitData() override { return hit; }
  // The comparison ignores case: "pdf" and "Pdf" both give "hoch", while other formats give an
  // empty string.
  CString PdfQuality(const CString& format) override {
    CString upper = format;
    upper.MakeUpper();
    return upper == u"PDF" ? CString(u"hoch") : CString();
  }
  std::optional<std::vector<AnhangImage>> GetImage(const std::vector<AnhangId>& ids,
                                                   const AnhangRequest& request) override {
    std::lock_guard lock(mutex);
    // Recorded before the lookup, so a request without a prepared answer counts too.
    requests.push_back({ids, request});
    // The format of the first id alone picks the answer, so ids must not be empty. The map key is
    // case-sensitive.
    const auto it = answers.find(ids.front().format.ToUtf8());
    if (it == answers.end()) return std::nullopt;
    return it->second;
  }
  std::optional<std::vector<BYTE>> CachedPicture(const CString& key, const CString& format, LONG number,
                                                 const CString& stamp) override {
    std::lock_guard lock(mutex);
    // Counts hits, misses and outdated entries alike.
    ++cacheLookups;
    const auto it = cache.find(CacheKey(key, format, number));
    if (it == cache.end()) return std::nullopt;
    // A picture filed with stamp "A" and asked for with "B" is dropped, so a later lookup with "A"
    // misses as well until it is filed again.
    if (it->second.first != stamp) {
      cache.erase(it);
      return std::nullopt;
    }
    return it->second.second;
  }
  void FilePicture(const CString& key, const CString& format, LONG number, const CString& stamp, const BYTE* bytes,
                   UINT count) override {
    std::lock_guard lock(mutex);
    // Copies the bytes and replaces an entry of the same key, whatever its stamp was.
    cache[CacheKey(key, format, number)] = {stamp, std::vector<BYTE>(bytes, bytes + count)};
  }
  void Log(const CString& line, bool always) override {
    std::lock_guard lock(mutex);
    if (always) refusals.push_back(line.ToUtf8());
  }

  // The stamp is not part of the key: "k", "BMP" and 3 give "k|BMP|3".
  static std::string CacheKey(const CString& key, const CString& format, LONG number) {
    return key.ToUtf8() + "|" + format.ToUtf8() + "|" + std::to_string(number);
  }
  // An answer of one element with these bytes.
  void Answer(const std::string& format, std::vector<BYTE> bytes) {
    // Takes no lock, so set the answers before another thread can ask for pictures.
    AnhangImage image;
    image.data = std::move(bytes);
    answers[format] = std::vector<AnhangImage>{image};
  }
  std::size_t Requests() {
    std::lock_guard lock(mutex);
    return requests.size();
  }

  struct Request {
    std::vector<AnhangId> ids;
    AnhangRequest request;
  };
  bool connected = true;
  AnhangHit hit{7, u"Version 2", u"MK-1", u"A", true, {{u"*", u'V'}}, true, u"Kostet extra"};
  std::map<std::string, std::optional<std::vector<AnhangImage>>> answers;
  std::map<std::string, std::pair<CString, std::vector<BYTE>>> cache;
  std::vector<Request> requests;
  std::vector<std::string> refusals;
  int cacheLookups = 0;
  // Not recursive: code that holds it must not call Requests() or a locking override.
  std::mutex mutex;
};

inline std::vector<BYTE> PictureBytes(unsigned seed = 1) { return zavtest::Bmp(zavtest::CellPattern(seed)); }

// A null typ leaves the record's own default in place.
inline AnhangRecord Record(const char16_t* typ, bool preview, std::vector<AnhangFormat> formats = {},
                           std::optional<CString> beschreibung = std::nullopt) {
  AnhangRecord record;
  if (typ) record.typ = CString(typ);
  record.beschreibung = std::move(beschreibung);
  record.preview = preview;
  record.formats = std::move(formats);
  return record;
}

// A new attachment bound to the host at index 0.
inline CComPtr<CComObject<CAnhang>> MakeAnhang(const AnhangRecord& record, IAnhangHost* host, USHORT index = 0) {
  CComPtr<CComObject<CAnhang>> anhang;
  // EXPECT rather than ASSERT, since ASSERT needs a function that returns void.
  EXPECT_EQ(zav::com::MakeObject<CAnhang>(anhang), S_OK);
  anhang->Init(record, index, host);
  return anhang;
}

// A stream that takes at most `room` bytes in all.
class CTightStream : public CComObjectRootEx<CComMultiThreadModel>, public CMemoryStreamBase {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IStream>, zav::com::ComEntry<ISequentialStream, IStream>>;
  HRESULT Read(void*, ULONG, ULONG*) override { return E_ACCESSDENIED; }
  HRESULT Write(const void* pv, ULONG cb, ULONG* written) override {
    // With room 10 and 8 bytes held, a write of 5 takes 2 and still returns S_OK; the shortfall
    // shows only in written.
    const ULONG take = static_cast<ULONG>(std::min<std::size_t>(cb, room - bytes.size()));
    bytes.append(static_cast<const char*>(pv), take);
    if (written) *written = take;
    return S_OK;
  }
  HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  std::size_t room = SIZE_MAX;
  std::string bytes;
};

inline CComPtr<CComObject<CTightStream>> Stream(std::size_t room = SIZE_MAX) {
  CComPtr<CComObject<CTightStream>> stream;
  EXPECT_EQ(zav::com::MakeObject<CTightStream>(stream), S_OK);
  stream->room = room;
  return stream;
}

// Keeps a null BSTR apart from an empty text in comparisons.
inline CString Bstr(BSTR text) { return text ? CString(zav::com::BstrView(text)) : CString(u"<null>"); }

} // namespace anhangtest
