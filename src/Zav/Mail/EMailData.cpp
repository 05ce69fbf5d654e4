#include "Mail/EMailData.h"

#include <QJsonArray>

QStringList EMailData::SplitRecipients(const QString& text) {
  QStringList items;
  for (const QString& part : text.split(u';')) {
    const QString item = part.trimmed();
    if (!item.isEmpty()) items << item;
  }
  return items;
}

void EMailData::WriteJson(QJsonObject& object) const {
  object.insert(QStringLiteral("emailConnection"), emailConnection);
  object.insert(QStringLiteral("mailbox"), mailbox);
  object.insert(QStringLiteral("messageId"), messageId);
  object.insert(QStringLiteral("from"), from);
  object.insert(QStringLiteral("fromAddress"), fromAddress);
  object.insert(QStringLiteral("to"), GetToText());
  object.insert(QStringLiteral("cc"), GetCcText());
  object.insert(QStringLiteral("bcc"), GetBccText());
  object.insert(QStringLiteral("sent"), sent);
  object.insert(QStringLiteral("subject"), subject);
  object.insert(QStringLiteral("body"), body);
  object.insert(QStringLiteral("rtfBody"), rtfBody);
  object.insert(QStringLiteral("htmlBody"), htmlBody);
  object.insert(QStringLiteral("sentDate"), sentDate);
  object.insert(QStringLiteral("LotusNotesUrl"), LotusNotesUrl);
  QJsonArray embedded;
  for (const QString& path : strEmbeddedAttachments)
    if (!path.isEmpty()) embedded.append(path);
  object.insert(QStringLiteral("strEmbeddedAttachments"), embedded);
  QJsonArray files;
  for (const EMailAttachmentInfo& info : attachments)
    files.append(QJsonObject{{QStringLiteral("fileName"), info.fileName},
                             {QStringLiteral("attachmentIndex"), info.attachmentIndex},
                             {QStringLiteral("contentId"), info.contentId}});
  object.insert(QStringLiteral("attachments"), files);
}

void EMailData::ReadJson(const QJsonObject& object) {
  auto text = [&](const char* key) { return object.value(QLatin1String(key)).toString(); };
  emailConnection = text("emailConnection");
  mailbox = text("mailbox");
  messageId = text("messageId");
  from = text("from");
  fromAddress = text("fromAddress");
  SetToText(text("to"));
  SetCcText(text("cc"));
  SetBccText(text("bcc"));
  sent = text("sent");
  subject = text("subject");
  body = text("body");
  rtfBody = text("rtfBody");
  htmlBody = text("htmlBody");
  sentDate = text("sentDate");
  LotusNotesUrl = text("LotusNotesUrl");
  strEmbeddedAttachments.clear();
  for (const QJsonValue& path : object.value(QStringLiteral("strEmbeddedAttachments")).toArray())
    if (path.isString()) strEmbeddedAttachments << path.toString();
  attachments.clear();
  for (const QJsonValue& item : object.value(QStringLiteral("attachments")).toArray()) {
    if (!item.isObject()) continue;
    const QJsonObject entry = item.toObject();
    attachments.push_back({entry.value(QStringLiteral("fileName")).toString(),
                           entry.value(QStringLiteral("attachmentIndex")).toInt(),
                           entry.value(QStringLiteral("contentId")).toString()});
  }
}
