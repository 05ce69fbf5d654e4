#pragma once
// The record of the appointments a user has put into the calendar, by their
// UIDs, so a second export of the same event asks first. It keeps the
// newest UIDs only and is read as a regular file of bounded size.
#include <QString>
#include <QStringList>

#include <deque>
#include <unordered_set>

class CExportedUids {
 public:
  static constexpr int kMaxUids = 10000;
  static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

  // path: the user's record (see RecordPathFor); a missing file is an empty record.
  explicit CExportedUids(QString path);

  bool Contains(const QString& uid) const { return m_known.count(uid) > 0; }
  // Adds (or moves to the newest end) a UID; the oldest go past the bound.
  void Add(const QString& uid);
  // Writes the record through a temporary name beside it; false on failure.
  bool Save() const;
  int Count() const { return static_cast<int>(m_order.size()); }

  // The record's place for a user: the name is a digest of the user's name,
  // so no user name can steer the path.
  static QString RecordPathFor(const QString& folder, const QString& userName);

 private:
  QString m_path;
  std::deque<QString> m_order; // oldest first
  std::unordered_set<QString> m_known;
};
