#include "Mail/ImapReplies.h"

#include <QRegularExpression>
#include <QString>

std::vector<qint64> SearchReplyUids(const QByteArray& reply) {
  std::vector<qint64> uids;
  for (const QByteArray& line : reply.split('\n')) {
    const QByteArray trimmed = line.trimmed();
    if (!trimmed.startsWith("* SEARCH")) continue;
    for (const QByteArray& token : trimmed.mid(8).simplified().split(' ')) {
      bool ok = false;
      const qint64 uid = token.toLongLong(&ok);
      if (ok && uid > 0) uids.push_back(uid);
    }
  }
  return uids;
}

bool FetchReplySeen(const QByteArray& reply) {
  static const QRegularExpression flags(QStringLiteral("FLAGS \\(([^)]*)\\)"), QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = flags.match(QString::fromLatin1(reply));
  return m.hasMatch() && m.captured(1).contains(QStringLiteral("\\Seen"), Qt::CaseInsensitive);
}
