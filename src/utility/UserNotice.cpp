/*
 * Writes the notice as one UTF-8 line to standard error.
 */
#include "utility/UserNotice.h"

#include <cstdio>

namespace zav {

void ShowErrorNotice(const CString& text) {
  std::fprintf(stderr, "%s\n", text.ToUtf8().c_str());
}

} // namespace zav
