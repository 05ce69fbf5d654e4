/*
 * Answers the requests under /idp/, with Serve picking a handler by path and method. Authorize
 * checks the query, then redirects with a code at once if the browser's session names a user, or
 * else shows the sign-in form. The checked parameters wait on the server in the form's ticket, so
 * SignIn goes on from them and the browser returns only the ticket's id. Both ways end in
 * CodeRedirect, whose code Token later redeems for a signed access token. The password page draws
 * its tickets from the same table under another purpose, and works without a session.
 */
#include "server/web/IdentityProvider.h"

#include "server/auth/PasswordHash.h"
#include "server/protocol/FaultSwitches.h"
#include "server/web/WebPage.h"
#include "server/web/WebPassword.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>

namespace zav::server {
namespace {

constexpr char kSessionCookie[] = "zav_idp";
constexpr std::size_t kMaxStateBytes = 512;
// The sign-in form's answer is a redirect to the program: the form may go there.
constexpr char kSignInPolicy[] = "default-src 'none'; style-src 'unsafe-inline'; form-action 'self' https://localhost; "
                                 "frame-ancestors 'none'; base-uri 'none'";

// Works whether char is signed or not: a byte such as 0xC3 is either negative and fails the first
// test, or 195 and fails the second. A space fails too. An empty text passes, so a request with an
// empty state is accepted.
bool Printable(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

bool HintOk(const std::string& hint) {
  return hint.size() <= 64 && std::all_of(hint.begin(), hint.end(), [](char c) {
           return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
         });
}

// An S256 challenge is a SHA-256 of 32 bytes in base64url without padding: 256 bits at 6 bits a
// character make 42.67, so 43 characters.
bool ChallengeOk(const std::string& challenge) {
  return challenge.size() == 43 && FromBase64Url(challenge).has_value();
}

HttpResponse TokenError(unsigned status, const char* error) {
  return JsonAnswer(status, nlohmann::json{{"error", error}}.dump());
}

// SameSite=Lax still lets the browser send the cookie when another site or program leads it to
// /idp/auth by a plain GET. Secure is added only under TLS, since a browser may refuse such a
// cookie over plain HTTP. Ending a session needs the same name and path as setting it, or the
// browser would keep the old cookie beside the new one.
std::string SessionCookie(const std::string& value, bool tls, bool end) {
  std::string cookie = std::string(kSessionCookie) + "=" + value + "; Path=/idp/; HttpOnly; SameSite=Lax";
  if (tls) cookie += "; Secure";
  if (end) cookie += "; Max-Age=0";
  return cookie;
}

// The form fields of a POST, or why there are none.
std::optional<FormFields> FormOf(const HttpRequest& request) {
  if (request.method != "POST" || !IsFormBody(request.contentType)) return std::nullopt;
  return ParseFormFields(request.body, 16, kProviderFormBytes);
}

} // namespace

CIdentityProvider::CIdentityProvider(CServerCore& core, CAccessTokens& tokens) : m_core(core), m_tokens(tokens) {}

bool CIdentityProvider::Serves(const std::string& path) { return path.rfind(kProviderPrefix, 0) == 0; }

void CIdentityProvider::Log(const std::string& line, const std::string& peer) {
  m_core.Log().Write(peer.empty() ? "idp: " + line : "idp: " + line + " (" + peer + ")", peer);
}

std::optional<HttpResponse> CIdentityProvider::Serve(const HttpRequest& request) {
  const std::string path(PathOf(request));
  if (!Serves(path)) return std::nullopt;
  // Test switch: the page waits (on the pool, see the server's routes) until
  // the test lets it go, counted so that the test knows it is here.
  if (m_core.Faults().PlanFor("idp").held) {
    m_core.Counters().Called("held:idp");
    m_core.Faults().WaitWhileHeld("idp");
  }
  const bool get = request.method == "GET", post = request.method == "POST";
  if (path == "/idp/auth" && get) return Authorize(request);
  if (path == "/idp/login" && post) return SignIn(request);
  if (path == "/idp/token" && post) return Token(request);
  if (path == "/idp/logout" && get) return EndSession(request);
  if (path == "/idp/password" && get) return PasswordPage(request);
  if (path == "/idp/password" && post) return ChangePassword(request);
  // A known path with another method ends here as well: a GET of /idp/token gets this 404.
  return RefusalPage(404, "Diese Seite gibt es nicht.");
}

std::optional<std::string> CIdentityProvider::SessionUser(const HttpRequest& request) {
  const std::string id = CookieOf(request.cookie, kSessionCookie);
  if (id.empty()) return std::nullopt;
  const auto session = m_sessions.Find(id, m_core.Now());
  if (!session) return std::nullopt;
  // A user taken out of the user file has no provider session either.
  if (!m_core.Users()->users.Find(session->user)) return std::nullopt;
  return session->user;
}

HttpResponse CIdentityProvider::Authorize(const HttpRequest& request) {
  const auto query = ParseFormFields(request.query, 16, 4096);
  if (!query) return RefusalPage(400, "Die Anfrage ist nicht lesbar.");
  AuthorizationRequest asked{FieldOf(*query, "client_id"), FieldOf(*query, "redirect_uri"),
                             FieldOf(*query, "code_challenge"), FieldOf(*query, "state"),
                             FieldOf(*query, "kc_idp_hint")};
  // Errors go to the browser, never to an address that was not checked.
  if (asked.client != kProviderClientId) return RefusalPage(400, "Unbekannter Client.");
  // The whole address is compared, not its beginning, so one with a port or a longer path is
  // refused. It is kept as it was asked, with or without the slash, because Redeem later compares
  // it character by character with the one in the token request.
  if (asked.redirectUri != kLoopbackRedirect && asked.redirectUri != std::string(kLoopbackRedirect) + "/")
    return RefusalPage(400, "Diese Weiterleitungsadresse ist nicht registriert.");
  if (FieldOf(*query, "response_type") != "code") return RefusalPage(400, "Nur response_type=code wird unterstützt.");
  if (FieldOf(*query, "code_challenge_method") != "S256" || !ChallengeOk(asked.challenge))
    return RefusalPage(400, "Ein PKCE-Challenge mit S256 ist erforderlich.");
  // The state is held in the ticket and travels back in the redirect's address, hence the bound on
  // its length.
  if (asked.state.size() > kMaxStateBytes || !Printable(asked.state)) return RefusalPage(400, "Ungültiger state.");
  if (!HintOk(asked.hint)) return RefusalPage(400, "Ungültiger Hinweis auf den Identitätsanbieter.");
  if (const auto user = SessionUser(request)) return CodeRedirect(asked, *user);
  return SignInForm(asked, request.peer, "");
}

HttpResponse CIdentityProvider::SignInForm(const AuthorizationRequest& asked, const std::string& peer,
                                          const std::string& message) {
  // Each showing gets a ticket of its own, also after a wrong password, because SignIn has taken
  // the one before. The new ticket carries the same request, so a retry keeps its state and
  // challenge.
  const std::string form = m_forms.Add(FormTicket{FormTicket::SignIn, asked}, peer, m_core.Now());
  std::string body = "<h1>Anmeldung</h1>\n";
  if (!asked.hint.empty()) body += "<p id=\"hint\">Identit\xC3\xA4tsanbieter: " + HtmlEscaped(asked.hint) + "</p>\n";
  if (!message.empty()) body += "<p class=\"fehler\" id=\"message\">" + HtmlEscaped(message) + "</p>\n";
  body += "<form method=\"post\" action=\"/idp/login\">\n"
          "<input type=\"hidden\" name=\"form\" value=\"" + form + "\">\n"
          "<label>Benutzername <input id=\"username\" name=\"username\" autocomplete=\"username\"></label>\n"
          "<label>Kennwort <input id=\"password\" type=\"password\" name=\"password\" autocomplete=\"current-password\"></label>\n"
          "<button id=\"signin\" type=\"submit\">Anmelden</button>\n</form>\n"
          "<p><a href=\"/idp/password\">Kennwort \xC3\xA4ndern</a></p>";
  return HtmlPage(200, "Anmeldung", body, true, kSignInPolicy);
}

std::optional<UserRecord> CIdentityProvider::CheckPassword(const std::string& name, const std::string& password,
                                                           const std::string& peer, std::string& why) {
  return CheckWebPassword(m_core, name, password, peer, [&](const std::string& line) { Log(line, peer); }, why);
}

HttpResponse CIdentityProvider::SignIn(const HttpRequest& request) {
  const auto fields = FormOf(request);
  if (!fields) return RefusalPage(400, "Das Formular ist nicht lesbar.");
  const auto ticket = m_forms.Take(FieldOf(*fields, "form"), m_core.Now());
  // Tickets of the password page sit in the same table but hold an empty request; without the
  // check on the purpose, one of them could lead to a code bound to no client and no address.
  if (!ticket || ticket->purpose != FormTicket::SignIn)
    return RefusalPage(400, "Das Formular ist abgelaufen. Bitte starten Sie die Anmeldung neu.");
  std::string why;
  const auto user = CheckPassword(FieldOf(*fields, "username"), FieldOf(*fields, "password"), request.peer, why);
  if (!user) return SignInForm(ticket->request, request.peer, why);
  // Looked at only after the password was found right, so that the expiry of an account is not
  // told to someone who merely knows its name.
  if (CUserDirectory::DaysLeft(*user, m_core.Now()) == 0)
    return SignInForm(ticket->request, request.peer, "Ihr Kennwort ist abgelaufen. Bitte \xC3\xA4ndern Sie es zuerst.");
  HttpResponse redirect = CodeRedirect(ticket->request, user->name);
  // The session gets a new id whatever cookie the request carried, and only once password and
  // expiry have both passed.
  const std::string session = m_sessions.Add(ProviderSession{user->name}, request.peer, m_core.Now());
  redirect.setCookies.push_back(SessionCookie(session, request.tls, false));
  Log(LogQuoted(user->name) + " signed in", request.peer);
  return redirect;
}

HttpResponse CIdentityProvider::CodeRedirect(const AuthorizationRequest& asked, const std::string& user) {
  // Binds the code to what Authorize checked: the token request must repeat the client and the
  // address and bring the verifier of this challenge. The hint is stored as the identity provider
  // and reaches the token's claims from there.
  const std::string code =
      m_codes.Issue(CodeGrant{asked.client, asked.redirectUri, asked.challenge, user, asked.hint}, m_core.Now());
  std::string location = asked.redirectUri + (asked.redirectUri.find('?') == std::string::npos ? "?" : "&");
  location += "code=" + code;
  std::string state = asked.state;
  // Test switch: an answer the program did not ask for.
  if (m_core.Faults().PlanFor("idp").wrongState) state += "-fremd";
  // The code is hexadecimal and can stand in the address as it is. The state is the caller's own
  // text, where an unencoded "&" or "=" would be read as a further parameter.
  if (!state.empty()) location += "&state=" + PercentEncoded(state);
  return RedirectTo(location);
}

HttpResponse CIdentityProvider::Token(const HttpRequest& request) {
  const FaultPlan plan = m_core.Faults().PlanFor("idp");
  // The lambda gathers the returns of all branches, refusals included, so that the delay of the
  // test plan is set in one place for every answer.
  HttpResponse answer = [&] {
    const auto fields = FormOf(request);
    if (!fields) return TokenError(400, "invalid_request");
    if (FieldOf(*fields, "grant_type") != "authorization_code") return TokenError(400, "unsupported_grant_type");
    if (FieldOf(*fields, "client_id") != kProviderClientId) return TokenError(401, "invalid_client");
    const std::int64_t now = m_core.Now();
    const std::string code = FieldOf(*fields, "code");
    // Redeem spends the code, so the checks that need no code come first: a request with a wrong
    // grant type or client leaves the code usable.
    const auto outcome = m_codes.Redeem(
        CodeRedemption{code, FieldOf(*fields, "client_id"), FieldOf(*fields, "redirect_uri"),
                       FieldOf(*fields, "code_verifier")},
        now);
    // Where Revoke returns a session for a token, that session is ended along with it.
    if (outcome.kind == CAuthorizationCodes::Outcome::Replayed) {
      // Someone else holds the code: what it gave is no longer good.
      for (const std::string& id : outcome.issuedIds)
        if (const auto session = m_tokens.Revoke(id, outcome.issuedUntil, now)) m_core.Sessions().End(*session);
      Log("a code was presented again; the tokens it gave are revoked", request.peer);
      // The client gets the same error for a replay as for any other refused code; only the log
      // tells them apart.
      return TokenError(400, "invalid_grant");
    }
    // The user may have been taken out of the user file after the code was issued. The code is
    // already spent at this point, so the refusal is final for it and the program has to start a
    // new sign-in.
    if (outcome.kind != CAuthorizationCodes::Outcome::Granted || !m_core.Users(true)->users.Find(outcome.grant.user)) {
      Log("token request refused", request.peer);
      return TokenError(400, "invalid_grant");
    }
    const TokenClaims claims = m_tokens.NewClaims(outcome.grant.user, outcome.grant.identityProvider, now);
    // Noted before the answer leaves. Without the note a second presentation of the code would
    // count as a plain refusal, and the token would stay good.
    m_codes.NoteIssued(code, claims.id, claims.expires);
    Log("token issued for " + LogQuoted(outcome.grant.user), request.peer);
    nlohmann::json reply = {{"token_type", "Bearer"}, {"expires_in", CAccessTokens::kLifetimeSeconds}};
    // Test switch: a 200 that holds no token.
    if (!plan.noAccessToken) reply["access_token"] = m_tokens.Sign(claims);
    return JsonAnswer(200, reply.dump());
  }();
  answer.delayMilliseconds = plan.delayMilliseconds;
  return answer;
}

HttpResponse CIdentityProvider::EndSession(const HttpRequest& request) {
  const auto query = ParseFormFields(request.query, 16, 4096);
  if (!query || FieldOf(*query, "client_id") != kProviderClientId)
    return RefusalPage(400, "Unbekannter Client.");
  if (FieldOf(*query, "post_logout_redirect_uri") != kLoopbackLogout)
    return RefusalPage(400, "Diese Weiterleitungsadresse ist nicht registriert.");
  const std::string id = CookieOf(request.cookie, kSessionCookie);
  if (!id.empty()) {
    // Only the provider's session ends here; codes and tokens already given are not touched.
    if (const auto session = m_sessions.Take(id, m_core.Now())) Log(LogQuoted(session->user) + " signed out", request.peer);
  }
  HttpResponse redirect = RedirectTo(kLoopbackLogout);
  // Sent even if the request had no cookie or its session was already gone, so signing out twice
  // gives the same answer and leaves no stale cookie in the browser.
  redirect.setCookies.push_back(SessionCookie("", request.tls, true));
  return redirect;
}

HttpResponse CIdentityProvider::PasswordForm(const std::string& user, const std::string& peer,
                                            const std::string& message) {
  // The ticket carries no authorization request: after a change there is nothing to return to, and
  // its purpose keeps SignIn from accepting it.
  const std::string form = m_forms.Add(FormTicket{FormTicket::Password, {}}, peer, m_core.Now());
  std::string body = "<h1>Kennwort \xC3\xA4ndern</h1>\n";
  if (!message.empty()) body += "<p class=\"fehler\" id=\"message\">" + HtmlEscaped(message) + "</p>\n";
  // The name may be what the last request typed in, so it is escaped before it goes into the
  // attribute.
  body += "<form method=\"post\" action=\"/idp/password\">\n"
          "<input type=\"hidden\" name=\"form\" value=\"" + form + "\">\n"
          "<label>Benutzername <input id=\"username\" name=\"username\" value=\"" + HtmlEscaped(user) +
          "\" autocomplete=\"username\"></label>\n"
          "<label>Bisheriges Kennwort <input id=\"old\" type=\"password\" name=\"oldpassword\"></label>\n"
          "<label>Neues Kennwort <input id=\"new\" type=\"password\" name=\"newpassword\" autocomplete=\"new-password\"></label>\n"
          "<label>Neues Kennwort wiederholen <input id=\"repeat\" type=\"password\" name=\"repeat\"></label>\n"
          "<button id=\"change\" type=\"submit\">Kennwort \xC3\xA4ndern</button>\n</form>";
  return HtmlPage(200, "Kennwort \xC3\xA4ndern", body, true);
}

HttpResponse CIdentityProvider::PasswordPage(const HttpRequest& request) {
  // The session only fills in the name. The change itself rests on the old password, so without a
  // session the field is simply empty.
  return PasswordForm(SessionUser(request).value_or(""), request.peer, "");
}

HttpResponse CIdentityProvider::ChangePassword(const HttpRequest& request) {
  const auto fields = FormOf(request);
  if (!fields) return RefusalPage(400, "Das Formular ist nicht lesbar.");
  const auto ticket = m_forms.Take(FieldOf(*fields, "form"), m_core.Now());
  const std::string name = FieldOf(*fields, "username");
  if (!ticket || ticket->purpose != FormTicket::Password)
    return PasswordForm(name, request.peer, "Das Formular ist abgelaufen. Bitte versuchen Sie es noch einmal.");
  const std::string fresh = FieldOf(*fields, "newpassword");
  // The new password is examined before the old one is checked, so a mistyped repetition does not
  // count as a sign-in attempt with the guards.
  if (fresh.empty() || fresh.size() > kMaxWebPasswordBytes)
    return PasswordForm(name, request.peer, "Das neue Kennwort muss 1 bis 256 Zeichen lang sein.");
  if (fresh != FieldOf(*fields, "repeat")) return PasswordForm(name, request.peer, "Die neuen Kennw\xC3\xB6rter stimmen nicht \xC3\xBC" "berein.");
  std::string why;
  const auto user = CheckPassword(name, FieldOf(*fields, "oldpassword"), request.peer, why);
  if (!user) return PasswordForm(name, request.peer, why);
  // The new hash keeps the iteration count of the old one, so a cost chosen for this user survives
  // the change; a count below 1 becomes 1. It is computed ahead of ChangeUser to keep the slow
  // work out of the callback that edits the record.
  const std::string hash = HashPassword(fresh, std::max(HashIterations(user->passwordHash), 1));
  // A new password is valid without an end: the old one's expiry was its reason.
  if (!m_core.UserFile().ChangeUser(user->name, [&](UserRecord& record) {
        record.passwordHash = hash;
        record.validUntil.clear();
      }))
    return PasswordForm(name, request.peer, "Benutzername oder Kennwort ist falsch.");
  Log("password of " + LogQuoted(user->name) + " changed", request.peer);
  // The change opens no session and issues no code; the user still has to sign in with the new
  // password.
  return HtmlPage(200, "Kennwort ge\xC3\xA4ndert", "<h1>Kennwort ge\xC3\xA4ndert</h1><p id=\"done\">Ihr Kennwort wurde ge\xC3\xA4ndert.</p>",
                  true);
}

} // namespace zav::server
