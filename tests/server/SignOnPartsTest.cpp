// The sign-on's pieces without a server: the codes' bounds and lifetime, the
// token key's file, and the form fields outside input arrives in.
#include "server/auth/AccessTokens.h"
#include "server/http/FormFields.h"
#include "server/web/AuthorizationCodes.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using namespace zav::server;

// The challenge is computed from the verifier given here, so Redeem with the same verifier always
// matches the hash, and a refusal in the tests below must have another cause.
CodeGrant Grant(const std::string& verifier, const std::string& client = "zav-win", const std::string& user = "demo") {
  return CodeGrant{client, "https://localhost", ChallengeOf(verifier), user, ""};
}

TEST(AuthorizationCodesTest, ACodeLivesSixtySecondsAndAClientHoldsFiftyAtMostAUserFive) {
  const std::string verifier(43, 'v');
  CAuthorizationCodes codes;
  // Issued at 1000 and redeemed at 1060, the code is exactly sixty seconds old and already
  // refused: the end of its life is exclusive. The granted case further down is 58 seconds old,
  // issued at 2001 and redeemed at 2059.
  const std::string late = codes.Issue(Grant(verifier), 1000);
  EXPECT_EQ(codes.Redeem({late, "zav-win", "https://localhost", verifier}, 1060).kind,
            CAuthorizationCodes::Outcome::Refused);

  // One user's sign-ins push out only that user's codes.
  const std::string someone = codes.Issue(Grant(verifier, "zav-win", "other"), 1500);
  // Twenty codes for demo leave only kMaxPendingPerUser of them. The one more in the expected
  // count is the code of the user "other", which the next Redeem shows is still good.
  for (int i = 0; i < 20; ++i) codes.Issue(Grant(verifier), 1500);
  EXPECT_EQ(codes.Pending("zav-win", 1501), CAuthorizationCodes::kMaxPendingPerUser + 1);
  EXPECT_EQ(codes.Redeem({someone, "zav-win", "https://localhost", verifier}, 1502).kind,
            CAuthorizationCodes::Outcome::Granted);

  // Each code gets its own user so that the limit per user never acts and only the limit per
  // client is tested. This one is a second older than the rest, which makes it the one that has to
  // go when the latecomer arrives.
  const std::string oldest = codes.Issue(Grant(verifier, "zav-win", "user0"), 2000);
  std::string newest;
  for (std::size_t i = 1; i < CAuthorizationCodes::kMaxPendingPerClient; ++i)
    newest = codes.Issue(Grant(verifier, "zav-win", "user" + std::to_string(i)), 2001);
  // With user0 to user49 the client stands exactly at its limit. A code for another client must
  // neither count towards that limit nor be pushed out by the latecomer.
  codes.Issue(Grant(verifier, "another"), 2001);
  EXPECT_EQ(codes.Pending("zav-win", 2002), CAuthorizationCodes::kMaxPendingPerClient);
  codes.Issue(Grant(verifier, "zav-win", "latecomer"), 2002);
  EXPECT_EQ(codes.Pending("zav-win", 2002), CAuthorizationCodes::kMaxPendingPerClient);
  EXPECT_EQ(codes.Pending("another", 2002), 1u) << "another client's codes stay";
  EXPECT_EQ(codes.Redeem({oldest, "zav-win", "https://localhost", verifier}, 2003).kind,
            CAuthorizationCodes::Outcome::Refused)
      << "the oldest made room";
  const auto granted = codes.Redeem({newest, "zav-win", "https://localhost", verifier}, 2059);
  EXPECT_EQ(granted.kind, CAuthorizationCodes::Outcome::Granted);
  EXPECT_EQ(granted.grant.user, "user49");

  // A verifier PKCE does not allow is refused even when its hash would fit.
  const std::string shortVerifier(42, 'v');
  // 42 characters are one below the shortest verifier allowed. The grant holds the hash of this
  // same short text, so only the length check can refuse it.
  const std::string code = codes.Issue(Grant(shortVerifier), 3000);
  EXPECT_EQ(codes.Redeem({code, "zav-win", "https://localhost", shortVerifier}, 3001).kind,
            CAuthorizationCodes::Outcome::Refused);
}

TEST(AccessTokenKeyTest, MadeForItsOwnerOnceAndRefusedWhenOthersMayReadItOrItIsALink) {
  TempHome home;
  const std::string path = (home.Root() / "idp.key").string();
  const auto first = CAccessTokens::FromKeyFile(path, "iss", "aud");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(info.st_size, 32);
  // The token is issued at 100 and lives 600 seconds, so 700 is the first second at which it has
  // expired. The check at 30 lies 70 seconds before the issue, beyond the minute allowed for
  // clocks that differ.
  const std::string token = first->Sign(first->NewClaims("demo", "", 100));
  const auto again = CAccessTokens::FromKeyFile(path, "iss", "aud");
  EXPECT_EQ(again->Check(token, 101).result, TokenCheck::Valid) << "the same key at the next start";
  EXPECT_EQ(again->Check(token, 700).result, TokenCheck::Expired);
  EXPECT_EQ(again->Check(token, 30).result, TokenCheck::Expired) << "a clock set back by more than a minute";

  const std::string link = (home.Root() / "link.key").string();
  ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
  // The link is tried while its target still has mode 0600 and a good key, so the link itself is
  // the only reason to refuse. After the chmod below the mode would be a second reason.
  EXPECT_THROW(CAccessTokens::FromKeyFile(link, "iss", "aud"), AccessTokenError);
  ::chmod(path.c_str(), 0640);
  EXPECT_THROW(CAccessTokens::FromKeyFile(path, "iss", "aud"), AccessTokenError);
  const std::string shortKey = (home.Root() / "short.key").string();
  // The temporary stream closes at the end of this statement, so the four bytes are in the file
  // before it is read. Mode 0600 leaves the length as the only thing wrong.
  std::ofstream(shortKey) << "kurz";
  ::chmod(shortKey.c_str(), 0600);
  EXPECT_THROW(CAccessTokens::FromKeyFile(shortKey, "iss", "aud"), AccessTokenError);
}

TEST(FormFieldsTest, FieldsAreDecodedAndMalformedTextIsRefusedWhole) {
  const auto fields = ParseFormFields("a=1&b=x+y%2Bz&c=&d");
  ASSERT_TRUE(fields);
  EXPECT_EQ(FieldOf(*fields, "b"), "x y+z");
  EXPECT_EQ(FieldOf(*fields, "c"), "");
  EXPECT_EQ(fields->count("d"), 1u);
  // In order: an escape without digits, one with a single digit, one with digits that are not
  // hexadecimal, a name given twice, and a field without a name.
  for (const char* bad : {"a=%", "a=%4", "a=%zz", "a=1&a=2", "=1"}) EXPECT_FALSE(ParseFormFields(bad)) << bad;
  EXPECT_FALSE(ParseFormFields(std::string(9000, 'a')));
  EXPECT_FALSE(ParseFormFields("a=1&b=2&c=3", 2));
  EXPECT_EQ(CookieOf("x=1; zav_idp=abc; y=2", "zav_idp"), "abc");
  EXPECT_EQ(CookieOf("xzav_idp=abc", "zav_idp"), "");
  EXPECT_TRUE(IsFormBody("application/x-www-form-urlencoded; charset=UTF-8"));
  EXPECT_FALSE(IsFormBody("application/x-www-form-urlencodedx"));
  EXPECT_EQ(PercentEncoded("https://localhost/ a&b"), "https%3A%2F%2Flocalhost%2F%20a%26b");
}

} // namespace
