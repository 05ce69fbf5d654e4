#pragma once
// The broadcaster's plan page the hit list hands its selected hits to: it
// shows the two key lists of its address (hits without and with a charge),
// and a button that tells the program the import is done (the close message,
// or closing the window where no program listens). Bounded: a list holds at
// most kMaxKeys keys of kMaxKeyBytes each. Nothing is stored.
#include "server/http/HttpListener.h"

#include <cstddef>
#include <optional>

namespace zav::server {

inline constexpr char kLyrPlanImportPath[] = "/lyrplan/import";
inline constexpr std::size_t kMaxKeys = 500;
inline constexpr std::size_t kMaxKeyBytes = 128;

// How many keys a shown page was handed, for the log.
struct LyrPlanHandOver {
  std::size_t free = 0, charged = 0;
};

std::optional<HttpResponse> ServeLyrPlanPage(const HttpRequest& request, LyrPlanHandOver* handOver = nullptr);

} // namespace zav::server
