#pragma once
// A long message text shown a part at a time. The text control lays out all
// it holds on the UI thread, and a line is laid out whole: a megabyte without
// a break would hold the window for minutes. So the pane takes a bounded part
// of the markup, ending at a line end where one is near, breaks lines longer
// than a bounded length, and offers the next and the previous part by links.
#include <QString>
#include <QStringView>

// UTF-16 units of markup in one part: far beyond a news message, laid out in a
// fraction of a second.
constexpr int kMessagePartUnits = 200000;
// The longest line laid out: a paragraph a real message has stays whole.
constexpr int kMessageLineUnits = 4000;

// The targets of the links after a part (no address a message may open).
inline constexpr QStringView kNextPartLink = u"zav-part:next";
inline constexpr QStringView kPreviousPartLink = u"zav-part:previous";

struct MessagePart {
  int start = 0;
  int end = 0;   // one past the part
  int total = 0; // the whole text's length
  bool HasPrevious() const { return start > 0; }
  bool HasNext() const { return end < total; }
};

// The part that starts at `start` (clamped to the text): at most `units` long,
// cut after the last line end in its final tenth where there is one, and
// never inside a code, a meta block or a surrogate pair.
MessagePart MessagePartFrom(QStringView text, int start, int units = kMessagePartUnits);
// The part that ends where `end` begins the next one (for going back).
MessagePart MessagePartBefore(QStringView text, int end, int units = kMessagePartUnits);
// The markup with every line longer than `units` broken: at its last blank
// in the final eighth where there is one, else at the bound. Codes, meta
// blocks and surrogate pairs stay whole.
QString WithBoundedLines(QStringView markup, int units = kMessageLineUnits);

// Pages in the HTML viewer lay out a paragraph at a time, and a word longer
// than a line is broken by a search that grows with the square of its length.
// Units of a page the viewer is given at most (about a second of laying out).
constexpr int kMaxPageUnits = 500000;
// The longest word laid out without a place to break it.
constexpr int kLongestWord = 100;

// The text with a zero-width space after every kLongestWord characters of a
// run without a blank; in HTML, tags and character references stay whole.
QString WithBreakableWords(QStringView text, bool html);
// The page cut before a tag within kMaxPageUnits, with an ellipsis, and its
// long words made breakable.
QString BoundedPage(QStringView html);
