#pragma once
// The order of the message display's context menu: copy, save and print;
// the format popup (its entries by edition and display mode); linked
// articles; in the full-text pane the popup of sources for the selected
// term and Back. The display turns the items into its menu.
#include "uikit/WinDefs.h"

#include <vector>

struct ContextMenuItem {
  enum Kind { Command, Separator, FormatPopup, SearchTermPopup };
  Kind kind = Command;
  UINT id = 0;
  bool operator==(const ContextMenuItem&) const = default;
};

struct ContextMenuInput {
  int displayMode = 7;
  bool kiv = false;
  // The display sits in a full-text pane that answers its requests.
  bool inTextPane = false;
};

std::vector<ContextMenuItem> MessageContextMenuItems(const ContextMenuInput& input);

// The format popup: flowing text, structured text and the HTML presentation,
// without HTML outside the Kiv edition, without structured text at the
// monitoring station and in Kiv, without flowing text in Kiv.
std::vector<UINT> FormatPopupEntries(int displayMode, bool kiv);
