// On the X display (the screens' child process) Qt's platform integration
// talks to the session bus, and libdbus keeps one message buffer it never
// frees before exit. That is the library's, not ours: the leak check stays
// on for everything else.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }
