#include "Attachments/AttachmentRules.h"

#include "DragDrop/DDOptions.h"
#include "DragDrop/DropFileNames.h"

#include <QMimeDatabase>
#include <QUrl>


int ClassifyAttachment(const QString& type) {
  if (type == u"BILD" || type == u"GRAFIK" || type == u"VIDEO") return 0;
  if (type == u"html") return 2;
  return 1;
}

AttachmentNavigation NavigationFrom(int row, int index, int count, int chainCount) {
  return {row > 0 || index > 0, index < count - 1 || row < chainCount};
}

AttachmentView ChooseAttachmentView(const AttachmentViewInput& in) {
  if (!in.fullRight) return AttachmentView::Order;
  switch (ClassifyAttachment(in.type)) {
    case 0: return in.type == u"VIDEO" ? AttachmentView::Video : AttachmentView::Picture;
    case 2: return in.openExternally ? AttachmentView::External : AttachmentView::Html;
    default: break;
  }
  if (in.pdfInViewer && (in.type.compare(u"pdf", Qt::CaseInsensitive) == 0 ||
                         DownloadFormatOf(in.type, in.formats).extension == u"pdf"))
    return AttachmentView::Pdf;
  return AttachmentView::External;
}

AttachmentDownload DownloadFormatOf(const QString& type, const QString& formats) {
  const QString upper = type.toUpper();
  if (upper == u"BILD" || upper == u"GRAFIK") {
    for (const char16_t* f : {u"VOLLB", u"SNAPS", u"RMINP"})
      if (formats.contains(QString::fromUtf16(f))) return {QString::fromUtf16(f), QStringLiteral("jpg")};
    return {};
  }
  const DDAttachmentFormat f = AttachmentFileFormat(type, formats, dd::kFullPicture, 0);
  if (f.extension.isEmpty() || !formats.toUpper().contains(f.format.toUpper())) return {};
  return {f.format, f.extension.toLower()};
}

bool MayOpenWithDesktop(const QStringList& contentTypes, const QStringList& nameTypes) {
  static const QStringList refused = {
      u"application/x-executable"_qs, u"application/x-sharedlib"_qs, u"application/x-pie-executable"_qs,
      u"application/x-shellscript"_qs, u"application/x-desktop"_qs, u"application/x-msdownload"_qs,
      u"application/x-ms-dos-executable"_qs, u"application/x-msi"_qs, u"application/vnd.microsoft.portable-executable"_qs,
      u"application/java-archive"_qs, u"application/x-java-archive"_qs, u"application/x-perl"_qs,
      u"application/x-python"_qs, u"text/x-python"_qs, u"text/x-python3"_qs, u"application/x-ruby"_qs,
      u"application/javascript"_qs, u"text/javascript"_qs, u"application/x-csh"_qs, u"application/x-deb"_qs,
      u"application/x-rpm"_qs, u"application/vnd.appimage"_qs, u"application/x-bat"_qs,
      u"application/x-ms-shortcut"_qs, u"application/x-trash"_qs};
  if (contentTypes.isEmpty() || nameTypes.isEmpty()) return false;
  for (const QStringList* types : {&contentTypes, &nameTypes})
    for (const QString& type : *types)
      if (refused.contains(type) || type.startsWith(u"text/x-script"_qs)) return false;
  return true;
}

namespace {
// The types a MIME type stands for, with what it derives from.
QStringList WithAncestors(const QMimeType& type) {
  if (!type.isValid()) return {};
  QStringList names{type.name()};
  names << type.allAncestors() << type.aliases();
  return names;
}
} // namespace

bool MayOpenFileWithDesktop(const QString& path) {
  QMimeDatabase types;
  return MayOpenWithDesktop(WithAncestors(types.mimeTypeForFile(path, QMimeDatabase::MatchContent)),
                            WithAncestors(types.mimeTypeForFile(path, QMimeDatabase::MatchExtension)));
}

int AttachmentPreferredExtent(int displayMode) {
  // A row of thumbnails with their captions; the single view adds room for the picture.
  constexpr int kStrip = 124;
  constexpr int kSingleView = 280;
  return displayMode == 2 ? kStrip + kSingleView : kStrip;
}

int AttachmentPaneExtent(int displayMode, int stored, bool stacked, int similarShownHeight) {
  const int own = stored > 0 ? stored : AttachmentPreferredExtent(displayMode);
  return stacked && similarShownHeight > 0 ? own + similarShownHeight : own;
}

QString PlayableVideoAddress(const QString& address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == u"https" || scheme == u"http") && !url.host().isEmpty() ? url.toString() : QString();
}
