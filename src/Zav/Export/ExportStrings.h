#pragma once
// The exports' string ids (resources/exports.tsv).
#include "uikit/WinDefs.h"

namespace exportstrings {
constexpr UINT kAppointmentTaken = 9701;
constexpr UINT kAllDayTaken = 9702;
constexpr UINT kTimedTaken = 9703;
constexpr UINT kInvalidFormat = 9704;
constexpr UINT kAskAgain = 9705;
constexpr UINT kAlreadyThere = 9706;
constexpr UINT kCalendarExportFailed = 9707;
constexpr UINT kCalendarExportCaption = 9708;
constexpr UINT kCalendarNotWritten = 22170;
} // namespace exportstrings
