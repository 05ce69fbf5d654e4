#pragma once
// CAnhang (IZavAnhang): one attachment of a hit, made from one of the
// server's attachment records: its type word, description, formats with
// their sizes, values and file extensions, whether a preview picture exists;
// the user's permission and the download warning from the hit's source; its
// two preview pictures (mini picture "RMINP", snapshot "SNAPS") once fetched,
// the persistent picture cache, loading from an address and saving.
//
// The attachment reaches its hit only through IAnhangHost (AnhangHost.h);
// the hit unhooks it when it goes (Orphan), after which it answers as an
// attachment without hit or connection. Its code: Anhang.cpp (description),
// AnhangPictures.cpp (pictures and cache), AnhangUrl.cpp (addresses),
// AnhangSave.cpp (saving), AnhangRequest.cpp (ids and picture making).
#include "middleware/attachments/AnhangHost.h"
#include "middleware/interfaces/IZavAnhang.h"
#include "middleware/interfaces/IZavPicture.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "platform/CString.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <utility>
#include <vector>

inline constexpr char16_t kAnhangFormatRminp[] = u"RMINP"; // the mini picture
inline constexpr char16_t kAnhangFormatSnaps[] = u"SNAPS"; // the snapshot
inline constexpr char16_t kAnhangFormatAlow[] = u"ALOW";   // the audio preview
inline constexpr char16_t kAnhangFormatVideoUrl[] = u"VIDEOURL";

// One format of an attachment record.
struct AnhangFormat {
  CString word;
  CString extension;
  CString value; // the alternative value when the record has one
  LONG size = 0; // in kB
};

// What the hit keeps of one attachment record once its reply is gone.
struct AnhangRecord {
  std::optional<CString> typ;
  std::optional<CString> beschreibung;
  bool preview = false;
  std::vector<AnhangFormat> formats = {};
};

// A format named by a null BSTR is the empty word.
inline CString FormatWordOf(BSTR format) { return format ? CString(zav::com::BstrView(format)) : CString(); }

// The records of a chain in record order (an absent chain gives none).
std::vector<AnhangRecord> AnhangRecords(const zav::wire::_CAnhangInfo* first);

class CAnhang : public IZavAnhang, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavAnhang>>;

  // Binds the attachment to its hit (may be null) at its place in the hit's
  // list and fills it from its record, once.
  void Init(const AnhangRecord& record, USHORT index, IAnhangHost* host);
  // The hit goes: waits for the calls into it in flight and forgets it (only
  // when it is the attachment's host).
  void Orphan(IAnhangHost* host);
  USHORT Index() const { return m_wIndex; }

  HRESULT get_m_Image(BSTR format, DWORD displayWnd, RECT displayRect, LONG displayWhileLoading, LONG parallelCall,
                      IPicture** picture) override;
  HRESULT get_m_ImageTechnicalFetch(BSTR format, DWORD displayWnd, RECT displayRect, LONG displayWhileLoading,
                                    LONG parallelCall, IPicture** picture) override;
  HRESULT get_m_Typ(BSTR* typ) override;
  HRESULT get_m_Beschreibung(BSTR* beschreibung) override;
  HRESULT get_m_Groesse(BSTR format, LONG* val) override;
  HRESULT get_m_Wert(BSTR format, BSTR* val) override;
  HRESULT get_m_FileExtension(BSTR format, BSTR* val) override;
  HRESULT get_m_Preview(LONG* val) override;
  HRESULT get_m_Vollberechtigung(LONG* val) override;
  HRESULT get_m_Warnen(LONG* val) override;
  HRESULT put_m_Warnen(LONG val) override;
  HRESULT get_m_WarnText(BSTR* val) override;
  HRESULT Save(BSTR format, IStream* stream, UINT* dataLength, UINT* recDataLength, LONG* success) override;
  HRESULT GetFormats(BSTR* formats) override;
  HRESULT IsFormatAvailable(BSTR format, LONG* val) override;
  HRESULT get_m_CachedImage(BSTR format, IPicture** picture) override;

  // --- the building blocks of every request (AnhangRequest.cpp) --------------
  // The attachment's id in a request for the format.
  AnhangId IdFor(const AnhangHit& hit, const CString& format, const CString& pdfQuality) const;
  // Whether the value is a web address: it begins, in any case, with
  // "http://" or with "https://".
  static void CheckHttp(const CString& value, bool& isHttp, bool& isHttps);
  // An address without scheme ("//host/…") is reached over HTTPS.
  static CString NormalizedAddress(const CString& url);
  // A new opaque picture from the bytes; false (null, count 0) when they make none.
  static bool CreatePictureFromData(CComPtr<IZavPicture>& picture, const BYTE* bytes, UINT& count);

  // --- pictures (AnhangPictures.cpp) -------------------------------------------
  // Whether the preview slot of the format holds its picture, after a look
  // into the persistent cache (only "RMINP" and "SNAPS" have a slot).
  bool GetCachedImage(const CString& format);
  // The picture of bytes received for the format: kept in the format's slot
  // when it has one, and the bytes filed in the persistent cache. Null when
  // the bytes make no picture (then nothing is kept or filed).
  CComPtr<IZavPicture> SetPic(UINT count, const BYTE* bytes, const CString& format);
  // The picture of a preview slot (null when empty).
  CComPtr<IZavPicture> SlotPicture(const CString& format);

 private:
  // One GET of the address (AnhangUrl.cpp): with picture, the whole body
  // becomes the format's picture (StorePic); else, with a stream, the body
  // goes to it as it arrives. False when nothing (or not all of it) arrived.
  bool LoadFromUrl(IAnhangHost& host, const CString& format, const CString& url, bool https,
                   CComPtr<IZavPicture>* picture, IStream* stream, UINT* dataLength, UINT* recDataLength);
  // GetCachedImage and SetPic with the host already held (a shared lock is
  // never taken twice by one thread).
  bool CachedImage(IAnhangHost* host, const CString& format);
  CComPtr<IZavPicture> StorePic(IAnhangHost* host, UINT count, const BYTE* bytes, const CString& format);
  struct Slot {
    CComPtr<IZavPicture> picture;
    std::vector<BYTE> data; // the bytes, when the picture came from the cache
    bool hasData = false;
  };
  // The host held for a call; empty when the attachment has none.
  class HeldHost {
   public:
    HeldHost(IAnhangHost* host, std::shared_mutex& lock) : m_hold(lock), m_host(host) {}
    IAnhangHost* operator->() const { return m_host; }
    explicit operator bool() const { return m_host != nullptr; }
    IAnhangHost* get() const { return m_host; }

   private:
    std::shared_lock<std::shared_mutex> m_hold;
    IAnhangHost* m_host;
  };
  HeldHost Host() { return HeldHost(m_pHost, m_HostLock); }
  Slot* SlotOf(const CString& format);
  // The most bytes a picture of the format may bring from an address.
  std::size_t PictureLimit(const CString& format);
  HRESULT ImageRequest(const CString& format, bool charge, bool parallel, IPicture** picture);
  CComPtr<IZavPicture> FetchImage(IAnhangHost& host, const CString& format, bool charge, bool parallel);
  CComPtr<IZavPicture> LoadTypBitmap();
  bool Vollberechtigung(const AnhangHit& hit) const;
  std::optional<CString> VideoUrl(IAnhangHost& host);
  std::optional<CString> WertOf(const CString& format);

  std::shared_mutex m_HostLock; // shared by the calls into the host, taken whole by Orphan
  IAnhangHost* m_pHost = nullptr;
  CString m_cstrTyp;
  CString m_cstrBeschreibung;
  std::vector<std::pair<CString, LONG>> m_mapGroesse; // in the server's order, duplicates kept
  std::vector<std::pair<CString, CString>> m_mapWert; // the first value of a word wins
  std::vector<std::pair<CString, CString>> m_mapFileExtension;
  bool m_bPreview = false;
  USHORT m_wIndex = 0;
  std::atomic<LONG> m_bWarnen{1};
  // One picture request of the attachment at a time: a slot is filled once,
  // and a second request for it finds it filled.
  std::recursive_mutex m_PictureLock;
  Slot m_Minipic;
  Slot m_Snapshot;
  std::mutex m_WertLock; // m_Image enters the words it looked up
};
