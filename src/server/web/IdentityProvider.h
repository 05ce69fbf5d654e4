#pragma once
// A demonstration identity provider under /idp/ (on with --idp): the
// authorisation-code flow with PKCE (S256 required) for the one public client
// the program is, its sign-in form checking the user file's passwords under
// the sign-in guards, the token endpoint, the end of the provider's session
// and a page to change the password. The provider's browser session is a
// cookie of a random id (HttpOnly, SameSite=Lax). Codes, tokens, verifiers
// and cookies reach no log line.
#include "server/auth/AccessTokens.h"
#include "server/http/FormFields.h"
#include "server/http/HttpListener.h"
#include "server/protocol/ServerCore.h"
#include "server/web/AuthorizationCodes.h"
#include "server/web/SecretTable.h"

#include <optional>
#include <string>

namespace zav::server {

inline constexpr char kProviderPrefix[] = "/idp/";
inline constexpr char kProviderClientId[] = "zav-win";
inline constexpr char kProviderIssuer[] = "zavserver-idp";
// What the program listens for: the loopback root, and its logout return.
inline constexpr char kLoopbackRedirect[] = "https://localhost";
inline constexpr char kLoopbackLogout[] = "https://localhost/logout";
inline constexpr std::size_t kProviderFormBytes = 8 * 1024;

class CIdentityProvider {
 public:
  static constexpr std::int64_t kSessionSeconds = 8 * 3600;
  static constexpr std::size_t kMaxSessions = 1000, kMaxSessionsPerPeer = 50;
  static constexpr std::int64_t kFormSeconds = 10 * 60;
  static constexpr std::size_t kMaxForms = 1000, kMaxFormsPerPeer = 20;

  CIdentityProvider(CServerCore& core, CAccessTokens& tokens);

  // The answer to a request under /idp/; none for any other path.
  std::optional<HttpResponse> Serve(const HttpRequest& request);
  // Whether the path is the provider's.
  static bool Serves(const std::string& path);

  CAuthorizationCodes& Codes() { return m_codes; }

 private:
  // What the program asked for when it sent the browser here.
  struct AuthorizationRequest {
    std::string client;
    std::string redirectUri;
    std::string challenge;
    std::string state;
    std::string hint;
  };
  struct FormTicket {
    enum Purpose { SignIn, Password } purpose = SignIn;
    AuthorizationRequest request;
  };
  struct ProviderSession {
    std::string user;
  };

  HttpResponse Authorize(const HttpRequest& request);
  HttpResponse SignIn(const HttpRequest& request);
  HttpResponse Token(const HttpRequest& request);
  HttpResponse EndSession(const HttpRequest& request);
  HttpResponse PasswordPage(const HttpRequest& request);
  HttpResponse ChangePassword(const HttpRequest& request);

  HttpResponse SignInForm(const AuthorizationRequest& request, const std::string& peer, const std::string& message);
  HttpResponse PasswordForm(const std::string& user, const std::string& peer, const std::string& message);
  // The redirect that hands the program a code for the user.
  HttpResponse CodeRedirect(const AuthorizationRequest& request, const std::string& user);
  std::optional<std::string> SessionUser(const HttpRequest& request);
  // The user when the password is theirs (the sign-in guards counting);
  // else `why` says what to show.
  std::optional<UserRecord> CheckPassword(const std::string& name, const std::string& password,
                                          const std::string& peer, std::string& why);
  void Log(const std::string& line, const std::string& peer);

  CServerCore& m_core;
  CAccessTokens& m_tokens;
  CAuthorizationCodes m_codes;
  CSecretTable<ProviderSession> m_sessions{kSessionSeconds, kMaxSessions, kMaxSessionsPerPeer};
  CSecretTable<FormTicket> m_forms{kFormSeconds, kMaxForms, kMaxFormsPerPeer};
};

} // namespace zav::server
