/*
 * Builds and reads the texts of a sign-on, keeping no state between calls. MakePkce and MakeState
 * supply the random values, AuthorizationUrl sends out the challenge and the state, and
 * ClassifyRedirect recognises the address the provider answers with. TokenRequestBody then hands
 * over the verifier behind that challenge, and AccessTokenOfReply and ClaimsOf read what comes
 * back. Unusable replies and tokens give empty results; only the random source throws.
 */
#include "Web/SignOnProtocol.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <QUrlQuery>

#include <sys/random.h>

#include <array>
#include <stdexcept>

namespace signon {
namespace {

// Without padding 32 bytes give 43 characters and 16 give 22. The alphabet (letters, digits, "-"
// and "_") needs no escaping in a url.
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// Loops because getrandom may be interrupted or return fewer bytes than asked for. Throws
// std::runtime_error on any other failure, so callers never get a partly filled buffer.
QByteArray RandomBytes(std::size_t count) {
  QByteArray bytes(static_cast<qsizetype>(count), '\0');
  std::size_t filled = 0;
  while (filled < count) {
    const ssize_t got = ::getrandom(bytes.data() + filled, count - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      // Without the system's generator there is no secret to make: no
      // weaker source stands in.
      throw std::runtime_error("no random bytes");
    }
    filled += static_cast<std::size_t>(got);
  }
  return bytes;
}

QString Encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

QString LoopbackRoot() { return QStringLiteral("https://") + QLatin1String(kLoopbackHost); }

} // namespace

// AuthorizationUrl and TokenRequestBody both take the address from here, because the provider
// compares the two and refuses the code when they differ.
QString RedirectUri() { return LoopbackRoot(); }
QString LogoutRedirectUri() { return LoopbackRoot() + QStringLiteral("/logout"); }

// The hash runs over the verifier's characters, not over the random bytes behind them: the
// provider only receives the text and repeats the same calculation on it.
QString ChallengeOf(const QString& verifier) {
  return QString::fromLatin1(
      QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256).toBase64(kBase64Url));
}

Pkce MakePkce() {
  Pkce pair;
  pair.verifier = QString::fromLatin1(RandomBytes(32).toBase64(kBase64Url));
  pair.challenge = ChallengeOf(pair.verifier);
  return pair;
}

QString MakeState() { return QString::fromLatin1(RandomBytes(16).toBase64(kBase64Url)); }

QString AuthorizationUrl(const QString& base, const QString& clientId, const QString& challenge,
                         const QString& hint, const QString& state) {
  QString url = base;
  // No "&" is added here, so a base that brings parameters of its own has to end in one.
  if (!url.contains(QLatin1Char('?'))) url += QLatin1Char('?');
  url += QStringLiteral("client_id=") + Encoded(clientId);
  url += QStringLiteral("&response_type=code");
  url += QStringLiteral("&redirect_uri=") + Encoded(RedirectUri());
  // Goes in unescaped, which holds for a value from ChallengeOf only.
  url += QStringLiteral("&code_challenge=") + challenge;
  url += QStringLiteral("&code_challenge_method=S256");
  if (!hint.isEmpty()) url += QStringLiteral("&kc_idp_hint=") + Encoded(hint);
  url += QStringLiteral("&state=") + Encoded(state);
  return url;
}

QString EndSessionUrl(const QString& logoutUrl, const QString& clientId) {
  QString url = logoutUrl;
  if (!url.contains(QLatin1Char('?'))) url += QLatin1Char('?');
  url += QStringLiteral("client_id=") + Encoded(clientId);
  url += QStringLiteral("&post_logout_redirect_uri=") + Encoded(LogoutRedirectUri());
  return url;
}

Redirect ClassifyRedirect(const QUrl& url) {
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host() != QLatin1String(kLoopbackHost) ||
      url.port() != -1 || !url.userInfo().isEmpty())
    return Redirect::None;
  const QString path = url.path();
  if (path.isEmpty() || path == QLatin1String("/")) return Redirect::SignIn;
  if (path == QLatin1String("/logout")) return Redirect::Logout;
  return Redirect::None;
}

QString MaskedForLog(const QString& url) {
  const int question = url.indexOf(QLatin1Char('?'));
  if (question < 0) return url;
  const int hash = url.indexOf(QLatin1Char('#'), question);
  // A length of -1 takes everything to the end; otherwise the query stops just before the "#".
  const QString query = url.mid(question + 1, hash < 0 ? -1 : hash - question - 1);
  QStringList pairs = query.split(QLatin1Char('&'));
  for (QString& pair : pairs) {
    const QString name = pair.section(QLatin1Char('='), 0, 0);
    if (name == QLatin1String("code") || name == QLatin1String("state") || name == QLatin1String("access_token") ||
        name == QLatin1String("code_verifier"))
      pair = name + QStringLiteral("=********");
  }
  // Whatever follows a '#' may carry a token too (an implicit answer): not logged.
  return url.left(question + 1) + pairs.join(QLatin1Char('&')) + (hash < 0 ? QString() : QStringLiteral("#********"));
}

// Escaping each value keeps an "&" or "=" inside it from starting another field; a space is sent
// as "%20".
std::string TokenRequestBody(const QString& clientId, const QString& verifier, const QString& code) {
  const std::array<std::pair<const char*, QString>, 5> fields{{{"client_id", clientId},
                                                               {"redirect_uri", RedirectUri()},
                                                               {"grant_type", QStringLiteral("authorization_code")},
                                                               {"code_verifier", verifier},
                                                               {"code", code}}};
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    body += name;
    body += '=';
    body += QUrl::toPercentEncoding(value).toStdString();
  }
  return body;
}

bool TokenUrlAllowed(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return false;
  if (url.scheme() == QLatin1String("https")) return true;
  const QString host = url.host();
  return url.scheme() == QLatin1String("http") &&
         (host == QLatin1String(kLoopbackHost) || host == QLatin1String("127.0.0.1") || host == QLatin1String("::1"));
}

QString AccessTokenOfReply(long status, const std::string& body) {
  // A body of exactly kMaxTokenReply bytes is still read.
  if (status != 200 || body.size() > kMaxTokenReply) return {};
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(body), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return {};
  const QJsonValue token = document.object().value(QStringLiteral("access_token"));
  return token.isString() ? token.toString() : QString();
}

// A signed JWT is header.payload.signature, and only the middle part is decoded. A claim that is
// missing or not a string becomes an empty text.
Claims ClaimsOf(const QString& token) {
  const QStringList parts = token.split(QLatin1Char('.'));
  if (parts.size() != 3) return {};
  // Without the abort flag Qt skips characters outside the alphabet, and a damaged payload would
  // be decoded to something else instead of being refused.
  const auto decoded = QByteArray::fromBase64Encoding(parts[1].toLatin1(), kBase64Url | QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return {};
  const QJsonDocument document = QJsonDocument::fromJson(*decoded);
  if (!document.isObject()) return {};
  const QJsonObject object = document.object();
  return {object.value(QStringLiteral("preferred_username")).toString(),
          object.value(QStringLiteral("identity_provider")).toString()};
}

} // namespace signon
