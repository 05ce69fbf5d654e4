/*
 * Builds the portal address in GetUrl: ChooseBase picks the base, IsSafeBase tests it and
 * UrlEncode makes the ticket fit for a query value. The ticket is appended directly, so a base has
 * to end where its value belongs, as the default does with "ticket=".
 */
#include "Dialogs/PexSubmissionLink.h"

#include <QUrl>

QString CPexSubmissionLink::DefaultBase() {
  return QStringLiteral("https://pex.zav.example/pexdesk-web/registration/ticket.action?ticket=");
}

QByteArray CPexSubmissionLink::UrlEncode(const QByteArray& bytes) {
  static const char kHex[] = "0123456789abcdef";
  QByteArray out;
  out.reserve(bytes.size() * 3);
  for (const char c : bytes) {
    // char may be signed: without the cast a byte above 0x7F could give a negative index into
    // kHex. As an example, "/" (0x2F) becomes "%2f".
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9')) {
      out += c;
    } else {
      out += '%';
      out += kHex[b >> 4];
      out += kHex[b & 0x0F];
    }
  }
  return out;
}

QString CPexSubmissionLink::ChooseBase(const QString& iniBase, const QString& connectionBase) {
  const QString ini = iniBase.trimmed();
  if (!ini.isEmpty()) return ini;
  const QString server = connectionBase.trimmed();
  return server.isEmpty() ? DefaultBase() : server;
}

bool CPexSubmissionLink::IsSafeBase(const QString& base) {
  const QUrl url(base, QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == u"https") return true;
  const QString host = url.host().toLower();
  // QUrl::host gives an IPv6 address without its brackets, hence "::1".
  return scheme == u"http" && (host == u"localhost" || host == u"127.0.0.1" || host == u"::1");
}

QString CPexSubmissionLink::GetUrl(const QString& ticket, const QString& iniBase, const QString& connectionBase) const {
  if (m_nMode != 0) return {};
  const QString base = ChooseBase(iniBase, connectionBase);
  // A refused INI base ends here with an empty result; the server's base is not tried instead.
  if (!IsSafeBase(base)) return {};
  return base + QString::fromLatin1(UrlEncode(ticket.toUtf8())) +
         QStringLiteral("&utm_source=ZAV&utm_medium=ZAV&utm_campaign=ZAV");
}
