#pragma once
// The start page the program shows beside its login fields, for the last
// user: a static page (no scripts) greeting the user the address names, with
// links into the program's product tabs and one display search, in the query
// form the program turns into actions. Not stored: it names a user.
#include "server/http/HttpListener.h"

#include <optional>

namespace zav::server {

inline constexpr char kStartPagePath[] = "/cgi-bin/zav_startseite_6.8.2.cgi";

std::optional<HttpResponse> ServeStartPage(const HttpRequest& request);

} // namespace zav::server
