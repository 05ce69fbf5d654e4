// Qt's PDF module (6.4) keeps the renderer's availability record of every
// load that ends on a wrong password and never frees it. That is the
// library's, not ours: the leak check stays on for everything else.
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt6Pdf.so\n"; }
