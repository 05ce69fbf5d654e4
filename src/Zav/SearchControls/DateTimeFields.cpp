/*
 * Decides what moving, typing, erasing and spinning do to a date or time text, without touching a
 * widget. The separators are located anew on each call, so half-typed texts work too. A digit is
 * tried on a copy of the text and judged by the field it lands in. Reading back takes leading
 * digits and, for dates, carries excess into the next month or year; spinning works on the date
 * value and falls back when the result is invalid.
 */
#include "SearchControls/DateTimeFields.h"

#include "SearchControls/SuchzeitValues.h"
#include "platform/CivilDate.h"

#include <QStringList>

namespace {

struct Separators {
  int first = -1, second = -1, last = -1;
};

// A missing separator gives -1. In "12:30" second is -1, while first and last are both 2.
Separators Find(const QString& text, QChar separator) {
  Separators s;
  s.first = static_cast<int>(text.indexOf(separator));
  s.second = s.first < 0 ? -1 : static_cast<int>(text.indexOf(separator, s.first + 1));
  s.last = static_cast<int>(text.lastIndexOf(separator));
  return s;
}

// Largest value of a field and when it is complete, by field (0 first, 1 middle, 2 last).
struct FieldLimit {
  int maximum;
  int completeLength;
  int completeAbove;
};
FieldLimit FieldLimitOf(const DateTimeFieldRules& rules, int field) {
  if (rules.threeFields) {
    // completeAbove ends a field early when no further digit could fit: a day starting with 4 is
    // complete, while 3 still waits for 30 or 31.
    static constexpr FieldLimit kDate[] = {{31, 2, 3}, {12, 2, 1}, {2033, 4, 999}};
    return kDate[field];
  }
  // The middle row is a filler: a time has only fields 0 and 2.
  static constexpr FieldLimit kTime[] = {{24, 2, 2}, {0, 0, 0}, {59, 2, 5}};
  return kTime[field];
}

int LeadingNumber(const QString& field) {
  int value = 0;
  for (QChar c : field) {
    if (!c.isDigit()) break;
    value = value * 10 + c.digitValue();
    if (value > 100000) break; // far beyond every maximum
  }
  return value;
}

bool IsValid(const COleDateTime& value) { return value.GetStatus() == COleDateTime::valid; }

} // namespace

// A caret directly before a separator belongs to the field on its left. In "01.02.2024" going back
// from 10 selects the month (3 to 5), and going back from 5 selects the day (0 to 2).
FieldMove AdjacentField(const QString& text, int caret, const DateTimeFieldRules& rules, bool backwards, bool tab) {
  const Separators s = Find(text, rules.separator);
  FieldMove move;
  if (backwards) {
    if (caret <= s.first) {
      if (tab) move.kind = FieldMove::FocusPrevious;
      return move;
    }
    move.kind = FieldMove::Select;
    if (rules.threeFields && s.second >= 0 && caret > s.second) move.start = s.first + 1, move.end = s.second;
    else move.start = 0, move.end = s.first;
    return move;
  }
  if (caret <= s.first) {
    move.kind = FieldMove::Select;
    move.start = s.first + 1;
    // If the second separator is missing, its -1 also means the end of the text, so "01.02"
    // selects from 3 to the end.
    move.end = rules.threeFields ? s.second : -1;
    return move;
  }
  if (rules.threeFields && caret <= s.second) {
    move.kind = FieldMove::Select;
    move.start = s.second + 1;
    move.end = -1;
    return move;
  }
  move.kind = tab ? FieldMove::FocusNext : FieldMove::Reapply;
  return move;
}

bool SelectionHoldsSeparator(const QString& text, int selStart, int selEnd, QChar separator) {
  return selEnd > selStart && text.mid(selStart, selEnd - selStart).contains(separator);
}

bool EraseKeyPasses(const QString& text, int selStart, int selEnd, int caret, QChar separator, bool backspace) {
  if (selEnd > selStart) return !SelectionHoldsSeparator(text, selStart, selEnd, separator);
  // Backspace looks at the character before the caret, Delete at the one after it. At caret 3 in
  // "01.02.2024" Backspace meets the dot and is refused, while Delete may take the 0.
  const int at = backspace ? caret - 1 : caret;
  if (at < 0 || at > text.size()) return false;
  return at == text.size() || text[at] != separator;
}

DigitVerdict JudgeDigit(const QString& text, int selStart, int selEnd, int caret, QChar digit,
                        const DateTimeFieldRules& rules) {
  DigitVerdict verdict;
  // The verdict starts as refused, so an early return rejects the digit.
  if (SelectionHoldsSeparator(text, selStart, selEnd, rules.separator)) return verdict;
  const bool selected = selEnd > selStart;
  // Over a selection the digit takes the selection's place.
  QString typed = text;
  if (selected) typed.remove(selStart, selEnd - selStart);
  const int insertAt = std::clamp(selected ? selStart : caret, 0, static_cast<int>(typed.size()));
  typed.insert(insertAt, digit);
  const Separators s = Find(typed, rules.separator);
  // Starts from the last field; the tests below move to an earlier one if the digit landed there.
  int field = 2, start = s.last + 1, end = static_cast<int>(typed.size());
  if (s.first < 0 || insertAt <= s.first) {
    field = 0, start = 0, end = s.first < 0 ? static_cast<int>(typed.size()) : s.first;
  } else if (rules.threeFields && (s.second < 0 || insertAt <= s.second)) {
    field = 1, start = s.first + 1, end = s.second < 0 ? static_cast<int>(typed.size()) : s.second;
  }
  // The whole field is judged, not the digit alone: a 2 typed after the 1 in "1.02.2024" gives 12,
  // accepted and complete, while a 4 after a day of 3 gives 34 and is refused.
  const QString piece = typed.mid(start, end - start);
  const int value = LeadingNumber(piece);
  const FieldLimit limit = FieldLimitOf(rules, field);
  if (value > limit.maximum) return verdict;
  verdict.accepted = true;
  verdict.completesField = piece.size() >= limit.completeLength || value > limit.completeAbove;
  return verdict;
}

DateParts NormalizeDateParts(DateParts p) {
  // The month goes first, since the length of a month depends on month and year. Month 13 becomes
  // January of the next year, month 0 December of the year before.
  if (p.month < 1 || p.month > 12) {
    p.year += static_cast<int>(zav::civil::FloorDiv(p.month - 1, 12));
    p.month = static_cast<int>(zav::civil::FloorMod(p.month - 1, 12)) + 1;
  }
  // The day count is bounded by the text, so the walk through the months ends.
  while (p.day > zav::civil::DaysInMonth(p.year, p.month)) {
    // 31.02.2024 loses the 29 days of February and becomes 02.03.2024.
    p.day -= zav::civil::DaysInMonth(p.year, p.month);
    if (++p.month > 12) p.month = 1, ++p.year;
  }
  return p;
}

bool ParseDateText(const QString& text, DateParts& parts) {
  const QStringList pieces = text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
  // parts stays untouched on failure; CDateEdit::GetDate relies on that to keep its last date.
  if (pieces.size() != 3) return false;
  DateParts read;
  read.day = LeadingNumber(pieces[0]);
  read.month = LeadingNumber(pieces[1]);
  read.year = LeadingNumber(pieces[2]);
  parts = NormalizeDateParts(read);
  return true;
}

bool ParseTimeText(const QString& text, int& hour, int& minute) {
  const QStringList pieces = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
  if (pieces.size() != 2) return false;
  hour = LeadingNumber(pieces[0]);
  minute = LeadingNumber(pieces[1]);
  return true;
}

// Padding keeps day and month at fixed positions, so a remembered selection still fits its field
// after a spin.
QString DateText(const DateParts& p) {
  return QStringLiteral("%1.%2.%3").arg(p.day, 2, 10, QLatin1Char('0')).arg(p.month, 2, 10, QLatin1Char('0'))
      .arg(p.year, 4, 10, QLatin1Char('0'));
}

QString TimeText(int hour, int minute) {
  return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

COleDateTime SpinDate(const COleDateTime& value, int fieldStart, int fieldEnd, int textLength, bool up) {
  if (!IsValid(value)) return value;
  const int step = up ? 1 : -1;
  const int y = value.GetYear(), m = value.GetMonth(), d = value.GetDay();
  COleDateTime result;
  if (fieldStart == 0) {
    // Counting in days carries over month and year: 31.12.2023 up gives 01.01.2024.
    const auto next = zav::civil::CivilFromDays(zav::civil::DaysFromCivil(y, m, d) + step);
    result = MakeDate(static_cast<int>(next.year), next.month, next.day);
  } else if (fieldEnd == -1 || fieldEnd == textLength) {
    result = MakeDate(y + step, m, d);
    // A year that yields no valid date starts again at 1900; if that fails too, the value comes
    // back unchanged.
    if (!IsValid(result)) result = MakeDate(1900, m, d);
  } else {
    int month = m + step, year = y;
    if (month < 1) month = 12, --year;
    if (month > 12) month = 1, ++year;
    // The last day of a month stays the last: 29.02.2024 up gives 31.03.2024. Other days are only
    // cut to the new length, so 30.01.2024 up gives 29.02.2024.
    const bool lastDay = d == zav::civil::DaysInMonth(y, m);
    const int length = year >= 1 ? zav::civil::DaysInMonth(year, month) : 31;
    result = MakeDate(year, month, lastDay ? length : std::min(d, length));
  }
  return IsValid(result) ? result : value;
}

COleDateTime SpinTime(const COleDateTime& value, int fieldStart, bool up) {
  if (!IsValid(value)) return value;
  const int step = up ? 1 : -1;
  const int h = value.GetHour(), mi = value.GetMinute(), s = value.GetSecond();
  const int y = value.GetYear(), m = value.GetMonth(), d = value.GetDay();
  COleDateTime result;
  // A field wraps without carrying into its neighbour: 10:59 up gives 10:00, and hour 0 down gives
  // 23 on the same date.
  if (fieldStart != 0) {
    result = MakeDate(y, m, d, h, mi + step, s);
    if (!IsValid(result)) result = MakeDate(y, m, d, h, up ? 0 : 59, s);
  } else {
    result = MakeDate(y, m, d, h + step, mi, s);
    if (!IsValid(result)) result = MakeDate(y, m, d, up ? 0 : 23, mi, s);
  }
  return IsValid(result) ? result : value;
}
