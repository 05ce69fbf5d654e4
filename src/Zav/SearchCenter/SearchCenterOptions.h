#pragma once
// The options of the settings store that the search center and its controls
// read (through the frame services, which answer the store's values); those
// the search input controls read too are the frame services' own.
#include "FrameManager/FrameServices.h"

constexpr int kOptionUseRelatedBubble = 24;   // "Prefs\UseRelatedBubble"
constexpr int kOptionSBLineCount = 40;        // "Prefs\SBLineCount": lines of the search-term entry
constexpr int kOptionSBSearchResultLineCount1 = 41; // "Prefs\SBSearchResultLineCount1": one line beside a hit list
constexpr int kOptionSSShowCurrentSettings = 65;    // "Prefs\SSShowCurrentSettings": the hit-list link of the settings line
constexpr int kOptionSTermAuto = 130;         // "Prefs\STermAuto": suggestions while typing

// Colour options (the selection colours are the controls' kColorSel…).
constexpr int kColorDlgSearchSettings = 34;
constexpr int kColorFrameSVSearchcenter = 53;
