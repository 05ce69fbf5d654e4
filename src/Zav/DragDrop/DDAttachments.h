#pragma once
// What the renderer reads of a hit's attachments: their kinds and format
// texts, a picture in a format, and an attachment saved into a drop file.
#include "platform/com/Com.h"

#include <QImage>
#include <QString>

#include <vector>

struct IZavAnhang;
struct IZavTreffer;

std::vector<CComPtr<IZavAnhang>> AttachmentsOf(IZavTreffer* hit);
QString AttachmentType(IZavAnhang* attachment);    // upper case
QString AttachmentFormats(IZavAnhang* attachment); // the format text as the middleware gives it
QString TrefferTitle(IZavTreffer* hit);            // the title without its markup
// Whether any attachment's format text holds the format name.
bool HasAttachmentFormat(IZavTreffer* hit, const QString& format);
// The extension the attachment names for its bytes in the format (letters
// and digits only, lower case); empty when it names none.
QString AttachmentFileExtension(IZavAnhang* attachment, const QString& format);
// The attachment's picture in the format; null when it has none.
QImage AttachmentImage(IZavAnhang* attachment, const QString& format);
// Saves the attachment in the format into a new or truncated file of the
// drop folder (never through a link); false when it could not be written.
// opened: false when the file itself could not be made.
bool SaveAttachmentFile(IZavAnhang* attachment, const QString& format, const QString& path, bool* opened = nullptr);
