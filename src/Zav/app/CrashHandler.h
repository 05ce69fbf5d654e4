#pragma once
// The first thing the program arms: a fatal signal (a crash in any thread,
// also while the application object is built) writes one line naming the
// program's title to standard error before the process ends as it would
// have. Writing a dump file is the crash-dump subsystem's.
void ArmCrashHandler(const char* title);
