#pragma once
// The time chart's newest bar that holds hits, where the program last said
// it drew it (in the chart window's coordinates). The corpus is dated back
// from the moment its store was made, so which day's bar that is, and how
// many hits it holds, depend on when a test runs.
#include <optional>
#include <regex>
#include <string>

namespace programtest {

struct TimeChartBar {
  int left = 0, top = 0, right = 0, bottom = 0;
  std::string line; // the log's line, for a failure's message
  int MiddleX() const { return (left + right) / 2; }
  int MiddleY() const { return (top + bottom) / 2; }
};

// The last such bar in the program's log, nothing before the chart drew one.
inline std::optional<TimeChartBar> NewestTimeChartBar(const std::string& log) {
  static const std::regex kBar("Time chart newest bar with hits [0-9]+ at (-?[0-9]+),(-?[0-9]+) to (-?[0-9]+),(-?[0-9]+)");
  std::optional<TimeChartBar> found;
  for (auto it = std::sregex_iterator(log.begin(), log.end(), kBar); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    found = TimeChartBar{std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4]), m[0]};
  }
  return found;
}

} // namespace programtest
