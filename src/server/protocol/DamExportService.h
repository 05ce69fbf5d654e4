#pragma once
// The asset-management export the server answers itself: the receivers of
// the caller's customer, and the export of one hit with its production data
// and picture crop, checked before it is kept.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/ComTypes.h"

namespace zav::server {

class CServerCore;
struct Session;

// Parameters as they came, in order.
using OrderedParams = std::vector<std::pair<std::string, std::string>>;

struct DamAnswer {
  LONG code = 200;
  std::string type = "text/xml";
  std::string body;
};

inline constexpr std::size_t kMaxDamParams = 64;
inline constexpr std::size_t kMaxDamValueBytes = 64 * 1024;

// The receivers a customer's users may send to: name shown, value sent.
OrderedParams DamReceivers(const std::string& customer);
// The receivers configuration, or the export checked and kept (200 with a
// receipt), or 400 with the reason in German.
// files, bytes: what came with the call, named in the receipt.
DamAnswer DamExportService(CServerCore& core, const Session& session, const OrderedParams& params,
                           std::size_t files = 0, std::size_t bytes = 0);

} // namespace zav::server
