#pragma once
// Attachments of the gallery written to files for the clipboard, a drag
// and the callers that want the selected pictures as files. Every file is
// new, in the user's private temporary folder, readable by the user alone
// (mode 0600), and named from sanitised hit fields only.
#include <QString>

struct IZavAnhang;
struct IZavTreffer;

// The attachment saved in the format into the open file, which is closed
// afterwards; false when saving or writing failed.
bool SaveAttachmentInto(IZavAnhang* attachment, const QString& format, int fd);

// The attachment in its first permitted format as "Uvo…" + its format's
// extension; empty on failure, with the file that could not be written in
// failedPath (when given and the attachment had a file to write). Any thread.
QString WriteAttachmentTempFile(IZavTreffer* hit, int attachment, QString* failedPath = nullptr);
// String 648 with the file's name filled in.
QString CannotWriteFileText(const QString& path);
// The attachment in the full format ("VOLLB", else its first) named after
// the hit's title; from the second picture on "(n)" is appended.
QString WriteAttachmentExportFile(IZavTreffer* hit, int attachment, int ordinal);

// A new file in the private temporary folder: folder + stem + (a unique
// part when unique is set or the name is taken) + "." + extension, created
// exclusively with mode 0600 and open for writing (fd -1 and no path when
// it cannot be made). The caller closes fd.
struct PrivateTempFile {
  QString path;
  int fd = -1;
};
PrivateTempFile CreatePrivateTempFile(const QString& stem, const QString& extension, bool unique);
