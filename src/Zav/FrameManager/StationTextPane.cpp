/*
 * Holds one program-wide pointer to the maker, which it never deletes.
 */
#include "FrameManager/StationTextPane.h"

namespace {
IStationTextPanes* g_stationTextPanes = nullptr;
}

IStationTextPanes* StationTextPanes() { return g_stationTextPanes; }
void SetStationTextPanes(IStationTextPanes* panes) { g_stationTextPanes = panes; }
