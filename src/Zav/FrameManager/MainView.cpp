/*
 * Keeps one global pointer to the main view, not owned.
 */
#include "FrameManager/MainView.h"

namespace {
IMainView* g_mainView = nullptr;
}

IMainView* CurrentMainView() { return g_mainView; }
void SetCurrentMainView(IMainView* view) { g_mainView = view; }
