#include "Mail/EmbeddedImages.h"

#include <map>

void PrepareEmbeddedImages(EMailData& mail, std::vector<QByteArray>& attachmentData,
                           const std::function<QString(const QString&, const QByteArray&)>& writeFile) {
  if (mail.htmlBody.isEmpty() || mail.attachments.empty()) return;
  static const QString opening = QStringLiteral("src=\"cid:");
  std::map<QString, QString> written; // content id -> path
  std::vector<bool> embedded(mail.attachments.size(), false);
  qsizetype from = 0;
  while (true) {
    const qsizetype at = mail.htmlBody.indexOf(opening, from, Qt::CaseInsensitive);
    if (at < 0) break;
    const qsizetype begin = at + 5; // after src="
    const qsizetype close = mail.htmlBody.indexOf(u'"', begin);
    if (close < 0) break;
    const QString reference = mail.htmlBody.mid(begin, close - begin);
    const QString contentId = reference.mid(4);
    QString path;
    if (const auto known = written.find(contentId); known != written.end()) {
      path = known->second;
    } else {
      for (std::size_t i = 0; i < mail.attachments.size() && i < attachmentData.size(); ++i) {
        if (mail.attachments[i].contentId.isEmpty() || mail.attachments[i].contentId != contentId) continue;
        path = writeFile(mail.attachments[i].fileName, attachmentData[i]);
        if (!path.isEmpty()) {
          embedded[i] = true;
          written.emplace(contentId, path);
        }
        break;
      }
    }
    if (path.isEmpty()) {
      from = close + 1;
      continue;
    }
    mail.htmlBody.replace(begin, reference.size(), path);
    from = begin + path.size() + 1;
  }
  for (const auto& [id, path] : written) mail.strEmbeddedAttachments << path;
  mail.strEmbeddedAttachments.sort();
  mail.strEmbeddedAttachments.removeDuplicates();
  // The pictures are part of the page, not files of the mail to open.
  std::vector<EMailAttachmentInfo> attachments;
  std::vector<QByteArray> data;
  for (std::size_t i = 0; i < mail.attachments.size(); ++i) {
    if (embedded[i]) continue;
    attachments.push_back(mail.attachments[i]);
    if (i < attachmentData.size()) data.push_back(std::move(attachmentData[i]));
  }
  mail.attachments = std::move(attachments);
  attachmentData = std::move(data);
}
