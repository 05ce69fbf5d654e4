#pragma once
// The asset-management export the server answers itself: the receivers of
// the caller's customer, the export of one hit with its production data
// and picture crop, checked before it is kept, and what a drag of a hit
// retrieves (its instruction document and download address).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/ComTypes.h"
#include "server/store/NewsDocument.h"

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

// The message of a key "<source>-<number>" when the asset service may hand
// it out: none for an unknown key, a mail or an outside provider's message.
std::optional<NewsDocument> VisibleDocument(CServerCore& core, const std::string& key);

// What a drag retrieves about one message named by its prepared "Key": its
// instruction document (with or without the XML header) or its download
// address. None when the request asks for no retrieve mode (an export, or
// the receivers); 400 with the reason in German for an unknown mode or a
// message the caller may not see.
std::optional<DamAnswer> DamRetrieveAnswer(CServerCore& core, const OrderedParams& params);

// The receivers a customer's users may send to: name shown, value sent.
OrderedParams DamReceivers(const std::string& customer);
// The receivers configuration, or the export checked and kept (200 with a
// receipt), or 400 with the reason in German.
// files, bytes: what came with the call, named in the receipt.
DamAnswer DamExportService(CServerCore& core, const Session& session, const OrderedParams& params,
                           std::size_t files = 0, std::size_t bytes = 0);

} // namespace zav::server
