// The sound server's client library keeps its context for the life of the
// process (Qt Multimedia opens it with the first audio output of the
// full-screen view's player): not our leak. The libraries' dynamic
// thread-local storage can crash LeakSanitizer's thread scan at exit with
// this glibc; the leak check itself stays on.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpulse.so\n"; }
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
