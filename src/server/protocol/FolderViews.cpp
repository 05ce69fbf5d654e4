#include "server/protocol/FolderViews.h"

#include "server/store/UserDataStore.h"

#include <algorithm>

namespace zav::server {

namespace {

// A view shows the folder's messages and what was written twice into it
// since it was opened; beyond this it takes no more (only a client that
// writes the same hits again and again gets there).
constexpr std::size_t kMaxViewHits = 4 * CUserDataStore::kMaxFolderHits;

} // namespace

void AppendToFolderViews(Session& session, std::int64_t folder, const std::vector<std::int64_t>& numbers) {
  std::lock_guard lock(session.mutex);
  for (auto& [id, state] : session.searches) {
    if (state.ablage != folder || state.first.size() + numbers.size() > kMaxViewHits) continue;
    state.first.insert(state.first.end(), numbers.begin(), numbers.end());
    state.count = static_cast<std::int64_t>(state.first.size());
  }
}

void RemoveFromFolderView(Session& session, std::uint16_t searchId, std::int64_t folder,
                          std::vector<std::int64_t> indexes) {
  std::sort(indexes.begin(), indexes.end(), std::greater<>());
  indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
  std::lock_guard lock(session.mutex);
  const auto it = session.searches.find(searchId);
  if (it == session.searches.end() || it->second.ablage != folder) return;
  SearchState& state = it->second;
  // From the back, so that the indexes still to go keep their places.
  for (const std::int64_t index : indexes)
    if (index >= 0 && index < static_cast<std::int64_t>(state.first.size())) state.first.erase(state.first.begin() + index);
  state.count = static_cast<std::int64_t>(state.first.size());
}

} // namespace zav::server
