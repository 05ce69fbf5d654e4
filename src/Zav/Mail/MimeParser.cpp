#include "Mail/MimeParser.h"

#include "Mail/MailHeaders.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <map>

namespace {

using Headers = std::multimap<QByteArray, QByteArray>; // lower-case name → raw value

QString Decode(const QByteArray& bytes, const QByteArray& charset) {
  const QByteArray name = charset.isEmpty() ? QByteArray("UTF-8") : charset;
  QStringDecoder decoder(name.constData());
  if (!decoder.isValid()) return QString::fromLatin1(bytes);
  return decoder.decode(bytes);
}

// Splits at the first empty line; header lines unfolded.
void SplitMessage(const QByteArray& message, Headers& headers, QByteArray& body) {
  qsizetype end = message.indexOf("\r\n\r\n");
  qsizetype skip = 4;
  // A blank line of bare line feeds counts where it comes first: only the
  // text before the CRLF one is searched, not a body of megabytes.
  const qsizetype lf = QByteArrayView(message).first(end < 0 ? message.size() : end).indexOf("\n\n");
  if (end < 0 || (lf >= 0 && lf < end)) {
    end = lf;
    skip = 2;
  }
  const QByteArray head = end < 0 ? message : message.left(end);
  body = end < 0 ? QByteArray() : message.mid(end + skip);
  QByteArray current;
  auto flush = [&] {
    const qsizetype colon = current.indexOf(':');
    if (colon > 0) headers.emplace(current.left(colon).trimmed().toLower(), current.mid(colon + 1).trimmed());
    current.clear();
  };
  for (QByteArray line : head.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    if (!line.isEmpty() && (line[0] == ' ' || line[0] == '\t')) {
      current += ' ' + line.trimmed();
      continue;
    }
    flush();
    current = line;
  }
  flush();
}

QByteArray Header(const Headers& headers, const char* name) {
  const auto found = headers.find(QByteArray(name));
  return found == headers.end() ? QByteArray() : found->second;
}

// A parameter of a structured header (boundary, charset, name, filename, filename*).
QByteArray Parameter(const QByteArray& value, const QByteArray& name) {
  for (const QByteArray& piece : value.split(';')) {
    const qsizetype eq = piece.indexOf('=');
    if (eq < 0 || piece.left(eq).trimmed().toLower() != name) continue;
    QByteArray v = piece.mid(eq + 1).trimmed();
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) v = v.mid(1, v.size() - 2);
    return v;
  }
  return {};
}

QByteArray DecodeQuotedPrintable(const QByteArray& in, bool header) {
  QByteArray out;
  for (qsizetype i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (header && c == '_') {
      out += ' ';
    } else if (c == '=' && i + 1 < in.size()) {
      if (in[i + 1] == '\r' || in[i + 1] == '\n') { // a soft line break
        i += in[i + 1] == '\r' && i + 2 < in.size() && in[i + 2] == '\n' ? 2 : 1;
        continue;
      }
      bool ok = false;
      const int value = i + 2 < in.size() ? in.mid(i + 1, 2).toInt(&ok, 16) : 0;
      if (ok) {
        out += static_cast<char>(value);
        i += 2;
      } else {
        out += c;
      }
    } else {
      out += c;
    }
  }
  return out;
}

QByteArray DecodeTransfer(const QByteArray& body, const QByteArray& encoding) {
  const QByteArray e = encoding.trimmed().toLower();
  if (e == "base64") return QByteArray::fromBase64(body);
  if (e == "quoted-printable") return DecodeQuotedPrintable(body, false);
  return body;
}

QString FileNameOf(const Headers& headers) {
  const QByteArray disposition = Header(headers, "content-disposition"), type = Header(headers, "content-type");
  QByteArray extended = Parameter(disposition, "filename*");
  if (!extended.isEmpty()) {
    const qsizetype quote = extended.indexOf('\'', extended.indexOf('\'') + 1);
    const QByteArray charset = extended.left(extended.indexOf('\''));
    return Decode(QByteArray::fromPercentEncoding(extended.mid(quote + 1)), charset);
  }
  QByteArray name = Parameter(disposition, "filename");
  if (name.isEmpty()) name = Parameter(type, "name");
  return DecodeHeaderWords(name);
}

void ReadPart(const QByteArray& part, ParsedMail& mail, int depth) {
  Headers headers;
  QByteArray body;
  SplitMessage(part, headers, body);
  const QByteArray type = Header(headers, "content-type");
  const QByteArray mime = type.left(type.indexOf(';') < 0 ? type.size() : type.indexOf(';')).trimmed().toLower();
  if (mime.startsWith("multipart/") && depth < 16) {
    const QByteArray boundary = "--" + Parameter(type, "boundary");
    if (boundary.size() <= 2) return;
    qsizetype at = body.indexOf(boundary);
    while (at >= 0) {
      at += boundary.size();
      if (body.mid(at, 2) == "--") break;
      const qsizetype next = body.indexOf(boundary, at);
      QByteArray inner = body.mid(at, next < 0 ? -1 : next - at);
      if (inner.startsWith("\r\n")) inner.remove(0, 2);
      else if (inner.startsWith('\n')) inner.remove(0, 1);
      if (inner.endsWith("\r\n")) inner.chop(2);
      else if (inner.endsWith('\n')) inner.chop(1);
      ReadPart(inner, mail, depth + 1);
      at = next;
    }
    return;
  }
  const QByteArray data = DecodeTransfer(body, Header(headers, "content-transfer-encoding"));
  const QString fileName = FileNameOf(headers);
  const bool attachment = Header(headers, "content-disposition").trimmed().toLower().startsWith("attachment");
  const QByteArray charset = Parameter(type, "charset");
  if (!attachment && fileName.isEmpty() && (mime.isEmpty() || mime == "text/plain") && mail.data.body.isEmpty()) {
    mail.data.body = Decode(data, charset);
  } else if (!attachment && fileName.isEmpty() && mime == "text/html" && mail.data.htmlBody.isEmpty()) {
    mail.data.htmlBody = Decode(data, charset);
  } else {
    const int index = static_cast<int>(mail.data.attachments.size());
    mail.data.attachments.push_back({fileName.isEmpty() ? QStringLiteral("Anhang%1").arg(index + 1) : fileName, index,
                                     QString::fromLatin1(Header(headers, "content-id")).remove(u'<').remove(u'>')});
    mail.attachmentData.push_back(data);
  }
}

QStringList Addresses(const QByteArray& value) {
  QStringList list;
  for (const QByteArray& piece : value.split(',')) {
    const QString item = SanitizeHeaderValue(DecodeHeaderWords(piece.trimmed()));
    if (!item.isEmpty()) list << item;
  }
  return list;
}

} // namespace

QString DecodeHeaderWords(const QByteArray& value) {
  static const QRegularExpression word(QStringLiteral("=\\?([^?]+)\\?([bBqQ])\\?([^?]*)\\?="));
  const QString text = QString::fromLatin1(value);
  QString out;
  qsizetype at = 0;
  bool lastWasWord = false;
  for (QRegularExpressionMatchIterator it = word.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    const QString between = text.mid(at, m.capturedStart() - at);
    // Blanks between two encoded words are not part of the text.
    if (!(lastWasWord && between.trimmed().isEmpty())) out += between;
    const QByteArray payload = m.captured(3).toLatin1();
    const QByteArray bytes = m.captured(2).toLower() == u"b" ? QByteArray::fromBase64(payload)
                                                             : DecodeQuotedPrintable(payload, true);
    out += Decode(bytes, m.captured(1).toLatin1());
    at = m.capturedEnd();
    lastWasWord = true;
  }
  out += text.mid(at);
  return out;
}

QString ParseMimeSubject(const QByteArray& message) {
  Headers headers;
  QByteArray body;
  SplitMessage(message, headers, body);
  return SanitizeHeaderValue(DecodeHeaderWords(Header(headers, "subject")));
}

ParsedMail ParseMimeMessage(const QByteArray& message) {
  ParsedMail mail;
  Headers headers;
  QByteArray body;
  SplitMessage(message, headers, body);
  mail.data.from = SanitizeHeaderValue(DecodeHeaderWords(Header(headers, "from")));
  mail.data.subject = SanitizeHeaderValue(DecodeHeaderWords(Header(headers, "subject")));
  mail.data.to = Addresses(Header(headers, "to"));
  mail.data.cc = Addresses(Header(headers, "cc"));
  mail.data.bcc = Addresses(Header(headers, "bcc"));
  const QDateTime sent = QDateTime::fromString(QString::fromLatin1(Header(headers, "date")).simplified(), Qt::RFC2822Date);
  if (sent.isValid()) mail.data.sentDate = sent.toLocalTime().toString(QStringLiteral("dd.MM.yyyy, HH:mm"));
  ReadPart(message, mail, 0);
  return mail;
}
