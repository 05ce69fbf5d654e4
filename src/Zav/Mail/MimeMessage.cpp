#include "Mail/MimeMessage.h"

#include "Mail/MailHeaders.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QUrl>

namespace {

QByteArray Base64Lines(const QByteArray& data) {
  const QByteArray encoded = data.toBase64();
  QByteArray out;
  out.reserve(encoded.size() + encoded.size() / 76 * 2 + 2);
  for (qsizetype i = 0; i < encoded.size(); i += 76) out += encoded.mid(i, 76) + "\r\n";
  return out;
}

QByteArray AddressList(const QStringList& addresses) { return addresses.join(QStringLiteral(", ")).toLatin1(); }

QByteArray RandomToken() {
  return QByteArray::number(QRandomGenerator::system()->generate64(), 36) +
         QByteArray::number(QRandomGenerator::system()->generate64(), 36);
}

// A file name as a MIME parameter: ASCII quoted, else percent-encoded UTF-8.
QByteArray FileNameParameter(const QString& name) {
  const QString clean = SanitizeHeaderValue(name);
  bool ascii = true;
  for (QChar c : clean)
    if (c.unicode() >= 0x80 || c == u'"' || c == u'\\') ascii = false;
  if (ascii) return "filename=\"" + clean.toLatin1() + "\"";
  return "filename*=UTF-8''" + QUrl::toPercentEncoding(clean);
}

} // namespace

bool BuildMimeMessage(const OutgoingMail& mail, QByteArray& message, QString& error) {
  message.clear();
  if (!IsPlainMailAddress(mail.from)) {
    error = QStringLiteral("the sender address is not a plain address");
    return false;
  }
  if (mail.Recipients().isEmpty()) {
    error = QStringLiteral("no recipient");
    return false;
  }
  for (const QString& address : mail.Recipients())
    if (!IsPlainMailAddress(address)) {
      error = QStringLiteral("not a plain address: ") + SanitizeHeaderValue(address);
      return false;
    }
  QByteArray out;
  out += "From: " + mail.from.toLatin1() + "\r\n";
  if (!mail.to.isEmpty()) out += "To: " + AddressList(mail.to) + "\r\n";
  if (!mail.cc.isEmpty()) out += "Cc: " + AddressList(mail.cc) + "\r\n";
  out += "Subject: " + EncodeHeaderValue(mail.subject) + "\r\n";
  out += "Date: " + QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss t")).toLatin1() + "\r\n";
  out += "Message-ID: <" + RandomToken() + "@" + mail.from.section(u'@', 1).toLatin1() + ">\r\n";
  out += "MIME-Version: 1.0\r\n";
  QByteArray bodyType = mail.html ? "text/html; charset=UTF-8" : "text/plain; charset=UTF-8";
  QByteArray body = Base64Lines(mail.body.toUtf8());
  if (mail.html && !mail.plainAlternative.isEmpty()) {
    const QByteArray alternatives = "=_zav_alt_" + RandomToken();
    const QByteArray part = "\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    body = "--" + alternatives + "\r\nContent-Type: text/plain; charset=UTF-8" + part +
           Base64Lines(mail.plainAlternative.toUtf8()) + "--" + alternatives +
           "\r\nContent-Type: text/html; charset=UTF-8" + part + body + "--" + alternatives + "--\r\n";
    bodyType = "multipart/alternative; boundary=\"" + alternatives + "\"";
  }
  // A multipart body carries its own parts' encodings.
  const QByteArray bodyEncoding = bodyType.startsWith("multipart/") ? "" : "Content-Transfer-Encoding: base64\r\n";
  if (mail.attachmentPaths.isEmpty()) {
    out += "Content-Type: " + bodyType + "\r\n" + bodyEncoding + "\r\n" + body;
    message = out;
    return true;
  }
  const QByteArray boundary = "=_zav_" + RandomToken();
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  out += "--" + boundary + "\r\nContent-Type: " + bodyType + "\r\n" + bodyEncoding + "\r\n" + body;
  for (const QString& path : mail.attachmentPaths) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      error = QStringLiteral("cannot read ") + path;
      return false;
    }
    out += "--" + boundary + "\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; " + FileNameParameter(QFileInfo(path).fileName()) + "\r\n\r\n";
    out += Base64Lines(file.readAll());
  }
  out += "--" + boundary + "--\r\n";
  message = out;
  return true;
}
