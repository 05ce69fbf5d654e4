/*
 * Turns a clicked link's text into a full address and puts every candidate through one filter, so
 * a refused link comes back as an empty string.
 */
#include "Message/MessageLinks.h"

#include "Message/MessageTextRanges.h"

bool IsAllowedMessageUrl(const QUrl& url) {
  if (!url.isValid() || url.isRelative()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == u"mailto") return !url.path().isEmpty();
  if (scheme != u"http" && scheme != u"https" && scheme != u"ftp") return false;
  return !url.host().isEmpty();
}

QString MessageLinkTarget(const QString& linkText) {
  QString target = linkText.trimmed();
  if (target.isEmpty()) return {};
  const bool hasScheme = target.indexOf(u':') > 0 && !target.startsWith(u"www.", Qt::CaseInsensitive);
  if (!hasScheme && LooksLikeEmailAddress(target)) target = QStringLiteral("mailto:") + target;
  else if (target.startsWith(u"www.", Qt::CaseInsensitive)) target = QStringLiteral("http://") + target;
  const QUrl url(target, QUrl::StrictMode);
  return IsAllowedMessageUrl(url) ? url.toString(QUrl::FullyEncoded) : QString();
}
