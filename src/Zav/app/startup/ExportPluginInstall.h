#pragma once
// Puts the export plug-in beside the program to work for a new sign-in:
// nothing happens while there is none, and a file the loader refuses is
// never run. The plug-in loads on a worker, after the export of the sign-in
// before has left the library (a bounded wait, the user told when it runs
// out); its targets appear once the window's thread has installed it,
// unless a newer sign-in came first.
#include "Export/ExportPluginBridge.h"
#include "uikit/WinDefs.h"

#include <QString>

// mainFrame: where the plug-in's recall requests are posted.
void InstallExportPlugin(HWND mainFrame);
// The same for the plug-in in another folder (a test's: the program's own is shared).
void InstallExportPlugin(HWND mainFrame, const QString& folder);
// The sign-out: a load still under way served the session that ended.
void ForgetExportPluginLoad();
// What the program gives the bridge: the export's own progress window (not
// the application's, which other operations show meanwhile), its warnings
// as boxes after its result, its recalls and its start and end posted to
// the main frame, its stop kept for the sign-out.
CExportPluginBridge::Host ExportPluginHost(HWND mainFrame);
