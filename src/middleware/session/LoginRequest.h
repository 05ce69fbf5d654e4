#pragma once
// The name/value pairs of a login-interface request, written straight into
// their wire form: one arena per request, no list of text copies in between.
// The chain is what zavnet::CXParamList::ToWire writes for the same pairs
// (pairs in order, an empty text as a null pointer).
#include <string_view>

#include "middleware/rpc/wire/WireTypes.h"
#include "utility/MemPool.h"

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
