#pragma once
// Splitting texts at separators, as the connection's header and list parsing needs it.
#include "platform/CString.h"

#include <string_view>

// Returns the text before the first occurrence of separator (exact comparison);
// source keeps what follows it. Without the separator the whole source is
// returned and source becomes empty.
CString ExtractToken(CString& source, std::u16string_view separator);

// Returns the text before the first character out of separators; source keeps
// what follows, trimmed of those characters at both ends. Without any of them
// the whole source is returned and source becomes empty.
CString ExtractTokenAnyOf(CString& source, std::u16string_view separators);
