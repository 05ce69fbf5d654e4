#include "middleware/session/LoginPairs.h"

#include <cstring>
#include <new>
#include <string>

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
  // Each text's length is measured once: one walk keeps the lengths, the next
  // copies the texts behind one another.
  std::size_t count = 0, units = 0;
  for (const auto* node = first; node; node = node->pNext) ++count;
  m_Pairs.reserve(count);
  for (const auto* node = first; node; node = node->pNext) {
    Pair pair{};
    pair.nameLength = static_cast<std::uint32_t>(TextOf(node->Name).size());
    pair.valueLength = static_cast<std::uint32_t>(TextOf(node->Value).size());
    units += pair.nameLength + pair.valueLength;
    m_Pairs.push_back(pair);
  }
  m_Texts.reserve(units);
  auto pair = m_Pairs.begin();
  for (const auto* node = first; node; node = node->pNext, ++pair) {
    pair->name = static_cast<std::uint32_t>(m_Texts.size());
    if (node->Name) m_Texts.append(node->Name, pair->nameLength);
    pair->value = static_cast<std::uint32_t>(m_Texts.size());
    if (node->Value) m_Texts.append(node->Value, pair->valueLength);
  }
}

CString CLoginAnswer::GetValue(std::u16string_view name, std::u16string_view defaultValue) const {
  for (const Pair& pair : m_Pairs) {
    if (pair.nameLength == name.size() &&
        (name.empty() || std::memcmp(m_Texts.data() + pair.name, name.data(), name.size() * sizeof(char16_t)) == 0))
      return CString(View(pair.value, pair.valueLength));
  }
  return CString(defaultValue);
}
