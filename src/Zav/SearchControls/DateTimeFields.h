#pragma once
// The field rules of the date edit (dd.mm.yyyy) and the time edit (hh:mm),
// as plain functions of the text, selection and caret: moving between
// fields, which keys and digits a field takes, when a field is complete,
// reading a typed date back (normalising an impossible day or month into
// the next), and counting a field up or down.
#include "platform/AfxTime.h"

#include <QChar>
#include <QString>

struct DateTimeFieldRules {
  QChar separator;
  bool threeFields; // day, month, year; otherwise hours, minutes
};
inline constexpr DateTimeFieldRules kDateFields{QChar(u'.'), true};
inline constexpr DateTimeFieldRules kTimeFields{QChar(u':'), false};

// What moving to a neighbouring field does.
struct FieldMove {
  enum Kind { Nothing, Select, FocusPrevious, FocusNext, Reapply } kind = Nothing;
  int start = 0, end = 0; // for Select; end -1 means the end of the text
};
FieldMove AdjacentField(const QString& text, int caret, const DateTimeFieldRules& rules, bool backwards, bool tab);

// Backspace or Delete with the selection [selStart, selEnd) and the caret:
// true when the key may change the text (it never takes a separator).
bool EraseKeyPasses(const QString& text, int selStart, int selEnd, int caret, QChar separator, bool backspace);
// Any key while the selection spans a separator is refused.
bool SelectionHoldsSeparator(const QString& text, int selStart, int selEnd, QChar separator);

// A digit typed at the caret over the selection.
struct DigitVerdict {
  bool accepted = false;
  bool completesField = false; // the edit moves on to the next field
};
DigitVerdict JudgeDigit(const QString& text, int selStart, int selEnd, int caret, QChar digit,
                        const DateTimeFieldRules& rules);

struct DateParts {
  int day = 1, month = 1, year = 2000;
};
// A month outside 1 to 12 carries into the year, a day beyond its month into the next.
DateParts NormalizeDateParts(DateParts parts);
// Three pieces at '.' (runs count as one), normalised; false for any other text.
bool ParseDateText(const QString& text, DateParts& parts);
// Two pieces at ':', taken as they stand (24:00 included); false otherwise.
bool ParseTimeText(const QString& text, int& hour, int& minute);
QString DateText(const DateParts& parts);
QString TimeText(int hour, int minute);

// The value with the field at [fieldStart, fieldEnd) of a text of textLength
// characters counted one up or down; the value itself when that is no date.
COleDateTime SpinDate(const COleDateTime& value, int fieldStart, int fieldEnd, int textLength, bool up);
COleDateTime SpinTime(const COleDateTime& value, int fieldStart, bool up);
