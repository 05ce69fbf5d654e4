#pragma once
// The press-release portal's sign-on page: a GET of its path with a ticket the
// ticket service issued signs the ticket's user in once and greets that user;
// a ticket used before, expired or unknown is refused. The page runs and loads
// nothing.
#include "server/auth/TicketStore.h"
#include "server/http/HttpListener.h"

#include <cstdint>
#include <optional>

namespace zav::server {

constexpr const char* kPortalPagePath = "/pexdesk-web/registration/ticket.action";

// The page for a GET of its path; none for any other request.
std::optional<HttpResponse> ServePortalPage(const HttpRequest& request, CTicketStore& tickets, std::int64_t now);

} // namespace zav::server
