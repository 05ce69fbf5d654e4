#pragma once
// Texts between the middleware's strings and the dialog's.
#include "platform/com/Com.h"

#include <QString>

namespace sendtext {
inline QString FromBstr(const CComBSTR& text) { return QString::fromStdU16String(std::u16string(text.view())); }
inline CComBSTR ToBstr(const QString& text) { return CComBSTR(text.toStdU16String().c_str()); }
} // namespace sendtext
