#include "utility/FtpHelper.h"

#include "utility/CurlApi.h"
#include "utility/CurlWorkers.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "utility/FtpUrl.h"

namespace {

// The size the server announces only sizes the first reservation; beyond this
// the buffer grows with the data that really arrives.
constexpr curl_off_t kMaxReservation = 16 * 1024 * 1024;
constexpr int kMaxErrorChars = 1024;
// Left to the defaults, the transfer library may wait for a silent server
// forever; without a time-out of the caller's this bound applies.
constexpr DWORD kDefaultTimeoutMs = 120000;

struct EasyDeleter {
  void operator()(CURL* easy) const { zav::curl::Library()->easy_cleanup(easy); }
};

struct Download {
  CURL* easy = nullptr;
  std::vector<BYTE> bytes;
  bool reserved = false;
  bool tooLarge = false; // more than a UINT can count, or than the caller allows
  std::size_t maxBytes = UINT32_MAX;
};

size_t OnData(char* data, size_t size, size_t count, void* context) {
  auto* download = static_cast<Download*>(context);
  const size_t length = size * count;
  if (length > UINT32_MAX - download->bytes.size() || download->bytes.size() + length > download->maxBytes) {
    download->tooLarge = true;
    return 0; // ends the transfer before the buffer grows without bound
  }
  if (!download->reserved) {
    download->reserved = true;
    curl_off_t announced = -1;
    if (zav::curl::Library()->easy_getinfo(download->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced) == CURLE_OK &&
        announced > 0)
      download->bytes.reserve(static_cast<size_t>(std::min(announced, kMaxReservation)));
  }
  try {
    download->bytes.insert(download->bytes.end(), data, data + length);
  } catch (const std::bad_alloc&) {
    return 0; // ends the transfer with a write error
  }
  return length;
}

long SecondsRoundedUp(DWORD milliseconds) { return static_cast<long>((milliseconds + 999ull) / 1000); }

// A missing directory, a missing file or one that cannot be opened is not a
// failure of the download: the caller just gets no data.
bool IsMissingFile(CURLcode code) {
  return code == CURLE_REMOTE_FILE_NOT_FOUND || code == CURLE_REMOTE_ACCESS_DENIED ||
         code == CURLE_FTP_COULDNT_RETR_FILE;
}

} // namespace

void CFtpHelper::SetOptionValues(DWORD connectRetries, DWORD connectTimeout, DWORD receiveTimeout,
                                 DWORD sendTimeout) {
  m_dwConnectRetries = connectRetries;
  m_dwConnectTimeout = connectTimeout;
  m_dwReceiveTimeout = receiveTimeout;
  m_dwSendTimeout = sendTimeout;
}

bool CFtpHelper::LoadFromFTPUrl(CString url, std::unique_ptr<BYTE[]>& data, UINT& size, bool& /*unused*/,
                                CString& error) {
  data.reset();
  size = 0;
  const zav::curl::Api* curl = zav::curl::Library();
  if (!curl) {
    error = u"The transfer library (libcurl) cannot be loaded.";
    return false;
  }

  FtpUrlParts parts;
  switch (SplitFtpUrl(url, parts)) {
    case FtpUrlStatus::kOk:
      break;
    case FtpUrlStatus::kMalformed:
      return false;
    case FtpUrlStatus::kUnsupportedScheme:
      error = u"Only ftp and ftps addresses can be downloaded.";
      return false;
  }

  std::unique_ptr<CURL, EasyDeleter> easy(curl->easy_init());
  if (!easy) throw std::bad_alloc();
  Download download;
  download.easy = easy.get();
  download.maxBytes = m_maxBytes;
  char curlError[CURL_ERROR_SIZE] = {};
  CURL* handle = easy.get();
  curl->easy_setopt(handle, CURLOPT_URL, parts.transferUrl.c_str());
  // A URL naming a directory names no file that could be opened: log in and
  // enter it, but transfer no listing.
  const bool namesDirectory = parts.path.empty() || parts.path.back() == '/';
  if (namesDirectory) curl->easy_setopt(handle, CURLOPT_NOBODY, 1L);
  curl->easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
  curl->easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "ftp,ftps");
  curl->easy_setopt(handle, CURLOPT_FTP_USE_EPSV, 0L); // plain passive mode
  curl->easy_setopt(handle, CURLOPT_TRANSFERTEXT, 0L); // binary
  curl->easy_setopt(handle, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_SINGLECWD));
  curl->easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl->easy_setopt(handle, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1"); // loopback never goes through a proxy
  curl->easy_setopt(handle, CURLOPT_ERRORBUFFER, curlError);
  curl->easy_setopt(handle, CURLOPT_WRITEFUNCTION, &OnData);
  curl->easy_setopt(handle, CURLOPT_WRITEDATA, &download);
  if (m_dwConnectTimeout != kKeepDefault)
    curl->easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_dwConnectTimeout));
  const DWORD responseMs = m_dwReceiveTimeout != kKeepDefault ? m_dwReceiveTimeout : kDefaultTimeoutMs;
  curl->easy_setopt(handle, CURLOPT_SERVER_RESPONSE_TIMEOUT, std::max(1L, SecondsRoundedUp(responseMs)));
  // A data channel that stalls in either direction for the shorter of the two
  // time-outs ends the transfer.
  DWORD stallMs = std::min(m_dwReceiveTimeout, m_dwSendTimeout);
  if (stallMs == kKeepDefault) stallMs = kDefaultTimeoutMs;
  curl->easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl->easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, std::max(1L, SecondsRoundedUp(stallMs)));

  const DWORD attempts = m_dwConnectRetries == kKeepDefault ? 1 : std::max<DWORD>(1, m_dwConnectRetries);
  CURLcode code = CURLE_OK;
  for (DWORD attempt = 0; attempt < attempts; ++attempt) {
    download.bytes.clear();
    download.reserved = false;
    download.tooLarge = false;
    curlError[0] = '\0';
    code = curl->easy_perform(handle);
    if (code != CURLE_COULDNT_CONNECT) break;
  }

  if (download.tooLarge) {
    error = u"The file is too large.";
    return false;
  }
  if (code == CURLE_OK && namesDirectory) return true;
  if (code == CURLE_OK) {
    size = static_cast<UINT>(download.bytes.size());
    data = std::make_unique_for_overwrite<BYTE[]>(size);
    if (size > 0) std::memcpy(data.get(), download.bytes.data(), size);
    return true;
  }
  if (IsMissingFile(code)) return true;
  if (code == CURLE_OUT_OF_MEMORY) throw std::bad_alloc();

  std::string message = curl->easy_strerror(code);
  if (curlError[0] != '\0') message += std::string(": ") + curlError;
  CString text = CString::FromUtf8(message);
  error = text.Left(kMaxErrorChars);
  return false;
}

bool CFtpHelper::CheckAccount(const CString& host, unsigned port, const CString& user, const CString& password,
                              const CString& directory, CString& error) {
  const zav::curl::Api* curl = zav::curl::Library();
  if (!curl) {
    error = u"The transfer library (libcurl) cannot be loaded.";
    return false;
  }
  const std::string hostText = host.ToUtf8();
  // A host text that could steer the address (another scheme, a path, a user part) is refused.
  if (hostText.empty() || hostText.find_first_of("/@?#\\ \t\r\n") != std::string::npos) {
    error = u"The server name is not valid.";
    return false;
  }
  const std::string dir = directory.ToUtf8();
  if (dir.find_first_of("\r\n") != std::string::npos) {
    error = u"The directory is not valid.";
    return false;
  }
  std::unique_ptr<CURL, EasyDeleter> easy(curl->easy_init());
  if (!easy) throw std::bad_alloc();
  CURL* handle = easy.get();
  char curlError[CURL_ERROR_SIZE] = {};
  const bool bracket = hostText.find(':') != std::string::npos; // an IPv6 address
  std::string url = "ftp://" + (bracket ? "[" + hostText + "]" : hostText);
  if (port != 0) url += ":" + std::to_string(port);
  url += "/";
  const std::string userText = user.ToUtf8(), passwordText = password.ToUtf8();
  curl->easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl->easy_setopt(handle, CURLOPT_USERNAME, userText.c_str());
  curl->easy_setopt(handle, CURLOPT_PASSWORD, passwordText.c_str());
  curl->easy_setopt(handle, CURLOPT_NOBODY, 1L);
  curl->easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "ftp");
  curl->easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
  curl->easy_setopt(handle, CURLOPT_FTP_USE_EPSV, 0L);
  curl->easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  curl->easy_setopt(handle, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
  curl->easy_setopt(handle, CURLOPT_ERRORBUFFER, curlError);
  zav::curl::CWorkerTransfer::AbortAtEnd(handle); // checked on a worker the program's end waits for
  const std::string cwd = "CWD " + dir;
  curl_slist* commands = nullptr;
  if (!dir.empty()) {
    commands = curl->slist_append(nullptr, cwd.c_str());
    curl->easy_setopt(handle, CURLOPT_QUOTE, commands);
  }
  const DWORD connectMs = m_dwConnectTimeout != kKeepDefault ? m_dwConnectTimeout : 15000;
  const DWORD totalMs = m_dwReceiveTimeout != kKeepDefault ? m_dwReceiveTimeout : 30000;
  curl->easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs));
  curl->easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(totalMs));
  const CURLcode code = curl->easy_perform(handle);
  if (commands) curl->slist_free_all(commands);
  if (code == CURLE_OK) return true;
  if (code == CURLE_OUT_OF_MEMORY) throw std::bad_alloc();
  std::string message = curl->easy_strerror(code);
  if (curlError[0] != '\0') message += std::string(": ") + curlError;
  error = CString::FromUtf8(message).Left(kMaxErrorChars);
  return false;
}
