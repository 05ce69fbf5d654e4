#pragma once
// The name under which the server knows a message format. Most names can be
// replaced per installation in the INI file; the settings are read anew at
// every call.
#include "middleware/interfaces/ZavnetTypes.h"
#include "platform/CString.h"

// categoryF: the requested message is of category 'F'; plainText: a plain
// running text is wanted.
CString MeldungsFormatToText(MeldungsFormat format, bool categoryF, bool plainText);
