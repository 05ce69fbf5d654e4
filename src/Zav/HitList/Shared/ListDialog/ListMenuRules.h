#pragma once
// The row menu of the hit-list dialog as a rule: which entries, in which
// order and groups, for a pane type, display mode, selection and the
// user's rights. The dialog turns the entries into actions and submenus.
#include "uikit/WinDefs.h"

#include <vector>

// What the menu of a moment depends on.
struct TLMenuContext {
  int paneType = 7;
  int displayMode = 1;
  int selectedCount = 0;
  bool oneHitWithEditions = false; // one selected hit of more than one edition, and a search
  bool zorbSwitch = false;    // the edition's Zorb switch
  bool secondSwitch = false;       // the edition's second switch (the full view's upload)
  bool kiv = false;
  bool lyrPlan = false;            // IZavConnection::m_LyrPlanErlaubt
  bool folders = false;            // IZavConnection::m_AblagenErlaubt
  bool sendToStations = false;     // IZavConnection::m_SendNevoAblagenErlaubt
  bool fullViewFileCommands = false; // bit 0 of the full view's flags
};

enum class TLMenuEntryKind {
  Command,
  EditionsMenu,          // the editions of the one selected hit
  FolderMenu,            // the user's folders
  StationMenu,           // the monitoring window's recipients
  MonitoringFolderMenu,  // the monitoring folders
  PluginCommands,        // the export plug-in's own commands
};

struct TLMenuEntry {
  UINT id = 0;
  bool group = false;     // a separator goes before it
  TLMenuEntryKind kind = TLMenuEntryKind::Command;
  UINT captionId = 0;     // 0: the command's own text
  UINT shortcutId = 0;    // 0: none
  bool operator==(const TLMenuEntry&) const = default;
};

std::vector<TLMenuEntry> ContextMenuEntries(const TLMenuContext& context);

// No row selected, or 1 to 199 selected that are all tasks of the editorial
// system (taskTypes: whether each selected hit is one); 200 or more
// selected rows are not looked at and count as not all tasks.
bool AllSelectedAreZorbTasks(int selectedCount, const std::vector<bool>& taskTypes);
// Update, correct and copy metadata in the editorial system (1845, 1624,
// 1625): with the edition's Zorb switch for a selection that is not all
// tasks, and always in the edition Kiv.
bool ZorbEditCommandAllowed(bool zorbSwitch, bool kiv, bool allSelectedAreZorbTasks);

// Copy, copy article, save and print decide with the list's rows unless the
// profile binds them to the keyboard focus (focus-free off) and the focus is
// in another pane, which then decides.
bool OutputCommandFollowsList(UINT id, bool focusFree, bool focusInList);

// The export plug-in's limit of hits per export from [TAVEX] MAX_SEL: below 1 the default 1000.
int TavexSelectionLimit(int maxSel);
// The planning export from [LYRPLAN] MAX_EXPORT_COUNT (0: no limit).
bool LyrPlanExportAllowed(bool allowed, int selectedCount, int maxExportCount);
