/*
 * Decides which commands a view of the extra features offers and what they do, working on a
 * snapshot of facts and changing nothing itself. A feature number is first mapped to a view kind;
 * OfferOf derives from it and the facts whether a command is enabled and with which caption, and
 * ActionOf turns an enabled offer into the action to run. Further helpers list the navigation
 * commands, pick a tab and place the busy indicator.
 */
#include "SearchPanes/ExtraFeaturesCommands.h"

#include <algorithm>

namespace zefcmd {

namespace {

bool IsOutputCommand(UINT id) {
  return id == kPrint || id == kFilePrint || id == kSave || id == kFileSave || id == kCopy;
}

// The entity lists are made by clustering: for the main action and the
// refresh they count as the cluster view.
int CommandKind(const Facts& facts) {
  const int kind = ViewKindOf(facts.feature);
  return kind == kViewEntities ? kViewClusters : kind;
}

bool Clustered(const Facts& facts) { return facts.hasClusterSearch && facts.clusterState == ClusteringAvail; }

} // namespace

// Features 2 and 3 share one kind. An unknown feature gives -1, for which OfferOf makes no offer
// at all.
int ViewKindOf(int feature) {
  switch (feature) {
    case 0: return kViewClusters;
    case 1: return kViewTime;
    case 2: case 3: return kViewEntities;
    case 4: return 3;
    case 5: return 4;
    case 6: return 5;
    default: return -1;
  }
}

bool IsSelection(const Facts& facts) {
  switch (ViewKindOf(facts.feature)) {
    case kViewClusters: return facts.hasParentCluster;
    case kViewTime: return facts.slicesSelected;
    case kViewEntities: return facts.hasParentEntity;
    default: return false;
  }
}

std::optional<Offer> OfferOf(UINT id, const Facts& facts) {
  const bool known = id == kClusterKey || id == kMainAction || id == kRefresh || id == kTimePeriod ||
                     id == kCancelSelection || id == kBack || IsOutputCommand(id);
  // No offer differs from a disabled one: nullopt leaves the command's state untouched, while
  // Offer{false, ...} greys it out.
  if (!known || !facts.visible || ViewKindOf(facts.feature) < 0) return std::nullopt;
  const int viewKind = ViewKindOf(facts.feature);
  // A view that works shows its commands as they were until it is done.
  if (facts.busy && (viewKind == kViewTime || viewKind == kViewEntities || facts.feature == 5)) return std::nullopt;
  const bool selection = IsSelection(facts);
  const int kind = CommandKind(facts);
  if (id == kClusterKey || id == kMainAction) {
    if (kind == kViewClusters) {
      if (!facts.hasClusterSearch) return Offer{false, kCaptionCreateClusters};
      // The whole search can be clustered once without a selection; after that a selection is
      // needed to cluster further. In the two crossed cases the command is disabled but still gets
      // the caption that fits the cluster state.
      if (facts.clusterState == NotClustered && !selection) return Offer{true, kCaptionCreateClusters};
      if (facts.clusterState == ClusteringAvail && selection) return Offer{true, kCaptionSubClusters};
      return Offer{false, facts.clusterState == NotClustered ? kCaptionCreateClusters : kCaptionSubClusters};
    }
    if (kind == kViewTime) {
      // ActionOf compares this caption to tell fetching from restricting, so the two captions must
      // stay distinct.
      if (facts.hasTimeSearch && facts.timeDataState == 1 && !facts.slicesSelected) return Offer{true, kCaptionGatherTime};
      return Offer{facts.canRestrictToPeriod, kCaptionRestrictToPeriod};
    }
    return Offer{false, 0};
  }
  if (IsOutputCommand(id)) {
    // Tests viewKind rather than kind, because kind counts entity lists as clusters and would
    // offer them the cluster view's output.
    if (viewKind == kViewTime) return Offer{facts.timeDataState == 4, 0};
    if (viewKind == kViewClusters) return Offer{Clustered(facts) && facts.clusterCount >= 1, 0};
    return Offer{false, 0};
  }
  if (id == kRefresh) {
    // Entity lists come through here too. A selection blocks the refresh, since ClusterWhole works
    // on the whole search.
    if (kind == kViewClusters) return Offer{Clustered(facts) && facts.clustersOutOfDate && !selection, 0};
    if (kind == kViewTime)
      return Offer{facts.hasTimeSearch && facts.timeDataState != 1 && facts.timeOutOfDate && !selection, 0};
    return Offer{false, 0};
  }
  if (id == kTimePeriod)
    return Offer{viewKind == kViewTime && facts.hasTimeSearch && facts.timeDataState == 4 && !facts.slicesSelected &&
                     facts.offeredIntervals >= 1,
                 0};
  if (id == kCancelSelection) return Offer{selection, 0};
  // Back.
  switch (viewKind) {
    case kViewClusters: return Offer{facts.hasParentCluster, kCaptionBack};
    // Back reaches further than cancelling: with a parent distribution but no selected slices,
    // Back is enabled and kCancelSelection is not.
    case kViewTime: return Offer{facts.hasParentTimeDistribution || facts.slicesSelected, kCaptionBack};
    case kViewEntities: return Offer{facts.hasParentEntity, kCaptionBack};
    default: return Offer{false, kCaptionBack};
  }
}

Action ActionOf(UINT id, const Facts& facts) {
  // The offer is worked out anew from the facts, so a command that is disabled or not offered does
  // nothing even when its id arrives.
  const std::optional<Offer> offer = OfferOf(id, facts);
  if (!offer || !offer->enabled) return Action::None;
  const int kind = CommandKind(facts);
  switch (id) {
    case kClusterKey: case kMainAction:
      if (kind == kViewClusters) return Action::ClusterChosen;
      // The caption says what the button does: without a distribution it fetches one.
      if (kind == kViewTime) return offer->caption == kCaptionGatherTime ? Action::FetchTime : Action::RestrictToPeriod;
      return Action::None;
    case kRefresh: return kind == kViewClusters ? Action::ClusterWhole : kind == kViewTime ? Action::FetchTime : Action::None;
    case kCancelSelection: case kBack: return Action::Back;
    case kPrint: case kFilePrint: return Action::Print;
    case kSave: case kFileSave: return Action::Save;
    case kCopy: return Action::Copy;
    default: return Action::None;
  }
}

std::vector<UINT> NavigationCommands(int feature, bool output) {
  std::vector<UINT> ids;
  if (feature >= 1 && feature <= 3) ids.push_back(kBack);
  if (feature == 1) {
    ids.push_back(kMainAction);
    ids.push_back(kTimePeriod);
  }
  if (output) {
    // The 0 separates the two groups and is left out when there is no first group. Feature 1 with
    // output gives back, main action, time period, 0, copy, save, print; feature 0 gives just the
    // last three.
    if (!ids.empty()) ids.push_back(0);
    ids.insert(ids.end(), {kCopy, kFileSave, kPrint});
  }
  return ids;
}

bool HasContextMenu(int feature) { return feature == 0 || feature == 1; }

int FirstEnabledTab(const std::vector<bool>& enabled, int except) {
  // An except of -1 matches no tab, so none is skipped.
  for (std::size_t tab = 0; tab < enabled.size(); ++tab)
    if (enabled[tab] && static_cast<int>(tab) != except) return static_cast<int>(tab);
  return -1;
}

// With a text height of 16, a box height of 48 and 200 available, block is 8 and gap 2, so the
// width is min(200, 120) = 120. The top lies 16 + 16 = 32 below the centre, and 12 blocks fit.
BusyPlacement PlaceBusyIndicator(int centreX, int centreY, int availableWidth, int textHeight, int textBoxHeight) {
  BusyPlacement place;
  const int block = textHeight / 2;
  place.gap = std::max(2, block / 3);
  const int width = std::max(0, std::min(availableWidth, (block + place.gap) * 12));
  // A wrapped text reaches further down from the centre by half of its extra lines.
  const int top = centreY + textHeight + std::max(0, textBoxHeight - textHeight) / 2;
  // The right edge is counted from the left one, which keeps an odd width whole: 75 runs from
  // centreX - 37 to centreX + 38.
  place.rect = zui::Rect(centreX - width / 2, top, centreX - width / 2 + width, top + block);
  // The division drops a partial block, so a width of 75 with steps of 10 holds 7.
  place.blocks = block + place.gap > 0 ? width / (block + place.gap) : 0;
  return place;
}

} // namespace zefcmd
