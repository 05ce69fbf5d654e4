/*
 * Searches a shown message in two ways, through the Qt document for a text and through the parsed
 * marks for highlighted hits. Both work in document positions and answer with the msgfind codes.
 */
#include "Message/MessageFind.h"

int FindInDocument(const QTextDocument& document, QTextCursor& selection, const QString& text,
                   QTextDocument::FindFlags flags, bool wrap) {
  if (text.isEmpty()) return msgfind::Error;
  const bool up = flags.testFlag(QTextDocument::FindBackward);
  QTextCursor from(selection);
  // Starting at the selection's edge keeps the current match from being found again at once.
  from.setPosition(up ? selection.selectionStart() : selection.selectionEnd());
  QTextCursor match = document.find(text, from, flags);
  if (!match.isNull()) {
    selection = match;
    return msgfind::Found;
  }
  if (!wrap) return msgfind::EndReached;
  // The other part of the text, from its far end up to where the search began.
  QTextCursor other(from);
  other.movePosition(up ? QTextCursor::End : QTextCursor::Start);
  match = document.find(text, other, flags);
  // Searching down from a selection that ends at 40, a wrapped match from 35 to 42 is refused,
  // while one ending at 40 counts, so the only match in a text is found again.
  const int limit = up ? selection.selectionStart() : selection.selectionEnd();
  if (match.isNull() || (up ? match.selectionStart() < limit : match.selectionEnd() > limit)) return msgfind::NotFound;
  selection = match;
  return msgfind::Found;
}

int FindNextMark(const CTripString& text, int after, bool fromStart, MarkRange& found) {
  int breaks = 0;
  bool open = false;
  for (const TripMark& mark : text.GetMarks()) {
    breaks += mark.nBreaks;
    // Includes the mark's own breaks: position 10 with two earlier breaks and one of its own gives
    // 13.
    const int position = mark.nPos + breaks;
    if (!open && (mark.nSet & TRIP_HIGHLIGHT) && (fromStart || position > after)) {
      found.start = position;
      open = true;
    } else if (open && (mark.nClear & TRIP_HIGHLIGHT)) {
      found.end = position;
      return msgfind::Found;
    }
  }
  return fromStart ? msgfind::NotFound : msgfind::EndReached;
}
