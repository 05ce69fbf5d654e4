// The event calendar's tables, its demo content and its searches.
#include "server/store/EventCalendar.h"

#include "server/store/IndexTokens.h"

#include <algorithm>
#include <array>

namespace zav::server {

namespace {

// ev_fts is an external-content table: it holds only the index and reads the texts from ev_events
// by column name, with number as its rowid. No trigger links the two, so rows written to ev_events
// become searchable only after a rebuild such as the one in FillDemo.
const std::string kCalendarSchema = std::string(R"(
CREATE TABLE IF NOT EXISTS ev_events(
  number INTEGER PRIMARY KEY, start INTEGER NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL,
  source TEXT NOT NULL, section TEXT NOT NULL, region TEXT NOT NULL, kind TEXT NOT NULL, place TEXT NOT NULL,
  all_day INTEGER NOT NULL DEFAULT 0);
CREATE INDEX IF NOT EXISTS ev_events_start ON ev_events(start);
CREATE VIRTUAL TABLE IF NOT EXISTS ev_fts USING fts5(
  title, body, source, section, content='ev_events', content_rowid='number', tokenize=')") +
                                    kIndexTokenizer + "');";

// ReadEvent reads these columns by position and FillDemo binds its ten values in the same order,
// so a change here must be made in both.
constexpr const char* kEventColumns = "number, start, title, body, source, section, region, kind, place, all_day";

CalendarEvent ReadEvent(CSqliteStatement& s) {
  return CalendarEvent{s.Int(0), s.Int(1), s.Text(2), s.Text(3), s.Text(4), s.Text(5),
                       s.Text(6), s.Text(7), s.Text(8), s.Int(9) != 0};
}

// ?-list of n values for an IN condition (the values themselves are bound).
std::string EventPlaceholders(std::size_t n) {
  // Three values give "?,?,?". Zero would give an empty list, so Search leaves the whole condition
  // out when a list is empty.
  std::string text;
  for (std::size_t i = 0; i < n; ++i) text += i ? ",?" : "?";
  return text;
}

} // namespace

std::vector<CalendarEvent> DemoEvents() {
  struct Kind {
    const char* section;
    const char* kind;
    const char* title;
    const char* body;
  };
  static constexpr std::array<Kind, 6> kinds{{
      {"KON", "KONZ", "Sinfoniekonzert der Philharmonie", "Konzert mit Werken von Beethoven und Brahms."},
      {"KON", "KONZ", "Open-Air-Konzert am Fluss", "Rock und Pop unter freiem Himmel, Einlass ab 18 Uhr."},
      {"SPT", "MES", "Stadtmarathon", "Laufveranstaltung durch die Innenstadt mit Zieleinlauf am Rathaus."},
      {"SPT", "MES", "Pokalfinale Handball", "Endspiel des Landespokals in der Sporthalle."},
      {"POT", "MES", "Landtagssitzung zum Haushalt", "Der Landtag berät den Haushalt des kommenden Jahres."},
      {"POT", "MES", "Pressekonferenz der Bundesregierung", "Die Regierung stellt ihr Klimaprogramm vor."},
  }};
  static constexpr std::array<std::pair<const char*, const char*>, 3> places{
      {{"BY", "München"}, {"BE", "Berlin"}, {"NRW", "Köln"}}};
  std::vector<CalendarEvent> events;
  const std::int64_t first = 1767398400; // 2026-01-03 00:00 UTC
  for (int i = 0; i < 183; ++i) {
    const Kind& k = kinds[static_cast<std::size_t>(i) % kinds.size()];
    // Halving i gives two neighbouring events the same place. Both patterns repeat every six
    // events, so a title keeps its city: i = 0, 1, 6 and 7 are all in München.
    const auto& [region, place] = places[static_cast<std::size_t>(i / 2) % places.size()];
    CalendarEvent e;
    e.number = i + 1;
    // One event every four days, its hour running from 10 to 18 UTC. For i = 10 that is 40 days
    // after the first date, at 10 + 10 % 9 = 11:00.
    e.start = first + std::int64_t(i) * 4 * 86400 + (10 + i % 9) * 3600;
    e.title = std::string(k.title) + " in " + place;
    e.body = k.body;
    e.source = "TER";
    e.section = k.section;
    e.region = region;
    e.kind = k.kind;
    e.place = place;
    events.push_back(std::move(e));
  }
  // One all-day event, at midnight of a day amid the others; the list is
  // kept in the order of the starts, as the calendar's searches give it.
  CalendarEvent day;
  // Number 184, after the 183 timed events. It shares its date with i = 90, which starts at 10:00.
  day.number = static_cast<std::int64_t>(events.size()) + 1;
  day.start = first + std::int64_t(90) * 4 * 86400;
  day.title = "Tag der offenen T\u00fcr im Landtag in Berlin";
  day.body = "Der Landtag \u00f6ffnet seine T\u00fcren f\u00fcr B\u00fcrgerinnen und B\u00fcrger, den ganzen Tag; "
             "F\u00fchrungen gibt es zur vollen Stunde.\nTreffpunkt ist das Foyer am S\u00fcdeingang.";
  day.source = "TER";
  day.section = "POT";
  day.region = "BE";
  day.kind = "MES";
  day.place = "Berlin";
  day.allDay = true;
  events.push_back(std::move(day));
  // Sorting moves the all-day event from the end to just before number 91, so numbers don't rise
  // steadily with the starts.
  std::stable_sort(events.begin(), events.end(),
                   [](const CalendarEvent& a, const CalendarEvent& b) { return a.start < b.start; });
  return events;
}

CEventCalendar::CEventCalendar(const std::string& path) : m_db(std::make_unique<CSqliteConnection>(path, true)) {
  // Set before the schema runs, so that even those first statements wait up to five seconds for
  // another connection's lock on the file.
  m_db->Execute("PRAGMA busy_timeout=5000");
  m_db->Execute(kCalendarSchema.c_str());
  // A calendar written before events could last all day gains the column.
  {
    // CREATE TABLE IF NOT EXISTS leaves an existing table as it is, hence the look at its actual
    // columns. The default of 0 turns the rows already there into timed events.
    CSqliteStatement column(*m_db, "SELECT count(*) FROM pragma_table_info('ev_events') WHERE name = 'all_day'");
    if (column.Step() && column.Int(0) == 0)
      m_db->Execute("ALTER TABLE ev_events ADD COLUMN all_day INTEGER NOT NULL DEFAULT 0");
  }
  // Count and FillDemo each lock m_mutex themselves, and it is not recursive, so the constructor
  // must not hold it here.
  if (Count() == 0) FillDemo();
}

CEventCalendar::~CEventCalendar() = default;

std::int64_t CEventCalendar::Count() {
  std::lock_guard lock(m_mutex);
  CSqliteStatement count(*m_db, "SELECT count(*) FROM ev_events");
  return count.Step() ? count.Int(0) : 0;
}

void CEventCalendar::FillDemo() {
  std::lock_guard lock(m_mutex);
  // One transaction for rows and index: a partly filled table would have a count above zero, and
  // the next opening would not fill it again.
  m_db->Execute("BEGIN");
  try {
    for (const CalendarEvent& e : DemoEvents()) {
      CSqliteStatement insert(*m_db, std::string("INSERT INTO ev_events(") + kEventColumns +
                                         ") VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
      insert.Bind(1, e.number).Bind(2, e.start).Bind(3, e.title).Bind(4, e.body).Bind(5, e.source);
      insert.Bind(6, e.section).Bind(7, e.region).Bind(8, e.kind).Bind(9, e.place).Bind(10, std::int64_t{e.allDay});
      insert.Step();
    }
    // Builds the index from the rows now in ev_events, so it has to follow the inserts.
    m_db->Execute("INSERT INTO ev_fts(ev_fts) VALUES('rebuild')");
    m_db->Execute("COMMIT");
  } catch (...) {
    m_db->Execute("ROLLBACK");
    throw;
  }
}

// The conditions are appended in the order in which the values are bound below. With a match, a
// start time and two regions, the match is parameter 1, the time 2, the regions 3 and 4, and the
// limit 5.
std::vector<std::int64_t> CEventCalendar::Search(const CalendarQuery& query, std::size_t limit) {
  std::string sql = "SELECT e.number FROM ev_events e WHERE 1";
  std::vector<std::int64_t> numbers;
  if (!query.match.empty()) sql += " AND e.number IN (SELECT rowid FROM ev_fts WHERE ev_fts MATCH ?)";
  if (query.from) sql += " AND e.start >= ?";
  if (query.to) sql += " AND e.start <= ?";
  if (!query.regions.empty()) sql += " AND e.region IN (" + EventPlaceholders(query.regions.size()) + ")";
  if (!query.kinds.empty()) sql += " AND e.kind IN (" + EventPlaceholders(query.kinds.size()) + ")";
  // The number breaks ties between equal starts, so the limit cuts at the same place each time.
  sql += " ORDER BY e.start, e.number LIMIT ?";
  std::lock_guard lock(m_mutex);
  CSqliteStatement s(*m_db, sql);
  int i = 1;
  if (!query.match.empty()) s.Bind(i++, query.match);
  if (query.from) s.Bind(i++, *query.from);
  if (query.to) s.Bind(i++, *query.to);
  for (const std::string& r : query.regions) s.Bind(i++, r);
  for (const std::string& k : query.kinds) s.Bind(i++, k);
  s.Bind(i, static_cast<std::int64_t>(limit));
  while (s.Step()) numbers.push_back(s.Int(0));
  return numbers;
}

// Keeps the order of the numbers asked for. Unknown numbers are skipped, so the result can be
// shorter than the request and must be matched by number, not by position.
std::vector<CalendarEvent> CEventCalendar::Get(const std::vector<std::int64_t>& numbers) {
  std::vector<CalendarEvent> events;
  std::lock_guard lock(m_mutex);
  for (std::int64_t number : numbers) {
    CSqliteStatement s(*m_db, std::string("SELECT ") + kEventColumns + " FROM ev_events WHERE number = ?1");
    s.Bind(1, number);
    if (s.Step()) events.push_back(ReadEvent(s));
  }
  return events;
}

} // namespace zav::server
