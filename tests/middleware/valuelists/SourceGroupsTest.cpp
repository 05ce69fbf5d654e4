// Source groups from documents the local server would never send: broken,
// empty and incomplete ones, answered by a dispatcher of the protocol.
#include "ValueListTestSupport.h"

#include "middleware/resources/StringTable.h"
#include "middleware/rpc/procedures/ProcedureDispatcher.h"
#include "server/protocol/ProcedureHandlers.h"
#include "server/protocol/WireBuilder.h"

namespace {

using namespace valuelisttest;
using zav::rpc::CProcedureCall;
using zav::rpc::CRpcDispatcher;
using zav::rpc::ProcedureId;

// Feeds the source-group loader a reply made from the string document, so a test sets that string,
// calls Fetch or a loader, and then checks the theme, the recorded reports and the fetches
// counter. The base constructor has already signed in and built a host and a block; the
// constructor here puts its own host in place, whose globals client talks to the dispatcher while
// the other client stays on the in-process server. The handler reads document at call time, so a
// test may change it between two fetches.
class SourceGroupsTest : public ValueListTest {
 protected:
  SourceGroupsTest() {
    globals.SetHandler(ProcedureId::Globals_r_GetSourceGroups, [this](CProcedureCall& call) -> LONG {
      ++fetches;
      call.Arg(zav::server::OutArg(call, 1)).text = zav::server::CWireBuilder(call.Pool()).Text(document);
      return 0;
    });
    host = std::make_unique<CTestHost>(
        std::make_unique<COvGlobalsClient>(
            std::make_unique<proxytest::CDispatcherTransport>(globals, zav::rpc::RpcReplyOptions{}), nullptr),
        std::make_unique<COvRecheClient>(
            std::make_unique<zav::server::CInProcessTransport>(server.Server().Endpoint(), RpcInterface::Reche), nullptr),
        CacheFolder());
    // The block takes its host by reference, so it has to be rebuilt after the host was replaced.
    lists = std::make_unique<CValueLists>(*host);
  }

  // The reference starts out empty, so a result that tests true was made by the loader.
  ThemaRef Fetch(const CString& name, const CString& kuerzel = {}) {
    ThemaRef topic;
    lists->r_GetSourceGroups(nullptr, name, kuerzel, u"Titel", std::addressof(topic));
    return topic;
  }

  CRpcDispatcher globals{RpcInterface::Globals};
  std::string document;
  int fetches = 0;
};

TEST_F(SourceGroupsTest, ADocumentThatDoesNotParseIsReportedAndFetchedAgain) {
  // Neither element is closed, so parsing fails after the reply itself has arrived without an
  // error.
  document = "<SrcGroups><SrcGroup name='A'>";
  EXPECT_FALSE(Fetch(u"A"));
  ASSERT_EQ(host->reports.size(), 1u);
  EXPECT_EQ(host->reports[0].second, ShowUser);
  EXPECT_EQ(host->reports[0].first.Left(zavnet::LoadResString(308).GetLength()), zavnet::LoadResString(308));
  EXPECT_GT(host->reports[0].first.GetLength(), zavnet::LoadResString(308).GetLength());  // the parser's text follows
  document = "<SrcGroups><SrcGroup name='A'><Src>DPA</Src></SrcGroup></SrcGroups>";
  ThemaRef topic = Fetch(u"A");
  ASSERT_TRUE(topic);
  EXPECT_EQ(topic->m_Name, u"Titel");
  // The broken document was not kept: the second Fetch went to the dispatcher again and got the
  // repaired one.
  EXPECT_EQ(fetches, 2);
}

TEST_F(SourceGroupsTest, AnEmptyDocumentGivesNothingAndNoMessage) {
  ThemaRef given = CThema::Make(u"alt");
  lists->r_GetSourceGroups(nullptr, u"A", u"", u"Titel", std::addressof(given));
  EXPECT_EQ(given->m_Name, u"Titel");  // no document: the theme only gets the title
  EXPECT_TRUE(host->reports.empty());
  document = "<SrcGroups><SrcGroup name='A'/></SrcGroups>";
  EXPECT_TRUE(Fetch(u"A"));
  // The empty reply was the first fetch and was not kept, so this is the second.
  EXPECT_EQ(fetches, 2);
  EXPECT_TRUE(Fetch(u"A"));
  EXPECT_EQ(fetches, 2);  // kept for the rest of the login
}

TEST_F(SourceGroupsTest, MissingOrBrokenGroupsAreReported) {
  // The first G has the code X, one source, a subgroup and an element the loader rejects; the
  // second G has no code and another source, which tells the two apart.
  document =
      "<SrcGroups><SrcGroup name='G' kuerzel='X'><Src>A</Src><SrcGroup name='Sub'/><Bad/></SrcGroup>"
      "<SrcGroup name='G'><Src>B</Src></SrcGroup></SrcGroups>";
  EXPECT_FALSE(Fetch(u"Nichts"));
  ThemaRef partial = Fetch(u"G", u"X");
  ASSERT_TRUE(partial);
  EXPECT_EQ(partial->m_Name, u"G");  // no title for a broken group
  // The source read before the rejected element stays in the partial theme.
  EXPECT_EQ(partial->m_Pending, std::vector<CString>{u"A"});
  // One report for the missing name and one for the broken group, in the order of the calls.
  ASSERT_EQ(host->reports.size(), 2u);
  EXPECT_EQ(host->reports[0].first, zavnet::LoadResString(309));
  ThemaRef plain = Fetch(u"G");  // without a code: the first group of that name
  EXPECT_EQ(plain->m_Pending, std::vector<CString>{u"A"});
}

TEST_F(SourceGroupsTest, MergingKeepsTheThemeThatOthersHold) {
  document =
      "<SrcGroups><SrcGroup name='Agenturquellengruppen' kuerzel='AGTQG'><SrcGroup name='Neu'><Src>DPA</Src>"
      "</SrcGroup></SrcGroup></SrcGroups>";
  CValueListStore& s = Store();
  s.m_AgenturThemen = CThema::Make(u"ROOT");
  ThemaRef held = CThema::Make(u"Quellenbündelung");
  held->m_Themen.push_back(CThema::Make(u"Alt"));
  ThemaRef middle = CThema::Make(u"Mitte");
  // The theme to be refilled sits two levels below the root, so the loader has to search below the
  // first level.
  middle->m_Themen.push_back(held);
  s.m_AgenturThemen->m_Themen.push_back(middle);
  ULONG stamp = 0;
  lists->LoadAgenturQuellengruppen(&stamp);
  // The check goes through the reference taken before the load: had the loader put a new theme in
  // the tree, this one would still hold "Alt".
  ASSERT_EQ(held->m_Themen.size(), 1u);
  EXPECT_EQ(held->m_Themen[0]->m_Name, u"Neu");
  EXPECT_EQ(s.m_AgenturThemen->m_Themen.size(), 1u);
  // A special group without its tree changes nothing.
  EXPECT_EQ(lists->GetBilderketteQuellen(), nullptr);
  EXPECT_FALSE(lists->IsBilderketteQuelle(u"DPA"));
}

} // namespace
