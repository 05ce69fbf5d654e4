/*
 * Answers what the pane shows, names and keeps as plain functions that hold no state of their own.
 * The area bit is the common key: StartArea picks it, RadioIndexOfArea and AreaOfRadioIndex turn
 * it into a button index and back, and the list, name and control rules branch on it. LimitByOffer
 * differs in that it changes the caller's record in place. Display texts come from the string
 * resources, and names with a hit count pass through the application services.
 */
#include "FrameSupport/FileOptionsRules.h"

#include "FrameManager/AppServices.h"
#include "uikit/Strings.h"

#include <algorithm>

namespace fileoptions {

namespace {
constexpr UINT IDS_COUNT_ONE = 25;       // " (%d %s)"
constexpr UINT IDS_COUNT_MANY = 26;      // " (%d %ss)"
constexpr UINT IDS_COUNT_PICTURE = 27;   // " (%d picture)"
constexpr UINT IDS_COUNT_PICTURES = 884; // " (%d pictures)"
constexpr UINT IDS_TYPE_PICTURE = 174;
// The order counts twice: StartArea takes the first match, and the position is the radio index, so
// it must agree with the switch in RadioIndexOfArea.
constexpr DWORD kAreas[] = {kPartMessage, kPartTitleList, kPartHitMessages, kPartVisualisation, kPartEntities};

QString ToQ(const CString& text) { return QString::fromStdU16String(text.str()); }

QString WithNumber(UINT id, int number) { return zui::loadString(id).replace(QStringLiteral("%d"), QString::number(number)); }

// Whether a kind met in the hit list belongs to the titles selection: its
// marks tell which selections held it (1 selected, 2 pinned).
bool MatchesSelection(const CSPAttachment& kind, DWORD titlesSelection) {
  // The marks are bits, so a kind with marks 3 passes for the selected titles and for the pinned
  // ones.
  if (titlesSelection == 1) return kind.sourceMarks & 1;
  if (titlesSelection == 2) return kind.sourceMarks & 2;
  return true;
}
} // namespace

DWORD StartArea(DWORD requested, DWORD allowed) {
  // Requested 12 and allowed 10 share only bit 8, so the result is 8; with no common bit the loop
  // finds nothing.
  for (DWORD area : kAreas)
    if (requested & allowed & area) return area;
  return kPartTitleList;
}

int RadioIndexOfArea(DWORD area) {
  switch (area) {
    case kPartTitleList: return 1;
    case kPartHitMessages: return 2;
    case kPartVisualisation: return 3;
    case kPartEntities: return 4;
    default: return 0;
  }
}

DWORD AreaOfRadioIndex(int index) { return index >= 0 && index < 5 ? kAreas[index] : kPartMessage; }

QString SizeText(long bytes) {
  // Adding half a kilobyte before the division rounds to the nearest: 1535 bytes give 1, 1536 give
  // 2. Negative sizes count as 0.
  const long kb = (std::max(0L, bytes) + 512) / 1024;
  QString digits = QString::number(kb);
  // Working from the right keeps the positions still to come valid: 1234567 becomes 1234.567, then
  // 1.234.567.
  for (qsizetype at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, QLatin1Char('.'));
  return QStringLiteral(" (%1 KB)").arg(digits);
}

QString CountText(int count, const QString& typeWord, bool pictureKind) {
  if (pictureKind) return WithNumber(count == 1 ? IDS_COUNT_PICTURE : IDS_COUNT_PICTURES, count);
  return WithNumber(count == 1 ? IDS_COUNT_ONE : IDS_COUNT_MANY, count).replace(QStringLiteral("%s"), typeWord);
}

std::vector<AttachmentEntry> ListEntries(const CAttachmentCatalogue& kinds, DWORD area, DWORD titlesSelection,
                                         bool firstOnly, int hitsWithPictures, const std::vector<CString>& chosen) {
  std::vector<AttachmentEntry> entries;
  if (area != kPartMessage && area != kPartHitMessages) return entries;
  const QString pictureWord = zui::loadString(IDS_TYPE_PICTURE);
  for (const std::shared_ptr<CSPAttachment>& kind : kinds.Entries()) {
    if (!kind || (area == kPartHitMessages && !MatchesSelection(*kind, titlesSelection))) continue;
    AttachmentEntry entry;
    entry.code = kind->code;
    entry.text = kind->nameId ? zui::loadString(static_cast<UINT>(kind->nameId)) : ToQ(kind->code);
    if (kind->size > 0) {
      entry.text += SizeText(kind->size);
    } else {
      // With firstOnly a kind of 12 files shows 1 for the article, or the number of hits with
      // pictures for the hit list.
      const int count = firstOnly ? (area == kPartHitMessages ? hitsWithPictures : 1) : kind->count;
      const QString typeWord = ToQ(kind->label);
      // The picture kind is recognised by its label, which must equal the loaded resource text
      // exactly.
      entry.text += CountText(count, typeWord, typeWord == pictureWord);
    }
    // Ticks are matched by code, because the text changes with counts and sizes.
    entry.checked = std::find(chosen.begin(), chosen.end(), kind->code) != chosen.end();
    entries.push_back(std::move(entry));
  }
  return entries;
}

int HitCountOf(const COutputOptions& record, DWORD titlesSelection) {
  if (titlesSelection == 1) return record.hitCountSelected;
  if (titlesSelection == 2) return record.hitCountPinned;
  return record.hitCountAll;
}

QString AppendHitCount(const COutputOptions& record, const QString& text) {
  return AppServices().TransformFileName(text + QStringLiteral("(%1)").arg(HitCountOf(record, record.TLSelection)));
}

QString ProposedFileName(const COutputOptions& offer, int kind, DWORD titlesSelection) {
  if (kind < 0 || kind > 5) return {};
  const QString name = ToQ(offer.fileNames[static_cast<std::size_t>(kind)]);
  if (kind != 1) return name;
  return AppServices().TransformFileName(name + QStringLiteral("(%1)").arg(HitCountOf(offer, titlesSelection)));
}

int FileNameKindOfArea(DWORD area, int entityIndex) {
  switch (area) {
    case kPartMessage: return 0;
    case kPartTitleList: return 2;
    case kPartHitMessages: return 1;
    case kPartVisualisation: return 3;
    // Any index but 1, also -1 for no choice, gives 5.
    case kPartEntities: return entityIndex == 1 ? 4 : 5;
    default: return 6;
  }
}

bool IsOwnName(const QString& field, const QString& extension, const QString& lastProposal) {
  QString name = field.trimmed();
  // With extension "rtf" and last proposal "Report", the field "Report.RTF" is cut to "Report" and
  // is not the user's own. The proposal is compared as it is, so it must come without extension.
  const QString suffix = QLatin1Char('.') + extension;
  if (!extension.isEmpty() && name.endsWith(suffix, Qt::CaseInsensitive)) name.chop(suffix.size());
  return !name.isEmpty() && name != lastProposal;
}

bool SaveSuitsFormat(int format, DWORD area) {
  switch (format) {
    case kFormatHtml: return area == kPartMessage || area == kPartHitMessages;
    case kFormatRtf:
    case kFormatTxt:
    case kFormatDocx: return area == kPartTitleList;
    default: return false;
  }
}

void LimitByOffer(COutputOptions& working, const COutputOptions& offer) {
  working.TextSelection &= offer.TextSelection;
  // A stored 2 (pinned) under an offer of 1 (selected) becomes 1.
  working.TLSelection = std::min(working.TLSelection, offer.TLSelection);
  working.Inhaltsverzeichnis &= offer.Inhaltsverzeichnis;
  working.Hilight &= offer.Hilight;
  working.Bold &= offer.Bold;
  // A stored type stays even if the offer does not list it; the pane then shows its first item.
  if (working.VisType.IsEmpty()) working.VisType = offer.VisType;
  if (working.EntityType.IsEmpty()) working.EntityType = offer.EntityType;
  working.fixedName = offer.fixedName;
  working.fileList = offer.fileList;
}

AreaControls ControlsFor(DWORD area, bool fileDialog, int format, const COutputOptions& offer, bool anyAttachments,
                         bool severalPictures) {
  AreaControls c;
  const bool withAttachments = area == kPartMessage || area == kPartHitMessages;
  const bool richFormat = format == kFormatRtf || format == kFormatDocx;
  c.visualisationShown = area == kPartVisualisation || area == kPartTitleList || (withAttachments && !anyAttachments);
  c.visualisationEnabled = area == kPartVisualisation;
  c.visualisationSizeShown = fileDialog;
  c.entitiesShown = area == kPartEntities;
  c.pageBreakShown = fileDialog;
  c.pageBreakEnabled = area == kPartHitMessages && richFormat;
  // Printing allows contents whatever the format, saving only for RTF and DOCX.
  c.contentsEnabled = area == kPartHitMessages && (!fileDialog || richFormat);
  c.firstAttachmentShown = offer.fixedName;
  c.firstAttachmentEnabled = withAttachments && severalPictures;
  c.attachmentNamesEnabled = withAttachments;
  if (area == kPartMessage && offer.TextSelection) {
    c.selection = AreaControls::Selection::Article;
  } else if ((area == kPartTitleList || area == kPartHitMessages) && offer.TLSelection) {
    c.selection = AreaControls::Selection::Titles;
    // An offer of 1 leaves the pinned choice disabled, 2 enables it; with 0 this branch is not
    // reached and all titles stay disabled.
    c.pinnedEnabled = offer.TLSelection >= 2;
  }
  c.titlesAsArticles = area != kPartTitleList;
  return c;
}

} // namespace fileoptions
