#pragma once
// The texts of the search box: a typed or pasted term made one line, and
// how a suggestion is shown: the part the user typed, then the completion,
// shortened at the front when the list is too narrow.
#include <QString>

#include <functional>
#include <vector>

// Line breaks and tabs become single blanks; blanks at both ends go (runs
// of blanks inside stay).
QString NormalizeSearchText(const QString& text);

// How many trailing characters of the shown text are the completion: the
// longest start that the typed text and the full suggestion share (case
// ignored) is the typed part, the rest of the full text the completion.
int CompletionLength(const QString& shown, const QString& full, const QString& typed);

// The shown texts when the widest of them does not fit: every one loses the
// same number of leading characters behind "..." ("<<<" when nothing would
// be left). measure(index, shown) gives the width an entry needs with that
// shown text; the widest is cut until it is narrower than width.
std::vector<QString> ShortenDisplayTexts(const std::vector<QString>& shown, int width,
                                         const std::function<int(std::size_t index, const QString& shown)>& measure);
