#pragma once
// The program's diagnostic trace: one line per call into the main log, only
// while [DEBUG] EXTRALOGGING and the line's category switch are on (and the
// log writer's TIMESTAMP). Disabled lines cost only the switch tests. Any
// thread may call; the switches are read once at start-up into the
// application's cache, and before that no line is written.
#include "platform/CString.h"

class CFuncPtrCache;

enum TraceCategory : int {
  kTraceGeneral = 0,
  kTraceZeitband = 1, // ZEITBANDLOG
  kTraceTabs = 2,     // TABSLOG
  kTraceLock = 3,     // LOCKLOG
  kTraceExtAtt = 4,   // THREADEXTATTLOG
  kTraceEmail = 5,    // EMAILLOG
  kTraceLogin = 6,    // LOGINLOG
};

// The cache the functions read (the application's; null: nothing is traced).
void SetTraceLogCache(const CFuncPtrCache* cache);

bool IsTraceCategoryOn(int category);
void WriteTraceLog(CString text, int category);
void WriteTraceLog(const CString& text, int category, int /*byReference*/);
void WriteTraceLogFormat(CString format, CString argument, int category);
void WriteTraceLogFormatInt(CString format, int value, int category);
void WriteDebugModeLog(const CString& text);

// Cheap when off: the format is filled only after the switch tests.
bool TraceLineWanted(int category);
template <typename A, typename B>
void WriteTraceLogFormat2(const char16_t* format, const A& first, const B& second, int category) {
  if (!TraceLineWanted(category) || format == nullptr || *format == 0) return;
  WriteTraceLog(CString::Formatted(format, first, second), category);
}
