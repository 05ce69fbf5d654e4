#pragma once
// The address sanitizer's settings of every UI test executable, included once
// by its group's sanitizer source (read before main; a tree without sanitizers
// never calls it). GStreamer, the sound server's and the print system's
// (CUPS) libraries keep dynamic thread-local storage; LeakSanitizer's scan of
// the threads at exit follows what it recorded through __tls_get_addr and,
// with this glibc, can read a block that is no longer there (its tracer then
// crashes after every test has passed). Only that recording is off: the leak
// check stays on.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
