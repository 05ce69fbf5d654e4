/*
 * Turns an attachment's kind, formats and rights into the pane's decisions, keeping no state
 * between calls. ChooseAttachmentView sorts by ClassifyAttachment and asks DownloadFormatOf
 * whether another kind downloads as a PDF; the pane then calls DownloadFormatOf itself before
 * fetching a file. The remaining functions work out paging, pane size and video addresses
 * independently.
 */
#include "Attachments/AttachmentRules.h"

#include "DragDrop/DDOptions.h"
#include "DragDrop/DropFileNames.h"

#include <QUrl>


int ClassifyAttachment(const QString& type) {
  if (type == u"BILD" || type == u"GRAFIK" || type == u"VIDEO") return 0;
  if (type == u"html") return 2;
  return 1;
}

AttachmentNavigation NavigationFrom(int row, int index, int count, int chainCount) {
  // On the current hit's last attachment (row 0, index 2 of 3) a chain of two still allows next;
  // on row 2 of that chain only previous remains.
  return {row > 0 || index > 0, index < count - 1 || row < chainCount};
}

AttachmentView ChooseAttachmentView(const AttachmentViewInput& in) {
  // Tested before the kind, so a missing right outranks every view.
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
    // The first match wins, so the order is the preference: "RMINP|SNAPS" yields SNAPS.
    for (const char16_t* f : {u"VOLLB", u"SNAPS", u"RMINP"})
      if (formats.contains(QString::fromUtf16(f))) return {QString::fromUtf16(f), QStringLiteral("jpg")};
    return {};
  }
  const DDAttachmentFormat f = AttachmentFileFormat(type, formats, dd::kFullPicture, 0);
  // Both sides are upper-cased, so case never hides an offered format.
  if (f.extension.isEmpty() || !formats.toUpper().contains(f.format.toUpper())) return {};
  return {f.format, f.extension.toLower()};
}

int AttachmentPreferredExtent(int displayMode) {
  // A row of thumbnails with their captions; the single view adds room for the picture.
  constexpr int kStrip = 124;
  constexpr int kSingleView = 280;
  return displayMode == 2 ? kStrip + kSingleView : kStrip;
}

int AttachmentPaneExtent(int displayMode, int stored, bool stacked, int similarShownHeight) {
  const int own = stored > 0 ? stored : AttachmentPreferredExtent(displayMode);
  // Mode 2 with nothing stored takes 124 + 280 = 404; stacked over a similar-hits pane of 150 it
  // asks for 554.
  return stacked && similarShownHeight > 0 ? own + similarShownHeight : own;
}

QString PlayableVideoAddress(const QString& address) {
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // An empty result makes the pane's fetch count as failed.
  return url.isValid() && (scheme == u"https" || scheme == u"http") && !url.host().isEmpty() ? url.toString() : QString();
}
