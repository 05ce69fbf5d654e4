#include "platform/PosixTimeZone.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>

namespace zav {
namespace {

class RuleReader {
 public:
  explicit RuleReader(std::string_view text) : m_text(text) {}

  bool AtEnd() const { return m_pos >= m_text.size(); }
  char Peek() const { return AtEnd() ? '\0' : m_text[m_pos]; }
  bool Accept(char ch) {
    if (Peek() != ch) return false;
    ++m_pos;
    return true;
  }

  // A zone abbreviation: three or more letters, or anything within <...>.
  std::optional<std::string> Name() {
    const size_t start = m_pos;
    if (Accept('<')) {
      const size_t close = m_text.find('>', m_pos);
      if (close == std::string_view::npos) return std::nullopt;
      std::string name(m_text.substr(m_pos, close - m_pos));
      m_pos = close + 1;
      return name.size() >= 3 ? std::optional(name) : std::nullopt;
    }
    while (std::isalpha(static_cast<unsigned char>(Peek()))) ++m_pos;
    if (m_pos - start < 3) return std::nullopt;
    return std::string(m_text.substr(start, m_pos - start));
  }

  // [+-]hh[:mm[:ss]] in seconds; hours up to 167 as the extended rules allow.
  std::optional<long> Duration() {
    long sign = 1;
    if (Accept('-')) sign = -1;
    else Accept('+');
    const auto hours = Number(0, 167);
    if (!hours) return std::nullopt;
    long seconds = *hours * 3600;
    if (Accept(':')) {
      const auto minutes = Number(0, 59);
      if (!minutes) return std::nullopt;
      seconds += *minutes * 60;
      if (Accept(':')) {
        const auto secs = Number(0, 59);
        if (!secs) return std::nullopt;
        seconds += *secs;
      }
    }
    return sign * seconds;
  }

  std::optional<long> Number(long min, long max) {
    const size_t start = m_pos;
    long value = 0;
    while (std::isdigit(static_cast<unsigned char>(Peek())) && m_pos - start < 4) value = value * 10 + (m_text[m_pos++] - '0');
    if (m_pos == start || value < min || value > max) return std::nullopt;
    return value;
  }

 private:
  std::string_view m_text;
  size_t m_pos = 0;
};

struct Transition {
  bool weekdayRule = false; // false: a Julian-day form we cannot express
  int month = 0, week = 0, weekday = 0;
  long secondsIntoDay = 7200;
};

std::optional<Transition> ReadTransition(RuleReader& reader) {
  Transition t;
  if (reader.Accept('M')) {
    const auto month = reader.Number(1, 12);
    if (!month || !reader.Accept('.')) return std::nullopt;
    const auto week = reader.Number(1, 5);
    if (!week || !reader.Accept('.')) return std::nullopt;
    const auto weekday = reader.Number(0, 6);
    if (!weekday) return std::nullopt;
    t.weekdayRule = true;
    t.month = static_cast<int>(*month);
    t.week = static_cast<int>(*week);
    t.weekday = static_cast<int>(*weekday);
  } else {
    const bool julian = reader.Accept('J');
    if (!reader.Number(julian ? 1 : 0, 365)) return std::nullopt;
  }
  if (reader.Accept('/')) {
    const auto time = reader.Duration();
    if (!time) return std::nullopt;
    t.secondsIntoDay = *time;
  }
  return t;
}

void SetRuleDate(SYSTEMTIME& date, const Transition& t) {
  // The record knows times of day only; a transition hour before or after the
  // day is moved to its nearest edge.
  const long seconds = std::clamp(t.secondsIntoDay, 0L, 86399L);
  date = SYSTEMTIME{};
  date.wMonth = static_cast<WORD>(t.month);
  date.wDay = static_cast<WORD>(t.week);
  date.wDayOfWeek = static_cast<WORD>(t.weekday);
  date.wHour = static_cast<WORD>(seconds / 3600);
  date.wMinute = static_cast<WORD>(seconds / 60 % 60);
  date.wSecond = static_cast<WORD>(seconds % 60);
}

void CopyName(WCHAR (&target)[32], const std::string& name) {
  std::fill(std::begin(target), std::end(target), u'\0');
  for (size_t i = 0; i < name.size() && i < 31; ++i) target[i] = static_cast<unsigned char>(name[i]);
}

LONG Minutes(long seconds) { return static_cast<LONG>(seconds / 60); }

} // namespace

bool TimeZoneFromPosixRule(std::string_view rule, TIME_ZONE_INFORMATION& info) {
  RuleReader reader(rule);
  const auto standardName = reader.Name();
  if (!standardName) return false;
  const auto standardOffset = reader.Duration();
  if (!standardOffset) return false;

  TIME_ZONE_INFORMATION result{};
  result.Bias = Minutes(*standardOffset);
  CopyName(result.StandardName, *standardName);
  if (reader.AtEnd()) {
    info = result;
    return true;
  }

  const auto daylightName = reader.Name();
  if (!daylightName) return false;
  long daylightOffset = *standardOffset - 3600;
  if (!reader.AtEnd() && reader.Peek() != ',') {
    const auto offset = reader.Duration();
    if (!offset) return false;
    daylightOffset = *offset;
  }
  // Without explicit transitions the C library assumes the US rules.
  Transition start{true, 3, 2, 0, 7200};
  Transition end{true, 11, 1, 0, 7200};
  if (reader.Accept(',')) {
    const auto s = ReadTransition(reader);
    if (!s || !reader.Accept(',')) return false;
    const auto e = ReadTransition(reader);
    if (!e) return false;
    start = *s;
    end = *e;
  }
  if (!reader.AtEnd()) return false;

  CopyName(result.DaylightName, *daylightName);
  if (start.weekdayRule && end.weekdayRule) {
    result.DaylightBias = Minutes(daylightOffset - *standardOffset);
    SetRuleDate(result.DaylightDate, start);
    SetRuleDate(result.StandardDate, end);
  }
  info = result;
  return true;
}

std::optional<std::string> ReadTzifFooterRule(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  // A zone file is small; refuse anything that is plainly not one.
  constexpr std::streamsize kMaxSize = 1 << 20;
  std::string data;
  data.resize(kMaxSize + 1);
  file.read(data.data(), kMaxSize + 1);
  data.resize(static_cast<size_t>(file.gcount()));
  if (data.size() > static_cast<size_t>(kMaxSize) || data.size() < 44 || data.compare(0, 4, "TZif") != 0 ||
      data[4] == '\0') {
    return std::nullopt;
  }
  // The footer is the last line: "\n<rule>\n".
  if (data.back() != '\n') return std::nullopt;
  const size_t open = data.rfind('\n', data.size() - 2);
  if (open == std::string::npos) return std::nullopt;
  std::string rule = data.substr(open + 1, data.size() - open - 2);
  if (rule.empty() || std::any_of(rule.begin(), rule.end(), [](char c) { return c == '\0' || c == '\n'; })) {
    return std::nullopt;
  }
  return rule;
}

} // namespace zav
