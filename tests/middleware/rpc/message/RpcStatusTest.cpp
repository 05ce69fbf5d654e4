/*
 * Pins the texts for status codes and the names for WinHTTP errors. The sign of a status tells its
 * origin: -9 gives the server's text with the prefix "SERVER: ", and 9 gives the same text without
 * it.
 */
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "middleware/rpc/message/RpcStatus.h"

namespace {

// Returns an owned string, so that comparisons go by content and substr is available.
std::u16string Text(int status) { return RpcErrorText(status); }

TEST(RpcErrorText, ClientStatusesLoseTheServerPrefixServerStatusesKeepIt) {
  EXPECT_EQ(Text(0), u"Ok");
  EXPECT_EQ(Text(-9), u"SERVER: Unexpected EOF detected");
  EXPECT_EQ(Text(9), u"Unexpected EOF detected");
  EXPECT_EQ(Text(-40), u"SERVER: Invalid chksum detected");
  EXPECT_EQ(Text(40), u"Invalid chksum detected");
  EXPECT_EQ(Text(43), u"Done");
  EXPECT_EQ(Text(-46), u"SERVER: Not implemented");
}

TEST(RpcErrorText, CodesOutsideTheTableAreUnknown) {
  EXPECT_EQ(Text(47), u"Unknown return code");
  EXPECT_EQ(Text(99), u"Unknown return code");
  EXPECT_EQ(Text(-47), u"SERVER: Unknown return code");
  // INT_MIN cannot be negated within an int, yet it must still count as a server status.
  EXPECT_EQ(Text(INT_MIN), u"SERVER: Unknown return code");
  EXPECT_EQ(Text(INT_MAX), u"Unknown return code");
}

TEST(RpcErrorText, EveryServerTextCarriesThePrefix) {
  // Starts at 1 because 0 is plain "Ok" and has no negative form. The prefix is 8 characters long,
  // blank included, so substr(8) must equal the client's text.
  for (int code = 1; code < kRpcStatusCount; ++code) {
    const std::u16string server = Text(-code);
    ASSERT_EQ(server.substr(0, 8), u"SERVER: ") << code;
    EXPECT_EQ(server.substr(8), Text(code)) << code;
  }
}

TEST(WinHttpErrorName, NamesKnownCodes) {
  struct Case {
    DWORD code;
    const char16_t* name;
  };
  // Neighbours in the header range are easy to shift by one; pin them.
  const Case cases[] = {
      {0, u"OK"},
      {8, u"ERROR_NOT_ENOUGH_MEMORY"},
      {259, u"ERROR_NO_MORE_ITEMS"},
      {12002, u"ERROR_WINHTTP_TIMEOUT"},
      {12032, u"ERROR_WINHTTP_RESEND_REQUEST"},
      {12150, u"ERROR_WINHTTP_HEADER_NOT_FOUND"},
      {12152, u"ERROR_WINHTTP_INVALID_SERVER_RESPONSE"},
      {12154, u"ERROR_WINHTTP_INVALID_QUERY_REQUEST"},
      {12155, u"ERROR_WINHTTP_HEADER_ALREADY_EXISTS"},
      {12156, u"ERROR_WINHTTP_REDIRECT_FAILED"},
      {12157, u"ERROR_WINHTTP_SECURE_CHANNEL_ERROR"},
      {12175, u"ERROR_WINHTTP_SECURE_FAILURE"},
      {12184, u"ERROR_WINHTTP_RESPONSE_DRAIN_OVERFLOW"},
      {12003, u"Unknown code returned from WINHTTP"},
      {12153, u"Unknown code returned from WINHTTP"},
  };
  // Wrapped in a string so that characters are compared and not pointers. 12153 lies between two
  // named codes and must not borrow a neighbour's name.
  for (const Case& c : cases) EXPECT_EQ(std::u16string(WinHttpErrorName(c.code)), c.name) << c.code;
}

} // namespace
