// The sound server's client library keeps its context for the life of the
// process (Qt Multimedia opens it with the first audio output of the
// full-screen view's player): not our leak.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpulse.so\n"; }
