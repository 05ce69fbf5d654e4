#pragma once
// The download of a file that is checked before anyone may use it: one GET
// over HTTP or HTTPS (peer and host always verified, a CA file may be
// added), the body held in memory up to a cap, and the SHA-256 to compare it
// with. Nothing is written to disk here.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace zav::rpc {

// The SHA-256 of the bytes as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

struct DownloadRequest {
  std::string url;    // http:// or https:// only; redirects are not followed
  std::string caFile; // added to the system's trust for HTTPS ("" = system only)
  long connectTimeoutSeconds = 30;
  long stallTimeoutSeconds = 30; // a download that moves no byte for this long ends
  std::size_t maxBytes = std::size_t{256} << 20;
  // Called as bytes arrive with the percentage of the announced length (0
  // while it is unknown); false stops the download.
  std::function<bool(int percent)> progress;
};

struct DownloadResult {
  bool transferred = false; // the whole answer arrived
  long httpStatus = 0;
  std::string body;
  std::string error; // why it did not arrive (empty when it did)
};

DownloadResult DownloadFile(const DownloadRequest& request);

} // namespace zav::rpc
