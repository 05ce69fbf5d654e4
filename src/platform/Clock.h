#pragma once
// Millisecond clocks with the Windows names: monotonic, unaffected by changes
// of the wall clock.
#include "platform/WinTypes.h"

// Milliseconds since an arbitrary start; wraps after about 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
void Sleep(DWORD milliseconds);
