#pragma once
// The update package an update offer points to: kept in memory with its
// SHA-256, which the offer carries, and served to a GET of the update URL's
// path. The test switch `updateTampered` serves it with one byte changed, so
// that clients show they refuse what does not match.
#include "server/http/HttpListener.h"
#include "server/protocol/ServerCore.h"

#include <optional>
#include <string>

namespace zav::server {

void AttachUpdatePackage(ProtocolSettings& settings, std::string bytes);
// The path of a URL ("/zav/setup.deb" of "https://host:1/zav/setup.deb"; a path stays as it is).
std::string UrlPath(const std::string& url);
// The package for a GET of the update URL's path; none for any other request.
std::optional<HttpResponse> ServeUpdatePackage(const ProtocolSettings& settings, const HttpRequest& request);

} // namespace zav::server
