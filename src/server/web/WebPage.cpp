#include "server/web/WebPage.h"

#include "server/http/FormFields.h"

namespace zav::server {

HttpResponse HtmlPage(unsigned status, std::string_view title, std::string_view body, bool noStore,
                      std::string_view policy) {
  HttpResponse response;
  response.status = status;
  response.contentType = "text/html; charset=utf-8";
  response.contentPolicy = std::string(policy);
  response.noStore = noStore;
  response.body = "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\"><title>";
  response.body += title;
  response.body += "</title><style>body{font-family:sans-serif;margin:2em}label{display:block;margin:.5em 0}"
                   "p.fehler{color:#a00}</style></head><body>\n";
  response.body += body;
  response.body += "\n</body></html>\n";
  return response;
}

HttpResponse JsonAnswer(unsigned status, std::string body) {
  HttpResponse response;
  response.status = status;
  response.contentType = "application/json";
  response.noStore = true;
  response.body = std::move(body);
  return response;
}

HttpResponse RedirectTo(std::string location) {
  HttpResponse response;
  response.status = 302;
  response.contentType = "text/plain; charset=utf-8";
  response.noStore = true;
  response.location = std::move(location);
  return response;
}

HttpResponse RefusalPage(unsigned status, std::string_view text) {
  return HtmlPage(status, "Anfrage abgelehnt", "<h1>Anfrage abgelehnt</h1><p class=\"fehler\">" + HtmlEscaped(text) + "</p>",
                  true);
}

std::string_view PathOf(const HttpRequest& request) {
  return std::string_view(request.path).substr(0, request.path.find('?'));
}

} // namespace zav::server
