#include "server/web/LyrPlanPage.h"

#include "server/auth/AccessTokens.h"
#include "server/http/FormFields.h"
#include "server/web/WebPage.h"

#include <string>
#include <vector>

namespace zav::server {
namespace {

// The page's one script, allowed by its hash and by nothing else.
constexpr char kScript[] =
    "document.getElementById('done').addEventListener('click',function(){"
    "if(window.chrome&&window.chrome.webview){window.chrome.webview.postMessage('LyrPlanCloseMaterialImport');}"
    "else{window.close();}});";

const std::string& Policy() {
  static const std::string policy = "default-src 'none'; style-src 'unsafe-inline'; script-src 'sha256-" +
                                    [] {
                                      // Standard base64 of the script's SHA-256, as the policy names it.
                                      std::string text = Base64Url(Sha256(kScript));
                                      for (char& c : text) c = c == '-' ? '+' : c == '_' ? '/' : c;
                                      while (text.size() % 4) text += '=';
                                      return text;
                                    }() +
                                    "'; form-action 'none'; frame-ancestors 'none'; base-uri 'none'";
  return policy;
}

// The keys of a list ("K1,K3"); none when it holds too many or too long ones.
std::optional<std::vector<std::string>> Keys(const std::string& list) {
  std::vector<std::string> keys;
  std::size_t start = 0;
  while (start <= list.size() && !list.empty()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    std::string key = list.substr(start, comma - start);
    if (key.size() > kMaxKeyBytes || keys.size() >= kMaxKeys) return std::nullopt;
    if (!key.empty()) keys.push_back(std::move(key));
    start = comma + 1;
  }
  return keys;
}

std::string ListHtml(const char* id, const char* caption, const std::vector<std::string>& keys) {
  std::string html = std::string("<h2>") + caption + "</h2>\n<ul id=\"" + id + "\">\n";
  for (const std::string& key : keys) html += "<li>" + HtmlEscaped(key) + "</li>\n";
  return html + "</ul>\n";
}

} // namespace

std::optional<HttpResponse> ServeLyrPlanPage(const HttpRequest& request, LyrPlanHandOver* handOver) {
  if (request.method != "GET" || PathOf(request) != kLyrPlanImportPath) return std::nullopt;
  const auto query = ParseFormFields(request.query, 8, 2 * kMaxKeys * (kMaxKeyBytes + 1) * 3);
  if (!query) return RefusalPage(400, "Die Adresse ist nicht lesbar.");
  const auto free = Keys(FieldOf(*query, "keys"));
  const auto charged = Keys(FieldOf(*query, "charged"));
  if (!free || !charged) return RefusalPage(413, "Zu viele oder zu lange Schl\xC3\xBCssel.");
  if (handOver) *handOver = {free->size(), charged->size()};
  std::string body = "<h1>Meldungen \xC3\xBC" "bernehmen</h1>\n";
  body += ListHtml("keys", "Ohne Kosten", *free);
  body += ListHtml("charged", "Kostenpflichtig", *charged);
  body += "<p><button id=\"done\" type=\"button\">\xC3\x9C" "bernehmen und schlie\xC3\x9F" "en</button></p>\n<script>";
  body += kScript;
  body += "</script>";
  return HtmlPage(200, "LYR-Newsroomportal", body, true, Policy());
}

} // namespace zav::server
