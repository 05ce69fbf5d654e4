#pragma once
// printf-style formatting of the string table's texts ("%s", "%d" with the
// Windows rules of platform/Format.h) with Qt strings as arguments.
#include "platform/Format.h"

#include <QString>

#include <string>
#include <type_traits>

namespace zui {

namespace detail {
inline std::u16string FormatArgOf(const QString& text) { return text.toStdU16String(); }
template <typename T>
  requires(!std::is_same_v<std::decay_t<T>, QString>)
const T& FormatArgOf(const T& value) {
  return value;
}
} // namespace detail

template <typename... Args>
QString FormatText(const QString& format, const Args&... args) {
  const std::u16string pattern = format.toStdU16String();
  return QString::fromStdU16String(zav::Format(std::u16string_view(pattern), detail::FormatArgOf(args)...));
}

} // namespace zui
