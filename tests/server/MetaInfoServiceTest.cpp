// r_DoRechercheMetaInfo over the real wire: a term of a message searched as
// a phrase in a new search of the caller's session; an empty term and
// another session's search are refused.
#include "ServerTestSupport.h"

#include <gtest/gtest.h>

using namespace zavtest;
namespace wire = zav::wire;

TEST(MetaInfoServiceTest, ATermIsSearchedAsAPhraseOverTheCallersOwnSearch) {
  CTestServer server;
  CTestClient owner(server), other(server);
  ASSERT_EQ(owner.Login("demo", "geheim").code, 0);
  ASSERT_EQ(other.Login("soon", "bald").code, 0);
  const SearchResult found = Search(owner, "Bahn");
  ASSERT_GT(found.count, 0u);

  auto run = [&](CTestClient& c, const char16_t* term, WORD& meta, DWORD& count) {
    wire::_CSuchzeit* period = nullptr;
    wire::_CErrorStatus* status = nullptr;
    meta = 0;
    count = 0;
    EXPECT_EQ(c.reche.r_DoRechercheMetaInfo(c.session, found.searchId, term, 1, 0, 1, &meta, &count, &period, &status),
              0);
    return status ? status->Code : 0;
  };
  WORD meta = 0;
  DWORD count = 0;
  EXPECT_NE(run(other, u"Bahn", meta, count), 0) << "another session's search";
  EXPECT_EQ(meta, 0);
  EXPECT_NE(run(owner, u"   ", meta, count), 0) << "a term of blanks finds nothing";
  EXPECT_EQ(meta, 0);
  EXPECT_EQ(run(owner, u"\"Bahn\"", meta, count), 0);
  EXPECT_NE(meta, 0);
  EXPECT_NE(meta, found.searchId);
  EXPECT_GE(count, 1u);
  EXPECT_EQ(run(owner, u"Bahn Zzyzxquorkel", meta, count), 0);
  EXPECT_EQ(count, 0u) << "the words are one phrase, not any of them";
}
