#include "server/protocol/WireBuilder.h"

#include "platform/Utf.h"

#include <ctime>

namespace zav::server {

namespace {

// UTF-16 of UTF-8 text, ASCII eight bytes at a time (nearly all of a hit
// page's texts); the units written.
std::size_t Widen(std::string_view utf8, char16_t* out) {
  std::size_t i = 0;
  for (; i + 8 <= utf8.size(); i += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, utf8.data() + i, 8);
    if (eight & 0x8080808080808080ull) break;
    for (std::size_t k = 0; k < 8; ++k) out[i + k] = static_cast<unsigned char>(utf8[i + k]);
  }
  return i + Utf8ToUtf16(utf8.substr(i), out + i);
}

} // namespace

char16_t* CWireBuilder::TextOrEmpty(std::string_view utf8) {
  // Decoded straight into the pool: a hit page converts thousands of texts.
  char16_t* text = m_pool.AllocWStr(utf8.size());
  if (!text) throw std::bad_alloc();
  text[Widen(utf8, text)] = u'\0';
  return text;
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

std::string MarkupEscaped(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size() + text.size() / 8);
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&apos;"; break;
      default: escaped += c;
    }
  }
  return escaped;
}

} // namespace zav::server
