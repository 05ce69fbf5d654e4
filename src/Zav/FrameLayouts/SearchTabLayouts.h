#pragma once
// The layout trees of the search tabs, one per search-tab type, built in code
// exactly as the program lays its screens out. Node names are also the keys
// under which the program splitters store their placements. The builders
// create no windows; the caller owns the returned tree.
#include "FrameManager/FMFrameInfo.h"

#include <memory>
#include <vector>

// Types 0 to 6; null for any other type. mainWidth is the width of the main
// window's client area, from which two bar positions are computed.
std::unique_ptr<CFMFrameInfo> BuildSearchTabLayout(int type, IFrameFactory* factory, int mainWidth);

enum class ResultVariant { News, Archiv, Termin };
enum class CompactVariant { Alarm, Ablage, ZavNevo };

std::unique_ptr<CFMFrameInfo> BuildResultLayout(ResultVariant variant, IFrameFactory* factory, int mainWidth);
std::unique_ptr<CFMFrameInfo> BuildFieldGroupLayout(IFrameFactory* factory, int mainWidth);
std::unique_ptr<CFMFrameInfo> BuildCompactLayout(CompactVariant variant, IFrameFactory* factory, int mainWidth);

// The splitters that a hit list taking a search sets to the tab kind's stored
// search-center placement: the search center's own splitter (183) and the PDF
// viewer's (124). In the compact layouts of alerts, folders and the inbox both
// hold the list itself below a closed search center, so a list there leaves
// them as built; the answer is empty for those types.
std::vector<int> SearchCenterPlacementSplitters(int type);
