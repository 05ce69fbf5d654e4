#pragma once
// The kinds of list that show a monitoring connection's hits: the program's
// own inbox (6) and the monitoring station's lists (8). Both sort in the
// client, paint with the monitoring rules (task colours, note and category
// images) and leave their arrivals to their own pane.
constexpr int kInboxListKind = 6;
constexpr int kStationListKind = 8;

constexpr bool IsMonitoringListKind(int kind) { return kind == kInboxListKind || kind == kStationListKind; }
