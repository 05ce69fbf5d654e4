// A search tab with the expert search pane against zavserver in this
// process: a template picked with the pane closed or open has its term split
// by the server on a worker, and Go composes the pane's part into the term on
// a worker as well. While a step's work is held, the window's thread has
// asked the server nothing, the entry and Go wait, and the term that arrives
// is the whole one the search takes.
#include "FrameManager/BatchSaving.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/TemplateDialogs.h"
#include "SearchCenter/DisplaySearchWnd.h"
#include "SearchCenter/DlgSearchCenter.h"
#include "SearchCenter/Expert/ZavExpertenCtrlDlg.h"
#include "SearchCenter/SearchRequest.h"
#include "SearchCenter/SearchTimes.h"
#include "SearchTabLayout.h"
#include "ServerServices.h"
#include "middleware/interfaces/IZavSuchvorlage.h"
#include "uikit/Strings.h"

#include <thread>
#include <utility>

namespace {

using zuitest::pumpUntil;

class ExpertTermStepTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session = CServerSession::Start().release();
    ASSERT_TRUE(session->SignedIn());
  }
  static void TearDownTestSuite() {
    delete session;
    session = nullptr;
  }
  ExpertTermStepTest() : pane(tab.center), expert(tab.expert) {
    // No box for a search without hits: the test looks at what was searched.
    settings.PutDWORD(kOptionMsgNoResult, 0);
    services.StartSearchHook = [this](const std::shared_ptr<CSearchRequest>& request) {
      CComBSTR term;
      if (request->vorlage) request->vorlage->get_m_Suchbegriff(&term);
      searched.push_back(QString::fromStdU16String(std::u16string(term.view())));
    };
  }
  ~ExpertTermStepTest() override {
    services.holdWorkers = false;
    while (!services.held.empty()) services.RunHeld();
    services.JoinAll();
  }
  void Bind(int mode) {
    ASSERT_TRUE(pane && expert);
    ASSERT_TRUE(pane->InitForTab(mode, 0, true));
    ASSERT_TRUE(pumpUntil([&] { return !pane->IsBinding() && !pane->IsExpertStepRunning(); }, 30000));
    ASSERT_TRUE(pane->HasRecherche());
    // The template the binding chose is not the one searched here.
    pane->TemplateBox()->SelectSuchvorlage(QString(), QString());
    services.holdWorkers = true;
  }
  // The procedures of the expert pane's moves, counted by the server.
  static long long Calls() {
    long long sum = 0;
    for (const char* procedure : {"r_GetFields", "r_CheckSuchbegriff", "r_GetFieldValues", "r_GetExpertenSuchbegriff"})
      sum += session->ServerCalls(procedure);
    return sum;
  }
  // A template of the session for the term over the whole archive.
  CComPtr<IZavSuchvorlage> Template(const char16_t* term) {
    CComPtr<IZavSuchvorlage> made = pane->MakeSuchvorlage();
    if (!made) return made;
    made->put_m_Suchbegriff(CComBSTR(term));
    made->putref_m_SuchzeitVon(searchtimes::Relative(u"BEGIN"));
    made->putref_m_SuchzeitBis(searchtimes::Relative(u"JETZT"));
    return made;
  }
  // The held hops run one by one on their own thread; between them nothing
  // reaches the server from this thread, and the controls wait.
  void RunHopsUntil(const std::function<bool()>& done) {
    for (int hop = 0; !done(); ++hop) {
      ASSERT_LT(hop, 6);
      ASSERT_FALSE(services.held.empty());
      EXPECT_TRUE(pane->IsExpertStepRunning());
      EXPECT_FALSE(pane->GoButton()->isEnabled()) << "Go waits for the term";
      EXPECT_TRUE(pane->Entry()->isEnabled()) << "the entry keeps its focus and takes keys meanwhile";
      services.RunHeld();
      const long long asked = Calls();
      ASSERT_TRUE(pumpUntil([&] { return done() || !services.held.empty(); }, 30000));
      if (!done()) {
        EXPECT_EQ(Calls(), asked) << "no call from the window's thread";
      }
    }
  }

  static CServerSession* session;
  sctest::Settings settings;
  sctest::ServerServices services{*session};
  sctest::SearchTabLayout tab{false, false, true};
  CDlgSearchCenter* pane;
  CDlgExpertSearch* expert;
  std::vector<QString> searched;
  zuitest::ScriptedMessageBoxes boxes; // none is expected
};
CServerSession* ExpertTermStepTest::session = nullptr;

TEST_F(ExpertTermStepTest, AClosedPanesTemplateAndGoKeepTheFuzzyOperatorOffTheWindowsThread) {
  Bind(1);
  ASSERT_TRUE(tab.expert->SetPaneState(0, false));
  ASSERT_NE(tab.expert->GetPaneState(), 1);
  const long long before = Calls();
  pane->SetSearchTemplate(Template(u"Bahn*").get());
  EXPECT_EQ(Calls(), before) << "picking the template asked nothing on the window's thread";
  ASSERT_EQ(services.held.size(), 1u);
  EXPECT_EQ(pane->GetSuchbegriff(), u"Bahn*");
  // Go meanwhile waits for the term and runs once it is there.
  pane->RunGo();
  EXPECT_TRUE(searched.empty());
  EXPECT_FALSE(pane->GoButton()->isEnabled()) << "Go waits for the term";
  EXPECT_TRUE(pane->Entry()->isEnabled()) << "the entry keeps its focus and takes keys meanwhile";
  services.RunHeld();
  const long long split = Calls();
  EXPECT_GT(split, before);
  ASSERT_TRUE(pumpUntil([&] { return pane->GetSuchbegriff() == u"Bahn"; }));
  EXPECT_EQ(expert->GetFuzzy(), 1);
  // That Go's own step: the flag's operator back into the term, on a worker.
  ASSERT_TRUE(pumpUntil([&] { return !services.held.empty(); }));
  EXPECT_EQ(Calls(), split) << "no call from the window's thread";
  EXPECT_TRUE(searched.empty());
  const long long go = Calls();
  RunHopsUntil([&] { return !searched.empty(); });
  EXPECT_GT(Calls(), go);
  ASSERT_EQ(searched.size(), 1u);
  EXPECT_EQ(searched[0], u"Bahn*") << "the search takes the whole term";
  EXPECT_EQ(expert->GetFuzzy(), 0);
}

TEST_F(ExpertTermStepTest, TheOpenPaneTakesATemplatesConditionsAndGoComposesThemOnWorkers) {
  Bind(1);
  expert->OnSetEnabled(1, 0); // switched on with no term: its rows only
  ASSERT_TRUE(expert->IsInitialised());
  ASSERT_EQ(expert->GetPaneState(), 1);
  services.held.clear();
  const long long before = Calls();
  CComPtr<IZavSuchvorlage> stored = Template(u"Streik TITEL=Bahn");
  ASSERT_TRUE(stored);
  pane->SetSearchTemplate(stored.get());
  EXPECT_EQ(Calls(), before);
  RunHopsUntil([&] { return !pane->IsExpertStepRunning(); });
  EXPECT_EQ(pane->GetSuchbegriff(), u"Streik");
  int filled = -1;
  for (int i = 0; i < CDlgExpertSearch::kRows; ++i)
    if (expert->Row(i)->GetCondition().value == u"Bahn") filled = i;
  ASSERT_GE(filled, 0) << "a row holds the title condition";

  // Go: the rows go into the term on a worker; the search takes the whole term.
  pane->RunGo();
  EXPECT_TRUE(searched.empty());
  RunHopsUntil([&] { return !searched.empty(); });
  ASSERT_EQ(searched.size(), 1u);
  EXPECT_TRUE(searched[0].startsWith(u"Streik") && searched[0].contains(u"TITEL=Bahn")) << searched[0].toStdString();
  EXPECT_EQ(pane->GetSuchbegriff(), searched[0]);
  EXPECT_TRUE(expert->Row(filled)->GetCondition().value.isEmpty()) << "the rows are in the term now";
  EXPECT_TRUE(pane->GoButton()->isEnabled());
}

// The box still names a template the session has let go (deleted in the
// administration, say): Go searches the term and the open pane's rows as if
// nothing were chosen, on a worker, instead of stopping with nothing searched.
TEST_F(ExpertTermStepTest, AChosenTemplateThatIsGoneLeavesGoToTheTermAndTheRows) {
  Bind(1);
  expert->OnSetEnabled(1, 0);
  ASSERT_TRUE(expert->IsInitialised());
  services.held.clear();
  pane->SetSearchTemplate(Template(u"Streik TITEL=Bahn").get());
  RunHopsUntil([&] { return !pane->IsExpertStepRunning(); });
  ASSERT_EQ(pane->GetSuchbegriff(), u"Streik");
  TemplateInfo gone;
  gone.name = QStringLiteral("Weg");
  gone.user = QStringLiteral("demo");
  pane->TemplateBox()->AddSuchvorlage(gone);
  pane->TemplateBox()->SelectSuchvorlage(gone.name, gone.user);
  ASSERT_GE(pane->TemplateBox()->currentIndex(), 0);
  pane->RunGo();
  RunHopsUntil([&] { return !searched.empty(); });
  ASSERT_EQ(searched.size(), 1u);
  EXPECT_TRUE(searched[0].startsWith(u"Streik") && searched[0].contains(u"TITEL=Bahn")) << searched[0].toStdString();
  EXPECT_TRUE(boxes.shown().empty());
}

// The split placed a condition in a row, but the hop that puts the values no
// row takes back into the term failed: the whole term comes back, so the row
// gives its condition up and Go searches each condition once.
TEST_F(ExpertTermStepTest, AFailedLeftoverHopLeavesNoConditionInTheRows) {
  Bind(1);
  expert->OnSetEnabled(1, 0);
  ASSERT_TRUE(expert->IsInitialised());
  services.held.clear();
  const QString given = QStringLiteral("TITEL=Bahn TITEL=Zug Streik");
  pane->SetSearchTemplate(Template(u"TITEL=Bahn TITEL=Zug Streik").get());
  for (int hop = 0; hop < 2; ++hop) {
    ASSERT_EQ(services.held.size(), 1u) << hop;
    services.RunHeld();
    ASSERT_TRUE(pumpUntil([&] { return !services.held.empty() || !pane->IsExpertStepRunning(); }, 30000));
  }
  ASSERT_EQ(services.held.size(), 1u) << "the hop for the condition no row takes";
  boxes.answer(IDOK);
  services.held.clear(); // its worker went without running it
  ASSERT_TRUE(pumpUntil([&] { return !pane->IsExpertStepRunning(); }, 30000));
  EXPECT_EQ(boxes.shown().size(), 1u) << "the failure is said";
  for (int i = 0; i < CDlgExpertSearch::kRows; ++i) {
    const QString value = expert->Row(i)->GetCondition().value;
    EXPECT_FALSE(value.contains(u"Bahn") || value.contains(u"Zug")) << i << ": " << value.toStdString();
  }
  EXPECT_EQ(pane->GetSuchbegriff(), given);
  pane->RunGo();
  RunHopsUntil([&] { return !searched.empty(); });
  ASSERT_EQ(searched.size(), 1u);
  EXPECT_EQ(searched[0].count(QStringLiteral("TITEL=Bahn")), 1) << searched[0].toStdString();
}

// A digest request of an agency names no stored template: Go composes the
// open pane's rows on a worker as for any search, never on this thread.
TEST_F(ExpertTermStepTest, AnAgencyDigestRequestComposesTheOpenPanesRowsOnAWorker) {
  Bind(1);
  expert->OnSetEnabled(1, 0);
  ASSERT_TRUE(expert->IsInitialised());
  services.held.clear();
  pane->SetSearchTemplate(Template(u"Streik TITEL=Bahn").get());
  RunHopsUntil([&] { return !pane->IsExpertStepRunning(); });
  ASSERT_EQ(pane->GetSuchbegriff(), u"Streik");
  services.request = std::make_unique<CDisplaySearchRequest>();
  services.request->Set(CDisplaySearchRequest::SuchvorlageArt, CString(u"ADE"));
  services.request->Set(CDisplaySearchRequest::Produkt, CString(u"AGENTUR"));
  const long long before = Calls();
  pane->RunGo();
  EXPECT_EQ(Calls(), before) << "no call from the window's thread";
  RunHopsUntil([&] { return !searched.empty(); });
  ASSERT_EQ(searched.size(), 1u);
  EXPECT_TRUE(searched[0].contains(u"TITEL=Bahn")) << searched[0].toStdString();
  services.request.reset();
}

// A second template picked before the first one's term came: the first's
// late answer changes nothing.
TEST_F(ExpertTermStepTest, ALateAnswerForAnEarlierTemplateIsDropped) {
  Bind(1);
  ASSERT_TRUE(tab.expert->SetPaneState(0, false));
  pane->SetSearchTemplate(Template(u"Streik*").get());
  pane->SetSearchTemplate(Template(u"Bahn*").get());
  ASSERT_EQ(services.held.size(), 2u);
  std::function<void()> first = std::move(services.held.front());
  services.held.erase(services.held.begin());
  services.RunHeld();
  ASSERT_TRUE(pumpUntil([&] { return !pane->IsExpertStepRunning(); }));
  EXPECT_EQ(pane->GetSuchbegriff(), u"Bahn");
  std::thread late(std::move(first));
  late.join();
  ASSERT_TRUE(pumpUntil([&] { return zui::pendingAppMessages(zui::windowId(expert)) == 0; }));
  EXPECT_EQ(pane->GetSuchbegriff(), u"Bahn");
  EXPECT_FALSE(pane->IsExpertStepRunning());
}

} // namespace

// A step whose worker is lost before it runs still answers: the failure is
// said in the interface's language, the term and Go come back, and the Go
// asked meanwhile runs.
TEST_F(ExpertTermStepTest, AStepWhoseWorkerIsLostGivesTheTermAndGoBack) {
  Bind(1);
  ASSERT_TRUE(tab.expert->SetPaneState(0, false));
  const std::pair<zui::Language, QString> rounds[] = {
      {zui::Language::German,
       QStringLiteral("COM-Fehler beim Verarbeiten des Suchbegriffs : ' Die Verarbeitung wurde abgebrochen. '")},
      {zui::Language::English, QStringLiteral("COM error while processing the search term : ' The processing was cancelled. '")},
  };
  struct GermanAfter {
    ~GermanAfter() { zui::setLanguage(zui::Language::German); }
  } restore;
  for (std::size_t round = 0; round < std::size(rounds); ++round) {
    SCOPED_TRACE(rounds[round].second.toStdString());
    zui::setLanguage(rounds[round].first);
    pane->SetSearchTemplate(Template(u"Bahn*").get());
    ASSERT_EQ(services.held.size(), 1u);
    pane->RunGo();
    ASSERT_FALSE(pane->GoButton()->isEnabled());
    boxes.answer(IDOK);
    services.held.clear(); // the worker went without running the step
    ASSERT_TRUE(pumpUntil([&] { return !pane->IsExpertStepRunning() && pane->GoButton()->isEnabled(); }))
        << "Go waits for an answer that never comes";
    EXPECT_TRUE(pane->Entry()->isEnabled());
    ASSERT_EQ(boxes.shown().size(), round + 1) << "the failure is said";
    EXPECT_EQ(boxes.shown().back().text, rounds[round].second);
    EXPECT_EQ(pane->GetSuchbegriff(), u"Bahn*") << "the term stays as it was";
    ASSERT_TRUE(pumpUntil([&] { return searched.size() == round + 1; }));
    EXPECT_EQ(searched[round], u"Bahn*");
  }
}

// The agency's tab reads a template's fuzzy operator as the department's does.
TEST_F(ExpertTermStepTest, InAgencyModeAClosedPanesTemplateGivesItsFuzzyOperatorToTheFlag) {
  Bind(0);
  ASSERT_TRUE(tab.expert->SetPaneState(0, false));
  pane->SetSearchTemplate(Template(u"Bahn*").get());
  ASSERT_EQ(services.held.size(), 1u);
  services.RunHeld();
  ASSERT_TRUE(pumpUntil([&] { return !pane->IsExpertStepRunning(); }));
  EXPECT_EQ(pane->GetSuchbegriff(), u"Bahn");
  EXPECT_EQ(expert->GetFuzzy(), 1);
}

// Each way into the server that the tab or its expert pane takes besides Go
// and a template: started, it leaves its work to a worker and returns, so the
// window's thread asks the server nothing while the event loop keeps turning;
// once the work ran, its answer is there.
namespace {

struct RouteCase {
  const char* name;
  const char16_t* term;
  bool paneOpen;      // the expert pane switched on (with the term split) before the route starts
  bool holdsGo;       // Go waits for the route's step
  std::function<void()> start;
  std::function<bool()> finished;
  std::function<void()> check;
};

} // namespace

class ExpertRouteTest : public ExpertTermStepTest {
 protected:
  static long long AllCalls() { return Calls() + session->ServerCalls("r_GetConceptNet"); }
  // The pane switched to state, its steps run to their end.
  void SwitchPane(int state) {
    if (expert->GetPaneState() == state) return;
    ASSERT_TRUE(expert->SetPaneState(state, false));
    RunAllHeld([&] { return !expert->IsPaneStepRunning() && !expert->IsSynRelLoading(); });
  }
  // Runs the held work one piece at a time on its own thread until done.
  void RunAllHeld(const std::function<bool()>& done) {
    for (int hop = 0; !done(); ++hop) {
      ASSERT_LT(hop, 12);
      ASSERT_TRUE(pumpUntil([&] { return done() || !services.held.empty(); }, 30000));
      if (done()) break;
      services.RunHeld();
    }
  }
  int displayWindows = 0;
  std::vector<QString> found;
  bool foundCalled = false;
  // The terms of the templates the save commands handed on.
  std::vector<QString> savedTerms;
  static QString TermOf(IUnknown* suchvorlage) {
    CComQIPtr<IZavSuchvorlage> vorlage(suchvorlage);
    CComBSTR term;
    if (vorlage) vorlage->get_m_Suchbegriff(&term);
    return QString::fromStdU16String(std::u16string(term.view()));
  }
  struct SaveDialogs : ITemplateDialogs {
    std::vector<QString>* saved = nullptr;
    bool SaveSearchAsTemplate(QWidget*, IUnknown*, int, IUnknown* suchvorlage, const QString&, const QString&, UINT,
                              QString&) override {
      saved->push_back(TermOf(suchvorlage));
      return false;
    }
    bool AdministerTemplates(QWidget*) override { return false; }
    bool DeleteTemplate(QWidget*, IUnknown*, const QString&, const QString&) override { return false; }
  } dialogs;
  struct Uninstall {
    ~Uninstall() {
      SetTemplateDialogs(nullptr);
      BatchSaving() = {};
    }
  } uninstall;
};

TEST_F(ExpertRouteTest, TheTabsOtherServerRoutesRunOnWorkers) {
  const std::vector<RouteCase> cases = {
      {"text search with the pane open", u"Streik TITEL=Bahn", true, true,
       [this] {
         pane->RunTextSearch(QStringLiteral("Streik"), [this](const SearchRef&) { foundCalled = true; });
       },
       [this] { return foundCalled; },
       [this] {
         ASSERT_EQ(searched.size(), 1u);
         EXPECT_TRUE(searched[0].startsWith(u"Streik")) << searched[0].toStdString();
       }},
      {"display search with the pane open", u"Streik TITEL=Bahn", true, true,
       [this] {
         sctest::WhenShown<CDisplaySearchWnd>([this](CDisplaySearchWnd* wnd) {
           ++displayWindows;
           wnd->reject();
         });
         pane->ShowDisplaySearchForTerm(QStringLiteral("Bahn"));
       },
       [this] { return displayWindows == 1; },
       [] {}},
      {"switching the pane on", u"Streik TITEL=Bahn", false, true,
       [this] { expert->SetPaneState(1, false); },
       [this] { return !expert->IsPaneStepRunning() && !expert->IsSynRelLoading(); },
       [this] {
         EXPECT_EQ(pane->GetSuchbegriff(), u"Streik");
         bool row = false;
         for (int i = 0; i < CDlgExpertSearch::kRows; ++i) row = row || expert->Row(i)->GetCondition().value == u"Bahn";
         EXPECT_TRUE(row) << "a row holds the title condition";
       }},
      {"switching the pane off", u"Streik TITEL=Bahn", true, true,
       [this] { expert->SetPaneState(0, false); },
       [this] { return !expert->IsPaneStepRunning(); },
       [this] {
         EXPECT_TRUE(pane->GetSuchbegriff().contains(u"TITEL=Bahn")) << pane->GetSuchbegriff().toStdString();
       }},
      {"the title link that resets the rows", u"Streik TITEL=Bahn", true, true,
       [this] { expert->OnTitleLink(CDlgExpertSearch::kLinkReset); },
       [this] { return !expert->IsPaneStepRunning() && !expert->IsSynRelLoading(); },
       [this] {
         EXPECT_EQ(pane->GetSuchbegriff(), u"Streik");
         bool row = false;
         for (int i = 0; i < CDlgExpertSearch::kRows; ++i) row = row || expert->Row(i)->GetCondition().value == u"Bahn";
         EXPECT_TRUE(row) << "the condition is split into its row again, not lost";
       }},
      {"saving the term as a template", u"Streik TITEL=Bahn", true, true,
       [this] { pane->OnCommandEx(33321); },
       [this] { return savedTerms.size() == 1; },
       [this] { EXPECT_TRUE(savedTerms[0].startsWith(u"Streik")) << savedTerms[0].toStdString(); }},
      {"saving the term for a batch", u"Streik TITEL=Bahn", true, true,
       [this] { pane->OnCommandEx(33147); },
       [this] { return savedTerms.size() == 1; },
       [this] { EXPECT_TRUE(savedTerms[0].startsWith(u"Streik")) << savedTerms[0].toStdString(); }},
      {"refreshing the synonyms", u"Bahn", true, false,
       [this] { expert->RefreshButton()->click(); },
       [this] { return !expert->IsSynRelLoading(); },
       [this] {
         EXPECT_FALSE(expert->SynRelEntriesShown().empty());
         EXPECT_TRUE(expert->RefreshButton()->isEnabled());
       }},
  };
  dialogs.saved = &savedTerms;
  SetTemplateDialogs(&dialogs);
  BatchSaving().saveTemplate = [this](QWidget*, IUnknown* suchvorlage) { savedTerms.push_back(TermOf(suchvorlage)); };
  Bind(1);
  for (const RouteCase& route : cases) {
    SCOPED_TRACE(route.name);
    savedTerms.clear();
    // Each route from the same start: the pane closed, no search ye
    SwitchPane(0);
    ASSERT_FALSE(HasFatalFailure());
    searched.clear();
    foundCalled = false;
    displayWindows = 0;
    pane->SetSuchbegriff(QString::fromStdU16String(route.term));
    if (route.paneOpen) SwitchPane(1);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(expert->GetPaneState(), route.paneOpen ? 1 : 0);
    ASSERT_TRUE(services.held.empty());
    const long long before = AllCalls();
    route.start();
    EXPECT_EQ(AllCalls(), before) << "the window's thread asked the server nothing";
    ASSERT_FALSE(services.held.empty()) << "the route's work waits on a worker";
    // The event loop turns while the work is held: still nothing asked, and Go waits only for a term step.
    pumpUntil([] { return false; }, 50);
    EXPECT_EQ(AllCalls(), before);
    EXPECT_EQ(pane->GoButton()->isEnabled(), !route.holdsGo);
    EXPECT_TRUE(pane->Entry()->isEnabled());
    RunAllHeld([&] { return route.finished(); });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_GT(AllCalls(), before);
    route.check();
    EXPECT_TRUE(pane->GoButton()->isEnabled()) << "Go is back once the step ended";
    EXPECT_TRUE(boxes.shown().empty());
  }
}

// Go's second round, after the user took the server's suggestion for a
// search without hits, composes the open pane's rows on a worker as the
// first round did, and searches the suggestion with them.
TEST_F(ExpertRouteTest, TheRoundAfterATakenSuggestionComposesOnAWorker) {
  settings.PutDWORD(kOptionMsgNoResult, 1);
  Bind(1);
  // The whole archive: the band's default period can hold no message early
  // in a day or a year, and the suggestion's round must find its hits.
  pane->TimeBand()->SetZeit(searchtimes::Relative(u"BEGIN"), searchtimes::Relative(u"JETZT"));
  pane->SetSuchbegriff(QStringLiteral("Streikx"));
  SwitchPane(0);
  SwitchPane(1);
  ASSERT_FALSE(HasFatalFailure());
  boxes.answer(IDYES); // "Meinten Sie ...": yes
  pane->RunGo();
  RunAllHeld([&] { return !searched.empty(); });
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(searched.size(), 1u);
  ASSERT_TRUE(pumpUntil([&] { return !boxes.shown().empty() && !services.held.empty(); }, 30000))
      << "the suggestion was offered and its round waits for its term on a worker";
  const long long before = AllCalls();
  pumpUntil([] { return false; }, 50);
  EXPECT_EQ(AllCalls(), before) << "the window's thread asked the server nothing";
  EXPECT_EQ(searched.size(), 1u);
  EXPECT_FALSE(pane->GoButton()->isEnabled());
  RunAllHeld([&] { return searched.size() == 2; });
  ASSERT_EQ(searched.size(), 2u);
  EXPECT_NE(searched[1], searched[0]) << "the second round searches the suggestion";
  EXPECT_TRUE(searched[1].startsWith(u"Streik", Qt::CaseInsensitive)) << searched[0].toStdString() << " then " << searched[1].toStdString();
  ASSERT_TRUE(pumpUntil([&] { return pane->GoButton()->isEnabled(); }));
}

// A tab closed while a step of its expert pane or of a text search runs: the
// late answer finds no pane and is dropped, nothing crashes.
TEST_F(ExpertRouteTest, ATabClosedWhileAStepRunsDropsItsAnswer) {
  struct Case {
    const char* name;
    std::function<void(sctest::SearchTabLayout&)> start;
  };
  bool found = false;
  const std::vector<Case> cases = {
      {"the pane switched on", [](sctest::SearchTabLayout& own) { own.expert->SetPaneState(1, false); }},
      {"a text search",
       [&found](sctest::SearchTabLayout& own) {
         own.center->RunTextSearch(QStringLiteral("Streik"), [&found](const SearchRef&) { found = true; });
       }},
      {"the synonyms' refresh", [](sctest::SearchTabLayout& own) { own.expert->RefreshButton()->click(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services.holdWorkers = false;
    auto own = std::make_unique<sctest::SearchTabLayout>(false, false, true);
    ASSERT_TRUE(own->center->InitForTab(1, 1, true));
    ASSERT_TRUE(pumpUntil([&] { return !own->center->IsBinding() && !own->center->IsExpertStepRunning(); }, 30000));
    own->center->TemplateBox()->SelectSuchvorlage(QString(), QString());
    own->center->SetSuchbegriff(QStringLiteral("Streik TITEL=Bahn"));
    // Switched on by the user (the layout opens it without rows).
    if (own->expert->GetPaneState() == 1) {
      ASSERT_TRUE(own->expert->SetPaneState(0, false));
    }
    ASSERT_TRUE(pumpUntil([&] { return !own->expert->IsPaneStepRunning(); }, 30000));
    ASSERT_TRUE(own->expert->SetPaneState(1, false));
    ASSERT_TRUE(pumpUntil([&] { return !own->expert->IsPaneStepRunning() && !own->expert->IsSynRelLoading(); }, 30000));
    if (std::string(c.name) == "the pane switched on") {
      ASSERT_TRUE(own->expert->SetPaneState(0, false));
    }
    ASSERT_TRUE(pumpUntil([&] { return !own->expert->IsPaneStepRunning(); }, 30000));
    services.holdWorkers = true;
    c.start(*own);
    ASSERT_FALSE(services.held.empty());
    own.reset(); // the tab closes with its step under way
    while (!services.held.empty()) services.RunHeld();
    pumpUntil([] { return false; }, 50);
    EXPECT_FALSE(found);
    EXPECT_TRUE(searched.empty());
  }
}
