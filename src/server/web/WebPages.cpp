#include "server/web/WebPages.h"

#include "server/web/LyrPlanPage.h"
#include "server/web/StartPage.h"

#include <limits>

namespace zav::server {

CWebPages::CWebPages(std::unique_ptr<CIdentityProvider> provider) : m_provider(std::move(provider)) {}

bool CWebPages::Serves(const std::string& path) const {
  return path == kStartPagePath || path == kLyrPlanImportPath || (m_provider && CIdentityProvider::Serves(path));
}

std::size_t CWebPages::BodyLimit(const std::string& path) const {
  if (m_provider && CIdentityProvider::Serves(path)) return kProviderFormBytes;
  // The pages take GETs only.
  return Serves(path) ? 0 : std::numeric_limits<std::size_t>::max();
}

std::optional<HttpResponse> CWebPages::Serve(const HttpRequest& request) {
  if (auto page = ServeStartPage(request)) return page;
  if (auto page = ServeLyrPlanPage(request)) return page;
  if (m_provider) return m_provider->Serve(request);
  return std::nullopt;
}

} // namespace zav::server
