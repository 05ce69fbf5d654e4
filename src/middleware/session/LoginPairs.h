#pragma once
// The name/value pairs of the login interface's calls.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/CString.h"

#include "middleware/rpc/wire/WireTypes.h"
#include "utility/MemPool.h"

// A request, written straight into its wire form: one arena per request, no
// list of text copies in between. The chain is what zavnet::CXParamList::ToWire
// writes for the same pairs (pairs in order, an empty text as a null pointer).
class CLoginRequest {
 public:
  CLoginRequest();
  CLoginRequest(const CLoginRequest&) = delete;
  CLoginRequest& operator=(const CLoginRequest&) = delete;

  void Add(std::u16string_view name, std::u16string_view value);
  // The first pair, null while there is none; lives as long as this request.
  zav::wire::_CParamList* First() const { return m_First; }

 private:
  char16_t* Text(std::u16string_view text);

  CMemPool m_Arena;
  zav::wire::_CParamList* m_First = nullptr;
  zav::wire::_CParamList** m_Link = &m_First;
};

// An answer, copied out of the reply into one block of text: a sign-in reads a
// handful of its pairs once, so a list of separately allocated texts is not
// worth building. Look-ups behave as zavnet::CXParamList::GetValue: the first
// pair of that name, an empty (or null) value counts.
class CLoginAnswer {
 public:
  CLoginAnswer() = default;
  explicit CLoginAnswer(const zav::wire::_CParamList* first);

  CString GetValue(std::u16string_view name, std::u16string_view defaultValue) const;
  std::size_t size() const { return m_Pairs.size(); }

 private:
  struct Pair {
    std::uint32_t name, nameLength, value, valueLength;
  };
  std::u16string_view View(std::uint32_t at, std::uint32_t length) const { return {m_Texts.data() + at, length}; }

  std::u16string m_Texts;
  std::vector<Pair> m_Pairs;
};
