#pragma once
// Menu 999 of the station window and its accelerator table.
#include "uikit/Resources.h"

#include <span>
#include <vector>

// The menu's entries: the file, edit, view, tools and profile popups.
std::span<const zui::MenuEntry> NevoMenu();
// The accelerators (the lone Ctrl key goes through the window's event filter).
std::vector<zui::Accelerator> NevoAccelerators();
