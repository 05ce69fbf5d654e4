#pragma once
// Conversions of field texts into a hit's typed values.
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <string_view>

// The chain kind of a hit that refers to event dates but names no chain.
inline constexpr unsigned char kEventReference = 176;

// The leading decimal number of a text: white space skipped, an optional
// sign, the digits up to the first other character; none gives 0, a value
// beyond the 32-bit range its nearest limit.
LONG DecimalNumber(std::u16string_view text);

// The first byte of the text in the 8-bit code page that stands in for the
// Windows one (Windows-1252: Latin-1 and the euro sign, '?' for the rest);
// 0 for an empty text.
char ChainKindByte(std::u16string_view text);

// The value without the space-separated codes of the filter: each code is
// taken out where it stands whole between spaces (the value counts as
// having a space before and after it). An empty filter leaves it as it is.
CString RemoveSectionCodes(const CString& value, const CString& filter);

// The text formatted with one "%s" put in for the argument and "%%" as one
// percent sign; any other conversion is left as it stands, so a template
// from the server never reads beyond its one argument.
CString FormatOneText(const CString& format, const CString& argument);
