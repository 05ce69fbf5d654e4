#pragma once
// One frame's sign-on in progress: the verifier and state of its latest
// authorisation address, and the generation that tells a token answer of
// that address from one of an older address. The redirect that answers it
// is taken once: verifier and state are handed out and forgotten then.
// UI thread only.
#include <QString>
#include <QUrl>

#include <optional>

class CSignOnState {
 public:
  // A new authorisation address for base (see signon::AuthorizationUrl);
  // empty when no random bytes could be had (nothing is pending then).
  QString Begin(const QString& base, const QString& clientId, const QString& hint);

  struct Redirected {
    QString code;
    QString verifier;
    unsigned generation = 0;
  };
  // The code of a sign-in redirect that answers the pending address (its
  // state equal); nothing for any other address, a wrong or missing state,
  // or while nothing is pending.
  std::optional<Redirected> Take(const QUrl& url);

  bool Pending() const { return !m_verifier.isEmpty(); }
  unsigned Generation() const { return m_generation; }
  // Forgets what is pending; an answer still on its way is then stale.
  void Cancel();

 private:
  QString m_verifier;
  QString m_state;
  unsigned m_generation = 0;
};
