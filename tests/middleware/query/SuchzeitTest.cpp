// Search times: normalisation, every keyword against a fixed clock, text,
// wire and stream forms, ordering, stepping and names.
#include "../persist/TestStream.h"
#include "middleware/query/Suchzeit.h"
#include "middleware/resources/StringTable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using persisttest::NewStream;
using zav::rpc::ClockReading;
using Time = CComPtr<CComObject<CSuchzeit>>;

// Friday, 1 March 2024, 00:10.
constexpr ClockReading kFriday{2024, 3, 1, 0, 10, 0, 6};

// Checks CSuchzeit, a point in time that is either absolute or a keyword worked out against a
// clock whenever it is read. NewTime installs a fixed clock before anything else happens, because
// a test on the real clock would change its result from day to day. Relative adds a keyword, and
// Text reads the fields back through the public getters, so it shows the resolved time of a
// keyword. The string table's language is shared by the whole program, and LanguageGuard changes
// it for one scope only.
Time NewTime(ClockReading clock = kFriday) {
  Time time;
  zav::com::MakeObject(time);
  time->SetClock([clock] { return clock; });
  return time;
}

// The clock is set before the keyword, so nothing here can resolve against real time.
Time Relative(const char16_t* keyword, ClockReading clock = kFriday) {
  Time time = NewTime(clock);
  time->InitRelativ(CComBSTR(keyword));
  return time;
}

// Five separate getter calls, each of which may resolve the keyword anew; they agree because the
// clock stands still. Seconds are not shown.
std::string Text(CSuchzeit& time) {
  LONG y, m, d, h, mi;
  time.get_m_Jahr(&y);
  time.get_m_Monat(&m);
  time.get_m_Tag(&d);
  time.get_m_Stunde(&h);
  time.get_m_Minute(&mi);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d", y, m, d, h, mi);
  return buffer;
}

// Switches the string table's language and puts the former one back on leaving the scope, even
// when a fatal check returns early. Otherwise later tests would see the wrong names.
class LanguageGuard {
 public:
  // The old language is read in the initialiser list, before the body overwrites it.
  explicit LanguageGuard(zavnet::StringLanguage language) : m_old(zavnet::GetStringLanguage()) {
    zavnet::SetStringLanguage(language);
  }
  ~LanguageGuard() { zavnet::SetStringLanguage(m_old); }

 private:
  zavnet::StringLanguage m_old;
};

TEST(SuchzeitTest, InitNormalisesAndClamps) {
  struct Case {
    LONG y, m, d, h, mi;
    const char* expected;
  };
  // Fields out of range carry over instead of failing: month 13 is January of the next year, day 0
  // the last day of the month before, and -90 minutes from 1 March 00:00 gives 29 February 22:30.
  // Day -365 counts back from day 0, 31 December 2023, to 31 December 2022. Results outside 1902
  // to 2037 stop at the nearest end, and the extreme integers must get there without overflowing
  // on the way.
  const Case cases[] = {
      {2024, 13, 1, 0, 0, "2025-01-01 00:00"},   {2024, 2, 30, 0, 0, "2024-03-01 00:00"},
      {2024, 1, 0, 0, 0, "2023-12-31 00:00"},    {2024, 3, 1, 0, -90, "2024-02-29 22:30"},
      {2024, 5, 5, 10, 60, "2024-05-05 11:00"},  {2040, 1, 1, 0, 0, "2037-12-31 23:59"},
      {1901, 12, 31, 0, 0, "1902-01-01 00:00"},  {2024, 0, 1, 0, 0, "2023-12-01 00:00"},
      {2024, -11, 1, 0, 0, "2023-01-01 00:00"},  {2024, 1, -365, 0, 0, "2022-12-31 00:00"},
      {2024, 1, 1, -1, 0, "2023-12-31 23:00"},   {2000, 2, 29, 24, 0, "2000-03-01 00:00"},
      {2024, 1, 2147483647, 0, 0, "2037-12-31 23:59"}, {2024, 1, 1, 0, -2147483647 - 1, "1902-01-01 00:00"},
  };
  for (const Case& c : cases) {
    Time time = NewTime();
    // Clamped input also reports S_OK, so the caller gets no hint that the date was changed.
    EXPECT_EQ(time->Init(c.y, c.m, c.d, c.h, c.mi), S_OK);
    EXPECT_EQ(Text(*time), c.expected) << c.y << "-" << c.m << "-" << c.d << " " << c.h << ":" << c.mi;
  }
}

// Every keyword on Friday, 1 March 2024 at 00:10 (a leap year's month end).
TEST(SuchzeitTest, EveryKeywordResolvesAgainstTheClock) {
  // Ten past midnight on the day after a leap day makes small steps cross several borders: V30MI
  // goes back over midnight, the month end and 29 February at once, and LE30T lands on 31 January
  // because February has 29 days. Keywords for the end of a period give 23:59, those for a start
  // 00:00.
  const std::pair<const char16_t*, const char*> cases[] = {
      {u"ENDEB", "2037-12-31 23:59"}, {u"ENDEA", "2037-12-31 00:00"}, {u"JAHEN", "2024-12-31 23:59"},
      {u"JETZT", "2024-03-01 00:10"}, {u"JETZA", "2024-03-01 00:10"}, {u"ZULET", "2024-03-01 00:10"},
      {u"V30MI", "2024-02-29 23:40"}, {u"V1STD", "2024-02-29 23:10"}, {u"V2STD", "2024-02-29 22:10"},
      {u"HEUTE", "2024-03-01 00:00"}, {u"GESTV", "2024-02-29 00:00"}, {u"VORGV", "2024-02-28 00:00"},
      {u"LE7TA", "2024-02-23 00:00"}, {u"MONBE", "2024-03-01 00:00"}, {u"LE30T", "2024-01-31 00:00"},
      {u"LE90T", "2023-12-02 00:00"}, {u"JAHBE", "2024-01-01 00:00"}, {u"VJABE", "2023-01-01 00:00"},
      {u"BEGIN", "1902-01-01 00:00"}, {u"GESTB", "2024-02-29 23:59"}, {u"VORGB", "2024-02-28 23:59"},
      {u"MONEN", "2024-03-31 23:59"}, {u"NAMNT", "2024-04-01 00:00"}, {u"UNSON", "2024-03-10 23:59"},
      {u"NA7TA", "2024-03-08 23:59"}, {u"NAMTG", "2024-03-04 00:00"}, {u"UEMOB", "2024-03-03 23:59"},
      {u"MORGB", "2024-03-02 23:59"}, {u"MORGV", "2024-03-02 00:00"}, {u"NASON", "2024-03-03 23:59"},
      {u"EVJAH", "2023-12-31 23:59"}, {u"BVMON", "2024-02-01 00:00"}, {u"EVMON", "2024-02-29 23:59"},
      {u"LE5J", "2019-01-01 00:00"},  {u"LE10J", "2014-01-01 00:00"}, {u"BNMOB", "2024-04-01 23:59"},
  };
  // Ties the table to the keyword list: a keyword added there without a row here fails the test.
  ASSERT_EQ(std::size(cases), zav::rpc::kSearchTimeKeywords.size());
  for (const auto& [keyword, expected] : cases) {
    Time time = Relative(keyword);
    EXPECT_EQ(Text(*time), expected) << std::string(CString(keyword).ToUtf8());
    // Preset to 1, so the expected 0 must have been written by the getter.
    LONG absolut = 1;
    time->get_m_Absolut(&absolut);
    EXPECT_EQ(absolut, 0);
  }
}

TEST(SuchzeitTest, WeekdayAndYearEndKeywords) {
  // The last number of a reading is the weekday, with Sunday as 1 and Friday as 6. It is supplied
  // by hand and must fit the date.
  const ClockReading sunday{2024, 3, 3, 9, 0, 0, 1}, monday{2024, 3, 4, 9, 0, 0, 2},
      silvester{2024, 12, 31, 9, 0, 0, 3}, march2023{2023, 3, 15, 9, 0, 0, 4};
  const struct {
    const char16_t* keyword;
    ClockReading clock;
    const char* expected;
  } cases[] = {
      {u"UNSON", sunday, "2024-03-17 23:59"},    {u"NASON", sunday, "2024-03-10 23:59"},
      {u"NAMTG", sunday, "2024-03-04 00:00"},    {u"NAMTG", monday, "2024-03-11 00:00"},
      {u"NA7TA", silvester, "2025-01-07 23:59"}, {u"BNMOB", silvester, "2025-01-01 23:59"},
      {u"NAMNT", silvester, "2025-01-01 00:00"}, {u"EVMON", march2023, "2023-02-28 23:59"},
      {u"LE10J", ClockReading{1905, 6, 1, 0, 0, 0, 5}, "1902-01-01 00:00"},
  };
  // On a Sunday, NASON means the Sunday a week later and UNSON the one after that; on a Monday,
  // NAMTG likewise skips today. LE10J from 1905 would be 1895 and stops at 1902.
  for (const auto& c : cases) EXPECT_EQ(Text(*Relative(c.keyword, c.clock)), c.expected);
}

TEST(SuchzeitTest, EachReadResolvesAgain) {
  ClockReading now = kFriday;
  Time time = NewTime();
  // This clock captures "now" by reference, unlike the copy in NewTime, so the test can move time
  // on. "now" is declared first and therefore outlives the object.
  time->SetClock([&now] { return now; });
  time->InitRelativ(CComBSTR(u"JETZT"));
  EXPECT_EQ(Text(*time), "2024-03-01 00:10");
  now.minute = 11;
  // No new Init in between: the keyword is kept, not the time it gave on the first read.
  EXPECT_EQ(Text(*time), "2024-03-01 00:11");
}

TEST(SuchzeitTest, UnknownKeywordsAreKeptButNeverResolve) {
  Time time = NewTime();
  time->Init(2020, 5, 6, 7, 8);
  // An unknown keyword is no error for the caller; it shows in the empty name and in
  // ResolveRelativ returning false.
  EXPECT_EQ(time->InitRelativ(CComBSTR(u"XYZ")), S_OK);
  CComBSTR name;
  time->get_m_Name(&name);
  EXPECT_EQ(name.Length(), 0u);
  // Nothing resolves, so the fields of the earlier Init show through.
  EXPECT_EQ(Text(*time), "2020-05-06 07:08");
  EXPECT_FALSE(time->ResolveRelativ());
  zav::wire::_CRelZeitLOV record{};
  record.Text1 = const_cast<char16_t*>(u"heute");  // keywords are case-sensitive
  EXPECT_FALSE(time->InitFromWireKuerzel(record));
  record.Text1 = const_cast<char16_t*>(u"HEUTE");
  EXPECT_TRUE(time->InitFromWireKuerzel(record));
  EXPECT_EQ(time->Kuerzel(), u"HEUTE");
}

TEST(SuchzeitTest, CompareAndIdentity) {
  auto compare = [](CSuchzeit& a, CSuchzeit& b) {
    // A value no comparison returns, so a result that was not written would stand out.
    LONG result = 9;
    EXPECT_EQ(a.Compare(&b, &result), S_OK);
    return result;
  };
  auto identical = [](CSuchzeit& a, CSuchzeit& b) {
    LONG result = 9;
    EXPECT_EQ(a.IsIdentical(&b, &result), S_OK);
    return result;
  };
  Time zulet = Relative(u"ZULET"), jetzt = Relative(u"JETZT"), heute = Relative(u"HEUTE");
  // Both resolve to 00:10 on this clock, yet ZULET sorts before JETZT: the order looks at the
  // keywords, not only at the times.
  EXPECT_EQ(compare(*zulet, *jetzt), -1);
  EXPECT_EQ(compare(*jetzt, *zulet), 1);
  EXPECT_EQ(compare(*jetzt, *Relative(u"JETZT")), 0);
  Time midnight = NewTime();
  midnight->Init(2024, 3, 1, 0, 0);
  EXPECT_EQ(compare(*heute, *midnight), 0);
  // The same moment, but one is a keyword and the other a fixed date, which will differ tomorrow.
  // Compare therefore gives 0 while IsIdentical says no.
  EXPECT_EQ(identical(*heute, *midnight), 0);
  EXPECT_EQ(identical(*heute, *Relative(u"HEUTE")), 1);
  Time later = NewTime();
  later->Init(2024, 3, 1, 0, 1);
  EXPECT_EQ(compare(*midnight, *later), -1);
  EXPECT_EQ(identical(*midnight, *later), 0);
  LONG result = 0;
  EXPECT_EQ(midnight->Compare(nullptr, &result), E_POINTER);
  EXPECT_EQ(midnight->IsIdentical(later, nullptr), E_POINTER);
}

TEST(SuchzeitTest, TextFormsReadFixedWidthDigits) {
  struct Case {
    const char16_t* text;
    LONG offset;
    const char* expected;
    bool absolut;
  };
  // Digits are taken by position: four for the year, then two for each further field. Eight
  // characters leave hour and minute at -1, meaning not given, and fewer than eight fall back to
  // the current time as a keyword. In " 2024-5-6" the year field holds " 202", which is far too
  // early and ends at the lower limit. The offset is in minutes: 23:45 plus 30 is 00:15 on the
  // next day.
  const Case cases[] = {
      {u"2024050612", 0, "2024-05-06 12:00", true},   {u"20240506", 0, "2024-05-06 -1:-1", true},
      {u"2024050", 0, "2024-03-01 00:10", false},     {u"202405062345", 30, "2024-05-07 00:15", true},
      {u"20240506x3", 0, "2024-05-06 00:00", true},   {u" 2024-5-6", 0, "1902-01-01 -1:-1", true},
  };
  for (const Case& c : cases) {
    Time time = NewTime();
    // Text that cannot be read as a date still gives S_OK; IsAbsolut tells the cases apart.
    EXPECT_EQ(time->InitFromText(c.text, c.offset), S_OK);
    EXPECT_EQ(time->IsAbsolut(), c.absolut) << std::string(CString(c.text).ToUtf8());
    EXPECT_EQ(Text(*time), c.expected) << std::string(CString(c.text).ToUtf8());
  }
  Time time = NewTime();
  time->InitFromText(u"20240506083015", 0);
  EXPECT_EQ(time->GetZeitText(), u"20240506083015");
  // The key is the date for an absolute time and the keyword for a relative one, as the LE7TA
  // check below shows.
  EXPECT_EQ(time->GetKeyText(), u"20240506");
  time->InitFromTextOrKuerzel(u"LE7TA", 0);
  EXPECT_EQ(time->GetDatumText(), u"20240506");  // as the fields stand
  EXPECT_EQ(time->GetKeyText(), u"LE7TA");
  // Seven days before the fixed 1 March, in contrast to the raw fields read above.
  EXPECT_EQ(time->GetResolvedDatumText(), u"20240223");
}

TEST(SuchzeitTest, WireDateTimesAreAbsoluteOrKeywords) {
  Time time = NewTime();
  zav::wire::_CDateTime wire{};
  wire.Kind = 'A';
  wire.Date = const_cast<char16_t*>(u"20231224");
  wire.Time = const_cast<char16_t*>(u"183059");
  time->InitFromWire(wire);
  EXPECT_EQ(Text(*time), "2023-12-24 18:30");
  // For kind R the date field carries the keyword. The time string from before is still set but
  // has no influence: the result is 00:00, not 18:30.
  wire.Kind = 'R';
  wire.Date = const_cast<char16_t*>(u"GESTV");
  time->InitFromWire(wire);
  EXPECT_FALSE(time->IsAbsolut());
  EXPECT_EQ(Text(*time), "2024-02-29 00:00");
  wire.Kind = 'A';
  wire.Date = nullptr;
  wire.Time = nullptr;
  time->InitFromWire(wire);  // an empty date is the earliest time
  EXPECT_EQ(Text(*time), "1902-01-01 00:00");
}

TEST(SuchzeitTest, TimeIntervalsStepAbsoluteTimesOnly) {
  struct Case {
    LONG y, m, d;
    TimeInterval interval;
    const char* expected;
  };
  // Month steps keep the day where it exists and otherwise take the last day of the month: 31
  // January plus a month is 29 February. Init differs here, as it rolls 30 February over to 1
  // March. Halbjahr adds six months, so July becomes January of the next year. The unknown
  // interval 42 changes nothing but still returns true.
  const Case cases[] = {
      {2024, 6, 1, Halbjahr, "2024-12-01 10:00"}, {2024, 7, 1, Halbjahr, "2025-01-01 10:00"},
      {2024, 12, 1, Monat, "2025-01-01 10:00"},   {2024, 11, 1, Quartal, "2025-02-01 10:00"},
      {2024, 1, 31, Monat, "2024-02-29 10:00"},   {2024, 2, 29, Jahr, "2025-02-28 10:00"},
      {2024, 12, 28, Woche, "2025-01-04 10:00"},  {2024, 12, 31, Tag, "2025-01-01 10:00"},
      {2024, 12, 31, Stunde, "2024-12-31 11:00"}, {2024, 12, 31, Viertelstunde, "2024-12-31 10:15"},
      {2024, 12, 31, static_cast<TimeInterval>(42), "2024-12-31 10:00"},
  };
  for (const Case& c : cases) {
    Time time = NewTime();
    time->Init(c.y, c.m, c.d, 10, 0);
    EXPECT_TRUE(time->AddTimeInterval(c.interval));
    EXPECT_EQ(Text(*time), c.expected) << c.interval;
  }
  // A keyword has no fixed fields to step, so the call refuses.
  EXPECT_FALSE(Relative(u"HEUTE")->AddTimeInterval(Tag));
}

TEST(SuchzeitTest, CalendarWeekQuarterAndHalfYear) {
  struct Case {
    LONG y, m, d, week, quarter, half;
  };
  // Weeks follow ISO 8601 and can belong to the neighbouring year: 1 January 2021 is in week 53 of
  // 2020, 30 December 2024 in week 1 of 2025. The week number must therefore not be paired with
  // the date's own year.
  const Case cases[] = {{2021, 1, 1, 53, 1, 1}, {2024, 12, 30, 1, 4, 2}, {2026, 12, 31, 53, 4, 2},
                        {2024, 7, 1, 27, 3, 2}, {2024, 4, 1, 14, 2, 1}};
  for (const Case& c : cases) {
    Time time = NewTime();
    time->Init(c.y, c.m, c.d, 0, 0);
    LONG week, quarter, half;
    time->get_m_CalendarWeek(&week);
    time->get_m_Quarter(&quarter);
    time->get_m_Halfyear(&half);
    EXPECT_EQ(week, c.week) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(quarter, c.quarter);
    EXPECT_EQ(half, c.half);
  }
  LONG week = 0;
  // A relative time is resolved before its week is worked out.
  Relative(u"HEUTE")->get_m_CalendarWeek(&week);
  EXPECT_EQ(week, 9);  // 1 March 2024
}

TEST(SuchzeitTest, NamesFollowTheLanguageOfTheStringTable) {
  const struct {
    zavnet::StringLanguage language;
    const char16_t* heute;
    const char16_t* le5j;
  } cases[] = {
      {zavnet::StringLanguage::German, u"heute", u"Jahresbeginn 2021"},
      {zavnet::StringLanguage::English, u"Today", u"Start of years 2021"},
      {zavnet::StringLanguage::French, u"Aujourd'hui", u"Début de l'année 2021"},
      {zavnet::StringLanguage::Italian, u"oggi", u"inizio anno 2021"},
  };
  for (const auto& c : cases) {
    // Made anew in each pass, so the former language is back before the next one starts.
    LanguageGuard language(c.language);
    CComBSTR name;
    Relative(u"HEUTE")->get_m_Name(&name);
    EXPECT_EQ(name.view(), std::u16string_view(c.heute));
    CComBSTR year;
    // The name contains the year it resolves to: five years before the clock's 2026 is 2021.
    Relative(u"LE5J", ClockReading{2026, 6, 1, 0, 0, 0, 2})->get_m_Name(&year);
    EXPECT_EQ(year.view(), std::u16string_view(c.le5j));
  }
}

TEST(SuchzeitTest, StreamFormsAreByteExact) {
  Time absolute = NewTime();
  absolute->Init(2024, 1, 5, 14, 30);
  auto stream = NewStream();
  ASSERT_EQ(absolute->Save(stream, TRUE), S_OK);
  // Compared byte by byte, because data already stored must stay readable: a change in the order
  // or width of a field breaks this check.
  EXPECT_EQ(stream->Hex(),
            "57 9C 3F 08 21 C3 BD 42 A2 68 97 D3 E8 DA 2E C1 01 00 00 00 1E 00 00 00 0E 00 00 00 05 00 00 00 01 00 "
            "00 00 E8 07 00 00");
  // Saving leaves the position at the end, so the stream has to be wound back before loading.
  stream->Rewind();
  Time loaded = NewTime();
  ASSERT_EQ(loaded->Load(stream), S_OK);
  EXPECT_EQ(Text(*loaded), "2024-01-05 14:30");

  auto relative = NewStream();
  {
    LanguageGuard english(zavnet::StringLanguage::English);
    // The guard's scope closes before the load, which makes the writing and the reading language
    // differ.
    ASSERT_EQ(Relative(u"HEUTE")->Save(relative, TRUE), S_OK);  // stored with its English name
  }
  relative->Rewind();
  Time heute = NewTime();
  ASSERT_EQ(heute->Load(relative), S_OK);
  EXPECT_EQ(heute->Kuerzel(), u"HEUTE");
  EXPECT_EQ(heute->Name(), u"heute");  // named in the reading language
  // 48 bytes in all: HEUTE and "Today" have five characters each, at two bytes a character.
  EXPECT_EQ(relative->bytes.size(), 16u + 4 + 4 + 2 * 5 + 4 + 2 * 5);
}

TEST(SuchzeitTest, ARelativeTimeWithAnEmptyNameTakes38Bytes) {
  Time time = NewTime();
  ASSERT_EQ(time->InitFromText(u"short", 0), S_OK);  // "JETZT", name untouched (empty)
  auto stream = NewStream();
  ASSERT_EQ(time->Save(stream, TRUE), S_OK);
  // Hex uses three characters for a byte, so 48 skips the first 16 bytes.
  EXPECT_EQ(stream->Hex().substr(48),
            "00 00 00 00 00 00 00 00 05 00 00 00 4A 00 45 00 54 00 5A 00 54 00");
  // With an empty name, its ten bytes from the previous test's sum disappear: 48 - 10 = 38.
  EXPECT_EQ(stream->bytes.size(), 38u);
}

TEST(SuchzeitTest, StreamFailuresReturnTheStreamsResult) {
  Time time = NewTime();
  time->Init(2024, 1, 5, 14, 30);
  auto full = NewStream();
  // Lets the stream run full partway through, after the first 16 bytes, so Save has to pass on a
  // failure from a later write.
  full->writeLimit = 18;
  EXPECT_EQ(time->Save(full, TRUE), E_FAIL);
  EXPECT_EQ(time->PersistData(nullptr, 1), E_POINTER);
  // Six bytes end in the middle of the second four-byte value. The stream's own result must come
  // back unchanged, not replaced by a general error.
  auto cut = NewStream({1, 0, 0, 0, 5, 0});
  EXPECT_EQ(time->PersistData(cut, 0), -38);
}

TEST(SuchzeitTest, CopyKeepsTheTimeButNotItsSeconds) {
  Time time = NewTime();
  time->InitFromText(u"20240506083015", 0);
  CComPtr<IZavSuchzeit> copy;
  ASSERT_EQ(time->Copy(&copy), S_OK);
  auto& copied = *static_cast<CSuchzeit*>(copy.p);
  // The copy ends in 00 where the source has 15 seconds. Code that needs the seconds cannot take
  // them from a copy.
  EXPECT_EQ(copied.GetZeitText(), u"20240506083000");
  EXPECT_EQ(time->Copy(nullptr), E_POINTER);
  LONG value = 0;
  EXPECT_EQ(time->get_m_Tag(nullptr), E_POINTER);
  EXPECT_EQ(copied.get_m_Stunde(&value), S_OK);
  EXPECT_EQ(value, 8);
}

TEST(SuchzeitTest, FindSuchzeitByKuerzelTakesTheFirstMatch) {
  std::vector<Time> times{Relative(u"HEUTE"), Relative(u"LE7TA"), Relative(u"LE7TA")};
  // Compares addresses: the result is the stored object itself, the first of two equal entries, so
  // the vector has to stay alive while it is used.
  EXPECT_EQ(FindSuchzeitByKuerzel(times, u"LE7TA"), times[1].p);
  // The search is case-sensitive, and no match gives null.
  EXPECT_EQ(FindSuchzeitByKuerzel(times, u"le7ta"), nullptr);
}

} // namespace
