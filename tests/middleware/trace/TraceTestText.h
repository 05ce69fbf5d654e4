#pragma once
// Small helpers of the trace tests: wire texts from literals, lines as UTF-8.
#include "platform/CString.h"

#include <string>

namespace tracetest {

// Wire records hold mutable text pointers; the writers only read them.
inline char16_t* T(const char16_t* text) { return const_cast<char16_t*>(text); }

inline std::string Utf8(const std::u16string& text) { return CString(text).ToUtf8(); }

}  // namespace tracetest
