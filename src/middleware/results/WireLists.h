#pragma once
// Request lists built in a call's arena: texts and (type, name) pairs.
#include "middleware/connection/ZavExceptions.h"
#include "middleware/rpc/wire/WireTypes.h"
#include "platform/CString.h"
#include "utility/MemPool.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zavnet {

inline char16_t* ArenaText(const CString& text, CMemPool& arena) {
  auto* copy = static_cast<char16_t*>(arena.Alloc((text.str().size() + 1) * sizeof(char16_t), alignof(char16_t)));
  // A list that does not fit ends the call as a failure of the run time.
  if (!copy) throw rpc_exception();
  std::copy(text.str().begin(), text.str().end(), copy);
  copy[text.str().size()] = 0;
  return copy;
}

template <class Node>
Node* ArenaNode(CMemPool& arena) {
  auto* node = static_cast<Node*>(arena.AllocZero(sizeof(Node), alignof(Node)));
  if (!node) throw rpc_exception();
  return node;
}

inline zav::wire::_CTextList* ArenaTextList(const std::vector<CString>& texts, CMemPool& arena) {
  zav::wire::_CTextList* head = nullptr;
  zav::wire::_CTextList** next = &head;
  for (const CString& text : texts) {
    auto* node = ArenaNode<zav::wire::_CTextList>(arena);
    node->Text = ArenaText(text, arena);
    *next = node;
    next = &node->pNext;
  }
  return head;
}

inline zav::wire::_CEntityNameList* ArenaEntityNames(const std::vector<std::pair<CString, CString>>& pairs,
                                                     CMemPool& arena) {
  zav::wire::_CEntityNameList* head = nullptr;
  zav::wire::_CEntityNameList** next = &head;
  for (const auto& [type, name] : pairs) {
    auto* node = ArenaNode<zav::wire::_CEntityNameList>(arena);
    node->Text1 = ArenaText(type, arena);
    node->Text2 = ArenaText(name, arena);
    *next = node;
    next = &node->pNext;
  }
  return head;
}

} // namespace zavnet
