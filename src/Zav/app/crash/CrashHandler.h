#pragma once
// The first thing the program arms: a fatal signal (a crash in any thread,
// also while the application object is built, and a stack overflow of the
// arming thread or of a worker thread, each of which has a signal stack of
// its own) writes a text report into the
// user's own crash folder and a line naming it to standard error, then the
// process ends as it would have. The report holds the signal, the faulting
// address, the thread, a backtrace of addresses and symbols and the program's
// version: never memory, so no password, session id or key can be in it.
// Core files are off unless [DEBUG] COREDUMP=1.
#include "platform/CString.h"

#include <vector>

// title: the program and its version ("Uvo-Zavdesk 6.8.2.24").
void ArmCrashHandler(const char* title);

// The folder of the reports: $XDG_STATE_HOME/zav/crash (0700, the user's own).
CString CrashReportFolder();
// Reports not yet offered to the user, oldest first.
std::vector<CString> PendingCrashReports();
// The report has been offered: it keeps its content under a name that is not
// offered again.
void MarkCrashReportOffered(const CString& path);
