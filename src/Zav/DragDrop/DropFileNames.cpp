/*
 * Decides in which format an attachment is saved and under which path, working on strings and bit
 * words; whether a path is in use is left to the caller's callback. The format names in an
 * attachment's text become picture bits, which decide whether a requested full picture can be
 * kept, and the resulting bit gives the format name and extension. Base name, prefix and extension
 * pass through SafeName before they are joined to the folder.
 */
#include "DragDrop/DropFileNames.h"

#include "DragDrop/DDOptions.h"

#include <QUuid>

QString PictureFormatName(DWORD flag) {
  // Other bits are masked off first; a word with two picture bits matches no case and gives an
  // empty name.
  switch (flag & dd::kPictureBits) {
    case dd::kThumbnail: return QStringLiteral("RMINP");
    case dd::kSnapshot: return QStringLiteral("SNAPS");
    case dd::kFullPicture: return QStringLiteral("VOLLB");
    case dd::kIllustrator: return QStringLiteral("AI");
    default: return {};
  }
}

QString PictureFileExtension(DWORD flag) {
  // The flag is compared as a whole, so callers must mask off other bits first, as
  // AttachmentFileFormat does.
  if (flag == dd::kThumbnail || flag == dd::kSnapshot || flag == dd::kFullPicture) return QStringLiteral("jpg");
  if (flag == dd::kIllustrator) return QStringLiteral("ai");
  return {};
}

namespace {

// A name part that stays one name inside the drop folder: no separators,
// control or format characters, no dot runs and no leading dots or blanks.
QString SafeName(const QString& name) {
  // For example, "../a..b/c" becomes "._a.b_c" in the loop and "_a.b_c" after trimming. A name
  // made only of dots and blanks comes out empty, which BuildDropFileName replaces.
  QString safe;
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || c.category() == QChar::Other_Format || u == u'/' ||
        u == u'\\' || u == 0x2028 || u == 0x2029)
      safe += u'_';
    else if (u == u'.' && safe.endsWith(u'.')) continue;
    else safe += c;
  }
  while (!safe.isEmpty() && (safe.front() == u'.' || safe.front() == u' ')) safe.remove(0, 1);
  while (!safe.isEmpty() && (safe.back() == u'.' || safe.back() == u' ')) safe.chop(1);
  return safe.left(160);
}

DWORD FullToSnapshot(DWORD r, DWORD available) {
  if ((r & dd::kFullPicture) && !(available & dd::kFullPicture)) r = (r & ~dd::kFullPicture) | dd::kSnapshot;
  return r;
}

} // namespace

DWORD ResolvePictureFormat(DWORD word, DWORD available) { return FullToSnapshot(word & 0x7000000, available); }

// The graphic field is moved up four bits onto the picture bits, so 0x00400000 becomes 0x04000000
// and both fields share one fallback and one set of names.
DWORD ResolveGraphicFormat(DWORD word, DWORD available) { return FullToSnapshot((word & 0xF00000) << 4, available); }

DWORD AttachmentPictureFlags(const QString& formats) {
  DWORD flags = 0;
  if (formats.contains(u"RMINP")) flags |= dd::kThumbnail;
  if (formats.contains(u"SNAPS")) flags |= dd::kSnapshot;
  if (formats.contains(u"VOLLB")) flags |= dd::kFullPicture;
  if (formats.contains(u"AI")) flags |= dd::kIllustrator;
  return flags;
}

DDAttachmentFormat AttachmentFileFormat(const QString& typeText, const QString& formats, DWORD word, DWORD chosen) {
  // The kind is compared in upper case, so "Html" gives the format "HTML" and the extension
  // "html".
  const QString type = typeText.toUpper();
  const DWORD available = AttachmentPictureFlags(formats);
  auto picture = [&](DWORD bits) -> DDAttachmentFormat {
    bits &= dd::kPictureBits;
    return {PictureFormatName(bits), PictureFileExtension(bits)};
  };
  DDAttachmentFormat out;
  if (type == u"TXT" || type == u"WRI" || type == u"HTML" || type == u"MP4") out = {type, type.toLower()};
  else if (type == u"AUDIO") {
    if (formats.contains(u"ALOW")) out = {QStringLiteral("ALOW"), QStringLiteral("mp3")};
  } else if (type == u"VIDEO") {
    // Here chosen only tells that a picture format was picked; the bits themselves come from word.
    // Without a pick MP4 goes before MPG, and HTML is the last resort.
    if (chosen) out = picture(ResolvePictureFormat(word, available));
    else if (formats.contains(u"MP4")) out = {QStringLiteral("MP4"), QStringLiteral("mp4")};
    else if (formats.contains(u"MPG")) out = {QStringLiteral("MPG"), QStringLiteral("mpg")};
    else out = {QStringLiteral("HTML"), QStringLiteral("html")};
  } else if (type == u"GRAFIK") out = picture(ResolveGraphicFormat(word, available));
  else if (type == u"BILD") out = picture(ResolvePictureFormat(word, available));
  else if (type == u"PDF") out = chosen ? picture(ResolvePictureFormat(word, available))
                                        : DDAttachmentFormat{QStringLiteral("PDF"), QStringLiteral("pdf")};
  // Whatever found no format keeps its kind word for both; the writer skips
  // it unless the attachment offers a format of that name.
  if (out.extension.isEmpty()) out = {type, type};
  return out;
}

QString ExportBaseName(QString name) {
  // The longer pattern has to go first: "Report - %s" becomes "Report", while removing "%s" first
  // would leave "Report - ".
  name.remove(u" - %s"_qs);
  name.remove(u"%s"_qs);
  return name;
}

QString BuildDropFileName(const QString& folder, const QString& prefix, const QString& base, bool givenByUser,
                          const QString& extension, const std::function<bool(const QString&)>& taken) {
  // A name from the server or the user never leaves the folder.
  QString stem = SafeName(base);
  if (stem.isEmpty()) stem = u"zav"_qs + QUuid::createUuid().toString(QUuid::Id128).left(8);
  const QString ext = SafeName(extension);
  const QString lead = folder + (givenByUser ? QString() : SafeName(prefix));
  auto complete = [&](const QString& name) {
    if (ext.isEmpty() || name.endsWith(u'.' + ext)) return name;
    return name + u'.' + ext;
  };
  // The counter goes before the extension: "a.txt" becomes "a(2).txt".
  QString core = stem;
  if (!ext.isEmpty() && core.endsWith(u'.' + ext)) core.chop(ext.size() + 1);
  QString path = complete(lead + stem);
  // An empty callback accepts the first path at once. Otherwise the counter starts at i + 2, so
  // the first file keeps its plain name and the second gets "(2)".
  for (int i = 0; i < 1000 && taken && taken(path); ++i) path = complete(lead + core + u"(%1)"_qs.arg(i + 2));
  return path;
}
