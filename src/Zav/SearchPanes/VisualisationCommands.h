#pragma once
// What the visualisation dialog's commands do and when they are offered,
// apart from any window: the same command means one thing on the time tab
// and another on a cluster tab, and its caption changes with the state.
#include "SearchPanes/VisualisationTabs.h"
#include "middleware/interfaces/IZavSuche.h"

#include <optional>

namespace zviscmd {

constexpr UINT kRefresh = 32821;
constexpr UINT kCluster = 32822;
constexpr UINT kClusterKey = 130;
constexpr UINT kTimePeriod = 32823;
constexpr UINT kTimePeriodItem = 32824;
constexpr UINT kCancelSelection = 32825;
constexpr UINT kBack = 32826;
constexpr UINT kHintLink = 32830;
constexpr UINT kFirstInterval = 32831;
constexpr UINT kLastInterval = 32840;
constexpr UINT kPrint = 32793;
constexpr UINT kFilePrint = 57607;
constexpr UINT kSave = 33320;
constexpr UINT kFileSave = 57603;
constexpr UINT kCopy = 57634;

enum class Action { None, ShowSelected, ShowWhole, RestrictToPeriod, RefreshTime, Back, Print, Save, Copy };
// The action of a command on a tab of the family; none for ids not ours.
Action ActionOf(UINT id, zvistab::Family family, bool canRestrictToPeriod);

// What the dialog knows when it asks whether a command is offered.
struct Facts {
  zvistab::Family family = zvistab::Family::None;
  int currentKind = -1;
  int currentViewStatus = 0; // of the current tab's view
  // The cluster search.
  bool hasSearch = false;
  ClusterStateType clusterState = NotClustered;
  long clusterCount = 0;
  bool hasParentCluster = false;
  bool clustersOutOfDate = false;
  bool clusterSelection = false; // the dialog's flag
  // The time search.
  bool hasTimeSearch = false;
  int timeViewStatus = 0;
  bool timeOutOfDate = false;
  bool slicesSelected = false; // in the time view
  bool hasParentTimeDistribution = false;
  bool canRestrictToPeriod = false;
  int offeredIntervals = 0;
};

struct Offer {
  bool enabled = false;
  UINT caption = 0; // 0: the caption stays
};
// None for commands the table does not know.
std::optional<Offer> OfferOf(UINT id, const Facts& facts);

} // namespace zviscmd
