/*
 * Expands strftime format codes the Windows way, with "#" as the alternate flag and fixed English
 * names. Both public functions end in Writer, whose Run copies plain text and hands each code to
 * Code, which appends to one output string. Fields used as table indexes are wrapped into range
 * first, while plain numbers are printed as they stand. The buffer variant formats the whole text
 * before it checks whether it fits.
 */
#include "platform/Wcsftime.h"

#include <algorithm>
#include <cstdlib>

namespace zav {
namespace {

constexpr std::u16string_view kShortDays[] = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
constexpr std::u16string_view kLongDays[] = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday",
                                             u"Thursday", u"Friday", u"Saturday"};
constexpr std::u16string_view kShortMonths[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                                u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
constexpr std::u16string_view kLongMonths[] = {u"January", u"February", u"March",     u"April",
                                               u"May",     u"June",     u"July",      u"August",
                                               u"September", u"October", u"November", u"December"};

// In C++ the remainder takes the sign of the dividend, so the count is added before a second
// remainder: -1 with 7 gives 6.
int Wrap(int value, int count) { return ((value % count) + count) % count; }

bool IsLeap(long long year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Keeps references to the time and the zone, so both must outlive it. It serves one Run, which
// moves the output away.
class Writer {
 public:
  Writer(const std::tm& t, const StrftimeZone& zone) : m_t(t), m_zone(zone) {}

  std::u16string Run(std::u16string_view format) {
    for (size_t i = 0; i < format.size(); ++i) {
      // A "%" at the very end has no code and is copied as text.
      if (format[i] != u'%' || i + 1 >= format.size()) {
        m_out += format[i];
        continue;
      }
      size_t j = i + 1;
      bool alternate = false;
      if (format[j] == u'#') {
        alternate = true;
        ++j;
      }
      if (j < format.size() && (format[j] == u'E' || format[j] == u'O')) ++j; // modifiers without effect here
      // An unknown code is copied whole, with its "%" and flags: "%#Q" stays "%#Q". The bound
      // covers a format that ends inside a code, such as "%#", where j is already at the end.
      if (j >= format.size() || !Code(format[j], alternate)) {
        m_out.append(format.substr(i, std::min(j + 1, format.size()) - i));
      }
      // Leaves i on the code letter; the loop's own step moves past it.
      i = j;
    }
    return std::move(m_out);
  }

 private:
  // Widened before adding, so that a tm_year near the limit of int does not overflow.
  long long Year() const { return static_cast<long long>(m_t.tm_year) + 1900; }

  // The width is a minimum, and the alternate flag drops the padding. The sign is not counted in
  // it: -5 with width 2 gives "-05".
  void Number(long long value, int width, bool alternate, char16_t pad = u'0') {
    std::u16string digits;
    const bool negative = value < 0;
    // Negated as unsigned, because the lowest long long has no positive counterpart.
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value) : value;
    // Runs at least once, so zero prints as "0".
    do {
      digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
      magnitude /= 10;
    } while (magnitude);
    if (!alternate) {
      while (static_cast<int>(digits.size()) < width) digits.insert(digits.begin(), pad);
    }
    if (negative) m_out += u'-';
    m_out += digits;
  }

  void Text(std::u16string_view text) { m_out += text; }

  int Hour12() const {
    const int h = Wrap(m_t.tm_hour, 24) % 12;
    // Hours 0 and 12 both show as 12; 13 shows as 1.
    return h == 0 ? 12 : h;
  }

  // ISO 8601 week-based year and week.
  void IsoWeek(long long& isoYear, int& week) const {
    isoYear = Year();
    const int wday = Wrap(m_t.tm_wday, 7);
    const int isoWeekday = (wday + 6) % 7; // 0 = Monday
    // An ISO week belongs to the year that holds its Thursday. Friday 1 January 2021 gives (0 - 4
    // + 10) / 7 = 0, so it is counted from 2020 instead: (0 + 366 - 4 + 10) / 7 = 53.
    int w = (m_t.tm_yday - isoWeekday + 10) / 7;
    if (w < 1) {
      --isoYear;
      const int daysPrev = IsLeap(isoYear) ? 366 : 365;
      w = (m_t.tm_yday + daysPrev - isoWeekday + 10) / 7;
    } else {
      const int daysThis = IsLeap(isoYear) ? 366 : 365;
      // Monday 30 December 2024 has tm_yday 364; 364 - 0 + 3 = 367 reaches 366, so it is week 1 of
      // 2025.
      if (m_t.tm_yday - isoWeekday + 3 >= daysThis) { // the Thursday of this week lies in the next year
        ++isoYear;
        w = 1;
      }
    }
    week = w;
  }

  void ShortDate(bool alternate) {
    Number(m_t.tm_mon + 1, 2, alternate);
    Text(u"/");
    Number(m_t.tm_mday, 2, alternate);
    Text(u"/");
    // The remainder of a negative year is negative, hence the wrap into 0 to 99.
    Number(Wrap(static_cast<int>(Year() % 100), 100), 2, alternate);
  }

  void LongDate() { // "dddd, MMMM dd, yyyy"
    Text(kLongDays[Wrap(m_t.tm_wday, 7)]);
    Text(u", ");
    Text(kLongMonths[Wrap(m_t.tm_mon, 12)]);
    Text(u" ");
    Number(m_t.tm_mday, 2, false);
    Text(u", ");
    Number(Year(), 4, false);
  }

  void Time(bool alternate) { // "HH:mm:ss"
    Number(m_t.tm_hour, 2, alternate);
    Text(u":");
    Number(m_t.tm_min, 2, alternate);
    Text(u":");
    Number(m_t.tm_sec, 2, alternate);
  }

  // Returns false without having written anything when the code is unknown, which lets Run copy
  // the original characters.
  bool Code(char16_t code, bool alternate) {
    switch (code) {
      case u'a': Text(kShortDays[Wrap(m_t.tm_wday, 7)]); break;
      case u'A': Text(kLongDays[Wrap(m_t.tm_wday, 7)]); break;
      case u'b':
      case u'h': Text(kShortMonths[Wrap(m_t.tm_mon, 12)]); break;
      case u'B': Text(kLongMonths[Wrap(m_t.tm_mon, 12)]); break;
      case u'c':
        // For this code and for "x" the alternate flag selects the long date instead of dropping
        // zeros; the time stays padded either way.
        if (alternate) LongDate();
        else ShortDate(false);
        Text(u" ");
        Time(false);
        break;
      case u'C': Number(Year() / 100, 2, alternate); break;
      case u'd': Number(m_t.tm_mday, 2, alternate); break;
      case u'D': ShortDate(alternate); break;
      // Padded with a space, not a zero: the 5th gives " 5", or "5" with the alternate flag.
      case u'e': Number(m_t.tm_mday, 2, alternate, u' '); break;
      case u'F':
        Number(Year(), 4, alternate);
        Text(u"-");
        Number(m_t.tm_mon + 1, 2, alternate);
        Text(u"-");
        Number(m_t.tm_mday, 2, alternate);
        break;
      case u'g':
      case u'G': {
        long long isoYear = 0;
        int week = 0;
        IsoWeek(isoYear, week);
        // The year of the ISO week can differ from the calendar year: 1 January 2021 gives 20
        // here, but 21 for "y".
        if (code == u'g') Number(Wrap(static_cast<int>(isoYear % 100), 100), 2, alternate);
        else Number(isoYear, 4, alternate);
        break;
      }
      case u'H': Number(m_t.tm_hour, 2, alternate); break;
      case u'I': Number(Hour12(), 2, alternate); break;
      case u'j': Number(m_t.tm_yday + 1, 3, alternate); break;
      case u'm': Number(m_t.tm_mon + 1, 2, alternate); break;
      case u'M': Number(m_t.tm_min, 2, alternate); break;
      case u'n': Text(u"\n"); break;
      case u'p': Text(Wrap(m_t.tm_hour, 24) < 12 ? u"AM" : u"PM"); break;
      case u'r':
        Number(Hour12(), 2, alternate);
        Text(u":");
        Number(m_t.tm_min, 2, alternate);
        Text(u":");
        Number(m_t.tm_sec, 2, alternate);
        Text(Wrap(m_t.tm_hour, 24) < 12 ? u" AM" : u" PM");
        break;
      case u'R':
        Number(m_t.tm_hour, 2, alternate);
        Text(u":");
        Number(m_t.tm_min, 2, alternate);
        break;
      case u'S': Number(m_t.tm_sec, 2, alternate); break;
      case u't': Text(u"\t"); break;
      case u'T': Time(alternate); break;
      // ISO numbering, in which Sunday is 7 and not 0.
      case u'u': Number(Wrap(m_t.tm_wday, 7) == 0 ? 7 : Wrap(m_t.tm_wday, 7), 1, alternate); break;
      // Weeks start on Sunday, and days before the first Sunday are week 0. In 2021, Friday 1
      // January gives (0 + 7 - 5) / 7 = 0 and Sunday 3 January gives (2 + 7 - 0) / 7 = 1.
      case u'U': Number((m_t.tm_yday + 7 - Wrap(m_t.tm_wday, 7)) / 7, 2, alternate); break;
      case u'V': {
        long long isoYear = 0;
        int week = 0;
        IsoWeek(isoYear, week);
        Number(week, 2, alternate);
        break;
      }
      case u'w': Number(Wrap(m_t.tm_wday, 7), 1, alternate); break;
      // The same count with weeks starting on Monday: Sunday 3 January 2021 is still in week 0,
      // and Monday 4 January opens week 1.
      case u'W': Number((m_t.tm_yday + 7 - (Wrap(m_t.tm_wday, 7) + 6) % 7) / 7, 2, alternate); break;
      case u'x':
        if (alternate) LongDate();
        else ShortDate(false);
        break;
      case u'X': Time(false); break;
      case u'y': Number(Wrap(static_cast<int>(Year() % 100), 100), 2, alternate); break;
      case u'Y': Number(Year(), 4, alternate); break;
      case u'z':
        // Without a known offset the code yields no text, yet still counts as handled.
        if (m_zone.utcOffsetMinutes) {
          const int offset = *m_zone.utcOffsetMinutes;
          // Written apart from the digits, since the hours of an offset such as -30 are 0 and
          // would lose the sign. -210 gives "-0330".
          Text(offset < 0 ? u"-" : u"+");
          Number(std::abs(offset) / 60, 2, false);
          Number(std::abs(offset) % 60, 2, false);
        }
        break;
      case u'Z': Text(m_zone.name); break;
      case u'%': Text(u"%"); break;
      default: return false;
    }
    return true;
  }

  const std::tm& m_t;
  const StrftimeZone& m_zone;
  std::u16string m_out;
};

} // namespace

std::u16string WindowsStrftime(std::u16string_view format, const std::tm& t, const StrftimeZone& zone) {
  return Writer(t, zone).Run(format);
}

size_t WindowsStrftime(char16_t* buffer, size_t size, std::u16string_view format, const std::tm& t,
                       const StrftimeZone& zone) {
  // Zero is returned for a missing buffer, for a text that does not fit and for an empty result,
  // so callers cannot tell these apart by the count.
  if (!buffer || size == 0) return 0;
  const std::u16string text = WindowsStrftime(format, t, zone);
  // The terminator needs a unit too: "2024" takes a size of at least 5. A text that does not fit
  // leaves an empty string, not a shortened one.
  if (text.size() + 1 > size) {
    buffer[0] = u'\0';
    return 0;
  }
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = u'\0';
  return text.size();
}

} // namespace zav
