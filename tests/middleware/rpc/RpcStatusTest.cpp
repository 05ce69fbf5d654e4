/*
 * Checks the lookup from status codes to texts, where the sign of an RPC status picks the side
 * that reported it and its magnitude the message, and the separate naming of WinHTTP error codes.
 */
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "middleware/rpc/RpcStatus.h"

namespace {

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
  // INT_MIN has no positive counterpart in an int, so the lookup cannot simply negate it to find
  // the message.
  EXPECT_EQ(Text(INT_MIN), u"SERVER: Unknown return code");
  EXPECT_EQ(Text(INT_MAX), u"Unknown return code");
}

TEST(RpcErrorText, EveryServerTextCarriesThePrefix) {
  // Starts at 1 because 0 has no negative twin and reads plain "Ok". The prefix is 8 characters
  // long, so cutting it from the text of -9 must leave the text of 9.
  for (int code = 1; code < kRpcStatusCount; ++code) {
    const std::u16string server = Text(-code);
    ASSERT_EQ(server.substr(0, 8), u"SERVER: ") << code;
    EXPECT_EQ(server.substr(8), Text(code)) << code;
  }
}

TEST(WinHttpErrorName, NamesKnownCodes) {
  EXPECT_EQ(std::u16string(WinHttpErrorName(0)), u"OK");
  EXPECT_EQ(std::u16string(WinHttpErrorName(12002)), u"ERROR_WINHTTP_TIMEOUT");
  EXPECT_EQ(std::u16string(WinHttpErrorName(12032)), u"ERROR_WINHTTP_RESEND_REQUEST");
  EXPECT_EQ(std::u16string(WinHttpErrorName(12175)), u"ERROR_WINHTTP_SECURE_FAILURE");
  EXPECT_EQ(std::u16string(WinHttpErrorName(8)), u"ERROR_NOT_ENOUGH_MEMORY");
  // 12003 lies between named codes, so being near a known number is not enough to get a name.
  EXPECT_EQ(std::u16string(WinHttpErrorName(12003)), u"Unknown code returned from WINHTTP");
}

} // namespace
