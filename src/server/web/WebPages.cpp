#include "server/web/WebPages.h"

#include "server/web/LyrPlanPage.h"
#include "server/web/StartPage.h"

#include <limits>
#include <string>

namespace zav::server {

CWebPages::CWebPages(std::unique_ptr<CIdentityProvider> provider, CServerLog& log)
    : m_provider(std::move(provider)), m_log(log) {}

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
  LyrPlanHandOver handOver;
  if (auto page = ServeLyrPlanPage(request, &handOver)) {
    if (page->status == 200)
      m_log.Write("lyrplan: " + std::to_string(handOver.free) + " keys without and " + std::to_string(handOver.charged) +
                      " with a charge handed over",
                  request.peer);
    return page;
  }
  if (m_provider) return m_provider->Serve(request);
  return std::nullopt;
}

} // namespace zav::server
