#pragma once
// The string ids of the usage reports (resources/usage.tsv and the shared
// cost-centre and printer texts).
#include "uikit/Strings.h"

namespace usage::ids {

constexpr UINT UsageDataFor = 208, WithoutCostCentre = 555, InvalidQuery = 556, AllUsage = 559,
               InvalidPeriod = 664, FromOnly = 665, NoData = 666, UntilOnly = 667, PrinterFailed = 668,
               DocumentFailed = 669, DayHeader = 749, DayHeaderConnect = 750, DocHeader = 751, PexHeader = 760,
               NoRecord = 770;
constexpr UINT Caption = 7901, ShowInactive = 7902, SelectAll = 7903, CostCentre = 7904, PerUser = 7905,
               DisplayedUser = 7906, ConnectTime = 7907, CopyCsv = 7908, Go = 7909, Copy = 7910, CopyAll = 7911,
               Print = 7912, Close = 7913, PexCaption = 7914, Sender = 7915, PexCopy = 7916, NoPexQuery = 7917, StillRunning = 7918;

inline QString S(UINT id) { return zui::loadString(id); }

} // namespace usage::ids
