#include "utility/FtpUrl.h"

#include "utility/CurlApi.h"

#include <memory>
#include <string_view>

namespace {

constexpr std::size_t kMaxScheme = 32;
constexpr std::size_t kMaxHost = 256;
constexpr std::size_t kMaxUser = 128;
constexpr std::size_t kMaxPassword = 128;
constexpr std::size_t kMaxPath = 2048;

struct UrlDeleter {
  void operator()(CURLU* url) const { zav::curl::Library()->url_cleanup(url); }
};

// A missing part reads as empty; false when the part cannot be read or decoded.
bool GetPart(CURLU* url, CURLUPart which, unsigned flags, std::string& out) {
  char* value = nullptr;
  const CURLUcode code = zav::curl::Library()->url_get(url, which, &value, flags);
  out.clear();
  if (code == CURLUE_OK) {
    out = value;
    zav::curl::Library()->free(value);
    return true;
  }
  return code == CURLUE_NO_USER || code == CURLUE_NO_PASSWORD;
}

// Decoded CR, LF or other control characters would end up inside FTP commands.
bool HasControlCharacters(std::string_view text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return true;
  return false;
}

// An ftp URL's path is relative to the login directory; the downloader names
// files from "/". A leading "%2F" makes the path absolute, and ";" is escaped
// so that a path ending in ";type=a" cannot switch the transfer to text mode.
bool AnchorPathAtRoot(CURLU* url) {
  std::string path;
  if (!GetPart(url, CURLUPART_PATH, 0, path)) return false;
  if (path.empty() || path[0] != '/') path = "/" + path;
  std::string anchored = "/%2F";
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (path[i] == ';') anchored += "%3B";
    else anchored += path[i];
  }
  return zav::curl::Library()->url_set(url, CURLUPART_PATH, anchored.c_str(), 0) == CURLUE_OK;
}

} // namespace

FtpUrlStatus SplitFtpUrl(const CString& url, FtpUrlParts& parts) {
  parts = FtpUrlParts{};
  const zav::curl::Api* curl = zav::curl::Library();
  if (!curl) return FtpUrlStatus::kMalformed;  // nothing could fetch it anyway
  std::unique_ptr<CURLU, UrlDeleter> handle(curl->url());
  if (!handle) return FtpUrlStatus::kMalformed;
  if (curl->url_set(handle.get(), CURLUPART_URL, url.ToUtf8().c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
    return FtpUrlStatus::kMalformed;
  if (!GetPart(handle.get(), CURLUPART_SCHEME, 0, parts.scheme)) return FtpUrlStatus::kMalformed;
  if (parts.scheme != "ftp" && parts.scheme != "ftps") return FtpUrlStatus::kUnsupportedScheme;

  std::string port;
  if (!GetPart(handle.get(), CURLUPART_USER, CURLU_URLDECODE, parts.user) ||
      !GetPart(handle.get(), CURLUPART_PASSWORD, CURLU_URLDECODE, parts.password) ||
      !GetPart(handle.get(), CURLUPART_HOST, CURLU_URLDECODE, parts.host) ||
      !GetPart(handle.get(), CURLUPART_PATH, CURLU_URLDECODE, parts.path) ||
      !GetPart(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT, port))
    return FtpUrlStatus::kMalformed;
  if (parts.scheme.size() > kMaxScheme || parts.host.size() > kMaxHost || parts.user.size() > kMaxUser ||
      parts.password.size() > kMaxPassword || parts.path.size() > kMaxPath || parts.host.empty())
    return FtpUrlStatus::kMalformed;
  if (HasControlCharacters(parts.user) || HasControlCharacters(parts.password) || HasControlCharacters(parts.host) ||
      HasControlCharacters(parts.path))
    return FtpUrlStatus::kMalformed;
  parts.port = static_cast<unsigned>(std::stoul(port));
  if (!AnchorPathAtRoot(handle.get()) || !GetPart(handle.get(), CURLUPART_URL, 0, parts.transferUrl))
    return FtpUrlStatus::kMalformed;
  return FtpUrlStatus::kOk;
}
