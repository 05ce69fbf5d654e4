#pragma once
// What the sign-on tests share: requests to the server's pages over loopback
// with their whole answers, and the program's side of the code flow with
// PKCE (verifier, challenge, state), done as the program does it.
#include "RawHttpClient.h"
#include "ServerTestSupport.h"
#include "server/auth/AccessTokens.h"
#include "server/http/FormFields.h"
#include "server/web/AuthorizationCodes.h"
#include "server/web/IdentityProvider.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace zavtest {

struct PageAnswer {
  std::string status; // "HTTP/1.1 200 OK"
  std::string head;
  std::string body;

  unsigned Code() const { return status.size() > 12 ? static_cast<unsigned>(std::stoul(status.substr(9, 3))) : 0; }
  // The value of the first header of the name ("" without one).
  std::string Header(const std::string& name) const {
    const std::string key = "\r\n" + name + ": ";
    const std::size_t at = head.find(key);
    if (at == std::string::npos) return {};
    const std::size_t start = at + key.size();
    return head.substr(start, head.find("\r\n", start) - start);
  }
};

inline PageAnswer Fetch(std::uint16_t port, const std::string& method, const std::string& target,
                        const std::string& body = {}, const std::string& cookie = {},
                        const std::string& contentType = "application/x-www-form-urlencoded",
                        const char* from = "127.0.0.1") {
  CRawHttpClient client(port, from);
  std::string request = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  if (!cookie.empty()) request += "Cookie: " + cookie + "\r\n";
  if (method == "POST") request += "Content-Type: " + contentType + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  request += "\r\n" + body;
  EXPECT_TRUE(client.Send(request));
  PageAnswer answer;
  answer.status = client.StatusLine();
  answer.head = client.Head();
  answer.body = client.Body();
  return answer;
}

// The value of a query field of a location ("" without one).
inline std::string QueryField(const std::string& location, const std::string& name) {
  const std::size_t question = location.find('?');
  if (question == std::string::npos) return {};
  const auto fields = zav::server::ParseFormFields(location.substr(question + 1));
  return fields ? zav::server::FieldOf(*fields, name) : std::string();
}

// The hidden form token of a provider's form.
inline std::string FormToken(const std::string& page) {
  const std::string key = "name=\"form\" value=\"";
  const std::size_t at = page.find(key);
  return at == std::string::npos ? std::string() : page.substr(at + key.size(), page.find('"', at + key.size()) - at - key.size());
}

// One sign-on as the program runs it.
struct SignOnAttempt {
  std::string verifier = zav::server::Base64Url(zav::server::RandomHex(32).substr(0, 32));
  std::string state = zav::server::RandomHex(16);
  std::string hint;

  std::string AuthorizationTarget(const std::string& redirect = zav::server::kLoopbackRedirect) const {
    using zav::server::PercentEncoded;
    std::string target = std::string("/idp/auth?client_id=zav-win&response_type=code&redirect_uri=") +
                         PercentEncoded(redirect) + "&code_challenge=" + zav::server::ChallengeOf(verifier) +
                         "&code_challenge_method=S256";
    if (!hint.empty()) target += "&kc_idp_hint=" + PercentEncoded(hint);
    return target + "&state=" + PercentEncoded(state);
  }
  std::string TokenForm(const std::string& code, const std::string& verifierSent,
                        const std::string& redirect = zav::server::kLoopbackRedirect) const {
    using zav::server::PercentEncoded;
    return "client_id=zav-win&redirect_uri=" + PercentEncoded(redirect) +
           "&grant_type=authorization_code&code_verifier=" + PercentEncoded(verifierSent) + "&code=" + PercentEncoded(code);
  }
};

// The provider's answer to the sign-in form filled with the user's password.
inline PageAnswer SignInWithForm(std::uint16_t port, const SignOnAttempt& attempt, const std::string& user,
                                 const std::string& password) {
  const PageAnswer form = Fetch(port, "GET", attempt.AuthorizationTarget());
  EXPECT_EQ(form.Code(), 200u) << form.body;
  return Fetch(port, "POST", "/idp/login",
               "form=" + FormToken(form.body) + "&username=" + zav::server::PercentEncoded(user) +
                   "&password=" + zav::server::PercentEncoded(password));
}

inline void WithProvider(zav::server::ServerOptions& options) {
  options.identityProvider = true;
  options.providerKeyPath = std::filesystem::path(options.usersPath).parent_path() / "idp.key";
}

// r_DoLogin with the token in the password's place, as the connection sends it under single sign-on.
inline CallResult TokenLogin(CTestClient& client, const std::string& token, const std::string& kill = "",
                             const std::string& alsoUser = "") {
  zav::wire::_CParamList* out = nullptr;
  zav::wire::_CErrorStatus* status = nullptr;
  std::vector<std::pair<std::string, std::string>> params{{"accesstoken", token},
                                                         {"killoldrechbinding", kill},
                                                         {"clientrsidlversion", "6.8.2"},
                                                         {"clientname", "test"},
                                                         {"appname", "RAROVOVED"}};
  if (!alsoUser.empty()) params.emplace_back("username", alsoUser);
  const int rc = client.login.r_DoLogin(client.Params(params), &out, &status);
  client.values = zav::server::ParamMap(out);
  return Result(rc, status);
}

} // namespace zavtest
