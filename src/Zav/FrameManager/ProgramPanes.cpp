#include "FrameManager/ProgramPanes.h"

namespace {
INevoBar* g_nevoBar = nullptr; // user-interface thread only
} // namespace

INevoBar* NevoBar() { return g_nevoBar; }

void SetNevoBar(INevoBar* bar) { g_nevoBar = bar; }
