// Printing loads Qt's CUPS print support, and libcups keeps dynamic
// thread-local storage. LeakSanitizer's scan of the threads at exit follows
// the dynamic TLS it recorded through __tls_get_addr and, with this glibc, can
// read a block that is no longer there: its tracer then crashes (signal 11)
// after every test has passed. The leak check itself stays on; only that
// recording is switched off in this suite.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
