#include "app/helpers/StringLists.h"

CString JoinStrings(const std::vector<CString>& items, std::u16string_view separator) {
  CString joined;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) joined.str().append(separator);
    joined.str().append(items[i].str());
  }
  return joined;
}

int SplitString(std::vector<CString>& items, const CString& text, std::u16string_view separator) {
  items.clear();
  const std::u16string_view all = text.str();
  if (all.empty()) return 0;
  if (separator.empty()) {
    items.push_back(text);
    return 1;
  }
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = all.find(separator, start);
    if (at == std::u16string_view::npos) {
      items.push_back(CString(all.substr(start)));
      break;
    }
    items.push_back(CString(all.substr(start, at - start)));
    start = at + separator.size();
    // A separator at the very end leaves one empty field behind it.
    if (start == all.size()) {
      items.emplace_back();
      break;
    }
  }
  return static_cast<int>(items.size());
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

int TokenizeStringByChar(std::vector<CString>& items, const CString& text, char16_t separator) {
  return TokenizeString(items, text, std::u16string_view(&separator, 1));
}
