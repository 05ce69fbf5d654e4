// Search times as texts and back, and the range of a similar search, on the
// middleware's own search-time object with a fixed clock.
#include "app/helpers/DateTimeTexts.h"
#include "middleware/query/Suchzeit.h"
#include "support/TrefferTestOwner.h"
#include "middleware/sources/Quelle.h"
#include "middleware/templates/SuchvorlageKinds.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// Checks the conversions between search times and their German texts, and the range of a similar
// search, against real middleware objects whose clock stands still. FixedSource builds the pair of
// callbacks that the tested functions get their search times and the current time from, and
// kSource is the one instance that the tests share. Absolute and Edit turn most checks into
// comparisons of short edit texts. Since nothing reads the machine's clock through kSource,
// expected values such as "30.7.2024,0:0" hold on any day, but they all change if its date
// changes.
struct Clock {
  int year, month, day, hour, minute;
};

// Both callbacks capture the same Clock by value, so the time inside a created object and the
// separately read current time agree. A source with two different times would make relative forms
// and the limits at now contradict each other.
SuchzeitSource FixedSource(Clock c) {
  return {[c](IZavSuchzeit** out) {
            CComPtr<CComObject<CSuchzeit>> time;
            const HRESULT hr = zav::com::MakeObject(time);
            if (FAILED(hr)) return hr;
            // The clock is set on the concrete class before the object goes out through its
            // interface, so relative times already count from the fixed moment.
            time->SetClock([c] {
              zav::rpc::ClockReading reading;
              reading.year = c.year, reading.month = c.month, reading.day = c.day;
              reading.hour = c.hour, reading.minute = c.minute;
              return reading;
            });
            *out = time.Detach();
            return S_OK;
          },
          [c] {
            // Value-initialised, so the fields that Clock has no value for, such as seconds and
            // milliseconds, are zero and not random.
            SYSTEMTIME now{};
            now.wYear = static_cast<WORD>(c.year), now.wMonth = static_cast<WORD>(c.month);
            now.wDay = static_cast<WORD>(c.day), now.wHour = static_cast<WORD>(c.hour);
            now.wMinute = static_cast<WORD>(c.minute);
            return now;
          }};
}

const SuchzeitSource kSource = FixedSource({2024, 8, 2, 1, 15});

// Uses EXPECT and not ASSERT because a fatal googletest assertion can only stand in a function
// that returns void.
CComPtr<IZavSuchzeit> Absolute(LONG y, LONG mo, LONG d, LONG h, LONG mi) {
  CComPtr<IZavSuchzeit> time;
  EXPECT_EQ(kSource.create(&time), S_OK);
  EXPECT_EQ(time->Init(y, mo, d, h, mi), S_OK);
  return time;
}

// Also expects the formatting to succeed, so each comparison through Edit covers the return value
// as well as the text.
CString Edit(IZavSuchzeit* time) {
  CString text;
  EXPECT_TRUE(FormatSuchzeitEdit(text, time));
  return text;
}

TEST(DateTimeTextsTest, AbsoluteAndRelativeTimesFormatForDisplayAndEditing) {
  CComPtr<IZavSuchzeit> time = Absolute(2024, 3, 5, 9, 7);
  EXPECT_EQ(FormatSuchzeit(time), CString(u"05.03.2024, 09:07"));
  EXPECT_EQ(FormatSuchzeitTime(time), CString(u"09:07"));
  // The edit form drops the leading zeros that the display form pads with: 09:07 becomes 9:7.
  EXPECT_EQ(Edit(time), CString(u"5.3.2024,9:7"));
  // Styles 1 to 4 give the number of trailing year digits kept, so 2024 becomes 4, 24, 024 and
  // 2024. Style 0 gives the full year too.
  const std::pair<int, const char16_t*> styles[] = {
      {1, u"05.03.4"}, {2, u"05.03.24"}, {3, u"05.03.024"}, {4, u"05.03.2024"}, {0, u"05.03.2024"}};
  for (const auto& [style, expected] : styles) EXPECT_EQ(FormatSuchzeitDate(time, style), CString(expected)) << style;

  CComPtr<CComObject<CSuchzeit>> dateOnly; // a time without its clock time has minute -1
  zav::com::MakeObject(dateOnly);
  dateOnly->InitFromText(u"20240305", 0);
  EXPECT_EQ(FormatSuchzeit(dateOnly), CString(u"05.03.2024"));
  EXPECT_EQ(FormatSuchzeitTime(dateOnly), CString());

  // A relative time has two texts: the display shows the object's own name, while the edit form
  // shows the keyword, which can be parsed again.
  CComPtr<IZavSuchzeit> today;
  kSource.create(&today);
  today->InitRelativ(CComBSTR(u"HEUTE"));
  CComBSTR name;
  today->get_m_Name(&name);
  EXPECT_EQ(FormatSuchzeit(today), BstrText(name));
  EXPECT_EQ(Edit(today), CString(u"HEUTE"));

  // Starts with old content so that the check sees the text being cleared on failure. For a null
  // time the edit form returns false, while the display forms throw.
  CString text = u"alt";
  EXPECT_FALSE(FormatSuchzeitEdit(text, nullptr));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_THROW(FormatSuchzeit(nullptr), _com_error);
  EXPECT_THROW(FormatSuchzeitDate(nullptr, 4), _com_error);
}

TEST(DateTimeTextsTest, EditTextsParseOrNameTheFieldInGerman) {
  struct Case {
    const char16_t* text;
    const char16_t* error; // null: accepted
  };
  // The values lie just outside their ranges: day 32, month 13, hour 24 and minute 60. Each error
  // names the one field at fault, and the texts are compared exactly, including the small
  // "minute".
  const Case cases[] = {
      {u"5.3.2024,9:7", nullptr},
      {u"", u"Zeitfehler (String ist leer)"},
      {u"32.1.2024,10:00", u"Zeitfehler (Tag nicht gültig)"},
      {u"1.13.2024,10:00", u"Zeitfehler (Monat nicht gültig)"},
      {u"1.1.0,10:00", u"Zeitfehler (Jahr nicht gültig)"},
      {u"1.1.2024,24:00", u"Zeitfehler (Stunde nicht gültig)"},
      {u"1.1.2024,10:60", u"Zeitfehler (minute nicht gültig)"},
      {u"1.1.2024,10:", nullptr}, // a missing number counts as 0
      {u"4294967297.1.2024,10:00", u"Zeitfehler (Tag nicht gültig)"}, // too long for a LONG: no valid day
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString::fromStdU16String(c.text).toStdString());
    CComPtr<IZavSuchzeit> out;
    CString error;
    // The return value is true for a rejected text, the reverse of the usual sense. An accepted
    // text leaves the error empty and yields an object; a rejected one leaves no object.
    const bool rejected = ParseDateTimeText(c.text, out, error, kSource);
    EXPECT_EQ(rejected, c.error != nullptr);
    EXPECT_EQ(error, CString(c.error ? c.error : u""));
    EXPECT_EQ(out == nullptr, rejected);
  }
  CComPtr<IZavSuchzeit> out;
  CString error;
  ASSERT_FALSE(ParseDateTimeText(u"5.3.2024,9:7", out, error, kSource));
  EXPECT_EQ(Edit(out), CString(u"5.3.2024,9:7"));
  // Blanks after the separators, as dates are often typed, are read past.
  ASSERT_FALSE(ParseDateTimeText(u"5. 3. 2024, 9:07", out, error, kSource));
  EXPECT_EQ(Edit(out), CString(u"5.3.2024,9:7"));
  // The day is not checked against the month: the search time rolls it over.
  ASSERT_FALSE(ParseDateTimeText(u"31.2.2023,8:0", out, error, kSource));
  // February 2023 has 28 days, so day 31 lies three days past its end and becomes 3 March.
  EXPECT_EQ(Edit(out), CString(u"3.3.2023,8:0"));
}

TEST(DateTimeTextsTest, ShortFormsCountBackFromNowOrNameAKeyword) {
  struct Case {
    const char16_t* text;
    const char16_t* edit;
  };
  // Now is 2 August 2024, 01:15.
  const Case cases[] = {
      {u"V3TA", u"30.7.2024,0:0"},  // three days back at midnight, across the month
      {u"V2ST", u"1.8.2024,23:15"}, // two hours back, across the day
      {u"VTA", u"2.8.2024,0:0"},    // no digits: 0
      {u"heute", u"HEUTE"},         // a keyword in capitals
      {u"v3ta", u"V3TA"},           // exact comparisons: a keyword then
      {u"1.2:3", u"1.2:3"},         // a point and a colon without a comma: a keyword too
  };
  // None of these texts may be rejected: what matches neither a date nor a short form is accepted
  // as a keyword, so a mistyped short form gives no error here.
  for (const Case& c : cases) {
    CComPtr<IZavSuchzeit> out;
    CString error;
    ASSERT_FALSE(ParseDateTimeText(c.text, out, error, kSource)) << error.str().size();
    EXPECT_EQ(Edit(out), CString(c.edit));
  }
}

TEST(DateTimeTextsTest, AFailingMiddlewareIsReportedAsText) {
  // A copy, so that the shared source keeps its working callback. Only the creation fails; the
  // text parsed below is valid, so the error can come from nowhere else.
  SuchzeitSource broken = kSource;
  broken.create = [](IZavSuchzeit** out) {
    *out = nullptr;
    return E_OUTOFMEMORY;
  };
  // Holds a valid time beforehand, so the last check proves that a failure clears the earlier
  // result.
  CComPtr<IZavSuchzeit> out = Absolute(2024, 1, 1, 0, 0);
  CString error;
  EXPECT_TRUE(ParseDateTimeText(u"1.1.2024,1:1", out, error, broken));
  EXPECT_EQ(error, CString(u"Zeitfehler (Com exception)"));
  EXPECT_EQ(out, nullptr);
}

TEST(DateTimeTextsTest, TheSimilarRangeSpansTwoMonthsEitherSideWithinAvailabilityAndNow) {
  // The same two variables serve all the calls, so each call must replace what the one before left
  // in them.
  CComPtr<IZavSuchzeit> from, to;
  kSource.create(&from);
  kSource.create(&to);
  // Without dates: from the beginning of last month until now.
  EXPECT_EQ(GetSimilarSearchTimeRange({}, from, to, kSource), 1);
  EXPECT_EQ(Edit(from), CString(u"BVMON"));
  EXPECT_EQ(Edit(to), CString(u"JETZT"));

  // The start goes two months and one more day back: 10 January 2000 gives 9 November 1999. The
  // source begins on 1 January 2000, which is later and wins. The empty second availability does
  // not change that.
  SimilarRangeBasis hit{2000, 1, 10, 2000, 1, 10, {u"20000101", u""}};
  GetSimilarSearchTimeRange(hit, from, to, kSource);
  EXPECT_EQ(Edit(from), CString(u"1.1.2000,0:0")); // 9 Nov 1999 raised to the availability
  EXPECT_EQ(Edit(to), CString(u"JETZT"));          // 11 Mar 2000 raised to now

  // Both sources begin before 9 November 1999, so the computed start stays as it is.
  hit.availabilityStarts = {u"19990101", u"19950601"};
  GetSimilarSearchTimeRange(hit, from, to, kSource);
  EXPECT_EQ(Edit(from), CString(u"9.11.1999,0:0"));

  // A range reaching past now keeps its end.
  SimilarRangeBasis recent{2024, 7, 1, 2024, 7, 20, {u"20100101"}};
  GetSimilarSearchTimeRange(recent, from, to, kSource);
  // 1 July less two months is 1 May, and one day earlier is 30 April, at midnight. The end is 20
  // July plus two months, up to the last minute of the day; it lies after 2 August, so it is not
  // replaced by now.
  EXPECT_EQ(Edit(from), CString(u"30.4.2024,0:0"));
  EXPECT_EQ(Edit(to), CString(u"20.9.2024,23:59"));
}

// The range around a hit: its search's template times, else its date; the
// availability of the given template's sources, else of the hit's own source.
TEST(DateTimeTextsTest, TheSimilarRangeOfAHitStartsFromItsTemplateOrItsDate) {
  auto source = [](const char16_t* available) {
    CComPtr<CComObject<CQuelle>> quelle = CQuelle::Make();
    quelle->m_Kuerzel = u"APA";
    quelle->m_VerfuegbarkeitFrom = available;
    return quelle;
  };
  // Null times are passed on as they are, which gives the cases below templates with one time or
  // none.
  auto vorlage = [](IZavSuchzeit* from, IZavSuchzeit* to, IZavQuelle* quelle) {
    CComPtr<CComObject<CSuchvorlageCross>> made;
    EXPECT_EQ(zav::com::MakeObject(made), S_OK);
    made->MarkLoaded();
    made->putref_m_SuchzeitVon(from);
    made->putref_m_SuchzeitBis(to);
    if (quelle) made->m_Quellen.emplace_back(quelle);
    return made;
  };
  const CComPtr<IZavSuchzeit> july1 = Absolute(2024, 7, 1, 8, 0), july20 = Absolute(2024, 7, 20, 8, 0);
  const auto hitTemplate = vorlage(july1, july20, nullptr);
  const auto halfTemplate = vorlage(july1, nullptr, nullptr);
  const auto givenTemplate = vorlage(nullptr, nullptr, source(u"20240520"));
  const auto ownSource = source(u"20240601");
  const auto oldSource = source(u"20100101");
  // Holds plain pointers that own nothing. The smart pointers declared above keep the objects
  // alive until the loop is done.
  struct Case {
    IZavSuchvorlage* hitTemplate;
    const char16_t* datum;
    IZavQuelle* own;
    IZavSuchvorlage* given;
    const char16_t *from, *to;
  };
  // With both template times the range grows from 1 and 20 July. With only one of them the
  // template is passed over and the hit's date, 10 July, serves as start and end: 9 May to 10
  // September. An availability of 1 June then raises the start, unless the given template's source
  // says 20 May. Without any date the keywords remain, whatever the source's availability.
  const Case cases[] = {
      {hitTemplate, u"20240710120000", oldSource, nullptr, u"30.4.2024,0:0", u"20.9.2024,23:59"},
      {halfTemplate, u"20240710120000", oldSource, nullptr, u"9.5.2024,0:0", u"10.9.2024,23:59"},
      {halfTemplate, u"20240710120000", nullptr, nullptr, u"2.8.2024,0:0", u"10.9.2024,23:59"}, // no source: today
      {nullptr, u"20240710120000", ownSource, nullptr, u"1.6.2024,0:0", u"10.9.2024,23:59"},
      {nullptr, u"20240710120000", ownSource, givenTemplate, u"20.5.2024,0:0", u"10.9.2024,23:59"},
      {nullptr, u"", ownSource, nullptr, u"BVMON", u"JETZT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.from).ToUtf8());
    CTrefferTestOwner list;
    list.quelle = c.own;
    list.vorlage = c.hitTemplate;
    // An empty datum still writes the DATUM field, so the last case tests a blank date and not an
    // absent field.
    const auto hit = list.MakeTreffer({CString(u"DATUM=") + c.datum, u"QUELLE=APA"});
    ASSERT_TRUE(hit);
    CComPtr<IZavSuchzeit> from, to;
    kSource.create(&from);
    kSource.create(&to);
    // The result is 1 for the keyword range as well, so it does not tell whether a date was found.
    EXPECT_EQ(GetSimilarSearchTimeRange(c.given, hit, from, to, kSource), 1);
    EXPECT_EQ(Edit(from), CString(c.from));
    EXPECT_EQ(Edit(to), CString(c.to));
  }
  CComPtr<IZavSuchzeit> from, to;
  kSource.create(&from);
  kSource.create(&to);
  // A missing hit throws, unlike a hit without a date, which falls back to the keywords.
  EXPECT_THROW(GetSimilarSearchTimeRange(nullptr, nullptr, from, to, kSource), _com_error);
}

} // namespace
