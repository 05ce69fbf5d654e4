#pragma once
// The main window's resources: the menu bar (menu 128) with the article
// format popup (202), the toolbars (128 Standard, 193 Display-Suche, 194
// Erweitert, 195 the detached bar, 200 Suche, 896 Plugins), the accelerator
// table 128 and the program's pictures.
#include "uikit/WinDefs.h"

constexpr UINT IDR_MAINFRAME = 128;
constexpr UINT IDR_DISPLAYSEARCH = 193;
constexpr UINT IDR_EXPERT = 194;
constexpr UINT IDR_DETACHED = 195;
constexpr UINT IDR_SEARCH = 200;
constexpr UINT IDR_PLUGINS = 896;
constexpr UINT IDR_FORMAT = 202;
// Pictures: the program's icon, the logo, the product pictures, the login tiles.
constexpr UINT IDI_PROGRAM = 1;
constexpr UINT IDB_LOGO = 985;
constexpr UINT IDB_PRODUCT_FIRST = 979;
constexpr UINT IDB_PROGRESS_EMPTY = 990;
constexpr UINT IDB_PROGRESS_FILLED = 991;
constexpr UINT IDI_GO_SEARCH = 205; // the field-group tab's Go button

// Registers the tables and pictures (once; at start before any window).
void RegisterProgramResources();
