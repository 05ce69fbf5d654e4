#pragma once
// Puts the export plug-in beside the program to work for a new sign-in:
// nothing happens while there is none, and a file the loader refuses is
// never run.
#include "uikit/WinDefs.h"

// mainFrame: where the plug-in's recall requests are posted.
void InstallExportPlugin(HWND mainFrame);
