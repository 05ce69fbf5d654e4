/*
 * Writes the time band's trace lines, testing the category before any text is built, so a
 * switched-off trace costs only that test; the format must match the single text argument.
 */
#include "SearchControls/ZeitbandTrace.h"

#include "SearchControls/SuchzeitValues.h"
#include "app/trace/TraceLog.h"

void ZbTrace(const char16_t* line) {
  if (TraceLineWanted(kTraceZeitband)) WriteTraceLog(CString(line), kTraceZeitband);
}

void ZbTraceTime(const char16_t* format, IZavSuchzeit* time) {
  if (TraceLineWanted(kTraceZeitband)) WriteTraceLogFormat(CString(format), SuchzeitTraceText(time), kTraceZeitband);
}

void ZbTraceDate(const char16_t* format, const COleDateTime& value) {
  if (TraceLineWanted(kTraceZeitband)) WriteTraceLogFormat(CString(format), DateTraceText(value), kTraceZeitband);
}
