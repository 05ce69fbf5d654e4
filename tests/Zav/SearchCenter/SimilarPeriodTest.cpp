// The period of a similar-documents search as a table: around the hit's day
// or the band's days, bounded by the sources' availability and by now.
#include "SearchCenter/SimilarPeriod.h"

#include <gtest/gtest.h>

namespace {

// A table of inputs goes through ComputeSimilarPeriodRule, and both ends of the resulting period
// are compared with the expected ones. The current time is part of each input, so the results do
// not depend on the day the test runs. At builds that time, while Abs and Key build the two kinds
// of end, a fixed minute or a keyword.
SYSTEMTIME At(int y, int m, int d, int h, int min) {
  SYSTEMTIME t{};
  t.wYear = static_cast<WORD>(y), t.wMonth = static_cast<WORD>(m), t.wDay = static_cast<WORD>(d);
  t.wHour = static_cast<WORD>(h), t.wMinute = static_cast<WORD>(min);
  return t;
}

// The empty keyword marks an end given by its numbers.
SimilarPeriodEnd Abs(int y, int m, int d, int h, int min) { return {QString(), y, m, d, h, min}; }
SimilarPeriodEnd Key(const char* k) {
  SimilarPeriodEnd e;
  e.keyword = QString::fromLatin1(k);
  return e;
}

TEST(SimilarPeriodTest, Rule) {
  // Ends that would lie after this moment are pulled back to it, minute included.
  const SYSTEMTIME summer = At(2024, 7, 15, 10, 30);
  const SimilarDay hit{2024, 3, 15};
  // Both ends are widened by 62 days. From 1 March 2024 that leads back over the leap day to 30
  // December 2023, and from 31 March on to 1 June at 23:59. 30 June would reach 31 August, so now
  // replaces it. Availabilities count only as eight digits, and the earliest one bounds the start.
  // The last input value is a number of days back from now, or -1 for none: 2 March less 3 is 28
  // February.
  struct Case {
    const char* name;
    SimilarPeriodInput input;
    SimilarPeriod expected;
  } cases[] = {
      {"band of March, sources since 1990",
       {hit, SimilarDay{2024, 3, 1}, SimilarDay{2024, 3, 31}, {"19900101"}, summer, -1},
       {Abs(2023, 12, 30, 0, 0), Abs(2024, 6, 1, 23, 59)}},
      {"the widened end lies ahead: now",
       {hit, SimilarDay{2024, 6, 1}, SimilarDay{2024, 6, 30}, {"19900101"}, summer, -1},
       {Abs(2024, 3, 31, 0, 0), Abs(2024, 7, 15, 10, 30)}},
      {"the earliest of the sources counts",
       {hit, SimilarDay{2024, 1, 10}, SimilarDay{2024, 1, 20}, {"19900101", "20240101"}, summer, -1},
       {Abs(2023, 11, 9, 0, 0), Abs(2024, 3, 22, 23, 59)}},
      {"only sources from 2024",
       {hit, SimilarDay{2024, 1, 10}, SimilarDay{2024, 1, 20}, {"", "20240101"}, summer, -1},
       {Abs(2024, 1, 1, 0, 0), Abs(2024, 3, 22, 23, 59)}},
      {"no band: around the hit's day",
       {hit, std::nullopt, std::nullopt, {"19900101"}, summer, -1},
       {Abs(2024, 1, 13, 0, 0), Abs(2024, 5, 16, 23, 59)}},
      {"sources naming no availability set no bound",
       {hit, std::nullopt, std::nullopt, {"", "1990", "x9900101"}, summer, -1},
       {Abs(2024, 1, 13, 0, 0), Abs(2024, 5, 16, 23, 59)}},
      {"an availability after today bounds at today",
       {hit, std::nullopt, std::nullopt, {"20991231"}, summer, -1},
       {Abs(2024, 7, 15, 0, 0), Abs(2024, 5, 16, 23, 59)}},
      {"a band up to the latest message ends now",
       {hit, SimilarDay{2024, 3, 1}, SimilarDay{0, 0, 0}, {"19900101"}, summer, -1},
       {Abs(2023, 12, 30, 0, 0), Abs(2024, 7, 15, 10, 30)}},
      {"a hit dated month 0", {SimilarDay{2024, 0, 5}, SimilarDay{2024, 3, 1}, SimilarDay{2024, 3, 31}, {}, summer, -1},
       {Key("BVMON"), Key("JETZT")}},
      {"a hit without a time", {std::nullopt, std::nullopt, std::nullopt, {}, summer, -1}, {Key("BVMON"), Key("JETZT")}},
      {"three days back", {hit, std::nullopt, std::nullopt, {}, At(2024, 3, 2, 8, 0), 3},
       {Abs(2024, 2, 28, 0, 0), Key("JETZT")}},
  };
  for (const Case& c : cases) {
    const SimilarPeriod got = ComputeSimilarPeriodRule(c.input);
    // The message prints only the numbers, so for a keyword case the row's name is the better
    // guide.
    EXPECT_EQ(got, c.expected) << c.name << ": " << got.from.year << "-" << got.from.month << "-" << got.from.day << " "
                               << got.from.hour << ":" << got.from.minute << " .. " << got.to.year << "-"
                               << got.to.month << "-" << got.to.day << " " << got.to.hour << ":" << got.to.minute;
  }
}

} // namespace
