#pragma once
// A number in a server's answer or a login flag: its leading digits, 0 where
// there are none.
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <cstdlib>

inline LONG ToLong(const CString& text) { return std::strtol(text.ToUtf8().c_str(), nullptr, 10); }
