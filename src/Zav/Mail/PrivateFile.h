#pragma once
// Files the mail code writes for the user (attachments, embedded pictures,
// saved mails, long bodies handed to the mail program): each a new file,
// created exclusively and readable by the owner alone.
#include <QByteArray>
#include <QString>

// The data in a new file of the private temporary folder named after
// fileName (AttachmentFileName's rule; " (2)" … before the extension when
// that name is taken); its path, empty when it could not be written whole.
QString WritePrivateFile(const QString& fileName, const QByteArray& data);
// The data in a new file at exactly that path (never an existing file or a
// link followed); false, and no file, when it could not be written whole.
bool WritePrivateFileAt(const QString& path, const QByteArray& data);
