// Sanitizer settings of output_ui_tests. Each suppression names one library's
// own leak, for the group whose tests load that library, so that our code stays
// checked everywhere else: Qt's PDF module (6.4) keeps the availability record
// of every load that ends on a wrong password (the PDF viewer's tests); the
// sound server's client library, which Qt Multimedia loads with the first audio
// output (the attachment pane's video player), keeps its context for the life
// of the process.
#include "AsanOptions.h"

extern "C" const char* __lsan_default_suppressions() { return "leak:libQt6Pdf.so\nleak:libpulse.so\n"; }
