#pragma once
// The server's event calendar: dated events (concerts, sports, political
// dates) with their section, region and kind, in tables of the store's file
// with a full-text index of their own whose columns are named as the
// messages' (title, body, source, section), so a translated search
// expression reads the same on both. A new calendar is filled with a
// deterministic demo calendar.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/store/SqliteHandle.h"

namespace zav::server {

struct CalendarEvent {
  std::int64_t number = 0;
  std::int64_t start = 0; // seconds since 1970-01-01 UTC
  std::string title;
  std::string body;
  std::string source;  // the calendar's code ("TER")
  std::string section; // event section: KON, SPT, POT
  std::string region;  // BY, BE, NRW
  std::string kind;    // event kind: MES, KONZ
  std::string place;
  // A day with no start time of its own: its start is that day's midnight
  // (UTC), and its hits carry the date alone.
  bool allDay = false;
};

// What a search of the calendar asks for; empty lists and no times mean all.
struct CalendarQuery {
  std::string match; // FTS5 expression over title, body, source, section; empty: every event
  std::optional<std::int64_t> from, to;
  std::vector<std::string> regions;
  std::vector<std::string> kinds;
};

class CEventCalendar {
 public:
  // Opens the tables in the store file (creating and filling them when missing). Throws StoreError.
  explicit CEventCalendar(const std::string& path);
  ~CEventCalendar();

  // The numbers of the matching events by start time, at most `limit`.
  std::vector<std::int64_t> Search(const CalendarQuery& query, std::size_t limit);
  std::vector<CalendarEvent> Get(const std::vector<std::int64_t>& numbers);
  std::int64_t Count();

 private:
  void FillDemo();

  std::mutex m_mutex;
  std::unique_ptr<CSqliteConnection> m_db;
};

// The demo calendar: events from 2026-01-03 on, one every four days for two
// years, and one all-day event amid them; in the order of their starts.
std::vector<CalendarEvent> DemoEvents();

} // namespace zav::server
