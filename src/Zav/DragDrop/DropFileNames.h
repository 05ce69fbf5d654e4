#pragma once
// Names and formats of the files a drop writes: the picture format of a
// picture-format word, the format and extension an attachment is written
// in, and the unique name of a drop file inside the drop folder. Pure rules.
#include "platform/WinTypes.h"

#include <QString>

#include <functional>

// Drop-file kinds; the kind is also where the rendered-file table keeps the name.
enum DropFileKind : int {
  kDropText = 0,
  kDropRtf = 1,
  kDropXml = 2,
  kDropPicture = 3,
  kDropAttachment = 4,
  kDropGiven = 5,
  kDropMail = 6,
  kDropKinds = 7,
};

// "RMINP", "SNAPS", "VOLLB" or "AI" for the picture bit in bits 24-27; empty otherwise.
QString PictureFormatName(DWORD flag);
// "jpg" for exactly one of the three picture bits, "ai" for the Illustrator bit, else empty.
QString PictureFileExtension(DWORD flag);
// The picture (or graphic) bits of a word, the full picture falling back to
// the snapshot when the attachments do not offer it.
DWORD ResolvePictureFormat(DWORD word, DWORD available);
DWORD ResolveGraphicFormat(DWORD word, DWORD available);
// The picture bits of the formats an attachment's format text names.
DWORD AttachmentPictureFlags(const QString& formats);

struct DDAttachmentFormat {
  QString format;    // the format the attachment is saved in
  QString extension; // empty: the attachment is not written
};
// type: the attachment's kind word; formats: its format text; word: the
// picture-format word; chosen: the picture format picked in the drop menu (0: none).
DDAttachmentFormat AttachmentFileFormat(const QString& type, const QString& formats, DWORD word, DWORD chosen);

// The path of a drop file: folder (ending in "/") + prefix (only for a name
// not given by the user) + base (reduced to safe characters; a fresh name
// when empty) + "." + extension unless base already ends so; "(2)" … "(1001)"
// before the extension while taken(path) says the name is used.
QString BuildDropFileName(const QString& folder, const QString& prefix, const QString& base, bool givenByUser,
                          const QString& extension, const std::function<bool(const QString&)>& taken);

// A base name from a hit's export name: " - %s" and other "%s" places go.
QString ExportBaseName(QString name);
