#pragma once
// The one way the exports write a file: a new file of an exclusive
// temporary name in the target's folder, written whole, then renamed over
// the target. Neither name is followed through a link; a failure leaves the
// target as it was and names its reason.
#include <QByteArray>
#include <QString>

struct SafeWriteResult {
  bool ok = false;
  QString reason; // the system's text of the failure
};

// mode: the new file's permission bits (0600 for a private file).
SafeWriteResult WriteFileSafely(const QString& target, const QByteArray& data, unsigned mode = 0600);
// Reads a regular file of at most maxBytes; false for anything else.
bool ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& out);
