#pragma once
// The failure record of the library's internal classes that can fail in
// several ways. A failing step writes its text here and returns 0; callers
// above it return 0 without adding text, so the text names the innermost fault.
#include <string_view>

#include "platform/Format.h"
#include "platform/WinTypes.h"

class ZAV_EXPORT CErrorRecord {
 public:
  static constexpr int kTextCapacity = 256;

  CErrorRecord();

  int SetClassName(const char16_t* name);
  // printf-style; arguments are inserted as values, never read as a format.
  template <typename... Args>
  int SetError(const char16_t* format, const Args&... args) {
    if (format == nullptr || *format == u'\0') return StoreText(u"Unknown error text!");
    return StoreText(zav::Format(std::u16string_view(format), args...));
  }
  int SetNotInitialized();
  int SetIllegalParameter(const char16_t* name);
  int SetPoolExhausted();

  const char16_t* m_pszClassName;
  BOOL m_bTimeout;
  char16_t m_szText[kTextCapacity];

 protected:
  // Copies at most maxChars characters (and never more than the buffer holds)
  // and terminates the text; always returns 0.
  int StoreText(std::u16string_view text, int maxChars = kTextCapacity - 1);
};
