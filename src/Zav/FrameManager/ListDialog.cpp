/*
 * Keeps one global pointer to the dialog maker, not owned.
 */
#include "FrameManager/ListDialog.h"

namespace {
IListDialogs* g_listDialogs = nullptr;
}

IListDialogs* ListDialogs() { return g_listDialogs; }
void SetListDialogs(IListDialogs* dialogs) { g_listDialogs = dialogs; }
