#pragma once
// The sign-on's protocol pieces (the authorisation-code flow with PKCE
// against an identity provider): the addresses the program builds, the
// redirect it recognises, the token request's form and the reply it takes.
// Pure functions, with no browser and no network; secrets go only where the
// protocol needs them and never into a text meant for the log.
#include <QString>
#include <QUrl>

#include <string>

namespace signon {

// The loopback host the provider redirects to. Nothing listens there: the
// program catches the navigation before it is sent.
inline constexpr char kLoopbackHost[] = "localhost";
// The redirect URI as sent in the token request, and the post-logout one.
QString RedirectUri();
QString LogoutRedirectUri();

struct Pkce {
  QString verifier;  // 43 characters of base64url: 32 random bytes
  QString challenge; // base64url of the SHA-256 of the verifier
};
// A new pair from the system's random generator.
Pkce MakePkce();
// The challenge of a verifier (S256).
QString ChallengeOf(const QString& verifier);
// 16 random bytes in base64url: ties the redirect to the request.
QString MakeState();

// The authorisation address: base, "?" unless base holds one, then
// client_id, response_type, redirect_uri, code_challenge,
// code_challenge_method, kc_idp_hint (when hint is not empty) and state, the
// values percent-encoded.
QString AuthorizationUrl(const QString& base, const QString& clientId, const QString& challenge,
                         const QString& hint, const QString& state);
// The end-session address with the client and the post-logout redirect.
QString EndSessionUrl(const QString& logoutUrl, const QString& clientId);

enum class Redirect { None, SignIn, Logout };
// Which loopback address the url is: scheme https, host exactly the loopback
// name, no port and no user, path "/" (or none) for the sign-in and
// "/logout" for the logout return. Anything else, also a host that only
// begins with the name, is None.
Redirect ClassifyRedirect(const QUrl& url);

// The url for the log: the values of code, state, access_token and
// code_verifier replaced by "********".
QString MaskedForLog(const QString& url);

// The token request's form body: client_id, redirect_uri, grant_type,
// code_verifier, code, each percent-encoded.
std::string TokenRequestBody(const QString& clientId, const QString& verifier, const QString& code);
// Where a token may be fetched from: https, or plain http on the loopback
// host only (nothing else carries the code and verifier in clear).
bool TokenUrlAllowed(const QUrl& url);
// The most a token reply may hold.
inline constexpr std::size_t kMaxTokenReply = 64 * 1024;
// The access token of a reply: only a 200 whose body is a JSON object with a
// non-empty access_token string; empty otherwise.
QString AccessTokenOfReply(long status, const std::string& body);

struct Claims {
  QString userName;         // preferred_username
  QString identityProvider; // identity_provider
};
// The claims of the token's payload (its signature is the server's to check);
// empty texts when the token is not a readable JWT.
Claims ClaimsOf(const QString& token);

} // namespace signon
