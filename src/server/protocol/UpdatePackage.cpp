/*
 * Holds the client's update package in the settings and answers the GET request for its path.
 * Without an attached package, or for another request, ServeUpdatePackage returns nothing.
 */
#include "server/protocol/UpdatePackage.h"

#include "middleware/rpc/httpget/VerifiedDownload.h"

#include <memory>

namespace zav::server {

void AttachUpdatePackage(ProtocolSettings& settings, std::string bytes) {
  // The hash has to be taken first, as the next line moves the bytes away.
  settings.updatePackageSha256 = zav::rpc::Sha256Hex(bytes);
  settings.updatePackage = std::make_shared<const std::string>(std::move(bytes));
}

std::string UrlPath(const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  const std::size_t path = url.find('/', scheme + 3);
  return path == std::string::npos ? std::string("/") : url.substr(path);
}

std::optional<HttpResponse> ServeUpdatePackage(const ProtocolSettings& settings, const HttpRequest& request) {
  const std::shared_ptr<const std::string> package = settings.updatePackage;
  if (request.method != "GET" || !package || request.path != UrlPath(settings.updateUrl)) return std::nullopt;
  HttpResponse response;
  response.body = *package;
  // Alters only the response's copy, so the body no longer matches updatePackageSha256 while the
  // shared package stays intact.
  if (settings.updateTampered) {
    if (response.body.empty()) response.body = "x";
    else response.body.back() = static_cast<char>(response.body.back() ^ 0x20);
  }
  return response;
}

} // namespace zav::server
