/*
 * Holds the decisions of the extra features as plain functions without any state: which search
 * feeds which tab, which tabs are enabled, when clustering starts by itself, and how heights and
 * the active tab are stored. FeedFor answers with roles such as search or parent and touches no
 * search itself, so the caller has to map them to real ones.
 */
#include "SearchPanes/ExtraFeaturesRules.h"

namespace extrafeatures {
namespace {
constexpr int kRechercheEvents = 2;
constexpr int kRechercheAlarms = 4;
} // namespace

Feed FeedFor(int kind, bool hasSearch, bool hasParent, const int* range) {
  Feed feed;
  switch (kind) {
    case 1:
      // The whole list again: the cluster tab keeps the clustered search beside it.
      if (hasSearch && hasParent) {
        feed.clusterSearch = Which::Parent;
        feed.clusterShown = Which::Search;
      } else {
        // Without both searches there is no pair to show side by side, so the cluster tab gets
        // none.
        feed.clusterSearch = Which::None;
      }
      return feed;
    case 2:
      // The hits of chosen clusters: the clusters are those of the clustered search.
      feed.clusterFirst = true;
      feed.clusterSearch = Which::Parent;
      feed.clusterShown = Which::Search;
      return feed;
    case 3:
      // A range of the parent's hits: the time distribution shows the parent with the range selected.
      if (hasParent) {
        feed.timeDistribution = Which::Parent;
        // The range is inclusive at both ends: 2 to 5 selects 2, 3, 4 and 5, with 5 as the current
        // one. A negative start selects nothing.
        if (range && range[0] >= 0)
          for (int i = range[0]; i <= range[1]; ++i) feed.selection.push_back(i);
        feed.current = range ? range[1] : -1;
      }
      return feed;
    case 4: case 13: case 16: case 17: case 18:
      feed.holdOnly = true;
      return feed;
    default:
      if (kind > 19) {
        feed.holdOnly = true;
        return feed;
      }
      // Kinds 5, 6 and 12 differ from the other ordinary kinds only in where the parent goes:
      // second statistics search, second picture search, or source of the entities.
      feed.entities = kind == 12 ? Which::Parent : Which::Search;
      feed.statisticsSecond = kind == 5 ? Which::Parent : Which::None;
      feed.pictureSecond = kind == 6 ? Which::Parent : Which::None;
      feed.enableTimeTab = true;
      feed.autoCluster = true;
      return feed;
  }
}

std::optional<std::vector<TabState>> TabStatesFor(int displayMode) {
  // No value is not the same as a list with disabled tabs: the caller gets no states to apply.
  if (displayMode == kRechercheAlarms) return std::nullopt;
  if (displayMode == kRechercheEvents)
    return std::vector<TabState>{{kCluster, false, true},    {kPersons, false, true}, {kLocations, false, true},
                                 {kHitsPerSource, true, false}, {kSimilar, false, true}, {kPicture, false, true},
                                 {kTimeDistribution, true, false}};
  return std::vector<TabState>{{kCluster, true, false},       {kPersons, true, false}, {kLocations, true, false},
                               {kHitsPerSource, true, false}, {kSimilar, true, false}, {kTimeDistribution, true, false},
                               {kPicture, true, false}};
}

bool StartsAutoClustering(const AutoClusterInput& input) {
  // Every condition must hold. The entity tabs count as well as the cluster tab, while the time
  // distribution does not start a clustering.
  return input.paneState == 1 && !input.collapsed && input.hasSearch && input.clusterState == 1 &&
         input.canAutoCluster &&
         (input.activeTab == kCluster || input.activeTab == kPersons || input.activeTab == kLocations) &&
         input.displayMode != kRechercheEvents;
}

int ExpandedHeight(int stored) { return stored > 0 ? stored : kDefaultExpandedHeight; }

int MaximumHeight(bool storedOpen, int storedHeight) {
  // A pane stored as open but without a usable height is limited to the collapsed height, unlike
  // ExpandedHeight, which falls back to its default.
  return storedOpen && storedHeight > 0 ? storedHeight : kCollapsedHeight;
}

// The tab sits in the low byte and the sub tab in the next: tab 5 with sub tab 1 packs to 261 and
// unpacks to 5 and 1. Only 0 to 255 survive the round trip; -1 comes back as 255.
int PackTab(int tab, int subTab) { return (tab & 0xFF) | ((subTab & 0xFF) << 8); }

void UnpackTab(int value, int& tab, int& subTab) {
  tab = value & 0xFF;
  subTab = (value >> 8) & 0xFF;
}

} // namespace extrafeatures
