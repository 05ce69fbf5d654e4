#pragma once
// A text that most hits never hold (the message text before it is fetched,
// the column header outside relevance order, an alarm's filter name, the
// fields of the newspaper kinds): while it is empty it takes one pointer in
// the hit, not a whole string. It reads as a CString.
#include "platform/CString.h"

#include <memory>
#include <utility>

class CSparseText {
 public:
  CSparseText() = default;
  CSparseText(const CSparseText& other) : m_Text(other.m_Text ? std::make_unique<CString>(*other.m_Text) : nullptr) {}
  CSparseText(CSparseText&&) noexcept = default;
  CSparseText& operator=(const CSparseText& other) {
    if (this != &other) *this = other.Get();
    return *this;
  }
  CSparseText& operator=(CSparseText&&) noexcept = default;
  CSparseText& operator=(CString text) {
    if (text.IsEmpty()) m_Text.reset();
    else if (m_Text) *m_Text = std::move(text);
    else m_Text = std::make_unique<CString>(std::move(text));
    return *this;
  }

  const CString& Get() const {
    static const CString kEmpty;
    return m_Text ? *m_Text : kEmpty;
  }
  operator const CString&() const { return Get(); }
  const std::u16string& str() const { return Get().str(); }
  bool IsEmpty() const { return !m_Text; }
  void Empty() { m_Text.reset(); }
  // The bytes the text takes beside the pointer (for the benchmark).
  std::size_t HeapBytes() const {
    if (!m_Text) return 0;
    const std::size_t capacity = m_Text->str().capacity();
    return sizeof(CString) + (capacity > 7 ? (capacity + 1) * sizeof(char16_t) : 0);
  }

 private:
  std::unique_ptr<CString> m_Text;
};
