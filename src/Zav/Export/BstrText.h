#pragma once
// Texts between Qt and the components' BSTRs, embedded NULs kept.
#include "platform/com/Bstr.h"

#include <QString>

namespace exporttext {

inline CComBSTR Bstr(const QString& text) {
  return CComBSTR(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}

inline QString Text(const CComBSTR& text) {
  const std::u16string_view view = text.view();
  return QString(reinterpret_cast<const QChar*>(view.data()), static_cast<qsizetype>(view.size()));
}

} // namespace exporttext
