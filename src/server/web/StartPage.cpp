#include "server/web/StartPage.h"

#include "server/http/FormFields.h"
#include "server/web/WebPage.h"

#include <string>

namespace zav::server {
namespace {

constexpr std::size_t kMaxShownName = 64;

// The link's query after the page's own path: the program takes links of the
// page's own origin only.
std::string Link(const std::string& query, const char* text, const char* id) {
  return std::string("<li><a id=\"") + id + "\" href=\"" + kStartPagePath + "?" + HtmlEscaped(query) + "\">" + text +
         "</a></li>\n";
}

} // namespace

std::optional<HttpResponse> ServeStartPage(const HttpRequest& request) {
  if (request.method != "GET" || PathOf(request) != kStartPagePath) return std::nullopt;
  const auto query = ParseFormFields(request.query, 32, 4096);
  std::string name = query ? FieldOf(*query, "username") : std::string();
  if (name.size() > kMaxShownName) name.resize(kMaxShownName);
  std::string body = name.empty() ? "<h1>Willkommen</h1>\n"
                                  : "<h1>Willkommen, <span id=\"user\">" + HtmlEscaped(name) + "</span></h1>\n";
  body += "<p>Ihre Nachrichten auf einen Blick.</p>\n<ul>\n";
  body += Link("ZAV_PRODUKT=AGENTUR", "Agenturmeldungen", "agentur");
  body += Link("ZAV_PRODUKT=CROSSRE", "Crossrecherche", "crossre");
  body += Link("ZAV_PRODUKT=TERMINE", "Termine", "termine");
  body += Link("ZAV_PRODUKT=AGENTUR&ZAV_QUELLE=DPA&ZAV_SUCHBEGRIFF=Wahl", "DPA-Meldungen zur Wahl", "anzeige");
  body += "</ul>";
  return HtmlPage(200, "Zav Startseite", body, true);
}

} // namespace zav::server
