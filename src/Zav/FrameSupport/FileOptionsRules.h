#pragma once
// The rules of the save-as and print options pane that need no widget: the
// area it opens on, the texts of the attachment lists, the proposed file
// names, which controls an area shows, and what the stored defaults keep of
// an offer. The pane (FrameSupport/OutputOptions.h) applies them.
#ifndef Q_MOC_RUN // C++20 that moc cannot read
#include "Output/OutputOptions.h"
#endif
#include "uikit/WinDefs.h"

#include <QString>

#include <vector>

namespace fileoptions {

// The one area the pane opens on: the lowest requested area the offer
// allows, else the titles.
DWORD StartArea(DWORD requested, DWORD allowed);
// The area radios in their order: 2 → 1, 4 → 2, 8 → 3, 16 → 4, else 0.
int RadioIndexOfArea(DWORD area);
DWORD AreaOfRadioIndex(int index);

// " (1.006 KB)": the size rounded to kilobytes, a full stop between the
// thousands.
QString SizeText(long bytes);
// " (3 pictures)", " (1 Audio)": the count with the kind's type word.
QString CountText(int count, const QString& typeWord, bool pictureKind);

struct AttachmentEntry {
  CString code;
  QString text;
  bool checked = false;
};
// The entries of one attachment list for an area (1 the article, 4 the hit
// list, whose kinds follow the titles selection). firstOnly: only the first
// attachment of each hit is written, so a count is the hits that have one.
std::vector<AttachmentEntry> ListEntries(const CAttachmentCatalogue& kinds, DWORD area, DWORD titlesSelection,
                                         bool firstOnly, int hitsWithPictures, const std::vector<CString>& chosen);

// The hit count of a titles selection (1 selected, 2 pinned, else all).
int HitCountOf(const COutputOptions& record, DWORD titlesSelection);
// text followed by "(n)" with the record's hit count, made a file name.
QString AppendHitCount(const COutputOptions& record, const QString& text);
// The offer's file name of a kind (0 … 5; 6 and others are empty); kind 1,
// the articles of the list, carries the hit count.
QString ProposedFileName(const COutputOptions& offer, int kind, DWORD titlesSelection);
// The name kind of an area; the persons and locations area takes the
// entity type's place (0 persons, 1 locations).
int FileNameKindOfArea(DWORD area, int entityIndex);
// True when the name in the field is the user's own: not empty and, without
// its extension, not the last proposal.
bool IsOwnName(const QString& field, const QString& extension, const QString& lastProposal);

// The edition whose third file type is HTML saves an area only in the
// formats that suit it.
bool SaveSuitsFormat(int format, DWORD area);

// Cuts the working record down to what the offer allows.
void LimitByOffer(COutputOptions& working, const COutputOptions& offer);

// Which controls an area shows and enables.
struct AreaControls {
  bool visualisationShown = false, visualisationEnabled = false, visualisationSizeShown = false;
  bool entitiesShown = false;
  bool pageBreakShown = false, pageBreakEnabled = false;
  bool contentsEnabled = false;
  bool firstAttachmentShown = false, firstAttachmentEnabled = false;
  bool attachmentNamesEnabled = false;
  enum class Selection { Article, Titles, TitlesDisabled } selection = Selection::TitlesDisabled;
  bool pinnedEnabled = false;
  bool titlesAsArticles = false; // "All articles" … instead of "All titles" …
};
// anyAttachments: one of the area's lists has entries; severalPictures: a
// picture kind of the area has more than one attachment.
AreaControls ControlsFor(DWORD area, bool fileDialog, int format, const COutputOptions& offer, bool anyAttachments,
                         bool severalPictures);

} // namespace fileoptions
