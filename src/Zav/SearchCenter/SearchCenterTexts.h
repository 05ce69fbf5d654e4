#pragma once
// Texts between the middleware's strings and Qt's, and the string ids the
// search center's parts share.
#include "platform/CString.h"
#include "platform/com/Bstr.h"

#include <QString>

inline QString FromBstr(const CComBSTR& text) { return QString::fromStdU16String(text.ToString().str()); }
inline QString FromCStr(const CString& text) { return QString::fromStdU16String(text.str()); }
inline CComBSTR ToBstr(const QString& text) { return CComBSTR(CString(text.toStdU16String())); }

inline constexpr unsigned IDS_NO_TERM = 316;   // "kein Suchbegriff"
inline constexpr unsigned IDS_HIT_COUNT = 21051; // "%d Treffer"
inline constexpr unsigned IDS_SEARCH_DESCRIPTION = 188; // what the search command does, for the status bar
