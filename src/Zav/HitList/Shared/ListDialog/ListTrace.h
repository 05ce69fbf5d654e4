#pragma once
// The lines the lists trace with extra logging on, into the monitoring log
// file when one is named, else the program's log.
#include "platform/CString.h"

bool ListTraceOn();
void WriteListTrace(const CString& line);
