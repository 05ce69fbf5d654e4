/*
 * Runs both splitters over small tables and checks two effects of each call: the token it returns
 * and what it leaves in the source string, which it shortens in place.
 */
#include "middleware/rpc/httpget/ExtractToken.h"

#include <gtest/gtest.h>

namespace {

struct TokenCase {
  const char16_t* source;
  const char16_t* separator;
  const char16_t* token;
  const char16_t* rest;
};

TEST(ExtractToken, SplitsAtFirstExactSeparator) {
  const TokenCase cases[] = {
      {u"Content-Length: 12", u":", u"Content-Length", u" 12"},
      {u":value", u":", u"", u"value"},
      {u"name:", u":", u"name", u""},
      {u"no separator", u":", u"no separator", u""},
      {u"a::b::c", u"::", u"a", u"b::c"},
      {u"aXb", u"x", u"aXb", u""}, // exact comparison: case counts
      {u"", u":", u"", u""},
  };
  for (const auto& c : cases) {
    // Each case needs a fresh copy because the call rewrites its argument; for the same reason the
    // failure messages print c.source and not the consumed string.
    CString source = c.source;
    EXPECT_EQ(ExtractToken(source, c.separator), c.token) << "source: " << CString(c.source).ToUtf8();
    EXPECT_EQ(source, c.rest) << "source: " << CString(c.source).ToUtf8();
  }
}

TEST(ExtractTokenAnyOf, SplitsAtFirstOfSetAndTrimsRest) {
  // In the second row the cut falls at the first tab; blanks and tabs then go from both ends of
  // the rest, while the double space inside "200  OK" stays.
  const TokenCase cases[] = {
      {u"1.1 200 OK", u" \t", u"1.1", u"200 OK"},
      {u"1.1\t \t200  OK \t", u" \t", u"1.1", u"200  OK"},
      {u" lead", u" \t", u"", u"lead"},
      {u"single", u" \t", u"single", u""},
      {u"tail   ", u" \t", u"tail", u""},
  };
  for (const auto& c : cases) {
    CString source = c.source;
    EXPECT_EQ(ExtractTokenAnyOf(source, c.separator), c.token) << "source: " << CString(c.source).ToUtf8();
    EXPECT_EQ(source, c.rest) << "source: " << CString(c.source).ToUtf8();
  }
}

} // namespace
