#include "server/web/WebPages.h"

#include "server/web/LyrPlanPage.h"
#include "server/web/StartPage.h"
#include "server/web/WebPage.h"

#include <limits>
#include <string>

namespace zav::server {

CWebPages::CWebPages(std::unique_ptr<CIdentityProvider> provider, CServerCore& core)
    : m_provider(std::move(provider)), m_plans(core) {}

bool CWebPages::Serves(const std::string& path) const {
  return path == kStartPagePath || CLyrPlanPages::Serves(path) || (m_provider && CIdentityProvider::Serves(path));
}

std::size_t CWebPages::BodyLimit(const std::string& path) const {
  if (m_provider && CIdentityProvider::Serves(path)) return kProviderFormBytes;
  if (CLyrPlanPages::Serves(path)) return kLyrPlanFormBytes;
  // The start page takes GETs only.
  return Serves(path) ? 0 : std::numeric_limits<std::size_t>::max();
}

std::optional<HttpResponse> CWebPages::Serve(const HttpRequest& request) {
  if (auto page = ServeStartPage(request)) return page;
  if (CLyrPlanPages::Serves(std::string(PathOf(request)))) return m_plans.Serve(request);
  if (m_provider) return m_provider->Serve(request);
  return std::nullopt;
}

} // namespace zav::server
