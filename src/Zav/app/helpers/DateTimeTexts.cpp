/*
 * Turns search times into display and edit texts, parses typed text back, and works out the time
 * range for a similar search. Times are COM objects: the helpers read them through getter pointers
 * and hand every HRESULT to Check, whose _com_error ParseDateTimeText turns into an error text
 * while the other functions let it pass to their callers. New times and the current clock come
 * from a SuchzeitSource, so both can be replaced together. For a similar search, a
 * SimilarRangeBasis is first filled from a template or hit and then widened into a range.
 */
#include "app/helpers/DateTimeTexts.h"

#include "middleware/interfaces/IZavQuelle.h"
#include "utility/HighTime.h"
#include "utility/HighTimeSpan.h"

#include <algorithm>
#include <cwctype>

namespace {

using zav::com::Check;

// Relies on Check leaving the function on a failed HRESULT, so callers can use the returned
// pointer without testing it.
IZavSuchzeit* Required(IZavSuchzeit* time) {
  if (!time) Check(E_POINTER);
  return time;
}

LONG Read(IZavSuchzeit* time, HRESULT (IZavSuchzeit::*getter)(LONG*)) {
  LONG value = 0;
  Check((time->*getter)(&value));
  return value;
}

CString ReadText(IZavSuchzeit* time, HRESULT (IZavSuchzeit::*getter)(BSTR*)) {
  CComBSTR text;
  Check((time->*getter)(&text));
  return BstrText(text);
}

CComPtr<IZavSuchzeit> NewSuchzeit(const SuchzeitSource& source) {
  CComPtr<IZavSuchzeit> time;
  // Covers both an empty create function and, with the next line, one that reports success but
  // delivers no object.
  Check(source.create ? source.create(&time) : E_POINTER);
  if (!time) Check(E_POINTER);
  return time;
}

void InitRelativ(IZavSuchzeit* time, const CString& keyword) {
  CComBSTR text(keyword);
  Check(time->InitRelativ(text));
}

// Digits of text[from, to) as a decimal number; no digits give 0. A number
// too long for a LONG stays at its largest value instead of overflowing.
LONG NumberBetween(const CString& text, int from, int to) {
  constexpr LONG kLargest = 0x7FFFFFFF;
  LONG value = 0;
  // Stops at the first character that is no digit, so "12a" gives 12.
  for (int i = from; i < to && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    const LONG digit = text[i] - u'0';
    // Tests before multiplying: 214748364 followed by 7 still fits, followed by 8 it becomes
    // kLargest. Once there, the value stays there for all further digits.
    value = value > (kLargest - digit) / 10 ? kLargest : value * 10 + digit;
  }
  return value;
}

// The next token of text at pos, split at '.', ',' and ':'; 0 when none is left.
LONG NextToken(const CString& text, int& pos) {
  // A run of separators counts as one, so "5..3" yields 5 and then 3, not an empty field between
  // them. Afterwards pos stands on the separator behind the token, ready for the next call.
  auto isSeparator = [](char16_t c) { return c == u'.' || c == u',' || c == u':'; };
  while (pos < text.GetLength() && isSeparator(text[pos])) ++pos;
  const int start = pos;
  while (pos < text.GetLength() && !isSeparator(text[pos])) ++pos;
  if (start == pos) return 0;
  // atoi's reading: blanks, an optional sign, then the leading digits (so
  // "5. 3. 2024, 9:07", as dates are often typed, reads as 5.3.2024,9:7).
  int i = start;
  while (i < pos && (text[i] == u' ' || text[i] == u'\t')) ++i;
  // A token of blanks reads as 0, which the day, month and year ranges refuse but hour and minute
  // accept.
  if (i == pos) return 0;
  bool negative = false;
  if (text[i] == u'-' || text[i] == u'+') negative = text[i++] == u'-';
  // At most the largest LONG, so negating it below cannot overflow.
  const LONG value = NumberBetween(text, i, pos);
  return negative ? -value : value;
}

bool EndsWith(const CString& text, std::u16string_view tail) {
  return text.str().size() >= tail.size() && text.str().compare(text.str().size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

const SuchzeitSource& DefaultSuchzeitSource() {
  static const SuchzeitSource source{
      [](IZavSuchzeit** out) {
        CComPtr<IZavSuchzeit> time;
        // The caller receives the reference through Detach and has to release it.
        const HRESULT hr = time.CoCreateInstance(CLSID_ZavSuchzeit);
        *out = time.Detach();
        return hr;
      },
      [] {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        return now;
      }};
  return source;
}

CString FormatSuchzeitDate(IZavSuchzeit* time, int yearStyle) {
  Required(time);
  const LONG day = Read(time, &IZavSuchzeit::get_m_Tag);
  const LONG month = Read(time, &IZavSuchzeit::get_m_Monat);
  const LONG year = Read(time, &IZavSuchzeit::get_m_Jahr);
  // For 2024 the styles 1, 2 and 3 give "4", "24" and "024"; any other value gives "2024".
  switch (yearStyle) {
    case 1: return CString::Formatted(u"%02d.%02d.%01d", day, month, year % 10);
    case 2: return CString::Formatted(u"%02d.%02d.%02d", day, month, year % 100);
    case 3: return CString::Formatted(u"%02d.%02d.%03d", day, month, year % 1000);
    default: return CString::Formatted(u"%02d.%02d.%04d", day, month, year);
  }
}

CString FormatSuchzeitTime(IZavSuchzeit* time) {
  Required(time);
  // A negative minute marks a date without a time of day, which gives an empty text.
  if (Read(time, &IZavSuchzeit::get_m_Minute) < 0) return {};
  return CString::Formatted(u"%02d:%02d", Read(time, &IZavSuchzeit::get_m_Stunde),
                            Read(time, &IZavSuchzeit::get_m_Minute));
}

CString FormatSuchzeit(IZavSuchzeit* time) {
  Required(time);
  // A relative time has no fixed date to show, so its name stands for it.
  if (!Read(time, &IZavSuchzeit::get_m_Absolut)) return ReadText(time, &IZavSuchzeit::get_m_Name);
  CString text = FormatSuchzeitDate(time, 4);
  if (Read(time, &IZavSuchzeit::get_m_Minute) >= 0) text += CString(u", ") + FormatSuchzeitTime(time);
  return text;
}

// Gives the short form for a relative time, otherwise day.month.year,hour:minute without leading
// zeros, the field order ParseDateTimeText reads. Unlike the display functions it accepts a null
// time, answering false with an empty text.
bool FormatSuchzeitEdit(CString& text, IZavSuchzeit* time) {
  text = CString();
  if (!time) return false;
  if (!Read(time, &IZavSuchzeit::get_m_Absolut)) {
    text = ReadText(time, &IZavSuchzeit::get_m_Kuerzel);
    return true;
  }
  text = CString::Formatted(u"%d.%d.%d,%d:%d", Read(time, &IZavSuchzeit::get_m_Tag),
                            Read(time, &IZavSuchzeit::get_m_Monat), Read(time, &IZavSuchzeit::get_m_Jahr),
                            Read(time, &IZavSuchzeit::get_m_Stunde), Read(time, &IZavSuchzeit::get_m_Minute));
  return true;
}

// Returns true on an error, not on success. On an error out is empty and error holds the message;
// on success out holds the new time and error is empty.
bool ParseDateTimeText(const CString& text, CComPtr<IZavSuchzeit>& out, CString& error,
                       const SuchzeitSource& source) {
  out.Release();
  error = CString();
  try {
    CComPtr<IZavSuchzeit> time = NewSuchzeit(source);
    if (text.IsEmpty()) {
      error = u"Zeitfehler (String ist leer)";
      return true;
    }
    const std::u16string& s = text.str();
    // Only a text with all three separators is read as a date. "5.3.2024" without a time therefore
    // goes the relative way, as a keyword.
    const bool absolute = s.find(u'.') != std::u16string::npos && s.find(u',') != std::u16string::npos &&
                          s.find(u':') != std::u16string::npos;
    if (!absolute) {
      const SYSTEMTIME now = source.now();
      const int length = text.GetLength();
      // "V3TA" means three days back at 0:00; "VTA" has no digits and gives today. The difference
      // is passed on unadjusted, so on the 2nd "V3TA" hands Init the day -1. The test is
      // case-sensitive: "v3ta" is treated as a keyword.
      if (text[0] == u'V' && EndsWith(text, u"TA")) {
        const LONG days = NumberBetween(text, 1, length - 2);
        Check(time->Init(now.wYear, now.wMonth, now.wDay - days, 0, 0));
      } else if (text[0] == u'V' && EndsWith(text, u"ST")) {
        // Hours back keep the current minute: "V2ST" at 9:30 gives 7:30.
        const LONG hours = NumberBetween(text, 1, length - 2);
        Check(time->Init(now.wYear, now.wMonth, now.wDay, now.wHour - hours, now.wMinute));
      } else {
        // Upper-cased in a copy, as the caller's text is const. A keyword that InitRelativ refuses
        // ends in the catch below.
        CString upper = text;
        for (char16_t& c : upper.str()) c = static_cast<char16_t>(std::towupper(c));
        InitRelativ(time, upper);
      }
      out = time;
      return false;
    }
    struct Field {
      LONG low, high;
      const char16_t* error;
    };
    // In the order the fields are typed, since the index also selects the slot in values. The
    // ranges are checked one by one, not against each other, so 31.2. passes here and is left to
    // Init.
    static constexpr Field kFields[] = {{1, 31, u"Zeitfehler (Tag nicht gültig)"},
                                        {1, 12, u"Zeitfehler (Monat nicht gültig)"},
                                        {1, LONG(0x7FFFFFFF), u"Zeitfehler (Jahr nicht gültig)"},
                                        {0, 23, u"Zeitfehler (Stunde nicht gültig)"},
                                        {0, 59, u"Zeitfehler (minute nicht gültig)"}};
    LONG values[5] = {};
    int pos = 0;
    for (int i = 0; i < 5; ++i) {
      values[i] = NextToken(text, pos);
      // The first field out of range decides the message: "5.13.2024,9:07" stops at the month. A
      // missing field reads as 0, so a missing day, month or year fails, while a missing hour or
      // minute counts as 0.
      if (values[i] < kFields[i].low || values[i] > kFields[i].high) {
        error = kFields[i].error;
        return true;
      }
    }
    // Init wants the year first, hence the changed order of the first three.
    Check(time->Init(values[2], values[1], values[0], values[3], values[4]));
    out = time;
    return false;
  } catch (const _com_error&) {
    out.Release();
    error = u"Zeitfehler (Com exception)";
    return true;
  }
}

bool SimilarRangeDatesOfTemplate(IZavSuchvorlage* searchTemplate, SimilarRangeBasis& basis) {
  if (!searchTemplate) return false;
  CComPtr<IZavSuchzeit> from, to;
  Check(searchTemplate->get_m_SuchzeitVon(&from));
  Check(searchTemplate->get_m_SuchzeitBis(&to));
  // Both ends are needed; with one missing, basis is left untouched so that the caller can fill it
  // another way.
  if (!from || !to) return false;
  basis.startYear = Read(from, &IZavSuchzeit::get_m_Jahr);
  basis.startMonth = Read(from, &IZavSuchzeit::get_m_Monat);
  basis.startDay = Read(from, &IZavSuchzeit::get_m_Tag);
  basis.endYear = Read(to, &IZavSuchzeit::get_m_Jahr);
  basis.endMonth = Read(to, &IZavSuchzeit::get_m_Monat);
  basis.endDay = Read(to, &IZavSuchzeit::get_m_Tag);
  return true;
}

// Appends to the starts already in basis. Empty texts are entered too; GetSimilarSearchTimeRange
// skips them.
void AddAvailabilityStarts(IZavSuchvorlage* searchTemplate, SimilarRangeBasis& basis) {
  if (!searchTemplate) return;
  LONG count = 0;
  Check(searchTemplate->get_m_NrOfQuellen(&count));
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavQuelle> source;
    Check(searchTemplate->get_m_Quelle(i, &source));
    if (!source) continue;
    CComBSTR start;
    Check(source->get_m_VerfuegbarkeitFrom(&start));
    basis.availabilityStarts.push_back(BstrText(start));
  }
}

LONG GetSimilarSearchTimeRange(const SimilarRangeBasis& basis, IZavSuchzeit* from, IZavSuchzeit* to,
                               const SuchzeitSource& source) {
  CComPtr<IZavSuchzeit> lower = NewSuchzeit(source);
  CComPtr<IZavSuchzeit> upper = NewSuchzeit(source);
  InitRelativ(lower, u"HEUTE");
  InitRelativ(upper, u"JETZT");
  const int numbers[] = {basis.startYear, basis.startMonth, basis.startDay, basis.endYear, basis.endMonth, basis.endDay};
  // One number below 1 makes the whole basis unusable. The range then runs from the keyword BVMON
  // to now, and neither the margin nor the availability starts are considered.
  if (std::any_of(std::begin(numbers), std::end(numbers), [](int n) { return n < 1; })) {
    InitRelativ(Required(from), u"BVMON");
    InitRelativ(Required(to), u"JETZT");
    return 1;
  }
  const CHighTimeSpan margin(62, 0, 0, 0, 0, 0, 0);
  // The margin comes off the start and is added to the end, so the range grows on both sides;
  // CHighTime carries it across months and years.
  const CHighTime start = CHighTime(basis.startYear, basis.startMonth, basis.startDay, 0, 0, 0, 0, 0, 0) - margin;
  const CHighTime end = CHighTime(basis.endYear, basis.endMonth, basis.endDay, 23, 59, 0, 0, 0, 0) + margin;
  Check(Required(from)->Init(start.GetYear(), start.GetMonth(), start.GetDay(), 0, 0));
  Check(Required(to)->Init(end.GetYear(), end.GetMonth(), end.GetDay(), 23, 59));

  // The earliest availability start, never later than today.
  const SYSTEMTIME now = source.now();
  // Fixed width with leading zeros makes text order equal date order, so the starts must have the
  // same form. With today 20240305 and starts 20230101 and 20250101, 20230101 remains.
  CString reference = CString::Formatted(u"%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
  for (const CString& available : basis.availabilityStarts)
    if (!available.IsEmpty() && available.str() < reference.str()) reference = available;
  // The min calls keep a start shorter than eight characters from being read past its end; the
  // parts it lacks become 0.
  const LONG year = NumberBetween(reference, 0, std::min(4, reference.GetLength()));
  const LONG month = NumberBetween(reference, 4, std::min(6, reference.GetLength()));
  const LONG day = NumberBetween(reference, 6, std::min(8, reference.GetLength()));
  Check(lower->Init(year, month, day, 0, 0));
  LONG order = 0;
  Check(from->Compare(lower, &order));
  if (order < 0) Check(from->Init(year, month, day, 0, 0));
  Check(to->Compare(upper, &order));
  if (order < 0) InitRelativ(to, u"JETZT");
  return 1;
}

// Prefers the dates of the hit's own template. Without both of them the hit's day serves as start
// and end, so a hit of 5.3.2024 gives a basis of that single day. The hit must not be null.
SimilarRangeBasis SimilarRangeBasisOfHit(IZavSuchvorlage* searchTemplate, IZavTreffer* hit) {
  if (!hit) Check(E_POINTER);
  SimilarRangeBasis basis;
  CComPtr<IZavSuchvorlage> hitTemplate;
  Check(hit->get_m_Suchvorlage(&hitTemplate));
  if (!SimilarRangeDatesOfTemplate(hitTemplate, basis)) {
    CComPtr<IZavSuchzeit> date;
    Check(hit->get_m_Time(&date));
    if (date) {
      basis.startYear = basis.endYear = Read(date, &IZavSuchzeit::get_m_Jahr);
      basis.startMonth = basis.endMonth = Read(date, &IZavSuchzeit::get_m_Monat);
      basis.startDay = basis.endDay = Read(date, &IZavSuchzeit::get_m_Tag);
    }
  }
  // The availability starts come from the template passed in, not from the hit's; only without one
  // does the hit's own source supply a single start.
  if (searchTemplate) {
    AddAvailabilityStarts(searchTemplate, basis);
  } else {
    CComPtr<IZavQuelle> own;
    Check(hit->get_m_Quelle(&own));
    if (own) {
      CComBSTR start;
      Check(own->get_m_VerfuegbarkeitFrom(&start));
      basis.availabilityStarts.push_back(BstrText(start));
    }
  }
  return basis;
}

LONG GetSimilarSearchTimeRange(IZavSuchvorlage* searchTemplate, IZavTreffer* hit, IZavSuchzeit* from,
                               IZavSuchzeit* to, const SuchzeitSource& source) {
  return GetSimilarSearchTimeRange(SimilarRangeBasisOfHit(searchTemplate, hit), from, to, source);
}
