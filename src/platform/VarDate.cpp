// VarDateFromStr for the date and time texts the system meets: numeric dates
// (ISO "2024-05-17", "17.05.2024", "5/17/2024"), dates with English or German
// month names ("May 17, 2024", "17. Mai 2024"), a time of day ("13:45",
// "13:45:30", "1:45 PM"), or both, optionally joined by "T".
// Day-first order holds for "." dates and for German, French, Italian and
// non-US English locales; "/" and "-" dates are month-first elsewhere. An
// impossible month with a possible day swaps the two, as the platform does.
#include "platform/CivilDate.h"
#include "platform/WinTime.h"

#include <cctype>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

using zav::civil::DaysFromCivil;
using zav::civil::DaysInMonth;

// The digit count is kept beside the value because "0024" and "24" have the same value but are
// read as different years.
struct Token {
  enum Kind { Number, Word, Separator } kind;
  std::u16string text; // a word in lower case, or the separator character
  long long value = 0; // a number's value
  int digits = 0;
};

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == 0xA0; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// Covers ASCII and a few accented letters. Tokenize refuses the whole text when it meets a letter
// outside this set.
bool IsLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'ä' || c == u'Ä' || c == u'é' || c == u'û';
}
// ASCII capitals lie 32 below their small letters; "Ä" is handled apart so that "MÄRZ" matches
// "märz".
char16_t Lower(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if (c == u'Ä') return u'ä';
  return c;
}

// Spaces only end a token and leave no trace, so "17 . 05" and "17.05" give the same list. A
// change between digits and letters also ends a token: "17T13" becomes 17, "t", 13. An unknown
// character gives nullopt, while blank text gives an empty list.
std::optional<std::vector<Token>> Tokenize(std::u16string_view text) {
  std::vector<Token> tokens;
  for (size_t i = 0; i < text.size();) {
    const char16_t c = text[i];
    if (IsSpace(c)) {
      ++i;
    } else if (IsDigit(c)) {
      Token t{Token::Number, {}, 0, 0};
      while (i < text.size() && IsDigit(text[i])) {
        // The value stops growing after nine digits, so a long run of digits cannot overflow it;
        // the digit count goes on.
        if (t.digits < 9) t.value = t.value * 10 + (text[i] - u'0');
        ++t.digits;
        ++i;
      }
      tokens.push_back(t);
    } else if (IsLetter(c)) {
      Token t{Token::Word, {}, 0, 0};
      while (i < text.size() && IsLetter(text[i])) t.text += Lower(text[i++]);
      tokens.push_back(t);
    } else if (c == u'/' || c == u'-' || c == u'.' || c == u',' || c == u':') {
      tokens.push_back(Token{Token::Separator, std::u16string(1, c), 0, 0});
      ++i;
    } else {
      return std::nullopt;
    }
  }
  return tokens;
}

// Month 1-12 for an English or German month name or its abbreviation.
int MonthFromName(const std::u16string& word) {
  // The row index plus one is the month. Words arrive in lower case from Tokenize, so a plain
  // comparison is enough.
  static const std::u16string_view kNames[12][3] = {
      {u"january", u"januar", u"jan"},   {u"february", u"februar", u"feb"}, {u"march", u"märz", u"mar"},
      {u"april", u"april", u"apr"},      {u"may", u"mai", u"may"},          {u"june", u"juni", u"jun"},
      {u"july", u"juli", u"jul"},        {u"august", u"august", u"aug"},    {u"september", u"september", u"sep"},
      {u"october", u"oktober", u"oct"},  {u"november", u"november", u"nov"}, {u"december", u"dezember", u"dec"}};
  static const std::u16string_view kExtraAbbreviations[][2] = {{u"mrz", u"3"}, {u"mär", u"3"}, {u"okt", u"10"},
                                                              {u"dez", u"12"}, {u"sept", u"9"}};
  for (int m = 0; m < 12; ++m) {
    for (const auto& name : kNames[m]) {
      if (word == name) return m + 1;
    }
  }
  for (const auto& [abbreviation, month] : kExtraAbbreviations) {
    if (word == abbreviation) return std::stoi(std::string(month.begin(), month.end()));
  }
  // Zero means "not a month", which lets ParseDate use the result directly as a condition.
  return 0;
}

// Weekday names are accepted and then ignored by ParseDate; they are not compared with the day
// that the date falls on.
bool IsWeekdayName(const std::u16string& word) {
  static const std::u16string_view kNames[] = {
      u"sunday", u"monday", u"tuesday", u"wednesday", u"thursday", u"friday", u"saturday", u"sun", u"mon",
      u"tue", u"wed", u"thu", u"fri", u"sat", u"sonntag", u"montag", u"dienstag", u"mittwoch", u"donnerstag",
      u"freitag", u"samstag", u"sonnabend", u"so", u"mo", u"di", u"mi", u"do", u"fr", u"sa"};
  for (const auto& name : kNames) {
    if (word == name) return true;
  }
  return false;
}

bool LocaleIsDayFirst(LCID locale) {
  // The low ten bits of a locale identifier hold the primary language, so 0x0407 gives 0x07
  // whatever the region. English needs the full value as well: 0x0809 is day-first, 0x0409 is not.
  const DWORD language = locale & 0x3FF;
  if (language == 0x07 || language == 0x0C || language == 0x10) return true; // German, French, Italian
  return language == 0x09 && locale != 0x0409;                                // English outside the US
}

int CurrentYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900;
}

// Two-digit years: 00-29 are 20xx, 30-99 are 19xx.
long long ExpandYear(const Token& t) {
  // The number of digits decides, not the value: "24" becomes 2024 and "75" becomes 1975, but
  // "0024" stays 24 and ParseDate then reports it as an overflow.
  if (t.digits > 2) return t.value;
  return t.value < 30 ? 2000 + t.value : 1900 + t.value;
}

// The defaults mean midnight, which is what a date without a time gets.
struct TimeOfDay {
  long long hour = 0, minute = 0, second = 0;
};

enum class Outcome { Ok, Mismatch, Overflow };

// Expects tokens[i] to be a number followed by ":", which the caller has checked. On Ok, i stands
// behind the last token that belongs to the time, so the caller goes on from there.
Outcome ParseTime(const std::vector<Token>& tokens, size_t& i, TimeOfDay& time) {
  time.hour = tokens[i].value;
  i += 2; // hour and ':'
  if (i >= tokens.size() || tokens[i].kind != Token::Number) return Outcome::Mismatch;
  time.minute = tokens[i++].value;
  if (i + 1 < tokens.size() && tokens[i].text == u":" && tokens[i + 1].kind == Token::Number) {
    time.second = tokens[i + 1].value;
    i += 2;
    if (i + 1 < tokens.size() && tokens[i].text == u"." && tokens[i + 1].kind == Token::Number) i += 2; // fraction dropped
  }
  if (i < tokens.size() && tokens[i].kind == Token::Word && (tokens[i].text == u"am" || tokens[i].text == u"pm")) {
    // With "am" or "pm" the hour must be on a 12-hour clock, so "13:45 PM" is refused.
    if (time.hour < 1 || time.hour > 12) return Outcome::Mismatch;
    // The remainder turns 12 into 0 before the half day is added: 12 AM is 0, 12 PM is 12 and 1 PM
    // is 13.
    time.hour = time.hour % 12 + (tokens[i].text == u"pm" ? 12 : 0);
    ++i;
  } else if (i < tokens.size() && tokens[i].kind == Token::Word && tokens[i].text == u"uhr") {
    ++i;
  }
  // Runs after the 12-hour conversion, so both notations pass the same check; "24:00" is refused.
  if (time.hour > 23 || time.minute > 59 || time.second > 59) return Outcome::Mismatch;
  return Outcome::Ok;
}

// The defaults are day 0 of the DATE type, so a time without a date ends up as a bare fraction.
struct CalendarDate {
  long long year = 1899;
  long long month = 12;
  long long day = 30;
};

// First sorts the tokens into numbers, a month name and the deciding separator, then gives the
// numbers their roles by count, length and order. The date is written only when a full one was
// found; for a time alone it keeps the caller's default.
Outcome ParseDate(const std::vector<Token>& tokens, LCID locale, bool haveTime, CalendarDate& date) {
  // Points into tokens, which must stay unchanged while these are used.
  std::vector<const Token*> numbers;
  int monthByName = 0;
  char16_t separator = 0;
  for (const Token& t : tokens) {
    if (t.kind == Token::Number) {
      numbers.push_back(&t);
    } else if (t.kind == Token::Word) {
      if (const int m = MonthFromName(t.text)) {
        // A second month name makes the text ambiguous, so it is refused.
        if (monthByName) return Outcome::Mismatch;
        monthByName = m;
      } else if (!IsWeekdayName(t.text)) {
        return Outcome::Mismatch;
      }
    } else if (!separator && t.text != u",") {
      // Only the first separator other than a comma is kept, so in "17.05/2024" the "." sets the
      // order.
      separator = t.text[0];
    }
  }
  if (numbers.empty() && !monthByName) { // a time alone: the date is day 0; nothing at all is no date
    return haveTime ? Outcome::Ok : Outcome::Mismatch;
  }
  if (numbers.size() > 3) return Outcome::Mismatch;

  // Stays in force when the text names no year, as in "17.05." or "17 May".
  long long year = CurrentYear();
  long long month = 0;
  long long day = 0;
  if (monthByName) {
    month = monthByName;
    if (numbers.empty() || numbers.size() > 2) return Outcome::Mismatch;
    if (numbers.size() == 1) {
      // A single number beside a month name is taken as the day.
      day = numbers[0]->value;
    } else if (numbers[0]->digits > 2) {
      // More than two digits in front mark a year: "2024 May 17". Otherwise the day comes first,
      // as in "May 17, 2024" and "17. Mai 2024".
      year = numbers[0]->value;
      day = numbers[1]->value;
    } else {
      day = numbers[0]->value;
      year = ExpandYear(*numbers[1]);
    }
  } else if (numbers.size() == 3) {
    if (numbers[0]->digits > 2) { // year first
      year = numbers[0]->value;
      month = numbers[1]->value;
      day = numbers[2]->value;
    } else {
      // A "." overrides the locale: "5.6.2024" is 5 June everywhere, while "5/6/2024" is 6 May for
      // US English.
      const bool dayFirst = separator == u'.' || LocaleIsDayFirst(locale);
      month = numbers[dayFirst ? 1 : 0]->value;
      day = numbers[dayFirst ? 0 : 1]->value;
      year = ExpandYear(*numbers[2]);
    }
  } else if (numbers.size() == 2) {
    const bool dayFirst = separator == u'.' || LocaleIsDayFirst(locale);
    month = numbers[dayFirst ? 1 : 0]->value;
    day = numbers[dayFirst ? 0 : 1]->value;
  } else {
    // One number without a month name, such as "17", is not enough for a date.
    return Outcome::Mismatch;
  }
  // Must come before the range check below. "17/05/2024" read month-first gives month 17 and day
  // 5, which become 17 May. When both numbers are 12 or less, the order chosen above stands.
  if (month > 12 && day >= 1 && day <= 12) std::swap(month, day);
  if (year < 100 || year > 9999) return Outcome::Overflow;
  // The month is tested first, so DaysInMonth is asked only about months 1 to 12.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, static_cast<int>(month))) return Outcome::Mismatch;
  date = CalendarDate{year, month, day};
  return Outcome::Ok;
}

} // namespace

// Splits the tokens into a time of day and the rest, parses each part, and joins them as whole
// days plus a fraction. The result is written only on success.
HRESULT VarDateFromStr(LPCWSTR text, LCID locale, ULONG flags, DATE* result) {
  if (!text || !result) return E_INVALIDARG;
  const auto tokens = Tokenize(text);
  if (!tokens || tokens->empty()) return DISP_E_TYPEMISMATCH;

  // The time of day starts at the first "number:" pair.
  std::vector<Token> dateTokens;
  TimeOfDay time;
  bool haveTime = false;
  for (size_t i = 0; i < tokens->size();) {
    const Token& t = (*tokens)[i];
    if (!haveTime && t.kind == Token::Number && i + 1 < tokens->size() && (*tokens)[i + 1].text == u":") {
      // ParseTime moves i itself, so the loop goes on without another step.
      if (ParseTime(*tokens, i, time) != Outcome::Ok) return DISP_E_TYPEMISMATCH;
      haveTime = true;
      continue;
    }
    // Dropped only ahead of the time; a "t" after it reaches ParseDate as an unknown word and
    // fails the conversion.
    if (t.kind == Token::Word && t.text == u"t" && !haveTime) { // ISO "2024-05-17T13:45"
      ++i;
      continue;
    }
    dateTokens.push_back(t);
    ++i;
  }
  while (!dateTokens.empty() && dateTokens.back().kind == Token::Separator) dateTokens.pop_back();

  CalendarDate date;
  switch (ParseDate(dateTokens, locale, haveTime, date)) {
    case Outcome::Mismatch: return DISP_E_TYPEMISMATCH;
    case Outcome::Overflow: return DISP_E_OVERFLOW;
    case Outcome::Ok: break;
  }
  // Applied after parsing, so a malformed date still fails the call even when only the time is
  // wanted.
  if (flags & VAR_TIMEVALUEONLY) date = CalendarDate{};
  if (flags & VAR_DATEVALUEONLY) time = TimeOfDay{};

  const double days = static_cast<double>(DaysFromCivil(date.year, static_cast<int>(date.month), static_cast<int>(date.day))
                                          + zav::civil::kDays1899To1970);
  // For 13:45 this is 49500 / 86400, about 0.573. In a DATE the fraction counts forward from
  // midnight even when the day is negative, so it is then subtracted: 06:00 on 29 December 1899 is
  // -1.25.
  const double fraction = static_cast<double>(time.hour * 3600 + time.minute * 60 + time.second) / 86400.0;
  *result = days >= 0 ? days + fraction : days - fraction;
  return S_OK;
}
