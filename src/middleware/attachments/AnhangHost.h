#pragma once
// What an attachment asks of the hit that made it (IAnhangHost), so that
// attachments/ never includes hits/ or results/: the hit's identity in its
// list, its source's rights and warning, the picture request through the
// hit's list, the persistent picture cache and the settings of a download.
//
// The hit unhooks its attachments when it goes (CAnhang::Orphan); an
// attachment without a host answers as one without hit and connection.
#include "middleware/attachments/UrlContent.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <optional>
#include <vector>

// One right of the source's attachment permissions: a kind code and its letter.
struct AnhangRight {
  CString kind;
  char16_t right = 0;
};

// What the attachment reads of its hit at the time of a call.
struct AnhangHit {
  LONG trefferIndex = 0;
  CString mutation;
  CString meldungsKey; // empty for a hit without one
  CString tstamp;      // the field "TSTAMP" (empty when missing)
  bool hasQuelle = false;
  std::vector<AnhangRight> rights;
  bool downloadWarnen = false;
  CString warnText;
};

// One element of a picture request's answer, copied out of the reply: the
// element's own bytes, its address and content type, and what the list
// loaded from that address (empty when it loaded nothing).
struct AnhangImage {
  std::vector<BYTE> data;
  CString url;
  CString contentType;
  ULONG number = 0;
  std::vector<BYTE> loaded;
  bool hasUrl = false;
};

// One attachment id of a picture request.
struct AnhangId {
  LONG trefferIndex = 0;
  USHORT anhangIndex = 0;
  CString mutation;
  CString format;
  CString pdfQuality;
};

// How a picture request travels: charged or a technical fetch, and on the
// connection's main research client or its parallel one.
struct AnhangRequest {
  bool charge = true;
  bool parallel = false;
  // Loads the addresses of the answer's elements (the picture fetch does;
  // the video address is only read).
  bool loadUrls = true;
  // Web addresses too; a save leaves them to stream into its own stream.
  bool loadWebUrls = true;
  // The most bytes one address may bring into memory: a preview picture's,
  // unless the request says otherwise (a full format's picture, a save).
  std::size_t maxUrlBytes = zav::anhang::kMaxPictureBytes;
  // The flag byte of r_GetImage: 1 for pictures and files, 0 for the video address.
  BYTE imageFlag = 1;
  // The counters of a download, written while an address loads (may be null).
  UINT* dataLength = nullptr;
  UINT* recDataLength = nullptr;
};

class IAnhangHost {
 public:
  // Whether the hit is served by a connection at all.
  virtual bool HasConnection() = 0;
  virtual AnhangHit HitData() = 0;
  // The PDF quality the client settings ask for the format ("PDF" in any
  // case), empty for every other format.
  virtual CString PdfQuality(const CString& format) = 0;
  // r_GetImage through the hit's list: nullopt when the request failed (the
  // list reported it), else the answer's elements in order.
  virtual std::optional<std::vector<AnhangImage>> GetImage(const std::vector<AnhangId>& ids,
                                                           const AnhangRequest& request) = 0;
  // The picture bytes the persistent cache keeps for the message, format and
  // attachment number; an entry filed under another stamp than `stamp` is
  // removed with its file. nullopt: none.
  virtual std::optional<std::vector<BYTE>> CachedPicture(const CString& meldungsKey, const CString& format,
                                                         LONG number, const CString& stamp) = 0;
  virtual void FilePicture(const CString& meldungsKey, const CString& format, LONG number, const CString& stamp,
                           const BYTE* bytes, UINT count) = 0;
  // A line in the connection's log: a trace line only in its debug mode, always a refusal.
  virtual void Log(const CString& line, bool always) = 0;

 protected:
  ~IAnhangHost() = default;
};
