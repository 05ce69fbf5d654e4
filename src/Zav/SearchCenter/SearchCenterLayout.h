#pragma once
// Where the search center's controls go: a pure function of the client
// rectangle and the sizes the controls measured, so the pane applies the
// result in one batch and the rules are checked without widgets.
//
// Left column (template box, its labels, the alert display) and right column
// (search-term entry, word-stem check box, time band) meet at the separator
// strip; the Go button stands at the right, under the tab header's right part.
#include "uikit/Geometry.h"

struct SearchCenterMetrics {
  zui::Rect client;                      // the pane's client rectangle
  zui::Rect separator{250, -1, 256, 200}; // the strip between the columns
  zui::Size goButton;
  int headerRightWidth = 0; // what the tab header reports for its right part (0 without header)
  int entryHeight = 0;      // the search-term entry's height for its current lines
  int entryOneLineHeight = 0;
  int templateBoxHeight = 0;
  zui::Size templateLabel; // 1047 "Suchvorlagen"
  zui::Size saveLink;      // 1327 "speichern"
  zui::Size termLabel;     // 1045 "Suchbegriff"
  zui::Size stemCheckBox;  // 1099
  int timeBandHeight = 0;
  zui::Size alertsLabel; // 1048 "Alarme"
  zui::Size editLink;    // 1523 "bearbeiten"
};

struct SearchCenterRects {
  zui::Rect templateBox, goButton, entry, templateLabel, saveLink, termLabel, stemCheckBox;
  zui::Rect timeBand, alertLabel, alertSettings, alertsLabel, editLink;
  zui::Rect separator;   // with its bottom under the client area
  bool timeBandVisible = false;
  int compactHeight = 0; // rows 1 and 2: the pane's minimum height
  int fullHeight = 0;    // with the time band and the alert rows: its maximum height
};

// Horizontal gap between the pane's edges, the columns and the separator.
inline constexpr int kSearchCenterMargin = 14;

SearchCenterRects LayoutSearchCenter(const SearchCenterMetrics& m);

// Whether a pane of this height counts as open at full height: strictly
// nearer to the full than to the compact height.
bool IsNearerFullHeight(int height, int compactHeight, int fullHeight);
