#pragma once
// Header values of mails the program composes. Subjects are built from hit
// titles, template and source names, so they may hold line ends: a value
// keeps no CR, LF or other control character (a title holding
// "\r\nBcc: …" cannot add a header), and text beyond ASCII is encoded as
// mail headers require.
#include <QString>

// The value on one line: control characters become blanks, runs of blanks one.
QString SanitizeHeaderValue(const QString& value);
// The sanitised value as header text: ASCII as it stands, anything else as
// RFC 2047 encoded words (UTF-8, base64) of at most 75 characters each, folded.
QByteArray EncodeHeaderValue(const QString& value);
// An address the program may put into a header or the SMTP envelope: one
// "local@domain" without blanks, control characters, brackets, commas or quotes.
bool IsPlainMailAddress(const QString& address);
