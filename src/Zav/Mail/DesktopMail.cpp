/*
 * Turns text, subject, files and an optional recipient into an OutgoingMail and passes it to
 * ComposeInDesktopMailer, whose result and reason go back unchanged. Only the variant with
 * attachments and no recipient looks for HTML; the other two never set the html flag.
 */
#include "Mail/DesktopMail.h"

#include "Mail/MailHeaders.h"

namespace {

// Only the very first character counts: "<p>Text" is HTML, but the same text after a space or line
// break is plain.
bool IsHtmlMailText(const QString& text) { return text.startsWith(u'<'); }

bool FailMail(QString* error, const QString& reason) {
  if (error) *error = reason;
  return false;
}

} // namespace

bool CreateMail(const QString& text, const QString& subject, const QStringList& attachmentPaths, QString* error,
                const ComposerStart& start) {
  OutgoingMail mail;
  mail.subject = subject;
  mail.body = text;
  mail.html = IsHtmlMailText(text); // the composer attaches it as a page
  mail.attachmentPaths = attachmentPaths;
  return ComposeInDesktopMailer(std::move(mail), error, start);
}

bool CreateSimpleMail(const QString& text, const QString& subject, QString* error, const ComposerStart& start) {
  OutgoingMail mail;
  mail.subject = subject;
  mail.body = text;
  return ComposeInDesktopMailer(std::move(mail), error, start);
}

bool CreateMailTo(const QString& text, const QString& subject, const QString& recipient,
                  const QStringList& attachmentPaths, QString* error, const ComposerStart& start) {
  // Refused before a mail is built; the reason quotes the address only after SanitizeHeaderValue.
  if (!IsPlainMailAddress(recipient))
    return FailMail(error, QStringLiteral("not a plain mail address: %1").arg(SanitizeHeaderValue(recipient)));
  OutgoingMail mail;
  mail.subject = subject;
  mail.body = text;
  mail.to = {recipient};
  mail.attachmentPaths = attachmentPaths;
  return ComposeInDesktopMailer(std::move(mail), error, start);
}
