#pragma once
// The tables of docs/architecture.md that the layer tests read: the rows
// between <!-- name --> and <!-- /name -->, their cells and the names quoted
// in a cell (a folder's trailing slash dropped).
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace doc_tables {

inline std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  std::stringstream in(row);
  std::string cell;
  std::getline(in, cell, '|'); // before the first bar
  while (std::getline(in, cell, '|')) cells.push_back(cell);
  return cells;
}

inline std::vector<std::string> Quoted(const std::string& cell) {
  static const std::regex kName("`([^`]+)`");
  std::vector<std::string> names;
  for (std::sregex_iterator it(cell.begin(), cell.end(), kName), end; it != end; ++it) {
    std::string name = (*it)[1].str();
    if (!name.empty() && name.back() == '/') name.pop_back();
    names.push_back(name);
  }
  return names;
}

inline std::vector<std::vector<std::string>> TableRows(const std::string& text, const std::string& name) {
  std::vector<std::vector<std::string>> rows;
  const std::size_t begin = text.find("<!-- " + name + " -->");
  const std::size_t end = text.find("<!-- /" + name + " -->");
  if (begin == std::string::npos || end == std::string::npos || end < begin) return rows;
  std::stringstream in(text.substr(begin, end - begin));
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("|", 0) == 0 && line.rfind("|---", 0) != 0) rows.push_back(Cells(line));
  return rows;
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

} // namespace doc_tables
