#pragma once
// What the e-mail viewer shows of a mail: the sender line and the address a
// reply goes to, and the page of the body.
#include "Mail/EMailData.h"

#include <QString>

struct SenderLine {
  QString fromText;     // shown after "From:"
  QString replyAddress; // set only for a directory name, which the line does not show
};

// The name, followed by "<address>" for an ordinary address; an Exchange
// directory name (o, ou and cn among its first eight parts) is not shown
// but kept as the reply address.
SenderLine SenderLineOf(const QString& name, const QString& address);
bool IsDirectoryName(const QString& address);

// Where a reply goes: the reply address, else the text in the first "<…>"
// of the sender line, else the whole line.
QString ReplyRecipient(const SenderLine& sender);

// A text without "<html" (any case) shown as preformatted text of a page,
// its characters escaped so that the text never reads as markup.
QString WrapPlainTextAsHtml(const QString& text);
// The page of a mail: its HTML body, else its plain body as a page.
QString MailPageText(const EMailData& mail);
