/*
 * Ties a redirect to the authorisation address it answers: Begin stores verifier and state, Take
 * compares the state and hands the verifier out with the code.
 */
#include "Web/SignOnState.h"

#include "FrameSupport/UrlQuery.h"
#include "Web/SignOnProtocol.h"

#include <exception>

QString CSignOnState::Begin(const QString& base, const QString& clientId, const QString& hint) {
  Cancel();
  try {
    const signon::Pkce pkce = signon::MakePkce();
    m_state = signon::MakeState();
    m_verifier = pkce.verifier;
    return signon::AuthorizationUrl(base, clientId, pkce.challenge, hint, m_state);
  } catch (const std::exception&) {
    Cancel();
    return {};
  }
}

std::optional<CSignOnState::Redirected> CSignOnState::Take(const QUrl& url) {
  if (!Pending() || signon::ClassifyRedirect(url) != signon::Redirect::SignIn) return std::nullopt;
  UrlQueryMap query;
  if (!ParseUrlQuery(url.toString(QUrl::FullyEncoded), query)) return std::nullopt;
  const auto code = query.find(QStringLiteral("code"));
  const auto state = query.find(QStringLiteral("state"));
  // A refused redirect leaves verifier and state in place, so the right one can still be taken
  // afterwards.
  if (code == query.end() || state == query.end() || state->second != m_state) return std::nullopt;
  // The generation is not raised here: it equals Generation() until the next Begin or Cancel.
  Redirected taken{code->second, m_verifier, m_generation};
  m_verifier.clear();
  m_state.clear();
  return taken;
}

void CSignOnState::Cancel() {
  m_verifier.clear();
  m_state.clear();
  ++m_generation;
}
