// r_DoRechercheBilderKette over the real wire: the picture chain of a hit is
// a new search of the caller's session; another session's search is refused.
#include "ServerTestSupport.h"

#include <gtest/gtest.h>

using namespace zavtest;
namespace wire = zav::wire;

TEST(PictureChainServiceTest, AChainRunsOnlyOverTheCallersOwnSearch) {
  CTestServer server;
  CTestClient owner(server), other(server);
  ASSERT_EQ(owner.Login("demo", "geheim").code, 0);
  ASSERT_EQ(other.Login("soon", "bald").code, 0);
  const SearchResult found = Search(owner, "Bahn");
  ASSERT_GT(found.count, 0u);

  WORD chain = 0;
  DWORD count = 0;
  wire::_CSuchzeit* period = nullptr;
  wire::_CErrorStatus* status = nullptr;
  // A refusal does not show in the return value, which stays 0 for the call itself; the error
  // arrives in `status`, with the search number and the count at 0. `other` is logged in but has
  // run no search, so the number of the owner's search means nothing in its session.
  ASSERT_EQ(other.reche.r_DoRechercheBilderKette(other.session, found.searchId, 0, 0, 1, &chain, &count, &period,
                                                 &status),
            0);
  ASSERT_NE(status, nullptr);
  EXPECT_NE(status->Code, 0);
  EXPECT_EQ(chain, 0);
  EXPECT_EQ(count, 0u);

  // Cleared so that the refusal's status cannot be taken for this answer: a successful call may
  // leave the pointer null, which the check below accepts as success.
  status = nullptr;
  ASSERT_EQ(owner.reche.r_DoRechercheBilderKette(owner.session, found.searchId, 0, 0, 1, &chain, &count, &period,
                                                 &status),
            0);
  EXPECT_TRUE(!status || status->Code == 0) << (status ? zav::server::Utf8(status->Text1) : "");
  EXPECT_NE(chain, 0);
  EXPECT_NE(chain, found.searchId);
  EXPECT_GE(count, 1u) << "the story holds at least the hit itself";
  EXPECT_NE(period, nullptr);
}
