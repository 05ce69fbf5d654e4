#pragma once
// The commands and messages of the search box: its edits, its suggestion
// box and the search-term entry that holds them.
#include "Controls/common/ControlMessages.h"

// Starts the search: Enter in the entry, the time band's Go button.
constexpr UINT ID_START_SEARCH = 130;
// Commands the edits post to their parent (WM_COMMAND, wParam the id).
constexpr UINT ID_SB_RELATED_TERMS = 0x808E;
constexpr UINT ID_SB_SYNONYMS = 0x8093;
// Commands the suggestion box receives (WM_COMMAND, wParam the id): the
// typing pause has ended (posted by the edit); expansions have arrived
// (posted by the worker, lParam the request's generation, the expansions as
// the payload).
constexpr UINT ID_SB_TYPING_PAUSE = 0x8094;
constexpr UINT ID_SB_EXPANSION_READY = 0x8095;
// Enter in an edit, posted to its parent (wParam the key).
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr WPARAM VK_RETURN = 0x0D;

// The search-term entry tells its parent (sent; wParam the entry):
constexpr UINT WM_SB_HISTORY_SELECTED = 0xA0FB; // an earlier search was picked
constexpr UINT WM_SB_LINES_CHANGED = 0xA0FC;    // lParam: the former line count
constexpr UINT WM_SB_HISTORY_KEY = 0xA0FD;      // an arrow key moved the earlier-searches list
constexpr UINT WM_SB_RELATED_TERMS = 0xA0FE;
constexpr UINT WM_SB_TERM_CHANGED = 0xA100;     // lParam: const QString* of the text, valid during the call
constexpr UINT WM_SB_SYNONYMS = 0xA101;
constexpr UINT WM_SB_EDIT_KILLFOCUS = 0xA268;
