// The demonstration identity provider against the program's side of the
// code flow with PKCE, over loopback: a code goes only to the client, the
// redirect URI and the verifier it was issued for, once; its token signs in
// its user and no other; the provider's session, end of session, password
// page and test switches; nothing secret in the log.
#include "SignOnSupport.h"
#include "server/web/StartPage.h"

#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace zavtest;
using zav::server::CAccessTokens;
using zav::server::TokenClaims;

TEST(SignOnFlowTest, ACodeIsBoundToItsVerifierAndRedirectAndItsTokenSignsInItsUserOnce) {
  // WithProvider switches the identity provider on and puts its key file beside the server's users
  // file, so each test server has its own key.
  CTestServer server(false, WithProvider);
  const std::uint16_t port = server.Server().MainPort();
  SignOnAttempt attempt;
  attempt.hint = "firma-ad";

  const PageAnswer form = Fetch(port, "GET", attempt.AuthorizationTarget());
  ASSERT_EQ(form.Code(), 200u);
  EXPECT_EQ(form.Header("Cache-Control"), "no-store");
  EXPECT_NE(form.Header("Content-Security-Policy").find("default-src 'none'"), std::string::npos);
  EXPECT_EQ(form.Header("Content-Security-Policy").find("script-src"), std::string::npos) << "the form needs no script";
  EXPECT_NE(form.body.find("firma-ad"), std::string::npos) << "the hint is shown";

  // A wrong password gives the form again, and no code.
  const PageAnswer wrong = SignInWithForm(port, attempt, "demo", "falsch");
  EXPECT_EQ(wrong.Code(), 200u);
  EXPECT_EQ(wrong.Header("Location"), "");
  EXPECT_NE(wrong.body.find("Benutzername oder Kennwort ist falsch."), std::string::npos);

  const PageAnswer signedIn = SignInWithForm(port, attempt, "demo", "geheim");
  ASSERT_EQ(signedIn.Code(), 302u) << signedIn.body;
  const std::string location = signedIn.Header("Location");
  // rfind with position 0 matches only at the start, so this checks that the address begins with
  // the redirect URI followed directly by the code.
  EXPECT_EQ(location.rfind("https://localhost?code=", 0), 0u) << location;
  EXPECT_EQ(QueryField(location, "state"), attempt.state);
  const std::string cookie = signedIn.Header("Set-Cookie");
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
  EXPECT_NE(cookie.find("SameSite=Lax"), std::string::npos);
  // Only the name=value pair before the first semicolon is kept, because a browser sends back that
  // pair without the attributes. Later requests pass it as their Cookie header.
  const std::string session = cookie.substr(0, cookie.find(';'));

  // Wrong verifier: refused, and the code is spent by the try.
  const std::string first = QueryField(location, "code");
  // A second attempt is made only for its verifier, which is random and well formed but does not
  // belong to this code. The right verifier is then refused too, since the failed try has used the
  // code up.
  SignOnAttempt other;
  PageAnswer token = Fetch(port, "POST", "/idp/token", attempt.TokenForm(first, other.verifier));
  EXPECT_EQ(token.Code(), 400u);
  EXPECT_EQ(nlohmann::json::parse(token.body)["error"], "invalid_grant");
  EXPECT_EQ(Fetch(port, "POST", "/idp/token", attempt.TokenForm(first, attempt.verifier)).Code(), 400u);

  // The provider's session signs the browser in without the form; another redirect URI is refused.
  const PageAnswer again = Fetch(port, "GET", attempt.AuthorizationTarget(), "", session);
  ASSERT_EQ(again.Code(), 302u);
  const std::string second = QueryField(again.Header("Location"), "code");
  // The redirect URI is compared as text: the added slash alone is enough to refuse the code,
  // although verifier and client are right.
  EXPECT_EQ(Fetch(port, "POST", "/idp/token", attempt.TokenForm(second, attempt.verifier, "https://localhost/")).Code(),
            400u)
      << "the redirect URI differs from the one the code was issued for";

  // The earlier codes have both been offered in failed tries, so a fresh one is fetched through
  // the provider's session. This one is redeemed properly and is presented again at the end of the
  // test.
  const std::string third = QueryField(Fetch(port, "GET", attempt.AuthorizationTarget(), "", session).Header("Location"), "code");
  token = Fetch(port, "POST", "/idp/token", attempt.TokenForm(third, attempt.verifier));
  ASSERT_EQ(token.Code(), 200u) << token.body;
  EXPECT_EQ(token.Header("Cache-Control"), "no-store");
  const std::string accessToken = nlohmann::json::parse(token.body)["access_token"];
  const auto check = server.Core().AccessTokens()->Check(accessToken, server.Core().Now());
  ASSERT_EQ(check.result, zav::server::TokenCheck::Valid);
  EXPECT_EQ(check.claims.userName, "demo");
  EXPECT_EQ(check.claims.identityProvider, "firma-ad");
  EXPECT_EQ(check.claims.audience, "zav-win");
  // The lifetime of 600 seconds is what the expiry cases of the other tests are built on, such as
  // a token made 700 seconds ago.
  EXPECT_EQ(check.claims.expires - check.claims.issuedAt, 600);

  // The token signs in its own user, whatever name comes beside it.
  CTestClient client(server);
  // The empty argument is the binding of a session to end, and "soon" goes along as the username
  // parameter. The checks below show that the name in the token decides and that no session is
  // opened for the other user.
  ASSERT_EQ(TokenLogin(client, accessToken, "", "soon").code, 0);
  EXPECT_EQ(client.values["realusername"], "demo");
  EXPECT_EQ(client.values["kundennummer"], "4711");
  // The session number arrives as text among the login's values. It is kept because the test looks
  // the session up twice: now, to see whose it is, and after the code is replayed, to see that it
  // has ended.
  const auto sessionId = static_cast<std::uint32_t>(std::stoul(client.values["sessionid"]));
  const auto opened = server.Core().Sessions().Find(sessionId, server.Core().Now());
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->user.name, "demo");
  EXPECT_FALSE(server.Core().Sessions().FindByUser("soon", server.Core().Now())) << "nothing of another user";

  // Used once: a second sign-in with it is refused even when it would end the first session.
  CTestClient replay(server);
  const CallResult offered = TokenLogin(replay, accessToken);
  // The first call may have returned a binding, and this one sends it back as a client would to
  // end the old session. The argument refers into replay.values; TokenLogin copies it into its
  // parameters before it replaces those values.
  const CallResult twice = TokenLogin(replay, accessToken, replay.values["oldrechbinding"]);
  EXPECT_NE(twice.code, 0);
  EXPECT_NE(twice.text.find("ungültig"), std::string::npos) << twice.text << " / " << offered.text;

  // The code presented again: refused, and the session its token opened ends.
  EXPECT_EQ(Fetch(port, "POST", "/idp/token", attempt.TokenForm(third, attempt.verifier)).Code(), 400u);
  EXPECT_FALSE(server.Core().Sessions().Find(sessionId, server.Core().Now()));

  const std::string log = server.Log();
  // The session secret is the part of the cookie after the equals sign, so the cookie's name may
  // appear in the log. The line checked last proves that the log did record the sign-in and was
  // not just empty.
  for (const std::string& secret : {first, second, third, attempt.verifier, accessToken, session.substr(session.find('=') + 1)})
    EXPECT_EQ(log.find(secret), std::string::npos) << "a secret in the log";
  EXPECT_NE(log.find("idp: \"demo\" signed in"), std::string::npos) << log;
}

TEST(SignOnFlowTest, TheEndOfSessionChecksItsAddressAndTheNextSignInNeedsTheForm) {
  CTestServer server(false, WithProvider);
  const std::uint16_t port = server.Server().MainPort();
  SignOnAttempt attempt;
  const PageAnswer signedIn = SignInWithForm(port, attempt, "demo", "geheim");
  ASSERT_EQ(signedIn.Code(), 302u);
  const std::string cookie = signedIn.Header("Set-Cookie");
  const std::string session = cookie.substr(0, cookie.find(';'));

  // The session cookie is sent along with the foreign address, so a provider that ended the
  // session before it checked the address would fail the next request, which needs that session
  // for its redirect.
  const PageAnswer foreign = Fetch(port, "GET",
                                   "/idp/logout?client_id=zav-win&post_logout_redirect_uri=https%3A%2F%2Fevil.example%2F",
                                   "", session);
  EXPECT_EQ(foreign.Code(), 400u);
  EXPECT_EQ(Fetch(port, "GET", attempt.AuthorizationTarget(), "", session).Code(), 302u) << "still signed in";

  const PageAnswer out = Fetch(port, "GET",
                               "/idp/logout?client_id=zav-win&post_logout_redirect_uri=https%3A%2F%2Flocalhost%2Flogout",
                               "", session);
  ASSERT_EQ(out.Code(), 302u);
  EXPECT_EQ(out.Header("Location"), "https://localhost/logout");
  EXPECT_NE(out.Header("Set-Cookie").find("Max-Age=0"), std::string::npos);
  // The old cookie is sent again although the answer told the browser to drop it. Getting the form
  // shows that the session has ended at the provider and not only in the browser.
  const PageAnswer next = Fetch(port, "GET", attempt.AuthorizationTarget(), "", session);
  EXPECT_EQ(next.Code(), 200u) << "the ended session signs nobody in";
  EXPECT_NE(next.body.find("name=\"password\""), std::string::npos);
}

TEST(SignOnFlowTest, ThePasswordPageChangesThePasswordAfterTheOldOne) {
  CTestServer server(false, WithProvider);
  const std::uint16_t port = server.Server().MainPort();
  // Each call loads the page anew because every post needs its own form token. The values go into
  // the body without percent encoding, so pass only characters that stand for themselves in a
  // form, as in "Neu-1".
  auto change = [&](const std::string& old, const std::string& fresh, const std::string& repeat) {
    const PageAnswer page = Fetch(port, "GET", "/idp/password");
    EXPECT_EQ(page.Header("Cache-Control"), "no-store");
    return Fetch(port, "POST", "/idp/password",
                 "form=" + FormToken(page.body) + "&username=demo&oldpassword=" + old + "&newpassword=" + fresh +
                     "&repeat=" + repeat);
  };
  // The order matters: the two refused changes must leave "geheim" in force, or the third call,
  // which gives it as the old password, could not succeed.
  EXPECT_NE(change("falsch", "Neu-1", "Neu-1").body.find("Benutzername oder Kennwort ist falsch."), std::string::npos);
  EXPECT_NE(change("geheim", "Neu-1", "Neu-2").body.find("stimmen nicht"), std::string::npos);
  EXPECT_NE(change("geheim", "Neu-1", "Neu-1").body.find("id=\"done\""), std::string::npos);
  // A form token is used once.
  const PageAnswer page = Fetch(port, "GET", "/idp/password");
  // The same body is posted twice. The first post changes the password to "x", which the sign-in
  // below relies on; the second fails on its spent form token.
  const std::string form = "form=" + FormToken(page.body) + "&username=demo&oldpassword=Neu-1&newpassword=x&repeat=x";
  EXPECT_NE(Fetch(port, "POST", "/idp/password", form).body.find("id=\"done\""), std::string::npos);
  EXPECT_NE(Fetch(port, "POST", "/idp/password", form).body.find("abgelaufen"), std::string::npos);

  SignOnAttempt attempt;
  EXPECT_EQ(SignInWithForm(port, attempt, "demo", "geheim").Code(), 200u) << "the old password is gone";
  EXPECT_EQ(SignInWithForm(port, attempt, "demo", "x").Code(), 302u);
  EXPECT_EQ(server.Log().find("Neu-1"), std::string::npos);
}

TEST(SignOnRequestsTest, WhatIsNotRegisteredOrOverTheBoundsIsRefused) {
  CTestServer server(false, WithProvider);
  const std::uint16_t port = server.Server().MainPort();
  SignOnAttempt attempt;
  const std::string good = attempt.AuthorizationTarget();
  // Each bad request is the good one with a single change, so the answer can be put down to that
  // change. The text to replace must occur in the good target: otherwise find returns npos and
  // replace throws std::out_of_range.
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string target = good;
    target.replace(target.find(from), from.size(), to);
    return target;
  };
  const struct {
    const char* why;
    std::string target;
  } authorizations[] = {
      {"unknown client", replaced("client_id=zav-win", "client_id=other")},
      {"a host that only begins with the loopback name", attempt.AuthorizationTarget("https://localhost.example/")},
      {"plain http", attempt.AuthorizationTarget("http://localhost/")},
      {"a port", attempt.AuthorizationTarget("https://localhost:8443/")},
      {"another path", attempt.AuthorizationTarget("https://localhost/logout")},
      {"no challenge", replaced("code_challenge=", "code_challengeX=")},
      {"plain challenge method", replaced("S256", "plain")},
      {"implicit flow", replaced("response_type=code", "response_type=token")},
      {"a broken escape", good + "&x=%zz"},
      {"a name twice", good + "&client_id=zav-win"},
  };
  for (const auto& c : authorizations) {
    const PageAnswer answer = Fetch(port, "GET", c.target);
    EXPECT_EQ(answer.Code(), 400u) << c.why;
    EXPECT_EQ(answer.Header("Location"), "") << c.why << ": errors are never sent to an unchecked address";
  }

  // An unknown client gets 401 and the other mistakes get 400. The "unknown code" row comes from
  // TokenForm and is complete apart from the code, so it gets as far as the lookup of the code.
  const struct {
    const char* why;
    std::string body;
    std::string type;
    unsigned status;
    const char* error;
  } tokens[] = {
      {"no form body", "{}", "application/json", 400, "invalid_request"},
      {"another grant", "grant_type=password&client_id=zav-win&username=demo&password=geheim",
       "application/x-www-form-urlencoded", 400, "unsupported_grant_type"},
      {"another client", "grant_type=authorization_code&client_id=other&code=x", "application/x-www-form-urlencoded",
       401, "invalid_client"},
      {"an unknown code", attempt.TokenForm("00ff", attempt.verifier), "application/x-www-form-urlencoded", 400,
       "invalid_grant"},
  };
  for (const auto& c : tokens) {
    const PageAnswer answer = Fetch(port, "POST", "/idp/token", c.body, "", c.type);
    EXPECT_EQ(answer.Code(), c.status) << c.why;
    EXPECT_EQ(answer.Header("Content-Type"), "application/json") << c.why;
    EXPECT_EQ(nlohmann::json::parse(answer.body, nullptr, false).value("error", ""), c.error) << c.why;
  }
  // Form bodies over 8 KiB are refused from their head, before the body is read.
  CRawHttpClient big(port);
  // The announced length is 8193, one byte over 8 * 1024, and no body follows. A server that
  // waited for the body before it decided would not answer this request.
  ASSERT_TRUE(big.Send("POST /idp/token HTTP/1.1\r\nHost: a\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                       "Content-Length: 8193\r\n\r\n"));
  EXPECT_EQ(big.StatusLine().substr(0, 12), "HTTP/1.1 413");
  for (const char* path : {"/idp/", "/idp/../etc/passwd", "/idp/auth/x", "/idp/token"})
    EXPECT_EQ(Fetch(port, "GET", path).Code(), 404u) << path;
}

TEST(SignOnRequestsTest, OneClientAskingForFormsPushesOutOnlyItsOwn) {
  CTestServer server(false, WithProvider);
  const std::uint16_t port = server.Server().MainPort();
  const SignOnAttempt attempt;
  const std::string form =
      FormToken(Fetch(port, "GET", attempt.AuthorizationTarget(), "", "", "", "127.0.0.2").body);
  for (std::size_t i = 0; i <= zav::server::CIdentityProvider::kMaxForms; ++i)
    Fetch(port, "GET", attempt.AuthorizationTarget());
  // The form is posted from the address that fetched it, which the last argument sets as the
  // connection's source address.
  const PageAnswer signedIn = Fetch(port, "POST", "/idp/login", "form=" + form + "&username=demo&password=geheim", "",
                                    "application/x-www-form-urlencoded", "127.0.0.2");
  EXPECT_EQ(signedIn.Code(), 302u) << signedIn.body;
}

TEST(SignOnRequestsTest, TheProvidersTestSwitches) {
  CTestServer server(false, WithProvider);
  const std::uint16_t port = server.Server().MainPort();
  // Runs a whole sign-in with the form and returns the code from the redirect, and on request the
  // state as well. It acts under whatever switch is set at the time, so each block clears its
  // switch before the next one sets another.
  auto code = [&](const SignOnAttempt& attempt, std::string* state = nullptr) {
    const PageAnswer answer = SignInWithForm(port, attempt, "demo", "geheim");
    if (state) *state = QueryField(answer.Header("Location"), "state");
    return QueryField(answer.Header("Location"), "code");
  };
  using zav::server::FaultSwitch;
  const SignOnAttempt attempt;
  std::string state;

  server.Core().Faults().Set(*zav::server::CFaultSwitches::Parse("wrongstate:idp"));
  code(attempt, &state);
  EXPECT_NE(state, attempt.state);
  server.Core().Faults().Clear();

  server.Core().Faults().Set(*zav::server::CFaultSwitches::Parse("notoken:idp"));
  // The answer is still a 200 with readable JSON and lacks only the token, so a client has to look
  // at the content and not just at the status.
  PageAnswer token = Fetch(port, "POST", "/idp/token", attempt.TokenForm(code(attempt), attempt.verifier));
  EXPECT_EQ(token.Code(), 200u);
  EXPECT_FALSE(nlohmann::json::parse(token.body).contains("access_token"));
  server.Core().Faults().Clear();

  server.Core().Faults().Set(*zav::server::CFaultSwitches::Parse("slow:1500:idp"));
  // The code is fetched before the clock starts, so the measured time covers the token request
  // alone. Only a lower bound is checked, which a slow machine cannot break.
  const std::string slowCode = code(attempt);
  const auto start = std::chrono::steady_clock::now();
  token = Fetch(port, "POST", "/idp/token", attempt.TokenForm(slowCode, attempt.verifier));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
  EXPECT_TRUE(nlohmann::json::parse(token.body).contains("access_token"));
  server.Core().Faults().Clear();

  // Held: the sign-out waits until the test lets it go, and the rest of the
  // server answers meanwhile.
  server.Core().Faults().Set(*zav::server::CFaultSwitches::Parse("hold:idp"));
  // The request blocks until the hold is released, so it needs a thread of its own.
  // std::launch::async guarantees one; a deferred call would not start before get.
  std::future<PageAnswer> held = std::async(std::launch::async, [&] {
    return Fetch(port, "GET", "/idp/logout?client_id=zav-win&post_logout_redirect_uri=https%3A%2F%2Flocalhost%2Flogout");
  });
  // Waits for the server to count the held request, for at most about ten seconds (2000 times 5
  // ms). Without this wait the checks below could run before the request had arrived and would
  // prove nothing about the hold.
  for (int i = 0; i < 2000 && server.Core().Counters().Calls("held:idp") == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_EQ(server.Core().Counters().Calls("held:idp"), 1);
  EXPECT_EQ(Fetch(port, "GET", zav::server::kStartPagePath).Code(), 200u) << "the start page is not held";
  EXPECT_EQ(held.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
  // Clearing the switches lets the held request go on. This has to come before held.get(), which
  // would otherwise wait for an answer that is being held back.
  server.Core().Faults().Clear();
  EXPECT_EQ(held.get().Code(), 302u);
}

TEST(TokenLoginTest, ExpiredForeignAndForgedTokensAreRefusedAndBadOnesCountAsFailures) {
  CTestServer server(false, WithProvider);
  CAccessTokens& tokens = *server.Core().AccessTokens();
  const std::int64_t now = server.Core().Now();
  // Made 700 seconds in the past with a life of 600, this token ran out 100 seconds ago.
  TokenClaims expired = tokens.NewClaims("demo", "", now - 700);
  TokenClaims foreign = tokens.NewClaims("demo", "", now);
  // The audience is changed before the token is signed, so its signature is valid and only the
  // audience can be the reason for the refusal.
  foreign.audience = "other-client";
  // Issuer and audience are taken from the server's own tokens, so the forged token differs from a
  // good one in nothing but the key that signed it.
  CAccessTokens otherKey(std::string(32, 'k'), tokens.Issuer(), tokens.Audience());
  const std::string forged = otherKey.Sign(tokens.NewClaims("demo", "", now));
  std::string unsigned_ = tokens.Sign(tokens.NewClaims("demo", "", now));
  // Swaps the header for one that names no algorithm and drops the signature, keeping everything
  // from the first dot to the last. From "h.p.s" the middle part is ".p.", so the result is the
  // new header, the same claims and an empty signature.
  unsigned_ = zav::server::Base64Url(R"({"alg":"none","typ":"JWT"})") + unsigned_.substr(unsigned_.find('.'), unsigned_.rfind('.') - unsigned_.find('.') + 1);
  const struct {
    const char* why;
    std::string token;
    const char* text;
  } cases[] = {
      {"expired", tokens.Sign(expired), "abgelaufen"},
      {"another audience", tokens.Sign(foreign), "ungültig"},
      {"another key", forged, "ungültig"},
      {"no signature", unsigned_, "ungültig"},
      // Four failures from this address: now even a good token waits.
      {"a good token after the failures", tokens.Sign(tokens.NewClaims("demo", "", now)), "Zu viele"},
  };
  // The order of the rows is part of the test: the four bad tokens run up the failures that make
  // the fifth, a good one, be turned away. A new client per row shows that the count outlives the
  // single client.
  for (const auto& c : cases) {
    CTestClient client(server);
    const CallResult result = TokenLogin(client, c.token);
    EXPECT_EQ(result.code, 3) << c.why;
    EXPECT_NE(result.text.find(c.text), std::string::npos) << c.why << ": " << result.text;
    // count is used because operator[] would add the missing key to the map.
    EXPECT_EQ(client.values.count("sessionid"), 0u) << c.why;
  }
}

TEST(TokenLoginTest, AnOpenSessionOfTheUserIsEndedWithItsBindingAndTheSameToken) {
  CTestServer server(false, WithProvider);
  CAccessTokens& tokens = *server.Core().AccessTokens();
  CTestClient first(server);
  ASSERT_EQ(first.Login("demo", "geheim").code, 0);
  // The token is for the user who already has a session open through the password, which is what
  // makes the server ask before it signs in.
  const std::string token = tokens.Sign(tokens.NewClaims("demo", "", server.Core().Now()));
  CTestClient second(server);
  // The question comes first; the token is not spent by it.
  EXPECT_EQ(TokenLogin(second, token).code, 0);
  // No session number may come with the question, only the binding of the open session. Sending it
  // back with the same token is the consent that ends the old session and opens the new one.
  const std::string binding = second.values["oldrechbinding"];
  ASSERT_FALSE(binding.empty());
  EXPECT_EQ(second.values.count("sessionid"), 0u);
  ASSERT_EQ(TokenLogin(second, token, binding).code, 0);
  EXPECT_EQ(second.values["realusername"], "demo");
  EXPECT_FALSE(server.Core().Sessions().Find(first.session, server.Core().Now())) << "the earlier session ended";
}

TEST(TokenLoginTest, WithoutTheProviderTokensAreNotTakenAndItsPagesAreNotServed) {
  CTestServer server(false, {});
  CTestClient client(server);
  // The text need only look like a token: the answer is that the method is not supported, not that
  // the token is invalid as in the tests with a provider.
  const CallResult result = TokenLogin(client, "a.b.c");
  EXPECT_NE(result.text.find("nicht unterstützt"), std::string::npos) << result.text;
  EXPECT_EQ(Fetch(server.Server().MainPort(), "GET", SignOnAttempt{}.AuthorizationTarget()).Code(), 404u);
}

} // namespace
