#pragma once
// The record of one fetched e-mail as the mail back-ends fill it and the
// viewer shows it, and its JSON form. Recipient lists travel in JSON as one
// text of items joined by "; ".
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

struct EMailAttachmentInfo {
  QString fileName;
  int attachmentIndex = 0;
  QString contentId;
  bool operator==(const EMailAttachmentInfo&) const = default;
};

struct EMailData {
  QString emailConnection; // "MAPI" or "IMAP"; empty: the mail was not found
  QString mailbox;
  QString messageId;
  QString from;
  QString fromAddress;
  QStringList to, cc, bcc;
  QString sent;
  QString subject;
  QString body;
  QString rtfBody;
  QString htmlBody;
  QString sentDate; // "dd.mm.yyyy, hh:mm", local time
  QString LotusNotesUrl;
  std::vector<EMailAttachmentInfo> attachments;
  QStringList strEmbeddedAttachments; // local paths, sorted, without repeats

  QString GetToText() const { return to.join(QStringLiteral("; ")); }
  QString GetCcText() const { return cc.join(QStringLiteral("; ")); }
  QString GetBccText() const { return bcc.join(QStringLiteral("; ")); }
  void SetToText(const QString& text) { to = SplitRecipients(text); }
  void SetCcText(const QString& text) { cc = SplitRecipients(text); }
  void SetBccText(const QString& text) { bcc = SplitRecipients(text); }

  // Appends the record's members to the object (every member, empty or not).
  void WriteJson(QJsonObject& object) const;
  // Replaces the record's fields by the object's members; missing ones give empty values.
  void ReadJson(const QJsonObject& object);

  // Items of a "; "-joined text, trimmed, empty ones dropped; a blank inside
  // an item (a display name) stays part of it.
  static QStringList SplitRecipients(const QString& text);
  bool operator==(const EMailData&) const = default;
};
