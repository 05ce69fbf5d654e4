#pragma once
// Finding in the shown message: a text from the selection on, and the next
// search-hit mark after the caret. Results as the pane reports them:
// 1 found, 2 not found after wrapping (or from the start), 3 the end of the
// text reached without a match.
#include "Output/TripString.h"

#include <QTextCursor>
#include <QTextDocument>

namespace msgfind {
constexpr int Found = 1;
constexpr int NotFound = 2;
constexpr int EndReached = 3;
constexpr int Error = 0;
} // namespace msgfind

// Searches down from the selection's end (up: from its start); with wrap
// the rest of the text from the other end. A match becomes the selection.
int FindInDocument(const QTextDocument& document, QTextCursor& selection, const QString& text,
                   QTextDocument::FindFlags flags, bool wrap);

// The next search-hit range (style bit TRIP_HIGHLIGHT) that begins after
// the position, in the document's positions (line breaks counted).
struct MarkRange {
  int start = -1;
  int end = -1;
};
int FindNextMark(const CTripString& text, int after, bool fromStart, MarkRange& found);
