#pragma once
// The colours a source choice takes from the settings: its text, its
// background and the colours of selected entries (a colour the store holds
// none of is the matching system colour); and the rule that an unchecked
// source leaves the list of chosen ones at once.
#include "SearchControls/SelectionColors.h"
#include "uikit/WinDefs.h"

struct SourceAreaColours {
  COLORREF text;
  COLORREF back;
  SelectionColors selection;
};
SourceAreaColours ReadSourceAreaColours();
// Whether unchecked sources leave the list of chosen ones at once.
bool PurgesUncheckedSources();
