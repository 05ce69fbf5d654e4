// Follow-up searches other panes start through the search center, against
// zavserver in this process: the hit list's chain command, and a search of
// the list's term in one external provider of the server.
#include "SearchCenter/DlgSearchCenter.h"
#include "SearchTabLayout.h"
#include "ServerServices.h"
#include "middleware/interfaces/IZavConnection.h"

#include <QApplication>

namespace {

using zuitest::pumpUntil;

class FollowUpFromPanesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session = CServerSession::StartWithExternProviders({{"EXTA", "Archiv A"}, {"EXTB", "Archiv B"}}).release();
    ASSERT_TRUE(session->SignedIn());
    // The story's messages carry their chain kind: only a chained hit offers its chain.
    session->AddMessage("DPA", "Gletscherbahn eröffnet", {"KETTENART=F"});
    session->AddMessage("DPA", "Gletscherbahn eröffnet", {"KETTENART=F"});
    session->AddMessage("EXTA", "Gletscherbahn im Archiv");
    session->AddMessage("EXTA", "Gletscherbahn im Archiv, zweiter Teil");
    session->AddMessage("EXTB", "Gletscherbahn anderswo");
  }
  static void TearDownTestSuite() {
    delete session;
    session = nullptr;
  }
  FollowUpFromPanesTest() : pane(tab.center), list(tab.list) {}
  ~FollowUpFromPanesTest() override { services.JoinAll(); }

  // The agency search for the term, shown in the tab's list.
  CComQIPtr<IZavSuche> Search(const QString& term) {
    EXPECT_TRUE(pane->InitForTab(0, 0, true));
    EXPECT_TRUE(pumpUntil([&] { return !pane->IsBinding(); }, 30000));
    pane->SetSuchbegriff(term);
    zuitest::click(pane->GoButton(), QPoint(5, 5));
    return CComQIPtr<IZavSuche>(list->GetSearch().get());
  }
  CComPtr<IZavQuelle> Provider(LONG index) {
    CComPtr<IZavQuelle> source;
    EXPECT_EQ(session->Connection()->get_m_ExternProvider(index, &source), S_OK);
    return source;
  }
  static LONG Hits(IZavSuche* search) {
    LONG hits = -1;
    EXPECT_EQ(search->get_m_NrOfTreffer(&hits), S_OK);
    return hits;
  }

  static CServerSession* session;
  sctest::Settings settings;
  sctest::ServerServices services{*session};
  sctest::SearchTabLayout tab;
  CDlgSearchCenter* pane;
  CDlgList* list;
};
CServerSession* FollowUpFromPanesTest::session = nullptr;

TEST_F(FollowUpFromPanesTest, TheListsChainCommandSearchesTheFocusedHitsChainThroughTheSearchCenter) {
  CComQIPtr<IZavSuche> search = Search(QStringLiteral("Gletscherbahn"));
  ASSERT_TRUE(search);
  ASSERT_GE(Hits(search), 2);
  CZavTrefferListeDlg& rows = list->ListDialog();
  const std::int64_t chains = session->ServerCalls("r_DoRechercheKette");
  rows.SelectTreffer(0, true);
  ASSERT_TRUE(pumpUntil([&] {
    zui::CmdUI state(32780);
    rows.onUpdateCommand(state);
    return state.enabled();
  }));
  zuitest::ScriptedMessageBoxes boxes;
  EXPECT_TRUE(rows.onCommand(32780));
  EXPECT_EQ(session->ServerCalls("r_DoRechercheKette"), chains + 1);
  EXPECT_TRUE(boxes.shown().empty());

  // A server that refuses the chain: no new step, the list keeps its search.
  session->SetFault("status:r_DoRechercheKette:1:Kette abgelehnt");
  EXPECT_TRUE(rows.onCommand(32780));
  session->ClearFaults();
  EXPECT_EQ(session->ServerCalls("r_DoRechercheKette"), chains + 2);
  EXPECT_EQ(list->GetSearch().get(), static_cast<IUnknown*>(search.p));
}

TEST_F(FollowUpFromPanesTest, AnExternalProviderSearchedFromTheSearchCenterGivesItsHits) {
  CComQIPtr<IZavSuche> search = Search(QStringLiteral("Gletscherbahn"));
  ASSERT_TRUE(search);
  LONG providers = 0;
  ASSERT_EQ(session->Connection()->get_m_NrOfExternProviders(&providers), S_OK);
  ASSERT_EQ(providers, 2);
  struct Case {
    LONG provider;
    QString term;
    LONG hits;
  } cases[] = {{0, {}, 2}, {1, {}, 1}, {0, QStringLiteral("zweiter"), 1}};
  for (const Case& c : cases) {
    const SearchRef found = pane->RunSourceSearch(search, Provider(c.provider), c.term);
    CComQIPtr<IZavSuche> external(found.get());
    ASSERT_TRUE(external) << c.provider;
    SuchType kind = SuchType::Search;
    ASSERT_EQ(external->get_m_Suchtyp(&kind), S_OK);
    EXPECT_EQ(kind, SuchType::Extern);
    EXPECT_EQ(Hits(external), c.hits) << c.provider << ' ' << c.term.toStdString();
  }
  EXPECT_FALSE(pane->RunSourceSearch(search, nullptr, {}));
  EXPECT_FALSE(pane->RunSourceSearch(nullptr, Provider(0), {}));
}

} // namespace
