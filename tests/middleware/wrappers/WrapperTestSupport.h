/*
 * Lets tests build wire structures by hand and turn lists into plain vectors that can be compared.
 * Nodes and texts come from the builder's pool, so the builder must outlive every wire value made
 * with it.
 */
#pragma once
// Hand-built wire values for the wrapper tests, in a pool of the fixture's own.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "middleware/wrappers/Wrappers.h"

namespace zavnet::test {

class WireBuilder {
 public:
  WireBuilder() { m_pool.Create(1 << 14); }

  CMemPool& Pool() { return m_pool; }

  char16_t* Text(const char16_t* text) { return text ? m_pool.WcsDup(text) : nullptr; }

  template <class R>
  R* Node() {
    // The memory is zeroed and no constructor runs, so pNext and the other pointers are null until
    // the test sets them.
    return static_cast<R*>(m_pool.AllocZero(sizeof(R), alignof(R)));
  }

  // Links the nodes along pNext and returns the first (null for none).
  template <class R>
  static R* Chain(std::initializer_list<R*> nodes) {
    // Nodes must not be null: after a null one, the next node would become first and the earlier
    // ones would be lost. The last node keeps the pNext it came with.
    R* first = nullptr;
    R* last = nullptr;
    for (R* node : nodes) {
      if (last) last->pNext = node;
      else first = node;
      last = node;
    }
    return first;
  }

  wire::_CTextList* TextList(std::initializer_list<const char16_t*> texts) {
    wire::_CTextList* first = nullptr;
    wire::_CTextList** link = &first;
    for (const char16_t* text : texts) {
      auto* node = Node<wire::_CTextList>();
      node->Text = Text(text);
      *link = node;
      link = &node->pNext;
    }
    return first;
  }

 private:
  CMemPool m_pool;
};

inline std::u16string Str(const CString& text) { return text.str(); }

template <class List>
std::vector<std::u16string> Texts(const List& list) {
  std::vector<std::u16string> texts;
  for (const auto& element : list) texts.push_back(element.Text.str());
  return texts;
}

inline std::vector<std::u16string> WireTexts(const wire::_CTextList* first) {
  std::vector<std::u16string> texts;
  // A null text is shown as "(null)", so a test can tell it from an empty one.
  for (; first; first = first->pNext) texts.push_back(first->Text ? first->Text.Get() : u"(null)");
  return texts;
}

inline void AddText(_CTextList& list, const char16_t* text) { list.Items().emplace_back().Text = text; }

inline CXTextList MakeTextList(std::initializer_list<const char16_t*> texts) {
  CXTextList list;
  for (const char16_t* text : texts) list.Add(text);
  return list;
}

}  // namespace zavnet::test
