/*
 * Plain string functions without shared state. SenderLineOf and ReplyRecipient depend on one
 * format: the first puts an ordinary address in angle brackets behind the name, the second cuts it
 * out again, so a change to the brackets concerns both.
 */
#include "Message/EmailViewerRules.h"

#include <QRegularExpression>

// Whole parts are compared in lower case, in whatever order they come: "/O=X/OU=Y/CN=Z" splits
// into o, x, ou, y, cn, z and counts as a directory name.
bool IsDirectoryName(const QString& address) {
  const QStringList parts =
      address.toLower().split(QRegularExpression(QStringLiteral("[/=]")), Qt::SkipEmptyParts).mid(0, 8);
  return parts.contains(QStringLiteral("o")) && parts.contains(QStringLiteral("ou")) && parts.contains(QStringLiteral("cn"));
}

SenderLine SenderLineOf(const QString& name, const QString& address) {
  SenderLine line{name, {}};
  if (address.isEmpty()) return line;
  if (IsDirectoryName(address)) line.replyAddress = address;
  else line.fromText += u'<' + address + u'>';
  return line;
}

QString ReplyRecipient(const SenderLine& sender) {
  if (!sender.replyAddress.isEmpty()) return sender.replyAddress;
  const qsizetype open = sender.fromText.indexOf(u'<');
  const qsizetype close = open < 0 ? -1 : sender.fromText.indexOf(u'>', open + 1);
  if (close > open) return sender.fromText.mid(open + 1, close - open - 1);
  return sender.fromText;
}

QString WrapPlainTextAsHtml(const QString& text) {
  if (text.contains(QStringLiteral("<html"), Qt::CaseInsensitive)) return text;
  return QStringLiteral("<html>\n<body>\n<pre>\n") + text.toHtmlEscaped() + QStringLiteral("</pre>\n</body>\n</html>\n");
}

QString MailPageText(const EMailData& mail) {
  return mail.htmlBody.isEmpty() ? WrapPlainTextAsHtml(mail.body) : mail.htmlBody;
}
