// A follow-up search's list is entered where the poller looks: a message of
// the chain's story that arrives after the chain search reaches the chain's
// list through polling, announced on both event interfaces.
#include "ResultListFixture.h"

#include <ctime>

namespace {

using namespace resulttest;
using namespace searchtest;

class FollowUpArrivalTest : public CResultListTest {
 protected:
  FollowUpArrivalTest() : CResultListTest(0, 1) {} // the server asks for a poll every second

  static zav::server::NewsDocument Story(std::int64_t at) {
    zav::server::NewsDocument d;
    d.timestamp = at;
    d.source = "AFP";
    d.section = "POL";
    d.language = "de";
    d.title = "Seilbahn steht still";
    d.text = "Die Seilbahn steht.";
    return d;
  }
};

TEST_F(FollowUpArrivalTest, ANewMessageOfTheStoryReachesTheChainsListThroughPolling) {
  const std::int64_t now = std::time(nullptr);
  std::vector<zav::server::NewsDocument> first{Story(now - 600), Story(now - 300)};
  core().Store().Insert(first);
  CComPtr<IZavRechercheAgentur> session = Create();
  CComPtr<IZavSuche> list = Search(session, Template(session, u"Seilbahn"));
  ASSERT_TRUE(list);
  ASSERT_EQ(Hits(list), 2);
  CComPtr<IZavTreffer> hit;
  ASSERT_EQ(list->get_m_Treffer(0, 0, &hit), S_OK);
  CComPtr<IZavSuche> chain;
  ASSERT_EQ(list->DoSucheKette(hit, nullptr, KTMeldung, 1, &chain), S_OK);
  ASSERT_TRUE(chain);
  ASSERT_EQ(Hits(chain), 2);
  USHORT id = 0;
  ASSERT_EQ(chain->get_m_RechercheId(&id), S_OK);
  CComPtr<CComObject<CSucheSink>> sink;
  ASSERT_EQ(zav::com::MakeObject(sink), S_OK);
  AdviseBoth(chain, sink);

  std::vector<zav::server::NewsDocument> later{Story(now)};
  core().Store().Insert(later);
  ASSERT_TRUE(sink->WaitFor(2)) << "the poller brought the chain its new hit";
  const std::vector<Heard> heard = sink->Take();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].event, u"NewTreffer");
  EXPECT_EQ(heard[0].rechercheId, id);
  EXPECT_EQ(heard[0].count, 1u);
  EXPECT_EQ(Hits(chain), 3);
}

} // namespace
