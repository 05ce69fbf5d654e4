// Printing loads the print system's plug-in and its libraries, whose dynamic
// thread-local storage can crash LeakSanitizer's thread scan at exit with
// this glibc; the leak check itself stays on.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
