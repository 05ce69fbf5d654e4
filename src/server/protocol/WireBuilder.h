#pragma once
// Building reply records in a call's pool and reading request records, in
// UTF-8 on our side: texts, text lists and name/value lists.
#include <cstdint>
#include <cstring>
#include <map>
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
  template <typename T>
  T* New() {
    void* memory = m_pool.AllocZero(sizeof(T), alignof(T));
    if (!memory) throw std::bad_alloc();
    return static_cast<T*>(memory);
  }
  // Null for an empty text: the wire sends it as a null text.
  char16_t* Text(std::string_view utf8);
  char16_t* TextOrEmpty(std::string_view utf8);
  wire::_CTextList* TextList(const std::vector<std::string>& items);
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
// The text with & < > " ' as XML and HTML write them.
std::string MarkupEscaped(const std::string& text);
std::vector<std::string> TextListItems(const wire::_CTextList* list);
// Every name/value pair of the list, the first of a repeated name kept.
std::map<std::string, std::string> ParamMap(const wire::_CParamList* list);

} // namespace zav::server
