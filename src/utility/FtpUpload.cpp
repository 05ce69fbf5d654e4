#include "utility/FtpUpload.h"

#include "utility/CurlApi.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace {

struct UploadEasyDeleter {
  void operator()(CURL* easy) const { zav::curl::Library()->easy_cleanup(easy); }
};

struct UploadSource {
  const char* data = nullptr;
  std::size_t size = 0;
  std::size_t done = 0;
};

size_t OnUploadRead(char* buffer, size_t size, size_t count, void* context) {
  auto* source = static_cast<UploadSource*>(context);
  const std::size_t n = std::min(size * count, source->size - source->done);
  if (n > 0) std::memcpy(buffer, source->data + source->done, n);
  source->done += n;
  return n;
}

// Called by the transfer library about once a second, also while it waits:
// a non-zero answer ends the transfer.
int OnUploadProgress(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic_bool*>(context)->load() ? 1 : 0;
}

bool HasUploadControlCharacters(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

bool IsUploadHostCharacter(unsigned char c) { return std::isalnum(c) || c == '.' || c == '-' || c == '_'; }

// One path segment of the transfer URL, its reserved characters escaped.
std::string UrlSegment(std::string_view segment) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : segment) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

// The directory's path in the URL: from the server's root for "/dir/",
// the login directory for an empty one (and ".").
std::string UploadDirectoryPath(const std::string& directory) {
  if (directory.empty() || directory == ".") return "/";
  std::string path = "/%2F";
  std::size_t from = 1;
  while (from < directory.size()) {
    const std::size_t slash = directory.find('/', from);
    const std::size_t end = slash == std::string::npos ? directory.size() : slash;
    if (end > from) path += UrlSegment(std::string_view(directory).substr(from, end - from)) + "/";
    from = end + 1;
  }
  return path;
}

long UploadSeconds(DWORD milliseconds) { return std::max(1L, static_cast<long>((milliseconds + 999ull) / 1000)); }

} // namespace

bool ParseFtpServerOption(const CString& value, FtpServerAddress& out) {
  out = FtpServerAddress{};
  std::string text = value.ToUtf8();
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.erase(0, 1);
  auto strip = [&text](std::string_view scheme) {
    if (text.size() < scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(text[i])) != scheme[i]) return false;
    text.erase(0, scheme.size());
    return true;
  };
  if (strip("ftps://")) out.tls = true;
  else strip("ftp://");
  if (!text.empty() && text.back() == '/') text.pop_back();
  const std::size_t colon = text.find(':');
  std::string host = text.substr(0, colon);
  if (colon != std::string::npos) {
    const std::string port = text.substr(colon + 1);
    if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); }))
      return false;
    out.port = port.empty() ? 0 : static_cast<unsigned>(std::stoul(port));
    if (out.port > 65535) return false;
  }
  if (host.empty() || host.size() > 253 || !std::all_of(host.begin(), host.end(), IsUploadHostCharacter)) return false;
  out.host = std::move(host);
  return true;
}

std::string FtpUploadDirectory(const std::string& directory) {
  if (directory.empty() || directory == ".") return directory;
  std::string out = directory;
  if (out.back() != '/') out += '/';
  if (out.front() != '/') out.insert(out.begin(), '/');
  return out;
}

CFtpUploader::CFtpUploader(FtpServerAddress address, std::string user, std::string password, std::string directory)
    : m_address(std::move(address)), m_user(std::move(user)), m_password(std::move(password)),
      m_directory(FtpUploadDirectory(directory)) {}

bool CFtpUploader::Upload(const std::string& remoteName, const void* data, std::size_t size, bool text,
                          CString& error) const {
  const zav::curl::Api* curl = zav::curl::Library();
  if (!curl) {
    error = u"The transfer library (libcurl) cannot be loaded.";
    return false;
  }
  // Control characters would end up inside FTP commands.
  if (m_address.host.empty() || remoteName.empty() || remoteName.find('/') != std::string::npos ||
      HasUploadControlCharacters(remoteName) || HasUploadControlCharacters(m_directory) || HasUploadControlCharacters(m_user) ||
      HasUploadControlCharacters(m_password)) {
    error = u"The upload's server, folder, user or file name cannot be used.";
    return false;
  }
  std::string url = std::string(m_address.tls ? "ftps://" : "ftp://") + m_address.host;
  if (m_address.port != 0) url += ":" + std::to_string(m_address.port);
  url += UploadDirectoryPath(m_directory) + UrlSegment(remoteName);

  if (m_cancel && m_cancel->load()) {
    error = u"The upload was cancelled.";
    return false;
  }
  std::unique_ptr<CURL, UploadEasyDeleter> easy(curl->easy_init());
  if (!easy) throw std::bad_alloc();
  CURL* handle = easy.get();
  char curlError[CURL_ERROR_SIZE] = {};
  UploadSource source{static_cast<const char*>(data), size, 0};
  curl->easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl->easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
  curl->easy_setopt(handle, CURLOPT_USERNAME, m_user.empty() ? "anonymous" : m_user.c_str());
  curl->easy_setopt(handle, CURLOPT_PASSWORD, m_password.c_str());
  curl->easy_setopt(handle, CURLOPT_UPLOAD, 1L);
  curl->easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
  curl->easy_setopt(handle, CURLOPT_READFUNCTION, &OnUploadRead);
  curl->easy_setopt(handle, CURLOPT_READDATA, &source);
  curl->easy_setopt(handle, CURLOPT_TRANSFERTEXT, text ? 1L : 0L);
  curl->easy_setopt(handle, CURLOPT_FTP_USE_EPSV, 0L); // plain passive mode
  curl->easy_setopt(handle, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
  curl->easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl->easy_setopt(handle, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl->easy_setopt(handle, CURLOPT_ERRORBUFFER, curlError);
  curl->easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_timeoutMs));
  curl->easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, UploadSeconds(m_timeoutMs));
  curl->easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl->easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, UploadSeconds(m_timeoutMs));
  if (m_cancel) {
    curl->easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl->easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &OnUploadProgress);
    curl->easy_setopt(handle, CURLOPT_XFERINFODATA, const_cast<std::atomic_bool*>(m_cancel.get()));
  }
  const CURLcode code = curl->easy_perform(handle);
  if (code == CURLE_OK) return true;
  error = CString::FromUtf8(curlError[0] ? curlError : curl->easy_strerror(code));
  return false;
}
