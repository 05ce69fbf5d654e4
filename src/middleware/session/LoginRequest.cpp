#include "middleware/session/LoginRequest.h"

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
