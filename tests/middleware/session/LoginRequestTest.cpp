#include "middleware/session/LoginRequest.h"

#include <gtest/gtest.h>

#include "middleware/wrappers/ExtendedWrappers.h"

namespace {

using zav::wire::_CParamList;

// A request goes on the wire exactly as the wrapper list of the same pairs:
// same order, same texts, an empty text as a null pointer (which the encoder
// writes apart from an empty one).
TEST(LoginRequest, WritesTheChainTheWrapperListWrites) {
  const std::vector<std::pair<CString, CString>> pairs{
      {u"username", u"anna"}, {u"password", u""}, {u"killoldrechbinding", CString()},
      {u"clientinfo", u"Conn:DIR|OS:Linux|äöü€"}, {u"appname", u"RAROVOVED"}, {u"", u"ohne Namen"}};
  CLoginRequest request;
  zavnet::CXParamList list;
  for (const auto& [name, value] : pairs) {
    request.Add(name, value);
    list.Add(name, value);
  }
  CMemPool arena;
  arena.Create(1000);
  _CParamList* expected = nullptr;
  list.ToWire(&expected, &arena);

  const _CParamList* got = request.First();
  std::size_t count = 0;
  for (; got && expected; got = got->pNext, expected = expected->pNext, ++count) {
    for (const auto& [mine, theirs] : {std::pair{got->Name, expected->Name}, std::pair{got->Value, expected->Value}}) {
      ASSERT_EQ(mine == nullptr, theirs == nullptr) << "pair " << count;
      if (mine) {
        EXPECT_EQ(std::u16string_view(mine), std::u16string_view(theirs)) << "pair " << count;
      }
    }
  }
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(expected, nullptr);
  EXPECT_EQ(count, pairs.size());
}

TEST(LoginRequest, EmptyRequestHasNoChain) {
  CLoginRequest request;
  EXPECT_EQ(request.First(), nullptr);
}

}  // namespace
