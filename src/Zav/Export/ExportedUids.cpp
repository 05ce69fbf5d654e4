/*
 * Keeps a list in order of age and a set for quick lookup, which must hold the same UIDs. Loading
 * replays the file through Add, and changes reach the disk only when Save is called.
 */
#include "Export/ExportedUids.h"

#include "Export/SafeFileWrite.h"

#include <QCryptographicHash>
#include <QDir>

CExportedUids::CExportedUids(QString path) : m_path(std::move(path)) {
  QByteArray bytes;
  if (!ReadRegularFile(m_path, kMaxFileBytes, bytes)) return;
  // Oldest line first, as Save writes them, so the order of age survives a reload.
  for (const QByteArray& line : bytes.split('\n'))
    if (!line.trimmed().isEmpty()) Add(QString::fromUtf8(line.trimmed()));
}

void CExportedUids::Add(const QString& uid) {
  if (uid.isEmpty()) return;
  if (m_known.count(uid)) {
    // Only the old position goes; the UID stays in the set and is appended again below.
    m_order.erase(std::find(m_order.begin(), m_order.end(), uid));
  } else {
    m_known.insert(uid);
  }
  m_order.push_back(uid);
  // With 10000 kept, a new UID makes 10001 and the front one leaves both containers.
  while (m_order.size() > static_cast<std::size_t>(kMaxUids)) {
    m_known.erase(m_order.front());
    m_order.pop_front();
  }
}

bool CExportedUids::Save() const {
  if (m_path.isEmpty()) return false;
  QDir().mkpath(QFileInfo(m_path).absolutePath());
  QByteArray bytes;
  for (const QString& uid : m_order) bytes += uid.toUtf8() + '\n';
  return WriteFileSafely(m_path, bytes).ok;
}

QString CExportedUids::RecordPathFor(const QString& folder, const QString& userName) {
  const QByteArray digest = QCryptographicHash::hash(userName.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
  return QDir(folder).filePath(QStringLiteral("appointments-") + QString::fromLatin1(digest) + QStringLiteral(".txt"));
}
