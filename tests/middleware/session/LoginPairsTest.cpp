#include "middleware/session/LoginPairs.h"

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

// An answer's look-ups give what the wrapper list of the same reply gives:
// the first pair of a name, an empty or null value rather than the default,
// the default for a missing name or one that only starts the same.
TEST(LoginAnswer, LooksUpAsTheWrapperListDoes) {
  CLoginRequest reply;
  reply.Add(u"sessionid", u"4711");
  reply.Add(u"oldrechbinding", u"");
  reply.Add(u"realusername", u"Änne");
  reply.Add(u"sessionid", u"0815");
  reply.Add(u"passwordvalid", u"12");
  reply.Add(u"", u"namenlos");
  const CLoginAnswer answer(reply.First());
  const zavnet::CXParamList list(reply.First());
  EXPECT_EQ(answer.size(), 6u);
  for (const char16_t* name : {u"sessionid", u"oldrechbinding", u"realusername", u"passwordvalid", u"", u"session",
                               u"sessionidx", u"fehlt"})
    EXPECT_EQ(answer.GetValue(name, u"-"), list.GetValue(name, u"-")) << std::string(CString(name).ToUtf8());
  EXPECT_EQ(answer.GetValue(u"sessionid", u""), u"4711");
  EXPECT_EQ(answer.GetValue(u"oldrechbinding", u"-"), u"");
  EXPECT_EQ(CLoginAnswer(nullptr).GetValue(u"sessionid", u"-"), u"-");
}

TEST(LoginRequest, EmptyRequestHasNoChain) {
  CLoginRequest request;
  EXPECT_EQ(request.First(), nullptr);
}

}  // namespace
