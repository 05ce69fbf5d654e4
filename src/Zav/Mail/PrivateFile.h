#pragma once
// Files the mail code writes for the user (attachments, embedded pictures,
// long bodies handed to the mail program): each a new file of the private
// temporary folder, created exclusively and readable by the owner alone.
#include <QByteArray>
#include <QString>

// The data in a new such file named after fileName; its path, empty when it could not be written whole.
QString WritePrivateFile(const QString& fileName, const QByteArray& data);
