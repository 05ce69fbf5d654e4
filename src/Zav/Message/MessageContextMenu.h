#pragma once
// The order of the message display's context menu: at the monitoring
// station delete first and copy, save and print last, elsewhere those
// first; the format popup (its entries by edition and display mode); linked
// articles; in the full-text pane the editorial-system and portal entries,
// the folder popup, the logbook, sending, the monitoring folders, the note,
// back to the inbox, the popup of sources for the selected term, and Back.
// The display turns the items into its menu.
#include "uikit/WinDefs.h"

#include <vector>

struct ContextMenuItem {
  enum Kind { Command, Separator, FormatPopup, SearchTermPopup, FolderPopup, NevoFolderPopup, StationPopup };
  Kind kind = Command;
  UINT id = 0;
  bool operator==(const ContextMenuItem&) const = default;
};

struct ContextMenuInput {
  int displayMode = 7;
  bool kiv = false;
  // The display sits in a full-text pane that answers its requests.
  bool inTextPane = false;
  bool foldersAllowed = false; // the connection's m_AblagenErlaubt
  bool lyrPlan = false;        // m_LyrPlanErlaubt
  bool sendNevo = false;       // m_SendNevoAblagenErlaubt
  bool editorialLink = false;  // the editorial system is linked
};

namespace msgmenu {
constexpr UINT AddToFolder = 283;
constexpr UINT Logbook = 773;
constexpr UINT MoveToFolder = 952;
constexpr UINT Note = 1618;
constexpr UINT EditorialCopy = 1622;
constexpr UINT EditorialCorrect = 1624;
constexpr UINT EditorialMetadata = 1625;
constexpr UINT Portal = 1626;
constexpr UINT EditorialUpdate = 1845;
constexpr UINT DeleteFromFolder = 33293;
constexpr UINT DeleteArticle = 33297;
constexpr UINT SendArticle = 33298;
constexpr UINT RestoreToInbox = 33299;
constexpr UINT CloseEditorialTask = 33300;
} // namespace msgmenu

std::vector<ContextMenuItem> MessageContextMenuItems(const ContextMenuInput& input);

// The format popup: flowing text, structured text and the HTML presentation,
// without HTML outside the Kiv edition, without structured text at the
// monitoring station and in Kiv, without flowing text in Kiv.
std::vector<UINT> FormatPopupEntries(int displayMode, bool kiv);
