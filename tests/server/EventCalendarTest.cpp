// The event calendar in the store's file: its demo events found by term,
// time, region and kind exactly as the events' fields say.
#include "server/query/SearchQuery.h"
#include "server/store/EventCalendar.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zav::server;

namespace {

TEST(EventCalendarTest, SearchesFindExactlyTheMatchingEventsInTimeOrder) {
  zavtest::TempHome home;
  const std::string path = (home.Root() / "news.db").string();
  const std::vector<CalendarEvent> demo = DemoEvents();
  auto contains = [](const std::string& text, const char* part) { return text.find(part) != std::string::npos; };
  const std::int64_t middle = demo[demo.size() / 2].start;
  struct Case {
    const char* name;
    CalendarQuery query;
    std::function<bool(const CalendarEvent&)> keep;
  };
  const QueryResult handball = TranslateSearch(SearchTemplate{"Handball", {}, {}, {}, {}, false, {}, {}, false, false, {}}, 0);
  ASSERT_TRUE(std::holds_alternative<StoreQuery>(handball));
  const Case cases[] = {
      {"all", {}, [](const CalendarEvent&) { return true; }},
      {"term", {std::get<StoreQuery>(handball).match, {}, {}, {}, {}},
       [&](const CalendarEvent& e) { return contains(e.title, "Handball"); }},
      {"from", {"", middle, {}, {}, {}}, [&](const CalendarEvent& e) { return e.start >= middle; }},
      {"to", {"", {}, middle, {}, {}}, [&](const CalendarEvent& e) { return e.start <= middle; }},
      {"regions", {"", {}, {}, {"BE", "BY"}, {}}, [](const CalendarEvent& e) { return e.region != "NRW"; }},
      {"kinds", {"", {}, {}, {}, {"KONZ"}}, [](const CalendarEvent& e) { return e.kind == "KONZ"; }},
  };
  CEventCalendar calendar(path);
  for (const Case& c : cases) {
    std::vector<std::int64_t> expected;
    for (const CalendarEvent& e : demo)
      if (c.keep(e)) expected.push_back(e.number);
    EXPECT_EQ(calendar.Search(c.query, 10000), expected) << c.name;
  }
  EXPECT_EQ(calendar.Search({}, 3).size(), 3u);
  // A calendar opened again keeps its events and is not filled twice.
  CEventCalendar again(path);
  EXPECT_EQ(again.Count(), static_cast<std::int64_t>(demo.size()));
  EXPECT_EQ(again.Get({demo[5].number})[0].title, demo[5].title);
  // One demo event lasts all day: it starts at its day's midnight.
  std::vector<std::int64_t> allDay;
  for (const CalendarEvent& e : demo)
    if (e.allDay) allDay.push_back(e.number);
  ASSERT_EQ(allDay.size(), 1u);
  const CalendarEvent day = again.Get(allDay)[0];
  EXPECT_TRUE(day.allDay);
  EXPECT_EQ(day.start % 86400, 0);
  EXPECT_FALSE(again.Get({demo[5].number})[0].allDay);
}

// A calendar written before events could last all day opens with its
// events as they were, none of them all day.
TEST(EventCalendarTest, ACalendarOfTheEarlierFormGainsTheAllDayColumn) {
  zavtest::TempHome home;
  const std::string path = (home.Root() / "news.db").string();
  {
    CSqliteConnection old(path, true);
    old.Execute("CREATE TABLE ev_events(number INTEGER PRIMARY KEY, start INTEGER NOT NULL, title TEXT NOT NULL, "
                "body TEXT NOT NULL, source TEXT NOT NULL, section TEXT NOT NULL, region TEXT NOT NULL, "
                "kind TEXT NOT NULL, place TEXT NOT NULL)");
    old.Execute("INSERT INTO ev_events VALUES(7, 1767434400, 'Alt', 'Text', 'TER', 'KON', 'BY', 'KONZ', 'Passau')");
  }
  CEventCalendar calendar(path);
  EXPECT_EQ(calendar.Count(), 1) << "a calendar with events is not filled again";
  const std::vector<CalendarEvent> events = calendar.Get({7});
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].place, "Passau");
  EXPECT_FALSE(events[0].allDay);
}

} // namespace
