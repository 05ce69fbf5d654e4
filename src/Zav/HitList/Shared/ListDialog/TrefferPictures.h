#pragma once
// The pictures of a hit's attachments for the gallery, the full view and the
// film rows, and what kind an attachment is: a picture, or a video the
// program can play.
#include "middleware/interfaces/IZavTreffer.h"

struct IZavAnhang;

#include <QImage>
#include <QString>

// The attachment's picture in a format ("SNAPS" falls back to "RMINP" when the
// attachment has no snapshot); a null image when there is none.
QImage GetAttachmentPicture(IZavTreffer* hit, int index, const QString& format);
QImage PictureOfAttachment(IZavAnhang* attachment, const QString& format);
// The picture only as far as it is at hand without the server (see
// IZavAnhang::get_m_CachedImage); for the window while a worker fetches.
QImage CachedAttachmentPicture(IZavTreffer* hit, int index, const QString& format);
// "BILD" or "GRAFIK".
bool IsPictureAttachment(IZavTreffer* hit, int index);
// "VIDEO", and not offered as MPG only while MPG playback is off.
bool IsPlayableVideo(IZavTreffer* hit, int index, bool playMpg);
// Whether a video with these formats ("MPG;WMV" …) can be played.
bool IsPlayableVideoFormats(const QString& formats, bool playMpg);
