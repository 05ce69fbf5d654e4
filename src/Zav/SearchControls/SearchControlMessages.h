#pragma once
// The messages the search input controls send their owners (sent, not
// posted, unless said otherwise).
#include "uikit/WinDefs.h"

// The user changed the time band's period (wParam: the band's window id, lParam 0).
constexpr UINT WM_ZEITBAND_CHANGED = 0xA191;
// A related-terms balloon closed (to the window it followed; wParam and lParam 0).
constexpr UINT WM_RELATED_BALLOON_DESTROYED = 0x818F;
// A term of a tag cloud was clicked (wParam 0, lParam the shown index).
constexpr UINT WM_TAGCLOUD_CLICKED = 0xA263;
// Posted by the lookup of related terms to its presenter (wParam the request's generation).
constexpr UINT WM_RELATED_TERMS_READY = 0xA2F1;
