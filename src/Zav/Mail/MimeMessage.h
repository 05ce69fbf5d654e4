#pragma once
// A new mail as the SMTP server receives it: headers of one line each
// (encoded beyond ASCII), a UTF-8 body in base64, and attachments as parts
// of a multipart message. Blind-copy recipients are never written into the
// message; they travel only in the SMTP envelope.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct OutgoingMail {
  QString from;
  QStringList to, cc, bcc;
  QString subject;
  QString body;
  bool html = false;
  // With an HTML body: the same text as plain text for readers that show no
  // HTML; the two then go as alternatives of one part.
  QString plainAlternative;
  QStringList attachmentPaths;
  // Every address of the envelope (to, cc, bcc).
  QStringList Recipients() const { return to + cc + bcc; }
};

// The message text; false with the reason when an address is not a plain
// address, there is no recipient or an attachment cannot be read.
bool BuildMimeMessage(const OutgoingMail& mail, QByteArray& message, QString& error);
