#pragma once
// Copies of the attachments the user opens, in the private temporary folder:
// one file per content, named "ZavAnhang-" + the first 32 hex digits of the
// content's SHA-256 + "." + the extension, so that opening an attachment
// again writes the same file instead of another one. A copy is written into a
// fresh file of mode 0600 and takes its name only once it is complete. The
// program removes a copy when nothing shows it any more, and every copy at
// exit and at start (those a run that ended early left): only files of that
// name in the private folder, regular files of the user's, never through a
// link.
#include <QByteArray>
#include <QString>

struct IZavAnhang;

// Why a copy is missing: its file could not be made or written, or the
// attachment did not give its content.
enum class AttachmentCopyFailure { None, NotWritable, NotSaved };
// Saves the attachment in the format; the copy's path, empty when the
// attachment could not be saved or the file not written. On failure the
// reason, and the file (or folder) that could not be written, when asked for.
QString WriteAttachmentCopy(IZavAnhang* attachment, const QString& format, const QString& extension,
                            AttachmentCopyFailure* failure = nullptr, QString* unwritable = nullptr);
// The path the copy of these bytes has, written or not.
QString AttachmentCopyPath(const QByteArray& content, const QString& extension);
// Removes the copy at the path, and nothing that is not one.
void RemoveAttachmentCopy(const QString& path);
// Removes every copy in the private folder; how many there were.
int RemoveAttachmentCopies();
