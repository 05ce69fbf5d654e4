#pragma once
// The clickable parts of a shown message as positions in its text control:
// the ranges of one style of the markup (meta terms, keywords, search hits),
// automatically detected web and mail addresses, the word at a position, and
// the text rules of the control's tooltips. Positions count a line break as
// one character, as the control's document does.
#include "FrameManager/TextLink.h"
#include "Output/TripString.h"

#include <QString>

#include <vector>

// A marked range: its text and its positions (end not included).
struct CRangeEntry {
  QString text;
  int start = 0;
  int end = 0;
  bool operator==(const CRangeEntry&) const = default;
};
using CRangeList = std::vector<CRangeEntry>;

// The ranges of style bit k: a mark that sets k opens one, the next mark
// that clears k closes it; a line break inside a range is a blank of its text.
CRangeList CollectMarkedRanges(const CTripString& text, int bit);

// The link of a meta block of the parsed text (its hover end is its end).
TextLink TextLinkFromMeta(const TripMeta& meta);
// The end of a link's part under a pointer at a position inside the link:
// the first separator at or after it, or the link's end.
int LinkHoverEndAt(const TextLink& link, int position);

// The position in the control of a character of the parsed text.
int ControlPosition(const TripMarks& marks, int textPosition);

// An address found in the control's text.
struct CDetectedLink {
  int start = 0;
  int end = 0;
  bool email = false;
  bool operator==(const CDetectedLink&) const = default;
};

// Mail addresses: an "@" that is neither first nor among the last three
// characters and not followed by "."; the word around it (delimited by
// blanks, line ends and ()<>@,;:\"[]) needs a dot after the "@" that does
// not merely end the word.
std::vector<CDetectedLink> DetectEmailLinks(const QString& text);
// Web addresses: a word that begins with a scheme ("http:", "ftp:",
// "mailto:", "file:", …) or "www."; trailing punctuation is not part of it.
std::vector<CDetectedLink> DetectUrlLinks(const QString& text);

// An "@" after the first character and a "." after the "@" that is not last.
bool LooksLikeEmailAddress(const QString& text);

// The word around a position: letters and digits on both sides.
QString WordAt(const QString& text, int position);

// A tooltip text as the tooltip shows it: "&&" is one "&", a single "&"
// (a mnemonic marker) is dropped.
QString TooltipDisplayText(const QString& prefixed);
// Every "&" of an entity's text as "&&&", before it goes into the tooltip's format.
QString EntityTooltipSource(const QString& text);
