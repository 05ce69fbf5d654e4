/*
 * Builds the outgoing mail from a received one and the user's own message. Both builders take
 * recipients, subject and attachments from ForwardHead and join the message with the mail's plain
 * text. They part where the received mail has an HTML body: one sends that page as the body with
 * the plain text beside it, the other keeps a plain body and attaches the page as a file. The
 * remaining functions turn plain text into HTML and back.
 */
#include "Mail/MailForward.h"

#include "Mail/MailHeaders.h"
#include "Mail/PrivateFile.h"

#include <QTextDocumentFragment>

namespace {

// Without a message the separator is left out too, so the text does not begin with an empty line.
QString Joined(const QString& message, const QString& separator, const QString& text) {
  return message.isEmpty() ? text : message + separator + text;
}

// The mail's own text as plain text: its plain body, else the text of its HTML.
QString OriginalPlain(const EMailData& original) {
  return original.body.isEmpty() ? HtmlBodyText(original.htmlBody) : original.body;
}

OutgoingMail ForwardHead(const EMailData& original, const MailForward& forward, const QStringList& files) {
  OutgoingMail mail;
  mail.to = forward.to;
  mail.cc = forward.cc;
  mail.bcc = forward.bcc;
  mail.subject = ForwardSubject(original, forward);
  mail.attachmentPaths = files;
  return mail;
}

} // namespace

QString ForwardSubject(const EMailData& original, const MailForward& forward) {
  // The subject is the received mail's text: it keeps no line end or control character.
  return SanitizeHeaderValue(forward.subject.isEmpty() ? forward.subjectPrefix + u' ' + original.subject
                                                       : forward.subject);
}

QString InsertTextIntoHTMLBodyBegin(const QString& html, const QString& text) {
  for (qsizetype at = html.indexOf(QLatin1String("<body"), 0, Qt::CaseInsensitive); at >= 0;
       at = html.indexOf(QLatin1String("<body"), at + 5, Qt::CaseInsensitive)) {
    // "<bodyguard>" is no body tag.
    const QChar next = at + 5 < html.size() ? html[at + 5] : QChar();
    // At the very end of the text next is a null character, which fits none of the three, so the
    // search goes on.
    if (next != u'>' && !next.isSpace() && next != u'/') continue;
    const qsizetype close = html.indexOf(u'>', at + 5);
    // A body tag that is never closed offers no place inside the page; the text then goes in
    // front.
    if (close < 0) break;
    return html.left(close + 1) + text + html.mid(close + 1);
  }
  return text + html;
}

void MakeHtmlMail(OutgoingMail& mail) {
  if (mail.html) return;
  // The plain text must be saved before the body is overwritten. The early return above keeps a
  // second call from escaping the HTML again.
  mail.plainAlternative = mail.body;
  mail.body = PlainMessageAsHtml(mail.body);
  mail.html = true;
}

QString PlainMessageAsHtml(const QString& message) {
  // Escaping comes first, or the breaks added below would be escaped as well. "\r\n" is replaced
  // before "\n" so that no "\r" is left over: "a<b\r\nc" becomes "a&lt;b<br/>c".
  QString html = message.trimmed().toHtmlEscaped();
  html.replace(QStringLiteral("\r\n"), QStringLiteral("<br/>"));
  html.replace(u'\n', QStringLiteral("<br/>"));
  return html;
}

QString HtmlBodyText(const QString& html) { return QTextDocumentFragment::fromHtml(html).toPlainText(); }

OutgoingMail BuildForwardMail(const EMailData& original, const MailForward& forward, const QStringList& files) {
  OutgoingMail mail = ForwardHead(original, forward, files);
  const QString plain = Joined(forward.messagePlain, QStringLiteral(" \r\n"), OriginalPlain(original));
  // A mail without HTML stays plain, and messageHtml is not used for it.
  if (original.htmlBody.isEmpty()) {
    mail.body = plain;
    return mail;
  }
  mail.html = true;
  // The user's message leads the mail's own page, set off by a rule.
  mail.body = forward.messageHtml.isEmpty()
                  ? original.htmlBody
                  : InsertTextIntoHTMLBodyBegin(original.htmlBody, forward.messageHtml + QStringLiteral("<hr>"));
  // Carries the user's message as well, so a reader that shows only plain text loses nothing of
  // it.
  mail.plainAlternative = plain;
  return mail;
}

bool BuildComposerForwardMail(const EMailData& original, const MailForward& forward, const QStringList& files,
                              OutgoingMail& mail, QStringList* written) {
  // Filled before the page is written, so mail is already changed when the result is false.
  mail = ForwardHead(original, forward, files);
  mail.body = Joined(forward.messagePlain, QStringLiteral(" \r\n"), OriginalPlain(original));
  if (original.htmlBody.isEmpty()) return true;
  const QString page = WritePrivateFile(QStringLiteral("mail.html"), original.htmlBody.toUtf8());
  if (page.isEmpty()) return false;
  // written may be null; the path is then found only among the attachments.
  if (written) written->append(page);
  mail.attachmentPaths.append(page);
  return true;
}
