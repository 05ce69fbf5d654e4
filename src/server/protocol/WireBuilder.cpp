#include "server/protocol/WireBuilder.h"

#include "platform/Utf.h"

#include <ctime>

namespace zav::server {

char16_t* CWireBuilder::TextOrEmpty(std::string_view utf8) {
  const std::u16string wide = Utf8ToUtf16(utf8);
  char16_t* copy = m_pool.WcsDup(wide.c_str(), wide.size());
  if (!copy) throw std::bad_alloc();
  return copy;
}

char16_t* CWireBuilder::Text(std::string_view utf8) { return utf8.empty() ? nullptr : TextOrEmpty(utf8); }

wire::_CTextList* CWireBuilder::TextList(const std::vector<std::string>& items) {
  wire::_CTextList* head = nullptr;
  wire::_CTextList* tail = nullptr;
  for (const std::string& item : items) {
    auto* node = New<wire::_CTextList>();
    node->Text = Text(item);
    Append(head, tail, node);
  }
  return head;
}

wire::_CParamList* CWireBuilder::ParamList(const std::vector<std::pair<std::string, std::string>>& items) {
  wire::_CParamList* head = nullptr;
  wire::_CParamList* tail = nullptr;
  for (const auto& [name, value] : items) {
    auto* node = New<wire::_CParamList>();
    node->Name = Text(name);
    node->Value = Text(value);
    Append(head, tail, node);
  }
  return head;
}

std::string UtcText(std::int64_t seconds, const char* format) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm fields{};
  gmtime_r(&t, &fields);
  char text[64];
  const std::size_t n = std::strftime(text, sizeof text, format, &fields);
  return std::string(text, n);
}

std::string Utf8(const char16_t* text) { return text ? Utf16ToUtf8(text) : std::string(); }

std::vector<std::string> TextListItems(const wire::_CTextList* list) {
  std::vector<std::string> items;
  for (; list; list = list->pNext) items.push_back(Utf8(list->Text));
  return items;
}

std::map<std::string, std::string> ParamMap(const wire::_CParamList* list) {
  std::map<std::string, std::string> map;
  for (; list; list = list->pNext) map.emplace(Utf8(list->Name), Utf8(list->Value));
  return map;
}

} // namespace zav::server
