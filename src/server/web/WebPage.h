#pragma once
// The answers the server's web pages give: HTML pages that load nothing from
// elsewhere and may not be framed, JSON answers and redirects, each with the
// headers a browser needs to keep them to themselves.
#include "server/http/HttpListener.h"

#include <string>
#include <string_view>

namespace zav::server {

// Scripts and outside loads are off; inline styles only.
inline constexpr char kStaticPagePolicy[] =
    "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'";

// A page of the title and the body's HTML (both already escaped where they
// carry outside text). `noStore` for pages that carry anything personal.
HttpResponse HtmlPage(unsigned status, std::string_view title, std::string_view body, bool noStore,
                      std::string_view policy = kStaticPagePolicy);
// A JSON answer (never stored: token answers carry secrets).
HttpResponse JsonAnswer(unsigned status, std::string body);
// A 302 to the location.
HttpResponse RedirectTo(std::string location);
// Why a request was refused, as a page.
HttpResponse RefusalPage(unsigned status, std::string_view text);

// The request's path, without a query some callers leave on it.
std::string_view PathOf(const HttpRequest& request);

} // namespace zav::server
