// The sign-on's addresses, redirect matcher, log masking and claims, without
// a browser.
#include "Web/SignOnProtocol.h"
#include "Web/SignOnState.h"

#include <gtest/gtest.h>

#include <QUrlQuery>

#include <set>

namespace {

using signon::Redirect;

// Checks the sign-on as text and state only, with no network. The stateless functions build the
// authorization address and the token request, recognise the redirect, mask addresses for the log
// and read a token's claims. CSignOnState ties them together: Begin makes an address with a fresh
// state and challenge, and Take accepts a redirect only if it answers the latest address, handing
// out the code with the matching verifier. Begin therefore has to come before Take.
TEST(SignOnProtocolTest, AuthorizationUrlHasTheParametersInOrderEncoded) {
  struct Case {
    const char* base;
    const char* hint;
    const char* expectedStart;
  };
  const Case cases[] = {
      {"https://idp/auth", "", "https://idp/auth?client_id=zav-win&"},
      {"https://idp/auth?", "", "https://idp/auth?client_id=zav-win&"},
      // A base with a query of its own must end in a separator: nothing is added.
      {"https://idp/auth?realm=a&", "", "https://idp/auth?realm=a&client_id=zav-win&"},
      {"https://idp/auth", "corp idp&x", "https://idp/auth?client_id=zav-win&"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    const QString url = signon::AuthorizationUrl(QString::fromUtf8(c.base), QStringLiteral("zav-win"),
                                                 QStringLiteral("CH"), QString::fromUtf8(c.hint), QStringLiteral("S/+"));
    EXPECT_TRUE(url.startsWith(QString::fromUtf8(c.expectedStart))) << url.toStdString();
    // The start and this tail overlap in client_id, so together they pin the order of the
    // parameters.
    QString expectedTail = QStringLiteral("client_id=zav-win&response_type=code&redirect_uri=https%3A%2F%2Flocalhost"
                                          "&code_challenge=CH&code_challenge_method=S256");
    // Without a hint the parameter is left out altogether. With one, the space becomes %20 and the
    // & becomes %26, so the hint cannot begin a parameter of its own.
    if (*c.hint) expectedTail += QStringLiteral("&kc_idp_hint=corp%20idp%26x");
    expectedTail += QStringLiteral("&state=S%2F%2B");
    EXPECT_TRUE(url.endsWith(expectedTail)) << url.toStdString();
    // A base that already ends in ? or has a query must not get a second question mark.
    EXPECT_EQ(url.count(QLatin1Char('?')), 1);
  }
}

TEST(SignOnProtocolTest, PkceIsFreshAndItsChallengeTheHashOfTheVerifier) {
  const signon::Pkce first = signon::MakePkce();
  const signon::Pkce second = signon::MakePkce();
  // 43 characters is what 32 bytes give in unpadded Base64url: 256 bits / 6, rounded up.
  EXPECT_EQ(first.verifier.size(), 43);
  EXPECT_NE(first.verifier, second.verifier);
  EXPECT_NE(first.challenge, second.challenge);
  for (QChar c : first.verifier) EXPECT_TRUE(c.isLetterOrNumber() || c == u'-' || c == u'_') << int(c.unicode());
  // RFC 7636's own example pair.
  EXPECT_EQ(signon::ChallengeOf(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
            QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

TEST(SignOnProtocolTest, OnlyTheExactLoopbackAddressesAreRedirects) {
  const std::pair<const char*, Redirect> cases[] = {
      {"https://localhost/?code=c&state=s", Redirect::SignIn},
      {"https://localhost?code=c", Redirect::SignIn},
      {"https://LOCALHOST/", Redirect::SignIn}, // host names have no case
      {"https://localhost/logout", Redirect::Logout},
      {"https://localhost.example/?code=c", Redirect::None},
      {"http://localhost/?code=c", Redirect::None},
      {"https://localhost:8443/?code=c", Redirect::None},
      {"https://user@localhost/?code=c", Redirect::None},
      {"https://localhost/other?code=c", Redirect::None},
      {"https://idp/?next=https://localhost/&code=c", Redirect::None},
  };
  for (const auto& [url, expected] : cases)
    EXPECT_EQ(signon::ClassifyRedirect(QUrl(QString::fromUtf8(url))), expected) << url;
}

// Parameter names are compared whole: session_state keeps its value although its name ends in
// state. A fragment is masked entirely, its parameter name included.
TEST(SignOnProtocolTest, TheLogNeverSeesCodeStateOrToken) {
  EXPECT_EQ(signon::MaskedForLog(QStringLiteral("https://localhost/?session_state=x&code=SECRET&state=ST")),
            QStringLiteral("https://localhost/?session_state=x&code=********&state=********"));
  EXPECT_EQ(signon::MaskedForLog(QStringLiteral("https://a/?access_token=T#access_token=T")),
            QStringLiteral("https://a/?access_token=********#********"));
  EXPECT_EQ(signon::MaskedForLog(QStringLiteral("https://a/plain")), QStringLiteral("https://a/plain"));
}

TEST(SignOnProtocolTest, TokenRequestFormAndAllowedAddresses) {
  // The values are percent-encoded here, with a space as %20 and not +, so callers pass them
  // unencoded.
  EXPECT_EQ(signon::TokenRequestBody(QStringLiteral("zav win"), QStringLiteral("V-_"), QStringLiteral("a&b=c")),
            "client_id=zav%20win&redirect_uri=https%3A%2F%2Flocalhost&grant_type=authorization_code"
            "&code_verifier=V-_&code=a%26b%3Dc");
  EXPECT_TRUE(signon::TokenUrlAllowed(QUrl(QStringLiteral("https://idp.example/token"))));
  EXPECT_TRUE(signon::TokenUrlAllowed(QUrl(QStringLiteral("http://127.0.0.1:8080/token"))));
  EXPECT_TRUE(signon::TokenUrlAllowed(QUrl(QStringLiteral("http://localhost/token"))));
  EXPECT_FALSE(signon::TokenUrlAllowed(QUrl(QStringLiteral("http://idp.example/token"))));
  EXPECT_FALSE(signon::TokenUrlAllowed(QUrl(QStringLiteral("ftp://127.0.0.1/token"))));
  EXPECT_FALSE(signon::TokenUrlAllowed(QUrl(QStringLiteral("file:///token"))));
}

TEST(SignOnProtocolTest, ClaimsOfAToken) {
  // The claims sit in the middle of three parts joined by dots, as Base64url without padding. The
  // texts h and s around it only fill the places of header and signature.
  const QByteArray payload =
      QByteArray(R"({"preferred_username":"anna","identity_provider":"corp"})").toBase64(QByteArray::Base64UrlEncoding |
                                                                                        QByteArray::OmitTrailingEquals);
  const signon::Claims claims = signon::ClaimsOf(QStringLiteral("h.") + QString::fromLatin1(payload) + QStringLiteral(".s"));
  EXPECT_EQ(claims.userName, QStringLiteral("anna"));
  EXPECT_EQ(claims.identityProvider, QStringLiteral("corp"));
  // Empty, two parts, a middle part outside the Base64 alphabet, and four parts: each gives empty
  // claims instead of an error.
  for (const char* bad : {"", "a.b", "a.!!!.c", "a.e30.c.d"}) {
    const signon::Claims none = signon::ClaimsOf(QString::fromLatin1(bad));
    EXPECT_TRUE(none.userName.isEmpty() && none.identityProvider.isEmpty()) << bad;
  }
}

// Fully decoded, so that the values can be compared with what the sign-on made and put into a
// redirect again.
QString QueryValue(const QString& url, const char* name) {
  return QUrlQuery(QUrl(url)).queryItemValue(QString::fromLatin1(name), QUrl::FullyDecoded);
}

TEST(SignOnStateTest, ARedirectIsTakenOnceAndOnlyWithTheStateOfTheLatestAddress) {
  CSignOnState state;
  // Nothing has been begun yet, so no state can match.
  EXPECT_FALSE(state.Take(QUrl(QStringLiteral("https://localhost/?code=c&state=x"))));
  const QString first = state.Begin(QStringLiteral("https://idp/auth"), QStringLiteral("zav-win"), {});
  // Beginning again replaces the first attempt; its state and verifier are dropped.
  const QString second = state.Begin(QStringLiteral("https://idp/auth"), QStringLiteral("zav-win"), {});
  EXPECT_NE(QueryValue(first, "code_challenge"), QueryValue(second, "code_challenge"));
  const QString firstState = QueryValue(first, "state");
  const QString secondState = QueryValue(second, "state");
  ASSERT_NE(firstState, secondState);

  const auto redirect = [](const QString& tail) { return QUrl(QStringLiteral("https://localhost/?") + tail); };
  // The first address's state no longer counts, nor a missing or foreign one.
  EXPECT_FALSE(state.Take(redirect(QStringLiteral("code=c&state=") + firstState)));
  // Refused redirects do not use up the attempt: after three of them the right one is still taken
  // below.
  EXPECT_FALSE(state.Take(redirect(QStringLiteral("code=c"))));
  EXPECT_FALSE(state.Take(QUrl(QStringLiteral("https://localhost.example/?code=c&state=") + secondState)));
  // The code comes out decoded. TokenRequestBody encodes it again, so a code left as the%20code
  // would be sent as the%2520code.
  const auto taken = state.Take(redirect(QStringLiteral("code=the%20code&state=") + secondState));
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->code, QStringLiteral("the code"));
  // The verifier handed out is the one whose challenge the second address carried.
  EXPECT_EQ(signon::ChallengeOf(taken->verifier), QueryValue(second, "code_challenge"));
  // The result carries the generation of the attempt it answers, here still the current one.
  EXPECT_EQ(taken->generation, state.Generation());
  EXPECT_FALSE(state.Pending());
  // Taking a redirect ends the attempt, so the very same address is refused the second time.
  EXPECT_FALSE(state.Take(redirect(QStringLiteral("code=c&state=") + secondState)));
}

} // namespace
