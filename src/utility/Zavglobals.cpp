// The utility library's module identity; its services live in their own files.
#include "platform/WinTypes.h"

extern "C" ZAV_EXPORT const char* ZavglobalsVersion() { return "6.8.2"; }
