/*
 * Wraps the main connection in the shared option interface and turns option text into 32-bit
 * numbers.
 */
#include "app/settings/ServerOptionCalls.h"

#include "app/helpers/MiddlewareInterfaces.h"
#include "app/settings/ConnectionOptionCalls.h"

std::unique_ptr<IServerOptionCalls> MakeServerOptionCalls(IZavConnection* connection) {
  return std::make_unique<CConnectionOptionCalls<IZavConnection>>(connection);
}

LONG DecimalValue(const CString& text) {
  std::u16string_view s = text.str();
  std::size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
  long long value = 0;
  // Stops at the first other character, so "12px" gives 12.
  while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
    value = value * 10 + (s[i++] - u'0');
    // 2147483648 passes this test, so with a minus sign the lowest LONG comes out exact; without
    // one it is cut to 2147483647 below.
    if (value > 0x80000000LL) break; // beyond 32 bits: saturate rather than wrap
  }
  if (negative) value = -value;
  if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL;
  if (value < -0x80000000LL) value = -0x80000000LL;
  return static_cast<LONG>(value);
}
