#pragma once
// Loading the bytes an address names: a local file, an HTTP(S) page or an
// FTP file. Addresses come from the server, so every load is held to a
// policy: a file is read only inside the folders the caller allows (the
// program's own cache and download folders), HTTPS is always verified, no
// redirect is followed (a reply other than 200 with a length loads
// nothing), and every body is bounded in size and time. Refused loads are
// logged with the reason.
#include "platform/CString.h"
#include "platform/WinTypes.h"
#include "platform/com/StreamInterfaces.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <vector>

namespace zav::anhang {

enum class UrlScheme { None, File, Http, Https, Ftp, SchemeRelative };

// The loader a URL goes to, by its lower-cased beginning ("//" for a
// scheme-relative one, which the caller completes as https).
UrlScheme SchemeOf(const CString& url);

struct UrlSettings {
  long connectSeconds = 4;
  long sendSeconds = 20;
  long receiveSeconds = 240;
  long connectRetries = 3;
  CString proxy;
  bool useProxy = true;
  CString caFile;                              // added to the system's trust for HTTPS
  std::vector<std::filesystem::path> fileRoots; // the folders a file URL may read from
  std::function<void(const CString&)> log;      // where refused loads are told (may be empty)

  // [NETWORK] OV_TMOCONNECT, OV_TMOSEND, OV_TMORESPOND, OV_RETRYCOUNT, PROXY,
  // USEPROXY and CAFILE, with the folders given.
  static UrlSettings Read(std::vector<std::filesystem::path> roots);
};

// The largest body a preview picture (mini picture, snapshot) is received
// in memory with, that of a picture in a full format (as much as one
// request's share of its list's budget), and the largest of any other
// content the list's fetch loads.
inline constexpr std::size_t kMaxPictureBytes = 1000000;
inline constexpr std::size_t kMaxFullPictureBytes = 32000000;
inline constexpr std::size_t kMaxContentBytes = 100000000;

struct UrlLoad {
  bool loaded = false;  // the whole content arrived
  bool refused = false; // the policy refused the address
  std::vector<BYTE> data;
  CString error;
};

// One GET. Without a stream the body is kept in data (at most maxBytes);
// with one, each chunk is written to it as it arrives and not kept. The
// counters (may be null) take the announced length once the head is there
// (0 before) and the running count of body bytes.
UrlLoad LoadHttp(const CString& url, bool https, const UrlSettings& settings, std::size_t maxBytes,
                 UINT* announced, UINT* received, IStream* stream);
// A "file://" URL: the rest of it is the path, which must lie inside one of
// the settings' folders and name a regular file of at most maxBytes.
UrlLoad LoadFile(const CString& url, const UrlSettings& settings, std::size_t maxBytes);
// Opens the file at the relative path below the folder for reading, one
// component at a time and following no link on the way (a folder swapped
// for a link after a check leads nowhere): the descriptor, or -1 with errno.
int OpenFileBeneath(const std::filesystem::path& folder, const std::filesystem::path& relative);
// An "ftp://" or "ftps://" URL; a missing file loads nothing without an error.
UrlLoad LoadFtp(const CString& url, const UrlSettings& settings, std::size_t maxBytes);

} // namespace zav::anhang
