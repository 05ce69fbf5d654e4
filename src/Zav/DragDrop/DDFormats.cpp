/*
 * Turns drag formats into MIME names and back, and works out which formats a drag puts on offer.
 * The reverse lookup searches the forward table, so a name added there is recognised both ways,
 * but a new format must also join the lookup's candidate list. The offering rule reads only the
 * state passed in, and the order of its checks is the order of its result.
 */
#include "DragDrop/DDFormats.h"

#include "CommandBars/DockingDropTarget.h"

QString TrefferXmlMimeType() { return QStringLiteral("application/x-zavtrefferxml"); }
QString BrantelXmlMimeType() { return QStringLiteral("application/x-brantel-xml"); }

QStringList MimeTypesOf(DDFormat format) {
  switch (format) {
    case DDFormat::Bitmap: return {QStringLiteral("image/png"), QStringLiteral("application/x-qt-image")};
    case DDFormat::Text: return {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")};
    case DDFormat::Rtf: return {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")};
    case DDFormat::Html: return {QStringLiteral("text/html")};
    case DDFormat::TrefferXml: return {TrefferXmlMimeType()};
    case DDFormat::FileList: return {QStringLiteral("text/uri-list")};
    case DDFormat::InternHwnd: return {ZavInternHwndFormat()};
    case DDFormat::BrantelXml: return {BrantelXmlMimeType()};
  }
  return {};
}

// Names match whole, ignoring case, parameters included. On false, format keeps the caller's
// value.
bool FormatOfMimeType(const QString& mime, DDFormat& format) {
  for (DDFormat candidate : {DDFormat::Bitmap, DDFormat::Text, DDFormat::Rtf, DDFormat::Html, DDFormat::TrefferXml,
                             DDFormat::FileList, DDFormat::InternHwnd, DDFormat::BrantelXml})
    if (MimeTypesOf(candidate).contains(mime, Qt::CaseInsensitive)) {
      format = candidate;
      return true;
    }
  return false;
}

namespace {

bool HasAll(DWORD mask, DWORD bits) { return (mask & bits) == bits; }

} // namespace

std::vector<DDFormat> OfferedFormats(const DDOfferState& s) {
  std::vector<DDFormat> out;
  const bool urlExport = s.options.exportMode == dd::kExportUrl;
  // The text-like formats are withheld when the user wants pictures and the hits have them.
  const bool textsWithheld = s.pictureOnly && s.providerHasAttachments;
  const bool texts = s.provider && !textsWithheld && !urlExport;
  if (HasAll(s.ddOptions, dd::kContent | dd::kPicture) && !urlExport && s.pictureAvailable) out.push_back(DDFormat::Bitmap);
  // URL export needs the single dragged hit instead of a provider, and the picture-only setting
  // does not withhold it.
  if (HasAll(s.ddOptions, dd::kContent | dd::kText) && (urlExport ? s.dragHit : texts)) out.push_back(DDFormat::Text);
  if (HasAll(s.ddOptions, dd::kContent | dd::kRtf) && texts) {
    out.push_back(DDFormat::Rtf);
    out.push_back(DDFormat::Html);
  }
  if (HasAll(s.ddOptions, dd::kContent | dd::kXml) && texts) out.push_back(DDFormat::TrefferXml);
  // The content bit plays no part here: mask 0x10008 with a picture available offers the file list
  // but no bitmap, which needs 0x40008. Dragged items need no further mask bit.
  if (HasAll(s.ddOptions, dd::kFileList) && !urlExport &&
      ((s.provider && (s.ddOptions & (dd::kText | dd::kRtf | dd::kXml))) ||
       (s.pictureAvailable && (s.ddOptions & dd::kPicture)) || s.hasItems))
    out.push_back(DDFormat::FileList);
  // The last two formats ignore the mask and the export mode.
  if (s.sourceWindow || s.provider) out.push_back(DDFormat::InternHwnd);
  if (s.provider) out.push_back(DDFormat::BrantelXml);
  return out;
}
