// A received mail, from anyone: byte 0 chooses the reader, the rest is its
// input. 0: the whole message as IMAP fetches it, read into the mail record
// (encoded words, transfer codings, charsets, multiparts, attachment names),
// its "cid:" pictures handed out as files and the record through its JSON
// form; 1: an IMAP server's answer to the UID SEARCH and FLAGS commands.
// Every reader must end in a result that keeps the record's rules.
#include <cstddef>
#include <cstdint>

#include <QJsonObject>

#include "Mail/EMailData.h"
#include "Mail/EmbeddedImages.h"
#include "Mail/ImapReplies.h"
#include "Mail/MimeParser.h"

namespace {

// Header values reach the viewer and replies on one line.
void RequireOneLine(const QString& text) {
  for (const QChar c : text)
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) __builtin_trap();
}

void Message(const QByteArray& bytes) {
  ParsedMail mail = ParseMimeMessage(bytes);
  if (mail.data.attachments.size() != mail.attachmentData.size()) __builtin_trap();
  RequireOneLine(mail.data.from);
  RequireOneLine(mail.data.subject);
  for (const QStringList* list : {&mail.data.to, &mail.data.cc, &mail.data.bcc})
    for (const QString& item : *list) RequireOneLine(item);
  int written = 0;
  PrepareEmbeddedImages(mail.data, mail.attachmentData, [&](const QString& name, const QByteArray&) {
    return name.isEmpty() ? QString() : QStringLiteral("/tmp/zav-mail/%1").arg(++written);
  });
  if (mail.data.attachments.size() != mail.attachmentData.size()) __builtin_trap();
  QJsonObject json;
  mail.data.WriteJson(json);
  EMailData back;
  back.ReadJson(json);
  if (back.subject != mail.data.subject || back.body != mail.data.body || back.htmlBody != mail.data.htmlBody ||
      back.attachments != mail.data.attachments)
    __builtin_trap();
}

void ImapAnswer(const QByteArray& bytes) {
  for (const qint64 uid : SearchReplyUids(bytes))
    if (uid <= 0) __builtin_trap();
  (void)FetchReplySeen(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  if (data[0] % 2 == 0) Message(bytes);
  else ImapAnswer(bytes);
  return 0;
}
