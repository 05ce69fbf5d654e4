#pragma once
// The frame ids: the number of each kind of pane and splitter. Layouts name
// their nodes by them, the pane factory makes a pane or splitter for each,
// and the panes find each other in a layout by them.
namespace FrameId {

// Panes.
constexpr int kStart = 137;           // the start page's login pane
constexpr int kHeader = 138;          // the tab header, one for every layout
constexpr int kSearchCenter = 139;
constexpr int kExpertSearch = 140;
constexpr int kSourceSelection = 141;
constexpr int kVisualisation = 142;
constexpr int kList = 143;            // the hit list
constexpr int kText = 144;            // the full text
constexpr int kStatistics = 145;      // the hits per source
constexpr int kAttachment = 146;
constexpr int kEntity = 698;
constexpr int kExtraFeatures = 852;
constexpr int kSearchSettings = 853;
constexpr int kImageParameter = 921;  // the picture properties
constexpr int kGeocodingTreffer = 922;
constexpr int kSimilarTreffer = 923;
constexpr int kPdfViewer = 927;
constexpr int kStartProducts = 972;
constexpr int kStartZavInfo = 973;
constexpr int kStartTopItems = 989;
constexpr int kFieldGroups = 991;
constexpr int kFieldGroupsArt = 992;
constexpr int kFieldGroupsSearchCenter = 993;
constexpr int kNevoListMain = 1018;   // the station's folder list
constexpr int kNevoListNew = 1019;    // the station's list of new arrivals
constexpr int kNevoHeader = 1020;
constexpr int kExternSearch = 1022;
constexpr int kNevoFilter = 1024;
constexpr int kIEFrame = 1095;
constexpr int kWebView2Frame = 1429;

// Splitters.
constexpr int kSplSearchSettings = 115;
constexpr int kSplExtraFeatures = 116;
constexpr int kSplStatsUndSImgParam = 120;
constexpr int kSplMessageGeocodingSDoc = 121;
constexpr int kSplGeocodingSimilarDoc = 122;
constexpr int kSplPdfViewer = 124;
constexpr int kSplRoot = 171;
constexpr int kSplRecherche = 172;
constexpr int kSplSearchResult = 177;
constexpr int kSplExtendedSearch = 179;
constexpr int kSplListeUndText = 181;
constexpr int kSplSearchCenter = 183;
constexpr int kSplMessage = 185;
constexpr int kSplVisualisationUndEntity = 187;
constexpr int kSplStatsUndListe = 189;
constexpr int kSplFieldGroups = 596;
constexpr int kSplFieldGroupsArtSC = 597;
constexpr int kSplMetasearch = 775;
constexpr int kSplStartPage = 975;
// Splitters of the start page the pane factory knows and today's layouts do not use.
constexpr int kSplStartUnused1 = 976;
constexpr int kSplStartUnused2 = 977;
constexpr int kSplStartUnused3 = 978;

} // namespace FrameId
