#include "middleware/session/LoginPairs.h"

#include <string>

#include <cstring>
#include <new>

#include "middleware/wrappers/WireMemory.h"

CLoginRequest::CLoginRequest() { m_Arena.Create(1000); }

char16_t* CLoginRequest::Text(std::u16string_view text) {
  if (text.empty()) return nullptr;
  auto* copy = static_cast<char16_t*>(m_Arena.Alloc((text.size() + 1) * sizeof(char16_t), alignof(char16_t)));
  if (!copy) throw std::bad_alloc();
  std::memcpy(copy, text.data(), text.size() * sizeof(char16_t));
  copy[text.size()] = u'\0';
  return copy;
}

void CLoginRequest::Add(std::u16string_view name, std::u16string_view value) {
  auto* node = zavnet::WireAllocRecord<zav::wire::_CParamList>(&m_Arena);
  node->Name = Text(name);
  node->Value = Text(value);
  *m_Link = node;
  m_Link = &node->pNext;
}

namespace {

std::u16string_view TextOf(const char16_t* text) { return text ? std::u16string_view(text) : std::u16string_view(); }

}  // namespace

CLoginAnswer::CLoginAnswer(const zav::wire::_CParamList* first) {
  std::size_t units = 0, count = 0;
  for (const auto* node = first; node; node = node->pNext, ++count)
    units += TextOf(node->Name).size() + TextOf(node->Value).size();
  m_Texts.reserve(units);
  m_Pairs.reserve(count);
  for (const auto* node = first; node; node = node->pNext) {
    Pair pair{};
    const std::u16string_view name = TextOf(node->Name), value = TextOf(node->Value);
    pair.name = static_cast<std::uint32_t>(m_Texts.size());
    pair.nameLength = static_cast<std::uint32_t>(name.size());
    m_Texts.append(name);
    pair.value = static_cast<std::uint32_t>(m_Texts.size());
    pair.valueLength = static_cast<std::uint32_t>(value.size());
    m_Texts.append(value);
    m_Pairs.push_back(pair);
  }
}

CString CLoginAnswer::GetValue(std::u16string_view name, std::u16string_view defaultValue) const {
  for (const Pair& pair : m_Pairs)
    if (View(pair.name, pair.nameLength) == name) return CString(View(pair.value, pair.valueLength));
  return CString(defaultValue);
}
