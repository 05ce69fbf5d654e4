#include "app/helpers/StringLists.h"

CString JoinStrings(const std::vector<CString>& items, std::u16string_view separator) {
  CString joined;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) joined.str().append(separator);
    joined.str().append(items[i].str());
  }
  return joined;
}

int TokenizeString(std::vector<CString>& items, const CString& text, std::u16string_view separators) {
  items.clear();
  const std::u16string_view all = text.str();
  std::size_t start = 0;
  while (start <= all.size()) {
    std::size_t end = all.find_first_of(separators, start);
    if (end == std::u16string_view::npos) end = all.size();
    if (end > start) items.push_back(CString(all.substr(start, end - start)));
    start = end + 1;
  }
  return static_cast<int>(items.size());
}
