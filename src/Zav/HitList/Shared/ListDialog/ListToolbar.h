#pragma once
// Which commands the right-hand tool bar of a hit list shows for a display
// mode, as a pure rule of what the list, the user's rights and the profile
// allow; the dialog clones the buttons of these ids from its hidden master
// bar.
#include "uikit/WinDefs.h"

#include <optional>
#include <vector>

struct TLToolbarInputs {
  int displayMode = 1;
  int rechercheType = 0;
  int paneType = 0;
  int profileOutputs = 1;    // the frame profile's value of option 62: 1 shows the output buttons
  std::optional<bool> foldersAllowed; // the connection's right to folders; none without a connection
  bool sendFoldersAllowed = false;
  int fullViewFlags = 0;
  bool mailSend = false;     // [USERTYPE] POS_E_SEND = 1
  bool secondSwitch = false; // the edition's second switch
};

struct TLToolbarItem {
  UINT id = 0;
  bool beginGroup = false;
  bool recordOnly = false; // considered (and listed) but not shown
  bool operator==(const TLToolbarItem&) const = default;
};

// The commands in order. Without a connection the list ends before the
// commands that need its rights.
std::vector<TLToolbarItem> RightToolbarCommands(const TLToolbarInputs& in);

// The ids of the hidden master bar: every command the visible one may clone.
const std::vector<UINT>& MasterToolbarCommands();
