// The decoder test asks Qt Multimedia's backend, which loads GStreamer and
// the sound server's client library. That library keeps its context for the
// life of the process (not our leak), and the libraries' dynamic thread-local
// storage can crash LeakSanitizer's thread scan at exit with this glibc; the
// leak check itself stays on.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpulse.so\n"; }
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
