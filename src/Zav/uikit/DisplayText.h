#pragma once
// A text from outside (a message's title or text, a mail) as the screen shows
// it. Characters that turn the writing direction are shown as a visible mark
// instead of reordering what follows ("exe.txt" would read "txt.exe"), and a
// run of stacked combining marks keeps only its first few, so it cannot paint
// over the neighbouring lines. Both keep the text's length: positions into it
// (styles, links, marked terms) stay where they are.
#include <QString>

namespace zui {

// The visible stand-in of a direction control.
constexpr char16_t kShownBidiControl = 0xFFFD;
// Nonspacing or enclosing marks kept on one character; the rest turn into
// zero-width spaces. Real writing stacks no more than this.
constexpr int kMaxStackedMarks = 4;

// The text made safe to show, in place; true when anything changed.
bool MakeDisplaySafe(QString& text);
QString DisplaySafe(QString text);

// The text made safe and, when longer than `units`, cut before a whole
// character with an ellipsis: what a line, a cell or a tip can show at most.
QString DisplayBounded(const QString& text, qsizetype units);

} // namespace zui
