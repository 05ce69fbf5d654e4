#pragma once
// Menu 999 of the station window, its accelerator table and the send
// buttons' context menu 1042.
#include "uikit/Resources.h"

#include <span>
#include <vector>

// The menu's entries: the file, edit, view, tools and profile popups.
std::span<const zui::MenuEntry> NevoMenu();
// The accelerators (the lone Ctrl key goes through the window's event filter).
std::vector<zui::Accelerator> NevoAccelerators();
// The send buttons' context menu: depth 0 its entries, a popup's entries
// at depth 1 (the group and last-assignment popups hold a placeholder that
// the button fills at each opening).
std::span<const zui::MenuEntry> NevoButtonMenu();
