#pragma once
// A received message read into the mail record: the sender, recipients,
// subject (encoded words decoded), date, the plain and HTML bodies and the
// attachments with their part data. Malformed input gives what could be
// read, never a failure.
#include "Mail/EMailData.h"

#include <QByteArray>

#include <vector>

struct ParsedMail {
  EMailData data;                        // without emailConnection, mailbox and messageId
  std::vector<QByteArray> attachmentData; // decoded, one per entry of data.attachments
};

ParsedMail ParseMimeMessage(const QByteArray& message);
// Only the subject, as ParseMimeMessage reads it, without decoding the parts.
QString ParseMimeSubject(const QByteArray& message);
// A header's value with its RFC 2047 words decoded (B and Q, any charset Qt knows).
QString DecodeHeaderWords(const QByteArray& value);
