#pragma once
// The messages the extra-features control sends its pane, and the records
// they carry in lParam (valid during the call; the pane takes its own
// references).
#include "SearchPanes/Related/EntityListState.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"

#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

// The visualisation dialog's requests keep these numbers in this order, one
// apart: the time distribution was asked for, sub clusters, clusters of the
// whole search, a period, the list's layout, a cluster's hits, a range's
// hits, back, save, print, the tab shown.
constexpr UINT WM_VIS_SAVESTATE = 0xA1C3;        // the time search was asked for its distribution
constexpr UINT WM_VIS_RECLUSTER = 0xA1C4;        // ClusterChoice: cluster the chosen clusters anew
constexpr UINT WM_VIS_STARTCLUSTERING = 0xA1C5;  // ClusteringRequest
constexpr UINT WM_VIS_TIMESELECTION = 0xA1C6;    // TimeSliceRange: restrict to a period
constexpr UINT WM_VIS_LISTLAYOUT = 0xA1C7;       // const QString*: the cluster list's layout
constexpr UINT WM_VIS_CLUSTERSELECTION = 0xA1C8; // ClusterChoice: show the chosen clusters' hits
constexpr UINT WM_VIS_TIMERANGE = 0xA1C9;        // TimeSliceRange: show the hits of a range
constexpr UINT WM_VIS_BACK = 0xA1CA;             // posted: cancel the selection, go back
constexpr UINT WM_VIS_SAVEAS = 0xA1CB;
constexpr UINT WM_VIS_PRINT = 0xA1CC;
constexpr UINT WM_VIS_TABCHANGED = 0xA1CD;       // lParam: the kind of the tab now shown
constexpr UINT WM_VIS_ENTITYSELECTION = 0xA1DB;  // CEntityListState
constexpr UINT WM_VIS_SIMILARSEARCH = 0xA1F4;    // SimilarRequest
constexpr UINT WM_PANE_COLLAPSE = 0xA258;        // wParam 1 collapse, else expand
constexpr UINT WM_PANE_COLLAPSED = 0xA25B;       // to the pane's parent splitter

// The one record of the selection messages: the search they concern, the
// interval the clusters or slices are in (0 where none applies) and the
// indices: chosen clusters, or the first and last slice of a period.
struct VisSelectionRequest {
  VisSelectionRequest() = default;
  VisSelectionRequest(IZavSuche* s, TimeInterval i, std::vector<int32_t> chosen = {})
      : search(s), interval(i), indices(std::move(chosen)) {}
  IZavSuche* search = nullptr;
  TimeInterval interval = Tag;
  std::vector<int32_t> indices;
};
// The names the senders and the panes read it by.
using ClusterChoice = VisSelectionRequest;
using ClusteringRequest = VisSelectionRequest;
using TimeSliceRange = VisSelectionRequest;

struct SimilarRequest {
  IZavSuchvorlage* vorlage = nullptr;
  IZavTreffer* hit = nullptr;
};
