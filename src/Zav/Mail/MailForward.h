#pragma once
// A received mail sent on: as a reply to its sender or forwarded to new
// recipients, with the user's message above the mail's own text. A mail
// with an HTML body goes on as HTML (with a plain alternative), never as
// its tags in a plain body; where only a plain body can travel (the
// desktop's mail program), the HTML goes along as an attached page.
#include "Mail/EMailData.h"
#include "Mail/MimeMessage.h"

#include <QString>
#include <QStringList>

struct MailForward {
  QStringList to, cc, bcc;
  QString subject;        // the sender's own subject: set, it is the whole subject
  QString subjectPrefix;  // without one: this, a blank and the mail's subject ("Nevo: ")
  QString messagePlain;   // the user's message, plain; empty: none
  QString messageHtml;    // the same as HTML (escaped, line breaks as <br>)
  bool withAttachments = false; // a forward carries the mail's attachments, a reply does not
};

// The mail that goes out by SMTP. files: the attachments, as files.
OutgoingMail BuildForwardMail(const EMailData& original, const MailForward& forward, const QStringList& files);

// The mail for the desktop's mail program, which takes a plain body only:
// an HTML body becomes its text and an attached page (written to a private
// file, whose path is added to *written so the caller can delete it).
// False when that page cannot be written.
bool BuildComposerForwardMail(const EMailData& original, const MailForward& forward, const QStringList& files,
                              OutgoingMail& mail, QStringList* written);

// The subject of the mail sent on (its line ends and control characters made blanks).
QString ForwardSubject(const EMailData& original, const MailForward& forward);
// The HTML with text put right after its body tag (of any case, with
// attributes), or in front when it has none.
QString InsertTextIntoHTMLBodyBegin(const QString& html, const QString& text);

// A new mail of plain text made an HTML mail (the station's HTML message
// format): the text as HTML, the plain text beside it.
void MakeHtmlMail(OutgoingMail& mail);

// The user's plain message as HTML: escaped, its line ends as breaks.
QString PlainMessageAsHtml(const QString& message);

// The readable text of an HTML body (no tags, entities resolved).
QString HtmlBodyText(const QString& html);
