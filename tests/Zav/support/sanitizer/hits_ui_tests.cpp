// Sanitizer settings of hits_ui_tests. The suppression names one library's own
// leak, for the group whose tests load that library, so that our code stays
// checked everywhere else:
// the sound server's client library, which Qt Multimedia loads with the first
// audio output (the full-screen view's player), keeps its context for the life
// of the process.
#include "AsanOptions.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libpulse.so\n"; }
