#pragma once
// The open searches of a session that show one of the user's storage
// folders follow what the session writes into the folder and takes out of
// it, so that the hit indexes its client adds and removes keep naming the
// same messages without the folder being searched again.
#include <cstdint>
#include <vector>

#include "server/auth/SessionTable.h"

namespace zav::server {

// Every open search of the folder takes the messages at its end, in order,
// as many as the client was told of (a message the folder held already
// shows twice until the folder is opened again).
void AppendToFolderViews(Session& session, std::int64_t folder, const std::vector<std::int64_t>& numbers);
// The folder's search `searchId` loses the hits at those indexes (of its
// list before the removal; each taken once).
void RemoveFromFolderView(Session& session, std::uint16_t searchId, std::int64_t folder,
                          std::vector<std::int64_t> indexes);

} // namespace zav::server
