#pragma once
// What the extra features' commands do and when they are offered, apart from
// any window: the current tab's kind of view decides (the clusters, the time
// distribution, the entity lists, or a tab without selections), and the
// caption of the main action changes with the state of its search.
#include "middleware/interfaces/IZavSuche.h"
#include "uikit/Geometry.h"
#include "uikit/WinDefs.h"

#include <optional>
#include <vector>

namespace zefcmd {

constexpr UINT kClusterKey = 130;
constexpr UINT kRefresh = 32821;
constexpr UINT kMainAction = 32822;
constexpr UINT kTimePeriod = 32823;
constexpr UINT kCancelSelection = 32825;
constexpr UINT kBack = 32826;
constexpr UINT kPrint = 32793;
constexpr UINT kFilePrint = 57607;
constexpr UINT kSave = 33320;
constexpr UINT kFileSave = 57603;
constexpr UINT kCopy = 57634;

constexpr UINT kCaptionCreateClusters = 466;
constexpr UINT kCaptionSubClusters = 467;
constexpr UINT kCaptionGatherTime = 468;
constexpr UINT kCaptionRestrictToPeriod = 469;
constexpr UINT kCaptionBack = 32826;

// The kinds of view a tab shows.
constexpr int kViewClusters = 0;
constexpr int kViewTime = 1;
constexpr int kViewEntities = 2;
// The view kind of a feature (tab): 0 clusters, 1 time, 2 persons and
// locations, 3 to 5 the tabs without selections, -1 for any other id.
int ViewKindOf(int feature);

// What the dialog knows when it asks whether a command is offered.
struct Facts {
  int feature = -1;        // the current tab's; -1: no valid tab yet
  bool visible = false;    // the dialog shows
  bool busy = false;       // the current view's busy indicator runs
  // The cluster search.
  bool hasClusterSearch = false;
  ClusterStateType clusterState = NotClustered;
  long clusterCount = 0;
  bool hasParentCluster = false; // the search is itself a choice of clusters
  bool hasParentEntity = false;  // the search is itself a choice of entities
  bool clustersOutOfDate = false;
  // The time search.
  bool hasTimeSearch = false;
  int timeDataState = 0;         // of the time window: 1 not fetched, 4 ready
  bool slicesSelected = false;
  bool hasParentTimeDistribution = false;
  bool timeOutOfDate = false;
  bool canRestrictToPeriod = false;
  int offeredIntervals = 0;
};

// Whether the current view is a selection (of clusters, slices or entities).
bool IsSelection(const Facts& facts);

struct Offer {
  bool enabled = false;
  UINT caption = 0; // 0: the caption stays
};
// None: the command's button stays as it is (the dialog hides, no valid
// tab, the view is busy) or the id is not one of the dialog's.
std::optional<Offer> OfferOf(UINT id, const Facts& facts);

enum class Action { None, ClusterChosen, ClusterWhole, RestrictToPeriod, FetchTime, Back, Save, Print, Copy };
// What a command does on the current tab; None where it does nothing there.
Action ActionOf(UINT id, const Facts& facts);

// The commands of the navigation bar beside a tab, in order; 0 separates a
// group. output: the display profile puts copy, save and print on pane bars.
std::vector<UINT> NavigationCommands(int feature, bool output);

// Only the cluster and time tabs have a menu of their own (the main action).
bool HasContextMenu(int feature);

// The tab shown instead of one that cannot be: the first enabled other than
// except; -1 when there is none.
int FirstEnabledTab(const std::vector<bool>& enabled, int except);

// Where the busy indicator goes around a centre: below the text centred there
// by half a line (a text of one line unless textBoxHeight says it wraps to more),
// at most twelve blocks wide, half a line high.
struct BusyPlacement {
  zui::Rect rect;
  int gap = 0;
  int blocks = 0;
  int intervalMs = 200;
};
BusyPlacement PlaceBusyIndicator(int centreX, int centreY, int availableWidth, int textHeight, int textBoxHeight = 0);

// A tab button is as high as a blank of the tab font, plus 3 pixels.
inline int TabButtonHeight(int textHeight) { return textHeight + 3; }

} // namespace zefcmd
