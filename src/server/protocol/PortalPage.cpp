/*
 * Turns a GET of the portal path into a complete HTML page, or into nullopt so that the endpoint
 * goes on to its 404. The ticket is taken from the query and decoded, then redeemed; the outcome
 * selects a 403 or a 200 page. No state is kept here: what a ticket is still worth lies in the
 * ticket store passed in.
 */
#include "server/protocol/PortalPage.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace zav::server {
namespace {

constexpr const char* kPolicy = "default-src 'none'; style-src 'unsafe-inline'";

// The value of one query key, percent-decoded; tickets are hex, so anything
// else only has to be read safely, not understood.
std::string QueryValue(std::string_view query, std::string_view key) {
  while (!query.empty()) {
    const std::size_t end = std::min(query.find('&'), query.size());
    const std::string_view pair = query.substr(0, end);
    // On the last pair end equals the size, so end + 1 would pass the view's end.
    query.remove_prefix(std::min(end + 1, query.size()));
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos || pair.substr(0, equals) != key) continue;
    std::string value;
    const std::string_view raw = pair.substr(equals + 1);
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '%' && i + 2 < raw.size()) {
        const std::string hex(raw.substr(i + 1, 2));
        char* stop = nullptr;
        const long byte = std::strtol(hex.c_str(), &stop, 16);
        if (stop == hex.c_str() + 2) {
          value += static_cast<char>(byte);
          i += 2;
          continue;
        }
      }
      value += raw[i] == '+' ? ' ' : raw[i];
    }
    return value;
  }
  return {};
}

// Escapes in a single pass, so the '&' of an entity just written is not escaped again.
std::string HtmlText(const std::string& text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// The body goes in as markup, unescaped: callers pass variable text through HtmlText first.
HttpResponse Page(unsigned status, const std::string& body) {
  HttpResponse response;
  response.status = status;
  response.contentType = "text/html; charset=utf-8";
  response.contentPolicy = kPolicy;
  response.body = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Pressemitteilung einsenden</title></head>"
                  "<body>" + body + "</body></html>\n";
  return response;
}

} // namespace

std::optional<HttpResponse> ServePortalPage(const HttpRequest& request, CTicketStore& tickets, std::int64_t now) {
  if (request.method != "GET") return std::nullopt;
  const std::size_t question = request.path.find('?');
  if (std::string_view(request.path).substr(0, question) != kPortalPagePath) return std::nullopt;
  // The listener hands the query apart from the path; a caller in process may leave it on the path.
  const std::string_view query =
      question == std::string::npos ? std::string_view(request.query) : std::string_view(request.path).substr(question + 1);
  const std::string ticket = QueryValue(query, "ticket");
  // An empty ticket is refused without asking the store.
  const std::optional<std::string> user = ticket.empty() ? std::nullopt : tickets.Redeem(ticket, now);
  if (!user) return Page(403, "<h1>Anmeldung abgelehnt</h1><p>Das Ticket ist nicht (mehr) g\xC3\xBCltig.</p>");
  return Page(200, "<h1>Willkommen, " + HtmlText(*user) + "</h1><p id=\"user\">" + HtmlText(*user) + "</p>");
}

} // namespace zav::server
