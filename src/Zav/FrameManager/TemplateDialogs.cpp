/*
 * Keeps a single process-wide pointer to the installed dialogs, null until set and never deleted
 * here.
 */
#include "FrameManager/TemplateDialogs.h"

namespace {
ITemplateDialogs* g_dialogs = nullptr;
}

ITemplateDialogs* TemplateDialogs() { return g_dialogs; }
void SetTemplateDialogs(ITemplateDialogs* dialogs) { g_dialogs = dialogs; }
