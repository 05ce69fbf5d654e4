/*
 * Downloads one URL into memory with libcurl and, separately, computes SHA-256 digests as hex
 * text. DownloadFile ties a Transfer to the request and the result, and libcurl hands it to
 * OnWrite for the body and to OnProgress for the percentage. Either callback can end the transfer
 * and leaves a flag that DownloadFile turns into the error text. DownloadFile does not hash the
 * body or judge the HTTP status: a 404 answer that arrives whole counts as transferred, so both
 * checks are the caller's.
 */
#include "middleware/rpc/httpget/VerifiedDownload.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <algorithm>
#include <memory>

namespace zav::rpc {

std::string Sha256Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // A failed digest gives an empty string, which a caller must not take for a hash.
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    // High half first: the byte 0xA7 becomes "a7".
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

namespace {

struct Transfer {
  const DownloadRequest& request;
  DownloadResult& result;
  bool tooLarge = false;
  bool stopped = false;

  static size_t OnWrite(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const size_t bytes = size * count;
    // Counts the bytes that really arrive, so the cap also holds when no length was announced; a
    // body of exactly maxBytes passes. Returning 0 for a non-empty piece makes libcurl abort.
    if (t->result.body.size() + bytes > t->request.maxBytes) {
      t->tooLarge = true;
      return 0;
    }
    t->result.body.append(data, bytes);
    return bytes;
  }

  static int OnProgress(void* self, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(self);
    if (!t->request.progress) return 0;
    // The total is 0 until a length is known; 50 of 200 bytes gives 25.
    const int percent = total > 0 ? static_cast<int>(std::min<curl_off_t>(now, total) * 100 / total) : 0;
    if (t->request.progress(percent)) return 0;
    t->stopped = true;
    return 1;
  }
};

} // namespace

DownloadResult DownloadFile(const DownloadRequest& request) {
  DownloadResult result;
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
  if (!easy) {
    result.error = "cannot start a download";
    return result;
  }
  Transfer transfer{request, result};
  CURL* e = easy.get();
  char message[CURL_ERROR_SIZE] = {};
  // The first option that is refused ends the chain, and nothing is sent. OnProgress is called
  // only because NOPROGRESS is set to 0.
  const bool ready =
      curl_easy_setopt(e, CURLOPT_URL, request.url.c_str()) == CURLE_OK &&
      curl_easy_setopt(e, CURLOPT_ERRORBUFFER, message) == CURLE_OK &&
      curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L) == CURLE_OK &&
      curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
      curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
      curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
      curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
      curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, request.connectTimeoutSeconds) == CURLE_OK &&
      curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK &&
      curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, request.stallTimeoutSeconds) == CURLE_OK &&
      curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes)) == CURLE_OK &&
      curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite) == CURLE_OK &&
      curl_easy_setopt(e, CURLOPT_WRITEDATA, &transfer) == CURLE_OK &&
      curl_easy_setopt(e, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
      curl_easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &Transfer::OnProgress) == CURLE_OK &&
      curl_easy_setopt(e, CURLOPT_XFERINFODATA, &transfer) == CURLE_OK &&
      (request.caFile.empty() || curl_easy_setopt(e, CURLOPT_CAINFO, request.caFile.c_str()) == CURLE_OK);
  if (!ready) {
    result.error = "cannot prepare the download";
    return result;
  }
  const CURLcode code = curl_easy_perform(e);
  curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &result.httpStatus);
  if (code == CURLE_OK) {
    result.transferred = true;
  } else {
    // The flags come first because libcurl reports only a general write or callback error for
    // these two cases. The message buffer starts zeroed, so its first character tells whether
    // libcurl filled it.
    result.error = transfer.tooLarge ? "the file is larger than allowed"
                   : transfer.stopped ? "cancelled"
                   : message[0]       ? message
                                      : curl_easy_strerror(code);
    // A partial body is dropped, so a failed download never hands out bytes.
    result.body.clear();
  }
  return result;
}

} // namespace zav::rpc
