#pragma once
// Building reply records in a call's pool and reading request records, in
// UTF-8 on our side: texts, text lists and name/value lists.
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "middleware/rpc/wire/WireTypes.h"
#include "utility/MemPool.h"

namespace zav::server {

class CWireBuilder {
 public:
  explicit CWireBuilder(CMemPool& pool) : m_pool(pool) {}

  // A zeroed record of the pool; throws std::bad_alloc when the pool is exhausted.
  // Value-initialised in place: a small record's zeroes are a few stores, not a
  // call of memset (a hit page makes thousands).
  template <typename T>
  T* New() {
    void* memory = m_pool.Alloc(sizeof(T), alignof(T));
    if (!memory) throw std::bad_alloc();
    return new (memory) T{};
  }
  // Value-initialised records side by side, for lists built in one go.
  template <typename T>
  T* NewArray(std::size_t n) {
    void* memory = m_pool.Alloc(sizeof(T) * n, alignof(T));
    if (!memory) throw std::bad_alloc();
    T* first = static_cast<T*>(memory);
    for (std::size_t i = 0; i < n; ++i) new (first + i) T{};
    return first;
  }
  // Room for `n` UTF-16 units of the pool, unset.
  char16_t* Units(std::size_t n) {
    void* memory = m_pool.Alloc(n * sizeof(char16_t), alignof(char16_t));
    if (!memory) throw std::bad_alloc();
    return static_cast<char16_t*>(memory);
  }
  // UTF-16 of UTF-8 text at `out`, which has room for utf8.size() units; the units written.
  static std::size_t Widen(std::string_view utf8, char16_t* out);
  // Null for an empty text: the wire sends it as a null text. The texts come
  // with their length, which spares the reply's encoder the search for their
  // end (left unknown where the input holds a zero, where the text ends early).
  wire::CWireText Text(std::string_view utf8);
  wire::CWireText TextOrEmpty(std::string_view utf8);
  // One text of UTF-8 pieces laid end to end ("NAME=value"), widened straight
  // into the pool without a string in between; null when they are all empty.
  wire::CWireText Joined(std::initializer_list<std::string_view> pieces);
  // "NAME=value" of a name given in UTF-16 (copied, not converted) and a value.
  wire::CWireText Field(std::u16string_view name, std::string_view value);
  // The length of a text widened from these UTF-8 bytes into `text`, `units`
  // long: unknown (a bare pointer) where a zero byte ends the text before that.
  static bool HoldsZero(std::string_view utf8) { return utf8.find('\0') != std::string_view::npos; }
  static wire::CWireText Counted(char16_t* text, std::size_t units, std::string_view utf8) {
    return HoldsZero(utf8) ? wire::CWireText(text) : wire::CWireText::Known(text, units);
  }
  wire::_CTextList* TextList(const std::vector<std::string>& items);
  // A list of one text.
  wire::_CTextList* TextNode(wire::CWireText text) {
    auto* node = New<wire::_CTextList>();
    node->Text = text;
    return node;
  }
  wire::_CParamList* ParamList(const std::vector<std::pair<std::string, std::string>>& items);
  // Appends a node behind the last one (keeps wire order).
  template <typename T>
  static void Append(T*& head, T*& tail, T* node) {
    if (tail) tail->pNext = node;
    else head = node;
    tail = node;
  }

 private:
  CMemPool& m_pool;
};

std::string Utf8(const char16_t* text);
// A time (seconds since 1970) in UTC, formatted with strftime.
std::string UtcText(std::int64_t seconds, const char* format);

// A time in UTC as "YYYYMMDDhhmmss", the text UtcText(seconds, "%Y%m%d%H%M%S")
// gives, worked out by hand for the years 1000 to 9999 (a hit page writes one
// per hit and variant; strftime's locale machinery cost more than the rest of
// the hit's fields) and by UtcText otherwise.
class CUtcDigits {
 public:
  explicit CUtcDigits(std::int64_t seconds);
  std::string_view View() const { return {m_text, m_size}; }

 private:
  char m_text[32];
  std::size_t m_size = 0;
};

// CUtcDigits' text for times that fall on a few days (a hit page's leads
// and their variants): the digits of the last days met are kept, only the
// time of day is worked out.
class CUtcDayDigits {
 public:
  std::string_view Of(std::int64_t seconds, char (&out)[32]);

 private:
  struct Day {
    std::int64_t day = INT64_MIN; // days since 1970
    char digits[8] = {};
  };
  std::array<Day, 8> m_days; // by the day's last three bits
};

// The decimal digits of a number, without a string.
class CDecimal {
 public:
  explicit CDecimal(std::int64_t value);
  std::string_view View() const { return {m_text, m_size}; }

 private:
  char m_text[24];
  std::size_t m_size = 0;
};
// The text with & < > " ' as XML and HTML write them.
std::string MarkupEscaped(const std::string& text);
std::vector<std::string> TextListItems(const wire::_CTextList* list);
// Every name/value pair of the list, the first of a repeated name kept.
std::map<std::string, std::string> ParamMap(const wire::_CParamList* list);

} // namespace zav::server
