// Sanitizer settings of every UI test executable, read before main (a tree
// without sanitizers never calls them).
// - The sound server's client library, which Qt Multimedia loads with the
//   first audio output or decoder, keeps its context for the life of the
//   process; Qt's PDF module (6.4) keeps the availability record of every
//   load that ends on a wrong password; on an X display Qt's platform
//   integration talks to the session bus, and libdbus keeps one message
//   buffer until exit. None of these is ours to free.
// - GStreamer, the sound server's and the print system's (CUPS) libraries keep
//   dynamic thread-local storage; LeakSanitizer's scan of the threads at exit
//   follows what it recorded through __tls_get_addr and, with this glibc, can
//   read a block that is no longer there (its tracer then crashes after every
//   test has passed). Only that recording is off: the leak check stays on.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpulse.so\nleak:libQt6Pdf.so\nleak:libdbus-1.so\n"; }
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
