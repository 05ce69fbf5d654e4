/*
 * Takes lists of keys from a page address into the plan of a signed-in user. Import reads the two
 * lists and shows the sign-in form or, with a session, the import page; SignIn leads to that same
 * page, and Add puts the keys into the plan and shows the closing page. Between these steps the
 * lists wait on the server in a form ticket. Its user field tells the two kinds of ticket apart:
 * empty for a sign-in, set for an add. The plans are kept in m_plans under m_mutex.
 */
#include "server/web/LyrPlanPage.h"

#include "server/auth/AccessTokens.h"
#include "server/auth/UserDirectory.h"
#include "server/http/FormFields.h"
#include "server/protocol/ServerLog.h"
#include "server/web/WebPage.h"
#include "server/web/WebPassword.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zav::server {
namespace {

constexpr char kPlanSessionCookie[] = "zav_plan";

// The closing page's one script, allowed by its hash and by nothing else.
constexpr char kClosingScript[] =
    "document.getElementById('done').addEventListener('click',function(){"
    "if(window.chrome&&window.chrome.webview){window.chrome.webview.postMessage('LyrPlanCloseMaterialImport');}"
    "else{window.close();}});";

// Built once, at the first call, as the script does not change. The browser hashes exactly what
// stands between the script tags, so the page must write kClosingScript there with nothing around
// it: a single added newline would stop the script from running.
const std::string& ScriptPolicy() {
  static const std::string policy = "default-src 'none'; style-src 'unsafe-inline'; script-src 'sha256-" +
                                    [] {
                                      // Standard base64 of the script's SHA-256, as the policy names it.
                                      std::string text = Base64Url(Sha256(kClosingScript));
                                      // The policy wants "+" and "/" and padding, which base64url
                                      // does without: 32 bytes give 43 characters, and one "="
                                      // fills them up to 44.
                                      for (char& c : text) c = c == '-' ? '+' : c == '_' ? '/' : c;
                                      while (text.size() % 4) text += '=';
                                      return text;
                                    }() +
                                    "'; form-action 'none'; frame-ancestors 'none'; base-uri 'none'";
  return policy;
}

// The keys of a list ("K1,K3"); none when it holds too many or too long ones.
std::optional<std::vector<std::string>> KeyList(const std::string& list) {
  std::vector<std::string> keys;
  std::size_t start = 0;
  // The last key has no comma after it, and the min turns "not found" into the end of the list.
  // For "K1,K3" the ends are 2 and 5, so start runs 0, 3, 6, and 6 is past the size of 5. An empty
  // list skips the loop and gives no keys, which is not an error.
  while (start <= list.size() && !list.empty()) {
    const std::size_t comma = std::min(list.find(',', start), list.size());
    std::string key = list.substr(start, comma - start);
    // A list over the limits is refused whole, not cut short, so that no key goes missing
    // unnoticed. Empty items, as in "K1,,K3", are skipped.
    if (key.size() > kMaxKeyBytes || keys.size() >= kMaxKeys) return std::nullopt;
    if (!key.empty()) keys.push_back(std::move(key));
    start = comma + 1;
  }
  return keys;
}

// The keys come from the address and are escaped; the id is one of this code's own literals.
std::string KeyListHtml(const char* id, const std::vector<std::string>& keys) {
  std::string html = std::string("<ul id=\"") + id + "\">\n";
  for (const std::string& key : keys) html += "<li>" + HtmlEscaped(key) + "</li>\n";
  return html + "</ul>\n";
}

std::string ListsHtml(const std::vector<std::string>& free, const std::vector<std::string>& charged) {
  return "<h2>Ohne Kosten</h2>\n" + KeyListHtml("keys", free) + "<h2>Kostenpflichtig</h2>\n" + KeyListHtml("charged", charged);
}

// With no Max-Age the cookie lasts as long as the browser's own session. Its path keeps it to the
// plan pages, apart from the identity provider's cookie.
std::string PlanSessionCookie(const std::string& value, bool tls) {
  std::string cookie = std::string(kPlanSessionCookie) + "=" + value + "; Path=/lyrplan/; HttpOnly; SameSite=Lax";
  if (tls) cookie += "; Secure";
  return cookie;
}

std::optional<FormFields> PlanFormOf(const HttpRequest& request) {
  if (request.method != "POST" || !IsFormBody(request.contentType)) return std::nullopt;
  return ParseFormFields(request.body, 8, kLyrPlanFormBytes);
}

} // namespace

CLyrPlanPages::CLyrPlanPages(CServerCore& core) : m_core(core) {}

bool CLyrPlanPages::Serves(const std::string& path) {
  return path == kLyrPlanImportPath || path == kLyrPlanLoginPath || path == kLyrPlanAddPath;
}

std::optional<HttpResponse> CLyrPlanPages::Serve(const HttpRequest& request) {
  const std::string path(PathOf(request));
  if (path == kLyrPlanImportPath && request.method == "GET") return Import(request);
  if (path == kLyrPlanLoginPath && request.method == "POST") return SignIn(request);
  if (path == kLyrPlanAddPath && request.method == "POST") return Add(request);
  // One of the three paths with a wrong method also ends here without an answer, although Serves
  // says yes to it; the caller has to deal with that case.
  return std::nullopt;
}

std::vector<std::string> CLyrPlanPages::PlanOf(const std::string& user) const {
  std::lock_guard lock(m_mutex);
  const auto it = m_plans.find(user);
  // A copy, made under the lock, so that a page can be built from it while another request adds to
  // the plan. A user without a plan gets an empty list and no entry in the map.
  return it == m_plans.end() ? std::vector<std::string>{} : it->second;
}

void CLyrPlanPages::Log(const std::string& line, const std::string& peer) { m_core.Log().Write("lyrplan: " + line, peer); }

std::optional<std::string> CLyrPlanPages::SessionUser(const HttpRequest& request) {
  const std::string secret = CookieOf(request.cookie, kPlanSessionCookie);
  if (secret.empty()) return std::nullopt;
  const auto session = m_sessions.Find(secret, m_core.Now());
  if (!session) return std::nullopt;
  return session->user;
}

HttpResponse CLyrPlanPages::Import(const HttpRequest& request) {
  // Room for both lists at their largest: each key with its comma, and three characters for each
  // byte, as in "%2C".
  const auto query = ParseFormFields(request.query, 8, 2 * kMaxKeys * (kMaxKeyBytes + 1) * 3);
  if (!query) return RefusalPage(400, "Die Adresse ist nicht lesbar.");
  const auto free = KeyList(FieldOf(*query, "keys"));
  const auto charged = KeyList(FieldOf(*query, "charged"));
  if (!free || !charged) return RefusalPage(413, "Zu viele oder zu lange Schl\xC3\xBCssel.");
  Log(std::to_string(free->size()) + " keys without and " + std::to_string(charged->size()) +
          " with a charge handed over",
      request.peer);
  const KeyLists keys{*free, *charged};
  if (const auto user = SessionUser(request)) return ImportPage(keys, *user, request.peer);
  return SignInForm(keys, request.peer, "");
}

HttpResponse CLyrPlanPages::SignInForm(const KeyLists& keys, const std::string& peer, const std::string& message) {
  // The empty user marks this as a sign-in ticket. SignIn refuses one that names a user, which
  // belongs to an import page.
  const std::string form = m_forms.Add(Form{keys, {}}, peer, m_core.Now());
  std::string body = "<h1>Anmeldung zum Plan</h1>\n";
  if (!message.empty()) body += "<p class=\"fehler\" id=\"message\">" + HtmlEscaped(message) + "</p>\n";
  body += std::string("<form method=\"post\" action=\"") + kLyrPlanLoginPath + "\">\n"
          "<input type=\"hidden\" name=\"form\" value=\"" + form + "\">\n"
          "<label>Benutzername <input id=\"username\" name=\"username\" autocomplete=\"username\"></label>\n"
          "<label>Kennwort <input id=\"password\" type=\"password\" name=\"password\" autocomplete=\"current-password\"></label>\n"
          "<button id=\"signin\" type=\"submit\">Anmelden</button>\n</form>";
  return HtmlPage(200, "LYR-Newsroomportal", body, true);
}

HttpResponse CLyrPlanPages::SignIn(const HttpRequest& request) {
  const auto fields = PlanFormOf(request);
  if (!fields) return RefusalPage(400, "Das Formular ist nicht lesbar.");
  const auto form = m_forms.Take(FieldOf(*fields, "form"), m_core.Now());
  if (!form || !form->user.empty()) return RefusalPage(400, "Das Formular ist abgelaufen. Bitte \xC3\xB6" "ffnen Sie die Seite neu.");
  std::string why;
  const auto user = CheckWebPassword(m_core, FieldOf(*fields, "username"), FieldOf(*fields, "password"), request.peer,
                                     [&](const std::string& line) { Log(line, request.peer); }, why);
  if (!user) return SignInForm(form->keys, request.peer, why);
  if (CUserDirectory::DaysLeft(*user, m_core.Now()) == 0)
    return SignInForm(form->keys, request.peer, "Ihr Kennwort ist abgelaufen. Bitte \xC3\xA4ndern Sie es zuerst.");
  // The page is the direct answer to the POST. The request carries no cookie for the new session
  // yet, so the name is passed on here and not looked up through SessionUser.
  HttpResponse page = ImportPage(form->keys, user->name, request.peer);
  page.setCookies.push_back(PlanSessionCookie(m_sessions.Add(Session{user->name}, request.peer, m_core.Now()), request.tls));
  Log(LogQuoted(user->name) + " signed in", request.peer);
  return page;
}

std::string CLyrPlanPages::PlanHtml(const std::string& user) const {
  return "<h2>Ihr Plan</h2>\n" + KeyListHtml("plan", PlanOf(user));
}

HttpResponse CLyrPlanPages::ImportPage(const KeyLists& keys, const std::string& user, const std::string& peer) {
  // The form's ticket holds the lists and whose they are: the add takes
  // nothing else from the browser, and only under that user's session.
  const std::string form = m_forms.Add(Form{keys, user}, peer, m_core.Now());
  std::string body = "<h1>Meldungen \xC3\xBC" "bernehmen</h1>\n<p id=\"user\">Plan von " + HtmlEscaped(user) + "</p>\n";
  body += ListsHtml(keys.free, keys.charged);
  body += std::string("<form method=\"post\" action=\"") + kLyrPlanAddPath + "\">\n"
          "<input type=\"hidden\" name=\"form\" value=\"" + form + "\">\n"
          "<button id=\"add\" type=\"submit\">In den Plan \xC3\xBC" "bernehmen</button>\n</form>\n";
  body += PlanHtml(user);
  return HtmlPage(200, "LYR-Newsroomportal", body, true);
}

HttpResponse CLyrPlanPages::Add(const HttpRequest& request) {
  const auto fields = PlanFormOf(request);
  if (!fields) return RefusalPage(400, "Das Formular ist nicht lesbar.");
  const auto user = SessionUser(request);
  if (!user) return RefusalPage(403, "Bitte melden Sie sich an.");
  // Another user's form is refused without using it up.
  const std::string ticket = FieldOf(*fields, "form");
  // Find only looks, and Take uses the ticket up. A sign-in ticket names no user and so does not
  // match the session's. The test below is on what Take returned, since the ticket may be gone by
  // then; a second click on the same form therefore adds nothing.
  const auto mine = m_forms.Find(ticket, m_core.Now());
  const auto form = mine && mine->user == *user ? m_forms.Take(ticket, m_core.Now()) : std::nullopt;
  if (!form) return RefusalPage(400, "Das Formular ist abgelaufen. Bitte \xC3\xB6" "ffnen Sie die Seite neu.");
  std::size_t added = 0;
  {
    // The block ends the lock before the page is built: PlanHtml reads the plan through PlanOf,
    // which locks m_mutex itself, and one thread must not lock it twice.
    std::lock_guard lock(m_mutex);
    std::vector<std::string>& plan = m_plans[*user];
    // Keys without a charge go in first, and a key already in the plan keeps its place: K1, K2
    // with K2, K3 handed over becomes K1, K2, K3 and counts as one added.
    for (const auto* list : {&form->keys.free, &form->keys.charged})
      for (const std::string& key : *list)
        if (std::find(plan.begin(), plan.end(), key) == plan.end()) {
          plan.push_back(key);
          ++added;
        }
    // New keys are at the end, so the oldest are dropped from the front: a plan two over the limit
    // loses its first two.
    if (plan.size() > kMaxPlanKeys) plan.erase(plan.begin(), plan.end() - static_cast<std::ptrdiff_t>(kMaxPlanKeys));
  }
  Log(std::to_string(added) + " keys added to the plan of " + LogQuoted(*user), request.peer);
  std::string body = "<h1>In den Plan \xC3\xBC" "bernommen</h1>\n<p id=\"user\">Plan von " + HtmlEscaped(*user) + "</p>\n";
  body += PlanHtml(*user);
  body += "<p><button id=\"done\" type=\"button\">Schlie\xC3\x9F" "en</button></p>\n<script>";
  body += kClosingScript;
  body += "</script>";
  // Of the pages built here this one alone has a script, so it alone gets the policy that allows
  // one.
  return HtmlPage(200, "LYR-Newsroomportal", body, true, ScriptPolicy());
}

} // namespace zav::server
