// Sanitizer settings of search_ui_tests. The suppression names one library's own
// leak, for the group whose tests load that library, so that our code stays
// checked everywhere else:
// on the X display (the screens' child process) Qt's platform integration talks
// to the session bus, and libdbus keeps one message buffer until exit.
#include "AsanOptions.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
