// Sanitizer settings of frame_ui_tests. The suppression names one library's own
// leak, for the group whose tests load that library, so that our code stays
// checked everywhere else:
// the sound server's client library, which Qt Multimedia loads with the first
// audio output or decoder (the media widget, the decoder list), keeps its context
// for the life of the process.
#include "AsanOptions.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libpulse.so\n"; }
