// The follow-up searches from a shown message against zavserver over
// loopback: the questions asked and their answers, the search that runs on
// the wire, and the step the tab's document is handed (or the note shown
// instead), with a recording tab around them.
#include "LoopbackHits.h"
#include "FrameManager/ProgramPanes.h"
#include "Message/MessageFollowUps.h"
#include "Message/MessageSearchTerms.h"
#include "Message/MessageServices.h"
#include "Dialogs/YieldDlg.h"
#include "middleware/interfaces/IZavQuelle.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <map>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// Stands in for the application's services: options and the chain setting come from plain fields,
// and work handed to RunWorker gets a real thread that stays in a list until JoinAll.
// searchStarted, holdSearch and held let a test observe a follow-up search at the moment it would
// start, or keep it from starting.
class OptionServices : public IMessageServices {
 public:
  IZavConnection* Connection() override { return nullptr; }
  bool IsLoggedIn() override { return true; }
  bool IsKivEdition() override { return false; }
  // An option no test has set reads as 1, so erasing an entry from the map is how a test returns
  // to that default.
  DWORD Option(int id) override {
    const auto it = options.find(id);
    return it != options.end() ? it->second : 1;
  }
  void PutOption(int id, DWORD value) override { options[id] = value; }
  COLORREF Color(int) override { return CLR_NONE; }
  // Only the chain setting can be overridden, and only while chainType is not empty; any other key
  // gets the caller's fallback.
  QString IniString(const QString&, const QString& key, const QString& fallback) override {
    return key == u"CHAINSEARCHTYP" && !chainType.isEmpty() ? chainType : fallback;
  }
  bool RunWorker(std::function<void()> work) override {
    std::lock_guard guard(lock);
    // The thread starts running here and stays joinable, so it must be joined before the vector is
    // destroyed or the process terminates.
    threads.emplace_back(std::move(work));
    return true;
  }
  // The follow-ups' searches: each start is seen on the user-interface
  // thread, and one may be held until the test lets it run.
  SearchWaitEnvironment SearchWait() override {
    SearchWaitEnvironment environment = IMessageServices::SearchWait();
    // Only the worker hook of the base environment is replaced. It runs on the thread that starts
    // the search, so searchStarted fires before any worker thread exists for that search.
    environment.runWorker = [this](std::function<void()> work) {
      if (searchStarted) searchStarted();
      if (holdSearch) {
        // There is room for one held search; a second start would replace the first. Returning
        // true tells the caller that the worker was started, so it goes on waiting.
        held = std::move(work);
        return true;
      }
      return RunWorker(std::move(work));
    };
    return environment;
  }
  // The exchange empties held before the work runs, so each round of a test can check that a new
  // search was really held. Call it only while held is set: an empty function would throw on the
  // new thread and end the process.
  void RunHeld() { RunWorker(std::exchange(held, nullptr)); }
  void JoinAll() {
    std::vector<std::thread> ended;
    {
      std::lock_guard guard(lock);
      // The list is taken under the lock but joined outside it, so a worker that calls RunWorker
      // itself cannot deadlock with the join. A thread added after the swap is left for the next
      // JoinAll.
      ended.swap(threads);
    }
    for (std::thread& thread : ended) thread.join();
  }
  // Joining in the destructor body lets running work finish while the lock and the other members
  // still exist.
  ~OptionServices() override { JoinAll(); }
  bool OpenUrl(const QString&) override { return false; }
  bool ZoomMessageFonts(bool) override { return false; }
  QString CostCentre() override { return {}; }
  std::map<int, DWORD> options;
  QString chainType;
  std::function<void()> searchStarted;
  bool holdSearch = false;
  std::function<void()> held;

 private:
  std::mutex lock;
  std::vector<std::thread> threads;
};

// The tab's search center as far as the follow-ups ask it: what it was
// asked, and the search it answers with.
class RecordingCenter : public ISearchCenterTabPane {
 public:
  SearchRef RunSimilarSearch(IUnknown* hit) override {
    similarFor = hit;
    return answer;
  }
  // Modes accumulate in call order, while the hit and term keep only the last call's values.
  SearchRef RunLinkSearch(int mode, IUnknown* hit, const TextLink& link) override {
    linkModes.push_back(mode);
    linkFor = hit;
    linkTerm = link.GetSuchbegriff(true, false);
    return answer;
  }
  SearchRef RunSourceSearch(IUnknown* listSearch, IUnknown* source, const QString& term) override {
    sourceSearches.push_back({listSearch, source, term});
    return answer;
  }
  struct SourceSearch {
    IUnknown* list;
    IUnknown* source;
    QString term;
  };
  // Null until a test sets it, which is how the center says that it has no search to run.
  SearchRef answer;
  std::vector<SourceSearch> sourceSearches;
  IUnknown* similarFor = nullptr;
  IUnknown* linkFor = nullptr;
  std::vector<int> linkModes;
  QString linkTerm;
};

// One call to the tab's document, with kind naming the Show method that was used. chainType stays
// -1 where the call has no chain type, except that related steps use it as a marker.
struct Step {
  QString kind;
  SearchRef search;
  QString title;
  int chainType = -1;
};

// The host that the follow-ups question and report to. A test sets the public fields to shape the
// answers, and each Show call appends a Step, so the order and number of results can be checked
// afterwards.
class RecordingTab : public IFollowUpHost {
 public:
  // Becomes null once a test resets owner, which is how a closed pane is simulated.
  QWidget* Owner() override { return owner.get(); }
  int DisplayMode() override { return mode; }
  HitRef HeldHit() override { return hit; }
  bool HasListPane() override { return listPane; }
  SearchRef ListSearch() override { return list; }
  ISearchCenterTabPane* SearchCenter() override { return withCenter ? &center : nullptr; }
  SearchRef LookupSession() override { return lookup; }
  void ShowSearchResult(IUnknown* search, const QString& title, int chainType) override {
    steps.push_back({QStringLiteral("chain"), SearchRef(search), title, chainType});
  }
  void ShowMetaSearch(IUnknown* search, const QString& term) override {
    steps.push_back({QStringLiteral("meta"), SearchRef(search), term, -1});
  }
  void ShowKeywordSearch(IUnknown* search, const QString& term) override {
    steps.push_back({QStringLiteral("keyword"), SearchRef(search), term, -1});
  }
  void ShowRelatedSearch(IUnknown* search, IUnknown* related) override {
    // chainType is borrowed here to record whether the related object was the hit the tab holds: 0
    // if so, -1 if not.
    steps.push_back({QStringLiteral("related"), SearchRef(search), {}, related == hit.get() ? 0 : -1});
  }
  void ShowTermSearch(IUnknown* search) override { steps.push_back({QStringLiteral("term"), SearchRef(search), {}, -1}); }
  void ShowLookupSearch(IUnknown* search) override { steps.push_back({QStringLiteral("lookup"), SearchRef(search), {}, -1}); }
  void ShowChainSearch(IUnknown* search) override { steps.push_back({QStringLiteral("link"), SearchRef(search), {}, -1}); }

  std::unique_ptr<QWidget> owner = std::make_unique<QWidget>();
  int mode = 0;
  HitRef hit;
  bool listPane = true;
  SearchRef list;
  SearchRef lookup;
  bool withCenter = true;
  RecordingCenter center;
  std::vector<Step> steps;
};

// Gives -1 for a null reference or an object that is not an IZavSuche, so a check for at least one
// hit fails cleanly instead of crashing.
LONG Hits(IUnknown* search) {
  CComQIPtr<IZavSuche> suche(search);
  LONG count = -1;
  if (suche) suche->get_m_NrOfTreffer(&count);
  return count;
}

// One loopback search is shared by the whole suite, while services, tab and follow-ups are new for
// each test. The server's call counts therefore carry over from test to test, and tests compare
// against a count taken beforehand rather than a fixed number.
class MessageFollowUpsTest : public ::testing::Test {
 protected:
  // The demo story's messages are chained; the newest comes first.
  static void SetUpTestSuite() { s_hits = CLoopbackHits::Search(u"Haushalt", true).release(); }
  static void TearDownTestSuite() {
    delete s_hits;
    s_hits = nullptr;
  }
  void SetUp() override {
    // A fatal failure here skips the test body, so no test goes on to index an empty hit list.
    ASSERT_GE(s_hits->Hits().size(), 2u) << "the demo store has the story";
    SetMessageServices(&services);
    tab.hit = s_hits->Hits()[0];
    tab.list = SearchRef(s_hits->Search());
  }
  void TearDown() override {
    // Workers are joined before the services are withdrawn, because one still running could
    // otherwise reach for them after they are gone.
    services.JoinAll();
    SetMessageServices(nullptr);
  }
  long Calls(const char* procedure) const { return s_hits->ServerCalls(procedure); }

  static CLoopbackHits* s_hits;
  OptionServices services;
  RecordingTab tab;
  // Built with a reference to tab, so tab must stay declared above it: members are constructed in
  // declaration order and destroyed in reverse.
  CMessageFollowUps followUps{tab};
  zuitest::ScriptedMessageBoxes boxes;
};
CLoopbackHits* MessageFollowUpsTest::s_hits = nullptr;

TEST_F(MessageFollowUpsTest, ATermIsSearchedInTheSpecialistDatabasesOnlyWhenTheReaderAgrees) {
  const long before = Calls("r_DoRechercheMetaInfo");
  // No: neither a search nor a note.
  boxes.answer(IDNO);
  // The result is true even though the reader refused. It is also true below when nothing is found
  // and when the term is empty, so it does not tell whether a search ran.
  EXPECT_TRUE(followUps.SearchSpecialistDatabases(QStringLiteral("haushalt")));
  ASSERT_EQ(boxes.shown().size(), 1u);
  // The question quotes the term in capitals, although it was passed in lower case.
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("\"HAUSHALT\""))) << boxes.shown()[0].text.toStdString();
  EXPECT_EQ(Calls("r_DoRechercheMetaInfo"), before);
  EXPECT_TRUE(tab.steps.empty());

  // Yes: the list's search asks the server; the result is the tab's next step, titled by the term.
  boxes.answer(IDYES);
  EXPECT_TRUE(followUps.SearchSpecialistDatabases(QStringLiteral("haushalt")));
  // Exactly one call since the start of the test, which also confirms that the refused attempt
  // added none.
  EXPECT_EQ(Calls("r_DoRechercheMetaInfo"), before + 1);
  ASSERT_EQ(tab.steps.size(), 1u);
  EXPECT_EQ(tab.steps[0].kind, QStringLiteral("meta"));
  EXPECT_EQ(tab.steps[0].title, QStringLiteral("HAUSHALT"));
  EXPECT_GE(Hits(tab.steps[0].search), 1);

  // A term nothing is found for: the note, no step.
  boxes.answer(IDYES);
  // Two boxes appear in this round, so two answers are queued in order: Yes for the question, then
  // OK for the note.
  boxes.answer(IDOK);
  EXPECT_TRUE(followUps.SearchSpecialistDatabases(QStringLiteral("Qxzywvutq")));
  EXPECT_EQ(boxes.shown().back().text, zui::loadString(613));
  // Still the one step from the successful search.
  EXPECT_EQ(tab.steps.size(), 1u);

  // An empty term asks nothing.
  const std::size_t asked = boxes.shown().size();
  EXPECT_TRUE(followUps.SearchSpecialistDatabases(QString()));
  EXPECT_EQ(boxes.shown().size(), asked);
}

TEST_F(MessageFollowUpsTest, AlertsAndFoldersWithoutAListSayTheSearchIsNotForThem) {
  // Modes 4 and 5 each have their own note, while mode 0 fails silently under the same conditions.
  struct Case {
    int mode;
    QString note; // empty: none
  } cases[] = {{4, zui::loadString(673)}, {5, zui::loadString(677)}, {0, {}}};
  // With neither a list pane nor a search center, no route is left that could run either search.
  tab.listPane = false;
  tab.withCenter = false;
  for (const Case& c : cases) {
    tab.mode = c.mode;
    const std::size_t before = boxes.shown().size();
    // Two notes, because the specialist search and the similar search each show one.
    const std::size_t notes = c.note.isEmpty() ? 0 : 2;
    boxes.answer(IDYES);
    if (notes) boxes.answer(IDOK);
    followUps.SearchSpecialistDatabases(QStringLiteral("haushalt"));
    if (notes) boxes.answer(IDOK);
    // This search asks no question first. In modes 4 and 5 three boxes appear in all: the question
    // at index before, then the notes at before + 1 and before + 2. In mode 0 there is only the
    // question.
    followUps.SearchSimilarDocuments();
    ASSERT_EQ(boxes.shown().size(), before + 1 + notes) << c.mode;
    if (notes) {
      EXPECT_EQ(boxes.shown()[before + 1].text, c.note) << c.mode;
      EXPECT_EQ(boxes.shown()[before + 2].text, c.note) << c.mode;
    }
  }
  EXPECT_TRUE(tab.steps.empty());
}

TEST_F(MessageFollowUpsTest, AKeywordRunsInTheListsSearchAfterTheQuestion) {
  // This question is answered with OK or Cancel, not Yes or No as for the specialist databases.
  boxes.answer(IDCANCEL);
  followUps.SearchKeyword(QStringLiteral("verkehr"));
  EXPECT_TRUE(tab.steps.empty());
  boxes.answer(IDOK);
  followUps.SearchKeyword(QStringLiteral("verkehr"));
  // Both attempts asked, so index 1 below is the question that was accepted.
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_TRUE(boxes.shown()[1].text.contains(QStringLiteral("\"VERKEHR\"")));
  ASSERT_EQ(tab.steps.size(), 1u);
  EXPECT_EQ(tab.steps[0].kind, QStringLiteral("keyword"));
  EXPECT_EQ(tab.steps[0].title, QStringLiteral("VERKEHR"));
  EXPECT_TRUE(tab.steps[0].search);
}

TEST_F(MessageFollowUpsTest, TheStoryChainOfTheShownMessage) {
  CComQIPtr<IZavTreffer> hit(tab.hit.get());
  ASSERT_TRUE(hit);
  char kind = 0;
  // Chain kind and message number are read straight from the hit, so the expected title does not
  // depend on the code under test.
  ASSERT_EQ(hit->get_m_Kettenart(&kind), S_OK);
  CComBSTR number;
  ASSERT_EQ(hit->get_m_Meldungsnummer(&number), S_OK);
  const QString title = QString::fromStdU16String(number.ToString().str());

  // Alerts and folders: the list's own search, and the pane leaves the request unhandled.
  services.chainType = QStringLiteral("1");
  tab.mode = 5;
  EXPECT_FALSE(followUps.SearchStoryChain());
  ASSERT_EQ(tab.steps.size(), 1u);
  // The step carries the very object the tab offers as its list search, not a new one.
  EXPECT_EQ(tab.steps[0].search.get(), tab.list.get());
  // The setting \"1\" arrives as chain type 1; with the setting cleared, the second half of the
  // test gets 6.
  EXPECT_EQ(tab.steps[0].chainType, 1);
  EXPECT_EQ(tab.steps[0].title, title);

  // Elsewhere the hit's own search asks the server for the story.
  services.chainType.clear();
  tab.mode = 0;
  tab.steps.clear();
  const long before = Calls("r_DoRechercheKette");
  EXPECT_TRUE(followUps.SearchStoryChain());
  // A kind of zero or a blank means the message belongs to no chain. In that case the counts below
  // would say nothing, so the test stops here.
  ASSERT_TRUE(kind != 0 && kind != ' ') << "the newest message of the story is chained";
  EXPECT_EQ(Calls("r_DoRechercheKette"), before + 1);
  ASSERT_EQ(tab.steps.size(), 1u);
  EXPECT_EQ(tab.steps[0].chainType, 6);
  EXPECT_EQ(tab.steps[0].title, title);
  // Without the search center the chain does not run.
  tab.withCenter = false;
  EXPECT_TRUE(followUps.SearchStoryChain());
  // The count still holds only the first run's call, although the request was reported as handled
  // again.
  EXPECT_EQ(Calls("r_DoRechercheKette"), before + 1);
}

TEST_F(MessageFollowUpsTest, LinksOfTheTextFollowTheirKind) {
  TextLink chain;
  chain.kind = QStringLiteral("KETTE");
  chain.fieldName = QStringLiteral("STICHWORT");
  chain.value = QStringLiteral("Bahn-Streik");
  chain.text = chain.value;
  // The link covers its whole text: for \"Bahn-Streik\" both ends are 11.
  chain.end = chain.hoverEnd = static_cast<int>(chain.text.size());
  chain.chainType = 1;
  const long before = Calls("r_DoRechercheKette");
  followUps.FollowLink(chain);
  EXPECT_EQ(Calls("r_DoRechercheKette"), before + 1);
  ASSERT_EQ(tab.steps.size(), 1u);
  // The title joins field name and value with an equals sign, and the hyphen in the value has
  // become a space.
  EXPECT_EQ(tab.steps[0].title, QStringLiteral("STICHWORT=Bahn Streik"));
  EXPECT_EQ(tab.steps[0].chainType, 1);

  // Agency and cross links go to the search center, in its two modes.
  tab.steps.clear();
  tab.center.answer = tab.list;
  // The copies differ from the chain link only in kind, so kind alone decides the route.
  TextLink agency = chain;
  agency.kind = QStringLiteral("AGENTUR");
  followUps.FollowLink(agency);
  TextLink cross = chain;
  cross.kind = QStringLiteral("CROSSRE");
  followUps.FollowLink(cross);
  // The agency link came first with mode 0, the cross link second with mode 1.
  EXPECT_EQ(tab.center.linkModes, (std::vector<int>{0, 1}));
  EXPECT_EQ(tab.center.linkFor, tab.hit.get());
  ASSERT_EQ(tab.steps.size(), 2u);
  EXPECT_EQ(tab.steps[1].kind, QStringLiteral("link"));

  // Other kinds do nothing.
  TextLink other = chain;
  other.kind = QStringLiteral("UNBEKANNT");
  followUps.FollowLink(other);
  EXPECT_EQ(tab.steps.size(), 2u);
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(MessageFollowUpsTest, InAlertsFoldersAndTheInboxAgencyLinksShowTheNoteUntilItIsTickedOff) {
  TextLink agency;
  agency.kind = QStringLiteral("AGENTUR");
  agency.value = agency.text = QStringLiteral("Bahn");
  for (int mode : {4, 5, 6}) {
    tab.mode = mode;
    // Erasing the option brings back its default of 1, with which the note is shown, so no round
    // depends on the one before.
    services.options.erase(msgopt::NoMetaSearchMessage);
    // The second argument ticks the box, only in the last round, so the stored 0 is still there
    // for the checks after the loop.
    boxes.answer(IDOK, mode == 6);
    followUps.FollowLink(agency);
    ASSERT_FALSE(boxes.shown().empty()) << mode;
    EXPECT_EQ(boxes.shown().back().text, zui::loadString(40));
  }
  EXPECT_EQ(services.Option(msgopt::NoMetaSearchMessage), 0u) << "the ticked box switched the note off";
  const std::size_t shown = boxes.shown().size();
  followUps.FollowLink(agency);
  EXPECT_EQ(boxes.shown().size(), shown);
  // Ticking the box silences the note but does not open the route: in mode 6 the link still starts
  // no search.
  EXPECT_TRUE(tab.center.linkModes.empty());
  EXPECT_TRUE(tab.steps.empty());
}

TEST_F(MessageFollowUpsTest, SimilarDocumentsOfTheShownHitFromTheSearchCenter) {
  // The center found nothing to run: nothing shown.
  followUps.SearchSimilarDocuments();
  // The center was asked about the shown hit, but its null answer produced neither a step nor a
  // note.
  EXPECT_EQ(tab.center.similarFor, tab.hit.get());
  EXPECT_TRUE(tab.steps.empty());
  EXPECT_TRUE(boxes.shown().empty());
  tab.center.answer = tab.list;
  followUps.SearchSimilarDocuments();
  ASSERT_EQ(tab.steps.size(), 1u);
  EXPECT_EQ(tab.steps[0].kind, QStringLiteral("related"));
  EXPECT_EQ(tab.steps[0].chainType, 0) << "the step belongs to the shown hit";
  // Without a hit nothing is asked.
  tab.hit = nullptr;
  tab.center.similarFor = nullptr;
  followUps.SearchSimilarDocuments();
  EXPECT_EQ(tab.center.similarFor, nullptr);
}

TEST_F(MessageFollowUpsTest, ATermGoesQuotedToAProviderAndIsLookedUpInASource) {
  CComQIPtr<IZavTreffer> hit(tab.hit.get());
  CComPtr<IZavQuelle> source;
  ASSERT_EQ(hit->get_m_Quelle(&source), S_OK);
  ASSERT_TRUE(source);
  tab.center.answer = tab.list;
  struct Case {
    // Quotes inside the term are dropped before it is wrapped in a new pair, so Haus\"halt
    // \"2027\" goes out as \"Haushalt 2027\". Blanks are not trimmed: a term of two spaces is sent
    // as two quoted spaces.
    QString term, sent;
  } cases[] = {{QStringLiteral("Haushalt"), QStringLiteral("\"Haushalt\"")},
               {QStringLiteral("Haus\"halt \"2027\""), QStringLiteral("\"Haushalt 2027\"")},
               {QStringLiteral("  "), QStringLiteral("\"  \"")}};
  for (const Case& c : cases) followUps.SearchTermInSource(source.p, c.term);
  ASSERT_EQ(tab.center.sourceSearches.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(tab.center.sourceSearches[i].term, cases[i].sent);
    EXPECT_EQ(tab.center.sourceSearches[i].list, tab.list.get()) << "within the list's search";
    // The center recorded a plain IUnknown pointer, so the source is converted to the same type
    // before the two are compared.
    EXPECT_EQ(tab.center.sourceSearches[i].source, static_cast<IUnknown*>(source.p));
  }
  ASSERT_EQ(tab.steps.size(), std::size(cases));
  EXPECT_EQ(tab.steps[0].kind, QStringLiteral("term"));

  // The lookup runs in the user's cross session on the server.
  tab.steps.clear();
  followUps.LookUp(source.p, QStringLiteral("Haushalt"));
  EXPECT_TRUE(tab.steps.empty()) << "no session, no lookup";
  tab.lookup = SearchRef(s_hits->CrossSession());
  ASSERT_TRUE(tab.lookup);
  followUps.LookUp(source.p, QStringLiteral("Haushalt"));
  ASSERT_EQ(tab.steps.size(), 1u);
  EXPECT_EQ(tab.steps[0].kind, QStringLiteral("lookup"));
  EXPECT_GE(Hits(tab.steps[0].search), 1);
  // The monitoring station looks nothing up here.
  tab.mode = 8;
  followUps.LookUp(source.p, QStringLiteral("Haushalt"));
  // The count stays at the one step from mode 0, since the call in mode 8 added nothing.
  EXPECT_EQ(tab.steps.size(), 1u);
}

// Acts on the wait dialog once it is up.
void WhenWaitShows(std::function<void(CYieldDlg*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    if (auto* wait = qobject_cast<CYieldDlg*>(QApplication::activeModalWidget())) {
      // Stopped before the action runs, so the action happens once even if it lets further events
      // through.
      timer->stop();
      // The timer is inside its own signal here, so its deletion is left to the event loop.
      timer->deleteLater();
      action(wait);
    }
  });
  timer->start();
}

// Every server search of the follow-ups runs on a search worker behind the
// wait dialog: when the worker starts the user-interface thread has asked
// the server nothing, the one call comes from the worker, and its result
// arrives as the tab's step. A pane closed meanwhile is left alone.
TEST_F(MessageFollowUpsTest, TheServersSearchesRunOnASearchWorkerAndAClosedPaneDropsTheirResult) {
  CComQIPtr<IZavTreffer> hit(tab.hit.get());
  CComPtr<IZavQuelle> source;
  ASSERT_EQ(hit->get_m_Quelle(&source), S_OK);
  tab.lookup = SearchRef(s_hits->CrossSession());
  TextLink chain;
  chain.kind = QStringLiteral("KETTE");
  chain.fieldName = QStringLiteral("STICHWORT");
  chain.value = chain.text = QStringLiteral("Haushalt");
  chain.end = chain.hoverEnd = static_cast<int>(chain.text.size());
  chain.chainType = 1;
  // One row for each way to start a server search: the procedure it should call, the answer its
  // question needs, and the kind of step it should produce.
  struct Route {
    const char* name;
    const char* procedure;
    int answer; // of the question before it, 0: none
    std::function<void()> run;
    QString step;
  } routes[] = {
      {"meta", "r_DoRechercheMetaInfo", IDYES, [&] { followUps.SearchSpecialistDatabases(QStringLiteral("haushalt")); },
       QStringLiteral("meta")},
      {"keyword", "r_DoRechercheAgentur", IDOK, [&] { followUps.SearchKeyword(QStringLiteral("haushalt")); },
       QStringLiteral("keyword")},
      {"story chain", "r_DoRechercheKette", 0, [&] { followUps.SearchStoryChain(); }, QStringLiteral("chain")},
      {"chain link", "r_DoRechercheKette", 0, [&] { followUps.FollowLink(chain); }, QStringLiteral("chain")},
      {"lookup", "r_DoRechercheCrossRe", 0, [&] { followUps.LookUp(source.p, QStringLiteral("Haushalt")); },
       QStringLiteral("lookup")},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    tab.steps.clear();
    const long before = Calls(route.procedure);
    // Starts at -1, which no call count equals, so the check also fails if the hook never ran.
    long atStart = -1;
    // The hook captures this round's locals by reference, so it is valid only within the round.
    // The next round replaces it, and the second loop clears it.
    services.searchStarted = [&] { atStart = Calls(route.procedure); };
    if (route.answer) boxes.answer(route.answer);
    route.run();
    EXPECT_EQ(atStart, before) << "the search starts on a worker, nothing asked before it";
    EXPECT_EQ(Calls(route.procedure), before + 1);
    ASSERT_EQ(tab.steps.size(), 1u);
    EXPECT_EQ(tab.steps[0].kind, route.step);
    EXPECT_GE(Hits(tab.steps[0].search), 1);
  }

  // The pane goes while its search waits for the worker: no step, and the
  // worker's result, arriving later, is released.
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    tab.steps.clear();
    // Each round closes the pane, so each needs a new owner widget to start with.
    tab.owner = std::make_unique<QWidget>();
    services.searchStarted = nullptr;
    services.holdSearch = true;
    // Set up before the search starts: the owner is destroyed while the follow-up is still waiting
    // behind its dialog.
    WhenWaitShows([&](CYieldDlg*) { tab.owner.reset(); });
    if (route.answer) boxes.answer(route.answer);
    const long before = Calls(route.procedure);
    route.run();
    services.holdSearch = false;
    // The search call has returned by now although its work has not run, so closing the pane was
    // enough to end the wait.
    EXPECT_FALSE(tab.owner);
    ASSERT_TRUE(services.held) << "the search waited for its worker";
    services.RunHeld();
    // Joining first ensures that the worker has finished before its server call is counted and the
    // steps are checked.
    services.JoinAll();
    EXPECT_EQ(Calls(route.procedure), before + 1) << "the worker ran it";
    EXPECT_TRUE(tab.steps.empty());
  }
  tab.owner = std::make_unique<QWidget>();
}

// The popup of sources and providers for a selected term.
TEST_F(MessageFollowUpsTest, TheSearchTermPopupsEntriesAndTheirSources) {
  SearchTermSources none;
  std::vector<SearchTermEntry> entries = SearchTermMenuEntries(none);
  // With no sources at all the popup still has one entry, the placeholder.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].id, searchterm::Placeholder);

  SearchTermSources many;
  for (int i = 0; i < 150; ++i) many.groups.push_back({QStringLiteral("Quelle %1").arg(i), nullptr});
  many.providers.push_back({QStringLiteral("Archiv A"), nullptr});
  entries = SearchTermMenuEntries(many);
  // Of the 150 sources the first 101 are kept, and the one provider follows them, which makes 102
  // entries.
  ASSERT_EQ(entries.size(), 102u) << "at most 101 sources";
  EXPECT_EQ(entries[0].id, 34033u);
  // Ids run on from 34033 by position: index 100 gives 34133, and the first provider takes the
  // next id, 34134.
  EXPECT_EQ(entries[100].id, 34133u);
  EXPECT_FALSE(entries[100].external);
  EXPECT_EQ(entries[101].id, 34134u);
  EXPECT_EQ(entries[101].caption, QStringLiteral("Archiv A"));
  EXPECT_TRUE(entries[101].external);

  struct Case {
    // The ids test both edges of each range: first and last source, the single provider, one id
    // past it, one below the first source, and the placeholder. A source is to be looked up, a
    // provider is not.
    UINT id;
    bool found, lookup;
  } cases[] = {{34033, true, true}, {34133, true, true}, {34134, true, false}, {34135, false, false}, {34032, false, true},
               {searchterm::Placeholder, false, false}};
  const CComPtr<IUnknown> sourceObject = tab.list; // any object stands for a source here
  for (auto& group : many.groups) group.source = sourceObject;
  many.providers[0].source = sourceObject;
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so the check passes only if the function
    // really sets it. For 34134 it goes in as true and must come back false.
    bool lookup = !c.lookup;
    EXPECT_EQ(SearchTermSourceOf(many, c.id, lookup) != nullptr, c.found) << c.id;
    // The flag is compared only when a source was found; for an unknown id just the null result
    // counts.
    if (c.found) {
      EXPECT_EQ(lookup, c.lookup) << c.id;
    }
  }
}

} // namespace
