// Sanitizer settings of web_ui_tests, the one executable that starts the web
// engine. The suppressions name the engine's own libraries, so that our code
// stays checked everywhere else: Chromium inside Qt WebEngine keeps
// process-wide objects (its task runners, the GPU thread's state, the
// profile's stores) until the process ends, and the font cache it fills for
// its pages stays with fontconfig.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6WebEngineCore.so\n"
         "leak:libQt6WebEngineWidgets.so\n"
         "leak:libfontconfig.so\n";
}

// As every UI executable (support/sanitizer/AsanOptions.h): no recording of
// dynamic thread-local storage. Chromium frees some of its objects through a
// base pointer of a smaller type on purpose (its allocator's sized delete);
// nothing of ours is deleted that way.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0:new_delete_type_mismatch=0"; }
