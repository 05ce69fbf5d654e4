// Follow-up searches other panes start through the search center, against
// zavserver in this process: the hit list's chain command, and a search of
// the list's term in one external provider of the server.
#include "SearchCenter/DlgSearchCenter.h"
#include "SearchTabLayout.h"
#include "ServerServices.h"
#include "Dialogs/YieldDlg.h"
#include "middleware/interfaces/IZavConnection.h"

#include <QApplication>
#include <QPointer>

#include <utility>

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

// The chain and the external source run on a search worker behind the wait
// dialog: when the worker starts the user-interface thread has asked the
// server nothing, the call comes from the worker and its search arrives. A
// tab closed while the search waits gets nothing and is left alone.
TEST_F(FollowUpFromPanesTest, ChainAndSourceSearchesRunOnAWorkerAndAClosedTabDropsTheirResult) {
  CComQIPtr<IZavSuche> search = Search(QStringLiteral("Gletscherbahn"));
  ASSERT_TRUE(search);
  CComPtr<IZavTreffer> hit;
  ASSERT_EQ(search->get_m_Treffer(0, 0, &hit), S_OK);
  const CComPtr<IZavQuelle> provider = Provider(0);
  struct Route {
    const char* procedure;
    std::function<SearchRef(CDlgSearchCenter*)> run;
  } routes[] = {
      {"r_DoRechercheKette", [&](CDlgSearchCenter* center) { return center->RunChainSearch(search, hit, KTMeldung); }},
      {"r_DoRechercheExtern", [&](CDlgSearchCenter* center) { return center->RunSourceSearch(search, provider, {}); }},
  };
  // The worker is held until the wait dialog is up; then the server's count
  // shows what this thread asked so far, and the worker goes.
  auto releaseWhenShown = [&](const char* procedure, std::int64_t& atStart, bool closeTab) {
    sctest::WhenShown<CYieldDlg>([&, procedure, closeTab](CYieldDlg*) {
      atStart = session->ServerCalls(procedure);
      if (closeTab) tab.root.reset();
      services.holdWorkers = false;
      for (std::function<void()>& work : std::exchange(services.held, {})) services.RunWorker(std::move(work));
    });
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.procedure);
    const std::int64_t before = session->ServerCalls(route.procedure);
    std::int64_t atStart = -1;
    services.holdWorkers = true;
    releaseWhenShown(route.procedure, atStart, false);
    const SearchRef found = route.run(pane);
    EXPECT_EQ(atStart, before) << "nothing asked on this thread before the worker";
    EXPECT_EQ(session->ServerCalls(route.procedure), before + 1);
    EXPECT_GE(Hits(CComQIPtr<IZavSuche>(found.get())), 1);
  }

  // A refused search: nothing comes. The connection reports the server's
  // text to the program, which shows it; the pane adds no box of its own.
  {
    zuitest::ScriptedMessageBoxes boxes;
    session->SetFault("status:r_DoRechercheExtern:3:Quelle abgelehnt");
    const SearchRef refused = pane->RunSourceSearch(search, provider, {});
    session->ClearFaults();
    EXPECT_FALSE(refused);
    EXPECT_TRUE(boxes.shown().empty());
    CComBSTR text;
    ErrorLevel level = None;
    ASSERT_EQ(session->Connection()->get_m_Error(&text, &level), S_OK);
    EXPECT_TRUE(QString::fromStdU16String(text.ToString().str()).contains(QStringLiteral("Quelle abgelehnt")));
  }

  const std::int64_t before = session->ServerCalls("r_DoRechercheKette");
  std::int64_t atStart = -1;
  services.holdWorkers = true;
  releaseWhenShown("r_DoRechercheKette", atStart, true);
  QPointer<CDlgSearchCenter> center(pane);
  EXPECT_FALSE(routes[0].run(pane));
  EXPECT_FALSE(center) << "the tab went while the search waited";
  services.JoinAll();
  EXPECT_EQ(session->ServerCalls("r_DoRechercheKette"), before + 1) << "its worker ran and its search was released";
}

} // namespace
