#pragma once
// At start-up: each report of an earlier crash is offered once: asked
// whether to keep a diagnosis file (no: the report goes), then the
// dump-finished dialog; on closing, its path goes to the clipboard and its
// folder opens in the file manager as the user ticked.
#include <QString>

#include <functional>

class CDumpFinishDlg;
class QWidget;

// show runs the dialog (exec by default; tests answer it).
void OfferCrashReports(QWidget* parent, const std::function<void(CDumpFinishDlg&)>& show = {});
// Opens a folder through the desktop's handler of folders, never a shell command; tests replace it.
extern void (*g_openCrashReportFolder)(const QString& folder);
