/*
 * Gives the web texts consecutive ids, 62940 to 62944, by which code such as MakeWebPane picks a
 * message.
 */
#pragma once
// The web panes' texts (resources/web.tsv).
#include "platform/WinTypes.h"

inline constexpr UINT kStringWebEngineMissing = 62940;
inline constexpr UINT kStringWebFolderUnusable = 62941;
inline constexpr UINT kStringLyrPlanCaption = 62942;
inline constexpr UINT kStringLyrPlanOk = 62943;
inline constexpr UINT kStringLyrPlanPageEnded = 62944;
