/*
 * Holds the command rules of the visualisation dialog as two pure switches over command id and tab
 * family: ActionOf says what a command does, OfferOf whether it is enabled and under which
 * caption. Neither keeps state; the caller gathers the facts beforehand.
 */
#include "SearchPanes/VisualisationCommands.h"

namespace zviscmd {

namespace {
constexpr UINT kCaptionCreateClusters = 466;
constexpr UINT kCaptionCreateSubClusters = 467;
constexpr UINT kCaptionGatherTime = 468;
constexpr UINT kCaptionRestrictPeriod = 469;
constexpr int kStatusNotComputed = 1;
constexpr int kStatusReady = 4;
} // namespace

// A command can be known to OfferOf and still give None here, as kTimePeriod does; the caller must
// not read None as an unknown id.
Action ActionOf(UINT id, zvistab::Family family, bool canRestrictToPeriod) {
  const bool time = family == zvistab::Family::Time;
  switch (id) {
    case kCluster:
    case kClusterKey:
      if (!time) return Action::ShowSelected;
      return canRestrictToPeriod ? Action::RestrictToPeriod : Action::None;
    case kRefresh: return time ? Action::RefreshTime : Action::ShowWhole;
    case kCancelSelection:
    case kBack: return Action::Back;
    case kPrint:
    case kFilePrint: return Action::Print;
    case kSave:
    case kFileSave: return Action::Save;
    case kCopy: return Action::Copy;
    default: return Action::None;
  }
}

// An empty optional means the id is not in the table, which differs from an offer that is present
// but disabled.
std::optional<Offer> OfferOf(UINT id, const Facts& f) {
  const bool time = f.family == zvistab::Family::Time;
  const bool clustered = f.hasSearch && f.clusterState == ClusteringAvail;
  switch (id) {
    case kRefresh:
      if (time) return Offer{f.hasTimeSearch && f.timeViewStatus != kStatusNotComputed && f.timeOutOfDate && !f.slicesSelected};
      return Offer{clustered && f.clustersOutOfDate && !f.clusterSelection};
    case kCluster:
    case kClusterKey:
      if (time) {
        // With no distribution computed and no slices marked the command gathers the time data; in
        // other states it restricts the period.
        if (f.hasTimeSearch && f.timeViewStatus == kStatusNotComputed && !f.slicesSelected)
          return Offer{true, kCaptionGatherTime};
        return Offer{f.canRestrictToPeriod, kCaptionRestrictPeriod};
      }
      // Unclustered without a selection offers the first clustering. With clusters there, the
      // command needs a selection and makes sub-clusters of it.
      if (f.hasSearch && f.clusterState == NotClustered && !f.clusterSelection) return Offer{true, kCaptionCreateClusters};
      return Offer{clustered && f.clusterSelection, kCaptionCreateSubClusters};
    case kTimePeriod:
      if (time)
        return Offer{f.hasTimeSearch && f.timeViewStatus == kStatusReady && !f.slicesSelected && f.offeredIntervals > 0};
      return Offer{f.hasSearch && f.currentKind == zvistab::kList && f.currentViewStatus == kStatusReady};
    case kCancelSelection: return Offer{f.clusterSelection};
    case kBack:
      // The command id serves as the string id of the caption too.
      if (time) return Offer{f.hasParentTimeDistribution || f.slicesSelected, kBack};
      return Offer{f.hasParentCluster || f.clusterSelection, kBack};
    case kFileSave:
    case kFilePrint:
    case kCopy:
    case kPrint:
    case kSave:
      if (time) return Offer{f.hasTimeSearch && f.timeViewStatus == kStatusReady};
      return Offer{clustered && f.clusterCount > 0};
    default: return std::nullopt;
  }
}

} // namespace zviscmd
