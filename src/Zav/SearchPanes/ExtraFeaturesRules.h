#pragma once
// What the extra-features pane decides without its windows: which search
// each tab gets for a step of the tab's history, which tabs a recherche
// type may use, when clustering starts by itself, and the heights the pane
// collapses to and expands to.
#include <optional>
#include <vector>

namespace extrafeatures {

// The tabs by index.
enum Tab { kCluster = 0, kTimeDistribution = 1, kPersons = 2, kLocations = 3, kHitsPerSource = 4, kSimilar = 5,
           kPicture = 6, kTabCount = 7 };

constexpr int kCollapsedHeight = 20;
constexpr int kDefaultExpandedHeight = 150;
constexpr int kNoDisplayMode = 7;

// Which of the two searches a step brings a tab gets.
enum class Which { None, Search, Parent };

// The searches a step hands the tabs, and in which order it does so.
struct Feed {
  bool holdOnly = false;         // the step only holds its search (the tabs keep what they show)
  bool clusterFirst = false;     // the cluster tab is fed before the time distribution
  Which timeDistribution = Which::Search;
  std::vector<int> selection;    // hit indices selected in the time distribution
  int current = -1;              // the selection's current index
  Which clusterSearch = Which::Search;
  Which clusterShown = Which::None;
  Which entities = Which::Search;
  Which statisticsSecond = Which::None;
  Which pictureSecond = Which::None;
  bool enableTimeTab = false;    // the time distribution tab is enabled again
  bool autoCluster = false;      // the automatic clustering check follows
};

// The feed for a step of this kind; range: {from, to} of a range step, or null.
Feed FeedFor(int kind, bool hasSearch, bool hasParent, const int* range);

// The state of a tab a recherche type gives it.
struct TabState {
  int tab;
  bool enabled;
  bool eventsHint; // shows why events have no clustering
};
// The tab states of a recherche type in the order they are set; nullopt
// for the alarm type, which changes none.
std::optional<std::vector<TabState>> TabStatesFor(int displayMode);

// Whether the pane starts clustering by itself.
struct AutoClusterInput {
  int paneState = 0;
  bool collapsed = true;
  bool hasSearch = false;
  int clusterState = 0; // 1: not clustered yet
  bool canAutoCluster = false;
  int activeTab = 0;
  int displayMode = 0;
};
bool StartsAutoClustering(const AutoClusterInput& input);

// The height the pane expands to, from the stored height (0: none stored).
int ExpandedHeight(int stored);
// The maximum height of a recherche type: the stored one while it is open.
int MaximumHeight(bool storedOpen, int storedHeight);
// The stored tab value: tab in the low byte, sub-tab in the next.
int PackTab(int tab, int subTab);
void UnpackTab(int value, int& tab, int& subTab);

} // namespace extrafeatures
