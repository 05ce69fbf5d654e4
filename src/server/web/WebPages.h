#pragma once
// The pages the main port serves to a browser beside the protocol: the start
// page, the plan page, and with the identity provider its pages under /idp/.
// Paths are matched against this fixed table; nothing a request names ever
// reaches the file system.
#include "server/http/HttpListener.h"
#include "server/web/IdentityProvider.h"
#include "server/web/LyrPlanPage.h"

#include <memory>
#include <optional>
#include <string>

namespace zav::server {

class CWebPages {
 public:
  // `provider` may be null: then /idp/ is not served.
  CWebPages(std::unique_ptr<CIdentityProvider> provider, CServerCore& core);

  // The answer when the path is one of the pages'; none otherwise.
  std::optional<HttpResponse> Serve(const HttpRequest& request);
  // Whether the path is a page's (its requests are no protocol calls).
  bool Serves(const std::string& path) const;
  // The largest body the path takes.
  std::size_t BodyLimit(const std::string& path) const;
  CIdentityProvider* Provider() { return m_provider.get(); }
  CLyrPlanPages& Plans() { return m_plans; }

 private:
  std::unique_ptr<CIdentityProvider> m_provider;
  CLyrPlanPages m_plans;
};

} // namespace zav::server
