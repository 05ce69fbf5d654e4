/*
 * Fetches the bytes behind an address by one of three routes: an HTTP or HTTPS GET through
 * libcurl, a local file beneath permitted folders, or FTP through a helper. Each route takes
 * settings read beforehand and a size limit, and answers with a result that tells loaded, refused
 * and failed apart. The HTTP route can pass the body on to a stream while it arrives; the other
 * two hold it in memory. The file route resolves and checks the path first, then opens it step by
 * step from the permitted folder.
 */
#include "middleware/attachments/UrlContent.h"

#include "middleware/rpc/transport/ProxyRule.h"
#include "utility/FtpHelper.h"
#include "utility/Registry.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <string_view>
#include <cstring>
#include <memory>
#include <system_error>
#include <vector>

namespace zav::anhang {

namespace {

void Tell(const UrlSettings& settings, const CString& line) {
  if (settings.log) settings.log(line);
}

// Marks an outcome decided by a rule here, as opposed to a transfer that merely failed, which sets
// the error text alone. The reason goes to the log together with the address.
UrlLoad Refused(const UrlSettings& settings, const CString& url, const CString& why) {
  Tell(settings, CString(u"URL refused: ") + why + u": " + url);
  UrlLoad load;
  load.refused = true;
  load.error = why;
  return load;
}

bool StartsWith(const CString& lower, std::u16string_view prefix) { return lower.str().starts_with(prefix); }

struct EasyDeleter {
  void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};

// What one GET collects while its body arrives.
struct HttpTransfer {
  // Borrowed from LoadHttp, which owns the handle; Start needs it to ask for the status and length
  // in the middle of the transfer.
  CURL* easy = nullptr;
  std::size_t maxBytes = 0;
  UINT* announced = nullptr;
  UINT* received = nullptr;
  // Null means the body is gathered in memory; otherwise each chunk goes straight to the stream
  // and body stays empty.
  IStream* stream = nullptr;
  std::vector<BYTE> body;
  std::size_t count = 0;
  curl_off_t length = -1;
  bool started = false;
  bool refusedHead = false; // not 200, no length, or too long
  bool tooLong = false;
  bool shortWrite = false;
  std::string location; // of a redirect, for the log

  // libcurl calls this once per header line, with text that is not null-terminated, hence the view
  // with an explicit length. Returning anything but the full size would abort the transfer.
  static size_t OnHeader(char* data, size_t size, size_t items, void* self) {
    auto* t = static_cast<HttpTransfer*>(self);
    const std::string_view line(data, size * items);
    constexpr std::string_view kName = "location:";
    // Header names are case-insensitive, so the received side is lowered before comparing. The
    // size test comes first because std::equal reads as many characters as the name has.
    if (line.size() > kName.size() && std::equal(kName.begin(), kName.end(), line.begin(), [](char a, char b) {
          return a == std::tolower(static_cast<unsigned char>(b));
        })) {
      std::string_view value = line.substr(kName.size());
      while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
      while (!value.empty() && (value.back() == '\r' || value.back() == '\n')) value.remove_suffix(1);
      // The cap keeps a long header from flooding the log line; "Location: /x" is stored as "/x".
      t->location.assign(value.substr(0, 2000));
    }
    return size * items;
  }

  // The head is judged before the first byte of the body is taken.
  bool Start() {
    started = true;
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // libcurl reports -1 when no length was announced, so a chunked body is turned away here like
    // an empty one. The assignment yields true and the negation makes the function return false.
    if (status != 200 || length <= 0) return !(refusedHead = true);
    // Setting tooLong as well lets LoadHttp report a refusal over size rather than a general
    // failure.
    if (static_cast<std::size_t>(length) > maxBytes) return !(refusedHead = tooLong = true);
    if (announced) *announced = static_cast<UINT>(length);
    // A length is only a claim: memory grows with what arrives.
    if (!stream) body.reserve(std::min<std::size_t>(static_cast<std::size_t>(length), kMaxPictureBytes));
    return true;
  }

  // Runs for every chunk. Returning a count other than the one given makes libcurl stop with a
  // write error, so the flags set here are what tells LoadHttp the real cause.
  static size_t OnData(char* data, size_t size, size_t items, void* self) {
    auto* t = static_cast<HttpTransfer*>(self);
    const size_t bytes = size * items;
    if (!t->started && !t->Start()) return 0;
    // More than announced ends the transfer: the length is the bound.
    if (t->count + bytes > static_cast<std::size_t>(t->length)) return !(t->tooLong = true);
    if (t->stream) {
      ULONG written = 0;
      // A stream may succeed and still take less than it was given, so both the result and the
      // count are tested. Chunks written earlier remain in the stream.
      if (FAILED(t->stream->Write(data, static_cast<ULONG>(bytes), &written)) || written != bytes)
        return !(t->shortWrite = true);
    } else {
      t->body.insert(t->body.end(), data, data + bytes);
    }
    t->count += bytes;
    if (t->received) *t->received = static_cast<UINT>(t->count);
    return bytes;
  }
};

} // namespace

UrlScheme SchemeOf(const CString& url) {
  CString lower = url;
  lower.MakeLower();
  if (StartsWith(lower, u"file://")) return UrlScheme::File;
  if (StartsWith(lower, u"http://")) return UrlScheme::Http;
  if (StartsWith(lower, u"https://")) return UrlScheme::Https;
  if (StartsWith(lower, u"ftp://") || StartsWith(lower, u"ftps://")) return UrlScheme::Ftp;
  if (StartsWith(lower, u"//")) return UrlScheme::SchemeRelative;
  return UrlScheme::None;
}

UrlSettings UrlSettings::Read(std::vector<std::filesystem::path> roots) {
  UrlSettings s;
  auto number = [](const char16_t* key, LONG fallback) {
    return static_cast<long>(CRegistry::GetPrivateProfileLong(u"NETWORK", key, fallback));
  };
  // The second argument is the fallback; a negative configured value is replaced further down by a
  // different default. Zero passes through, and LoadHttp raises it to one second where the option
  // needs it.
  s.connectSeconds = number(u"OV_TMOCONNECT", 4);
  s.sendSeconds = number(u"OV_TMOSEND", 20);
  s.receiveSeconds = number(u"OV_TMORESPOND", 240);
  // Used by LoadFtp alone; LoadHttp makes a single attempt.
  s.connectRetries = number(u"OV_RETRYCOUNT", 3);
  // A negative time-out counts as the transport's defaults.
  if (s.connectSeconds < 0) s.connectSeconds = 10;
  if (s.sendSeconds < 0) s.sendSeconds = 30;
  if (s.receiveSeconds < 0) s.receiveSeconds = 300;
  s.proxy = CRegistry::GetPrivateProfileStringEx(u"NETWORK", u"PROXY", u"");
  s.proxy.Trim();
  s.useProxy = number(u"USEPROXY", 1) != 0;
  s.caFile = CRegistry::GetPrivateProfileStringEx(u"NETWORK", u"CAFILE", u"");
  // LoadFile accepts only paths beneath these folders, so an empty list, as CAnhang::LoadFromUrl
  // passes, refuses every file address.
  s.fileRoots = std::move(roots);
  return s;
}

UrlLoad LoadHttp(const CString& url, bool https, const UrlSettings& settings, std::size_t maxBytes,
                 UINT* announced, UINT* received, IStream* stream) {
  UrlLoad load;
  // Cleared before the first check, so that a request that ends early leaves zero; Start fills it
  // once the head is accepted.
  if (announced) *announced = 0;
  const UrlScheme scheme = SchemeOf(url);
  if (scheme != (https ? UrlScheme::Https : UrlScheme::Http))
    return Refused(settings, url, u"the address does not begin with its scheme");
  std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  if (!easy) return load;
  CURL* e = easy.get();
  // Must outlive curl_easy_perform, since both callbacks receive its address.
  HttpTransfer transfer;
  transfer.easy = e;
  transfer.maxBytes = maxBytes;
  transfer.announced = announced;
  transfer.received = received;
  transfer.stream = stream;
  char message[CURL_ERROR_SIZE] = {};
  const std::string target = url.ToUtf8();
  // The query and fragment are not part of the path that is asked for.
  const std::string path = target.substr(0, target.find_first_of("?#"));
  // The protocol's rule: none, the configured one, or where none is
  // configured the environment's.
  const zav::rpc::ProxyChoice proxy = zav::rpc::ChooseProxy(settings.useProxy, settings.proxy);
  const std::string caFile = settings.caFile.ToUtf8();
  curl_easy_setopt(e, CURLOPT_URL, path.c_str());
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, https ? "https" : "http");
  // A 3xx answer therefore comes back as the final response and is reported below with its target.
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, caFile.c_str());
  if (!proxy.fromEnvironment) {
    curl_easy_setopt(e, CURLOPT_PROXY, proxy.proxy.c_str()); // empty: none, whatever the environment says
    curl_easy_setopt(e, CURLOPT_NOPROXY, "");                // a configured proxy has no bypass list
  }
  // A proxy that asks is answered with the credentials its address carries
  // ("user:password@host:port", configured or in the environment), in the
  // strongest scheme it offers.
  curl_easy_setopt(e, CURLOPT_PROXYAUTH, CURLAUTH_ANY);
  // Without this libcurl may use signals for its time-outs, which does not go together with
  // several threads.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, message);
  curl_easy_setopt(e, CURLOPT_USERAGENT, "UvoRpc/1.0");
  // Zero would select libcurl's own default here and switch off the stall and total limits below,
  // so each is kept at one second or more.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, std::max(1L, settings.connectSeconds));
  // A body that stalls ends after the receive time-out, and no transfer
  // lasts longer than all three time-outs together.
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, std::max(1L, settings.receiveSeconds));
  // With the fallback settings this is 4 + 20 + 240 = 264 seconds for the whole transfer.
  curl_easy_setopt(e, CURLOPT_TIMEOUT,
                    std::max(1L, settings.connectSeconds + settings.sendSeconds + settings.receiveSeconds));
  // Lets libcurl stop on an announced length over the limit by itself; Start makes the same test,
  // and both end in the same refusal below.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnData);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
  curl_easy_setopt(e, CURLOPT_HEADERDATA, &transfer);
  const CURLcode code = curl_easy_perform(e);
  long status = 0;
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
  // Tested before the libcurl code: a redirect with a body is stopped by Start and would otherwise
  // show up as a mere write error.
  if (status >= 300 && status < 400) {
    return Refused(settings, url, CString(u"a redirect is not followed (to ") + CString::FromUtf8(transfer.location) + u")");
  }
  if (transfer.tooLong || code == CURLE_FILESIZE_EXCEEDED)
    return Refused(settings, url, u"the content is longer than allowed or than announced");
  // started stays false when a response brings no body at all, which libcurl itself can count as
  // success.
  if (code != CURLE_OK || transfer.refusedHead || !transfer.started || transfer.shortWrite) {
    // The short write goes first because libcurl's message would only speak of a failed write. The
    // status text is reached only when libcurl reported no error of its own.
    load.error = transfer.shortWrite ? CString(u"the stream took fewer bytes than given")
                 : message[0]        ? CString::FromUtf8(message)
                 : code != CURLE_OK  ? CString::FromUtf8(curl_easy_strerror(code))
                                     : CString::Formatted(u"status %d or no length", static_cast<int>(status));
    load.data.clear();
    return load;
  }
  if (transfer.count != static_cast<std::size_t>(transfer.length)) {
    load.error = u"the content ended before its announced length";
    return load;
  }
  // For a stream the data is empty here, so success must be read from loaded and not from the
  // size.
  load.loaded = true;
  load.data = std::move(transfer.body);
  return load;
}

// Walks the relative path one component at a time, each opened relative to the descriptor of the
// folder before it. On success the caller owns the returned descriptor; on failure the result is
// -1 with the reason in errno.
int OpenFileBeneath(const std::filesystem::path& folder, const std::filesystem::path& relative) {
  int at = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (at < 0) return -1;
  std::vector<std::filesystem::path> parts(relative.begin(), relative.end());
  if (parts.empty() || relative.is_absolute()) {
    ::close(at);
    errno = EINVAL;
    return -1;
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i].native();
    // A ".." would climb out of the folder, so the path must arrive already normalised; an equal
    // path and folder give "." and end here too.
    if (part.empty() || part == "." || part == "..") {
      ::close(at);
      errno = EINVAL;
      return -1;
    }
    // No link is followed at any step: a folder swapped for one ends the open.
    const bool last = i + 1 == parts.size();
    // O_NONBLOCK keeps the open from waiting on a named pipe; whether it is a regular file is
    // checked by LoadFile afterwards. Every component before the last must be a directory.
    const int next = ::openat(at, part.c_str(),
                              last ? O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK
                                   : O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Saved before close, which may overwrite errno.
    const int failed = errno;
    ::close(at);
    if (next < 0) {
      errno = failed;
      return -1;
    }
    at = next;
  }
  return at;
}

UrlLoad LoadFile(const CString& url, const UrlSettings& settings, std::size_t maxBytes) {
  UrlLoad load;
  const std::filesystem::path given(url.Mid(7).ToUtf8());
  std::error_code failed;
  if (!given.is_absolute()) return Refused(settings, url, u"the path is not absolute");
  // Resolves links and dots in the part that exists and keeps the rest, so a missing file passes
  // here and fails at the open.
  const std::filesystem::path path = std::filesystem::weakly_canonical(given, failed);
  if (failed) return Refused(settings, url, u"the path cannot be resolved");
  std::filesystem::path inside;
  for (const std::filesystem::path& root : settings.fileRoots) {
    std::error_code ignored;
    // The root is resolved the same way, or a root reached through a link would never match the
    // resolved path.
    const std::filesystem::path folder = std::filesystem::weakly_canonical(root, ignored);
    if (ignored || folder.empty()) continue;
    // Compares whole components, not characters: "/c/cache" contains "/c/cache/x" but not
    // "/c/cache2/x". The length test demands at least one component below the folder.
    const auto [end, at] = std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    if (end == folder.end() && std::distance(folder.begin(), folder.end()) < std::distance(path.begin(), path.end())) {
      inside = folder;
      break;
    }
  }
  if (inside.empty()) return Refused(settings, url, u"the file lies outside the program's cache and download folders");
  // Opened from the folder down, so that nothing swapped in on the way since the check leads out of it.
  const int fd = OpenFileBeneath(inside, path.lexically_relative(inside));
  if (fd < 0) {
    load.error = CString::FromUtf8(std::strerror(errno));
    return load;
  }
  struct stat info {};
  // Asked of the open descriptor rather than the path, so type and size belong to the very file
  // that is read.
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (!regular || static_cast<std::size_t>(info.st_size) > maxBytes) {
    ::close(fd);
    return Refused(settings, url, regular ? u"the file is larger than allowed" : u"no regular file");
  }
  load.data.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < load.data.size()) {
    // One read may return less than asked, so the loop continues from done; an interrupted call is
    // simply repeated.
    const ssize_t got = ::read(fd, load.data.data() + done, load.data.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  ::close(fd);
  load.data.resize(done);
  load.loaded = true;
  return load;
}

UrlLoad LoadFtp(const CString& url, const UrlSettings& settings, std::size_t maxBytes) {
  UrlLoad load;
  CFtpHelper ftp;
  // The helper takes milliseconds, so 4 seconds become 4000, and it expects the receive time-out
  // before the send time-out.
  ftp.SetOptionValues(static_cast<DWORD>(settings.connectRetries), static_cast<DWORD>(settings.connectSeconds * 1000),
                      static_cast<DWORD>(settings.receiveSeconds * 1000), static_cast<DWORD>(settings.sendSeconds * 1000));
  ftp.SetMaxBytes(maxBytes);
  std::unique_ptr<BYTE[]> data;
  UINT size = 0;
  bool unused = false;
  if (!ftp.LoadFromFTPUrl(url, data, size, unused, load.error)) {
    if (load.error.IsEmpty()) load.error = u"the address cannot be split";
    return load;
  }
  if (data) load.data.assign(data.get(), data.get() + size);
  // A helper that reports success without a buffer still counts as not loaded.
  load.loaded = data != nullptr;
  return load;
}

} // namespace zav::anhang
