// The search procedures on the application's thread table against a
// zavserver of the test: the start barrier, the result slot, and the
// completion that a failure still posts.
#include "../ServerSession.h"
#include "app/procedures/AppThreads.h"
#include "app/procedures/SearchProcedures.h"
#include "support/UiTest.h"

#include <QElapsedTimer>

#include <memory>
#include <thread>

namespace {

struct SearchProcedureTest : ::testing::Test {
  std::unique_ptr<CServerSession> server = CServerSession::Start();
  // The start barrier as the application keeps it: free between two starts.
  CSemaphore yieldMutex{1, 1};
  CAppThreadHandler searches{&yieldMutex, nullptr};

  CComPtr<IZavRechercheAgentur> Session() {
    CComPtr<IZavRechercheAgentur> session;
    EXPECT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
    return session;
  }
  CComPtr<IZavRechercheCross> CrossSession() {
    CComPtr<IZavRechercheCross> session;
    EXPECT_EQ(server->Connection()->CreateRechercheCross(CComBSTR(u"4711"), &session), S_OK);
    return session;
  }
  CComPtr<IZavRechercheTermin> TerminSession() {
    CComPtr<IZavRechercheTermin> session;
    EXPECT_EQ(server->Connection()->CreateRechercheTermin(CComBSTR(u"4711"), &session), S_OK);
    return session;
  }
  // A search of the session and its first hit (the hit reaches its list while the list lives).
  struct Found {
    CComPtr<IZavSuche> suche;
    CComPtr<IZavTreffer> hit;
  };
  template <class Recherche, class Vorlage>
  static Found FirstHit(Recherche* session, Vorlage* vorlage) {
    Found found;
    USHORT errorPos = 0;
    EXPECT_EQ(session->DoSuche(vorlage, TitleOnly, Time, RTNormal, 0, &errorPos, &found.suche), S_OK);
    if (found.suche) {
      EXPECT_EQ(found.suche->get_m_Treffer(0, 0, &found.hit), S_OK);
    }
    return found;
  }
  static LONG Hits(IZavSuche* suche) {
    LONG n = -1;
    EXPECT_EQ(suche->get_m_NrOfTreffer(&n), S_OK);
    return n;
  }
  // Posted messages arrive through the event loop (at most 10 s).
  static void WaitForCompletion(const zuitest::RecordingWindow& window) {
    QElapsedTimer clock;
    clock.start();
    while (window.records.empty() && clock.elapsed() < 10000) zuitest::pump(5);
  }
  // What the window got from an ended thread: the completion with the
  // command, or nothing. A marker posted after the thread's end arrives after
  // anything the thread posted.
  static void ExpectCompletion(zuitest::RecordingWindow& window, bool posted, UINT command) {
    const UINT marker = 0x8123;
    ASSERT_TRUE(zui::postAppMessage(&window, marker));
    QElapsedTimer clock;
    clock.start();
    while ((window.records.empty() || window.records.back().message != marker) && clock.elapsed() < 10000)
      zuitest::pump(5);
    ASSERT_FALSE(window.records.empty());
    ASSERT_EQ(window.records.back().message, marker);
    ASSERT_EQ(window.records.size(), posted ? 2u : 1u);
    if (posted) {
      EXPECT_EQ(window.records[0].message, WM_SEARCH_PROCEDURE_DONE);
      EXPECT_EQ(window.records[0].wParam, command);
    }
  }
  static bool BarrierFree(CSemaphore& barrier) {
    if (!barrier.Lock(0)) return false;
    barrier.Unlock();
    return true;
  }
};

TEST_F(SearchProcedureTest, ASearchWaitsAtTheBarrierThenFillsTheSlotAndLeavesTheBarrierFree) {
  ASSERT_TRUE(server->SignedIn());
  CComPtr<IZavRechercheAgentur> session = Session();
  CComPtr<IZavSuchvorlageAgentur> vorlage = server->AgencyTemplate(session, u"Bahn");
  IZavConnection* connection = server->Connection();
  const VorschauType preview = TitleOnly;
  const SortCriteria sort = Time;
  const bool preloadLast = false;
  CComPtr<IZavSuche> slot;
  CComPtr<IZavSuche>* slotAddress = std::addressof(slot);
  IZavRechercheAgentur* recherche = session;
  IZavSuchvorlageAgentur* vorlagePtr = vorlage;

  ASSERT_TRUE(yieldMutex.Lock()); // the caller takes the barrier before the start
  ASSERT_NE(searches.AddThread(DoSucheAgentur, true, kThreadSearch,
                               AgenturSearchArgs{connection, recherche, vorlagePtr, preview, sort, preloadLast,
                                                 slotAddress}),
            0u);
  // Held at the barrier: no second start can take it meanwhile.
  EXPECT_FALSE(yieldMutex.Lock(50));
  EXPECT_TRUE(searches.IsKeyRunning(kThreadSearch));
  yieldMutex.Unlock(); // the wait dialog's first tick
  ASSERT_TRUE(searches.WaitForAll());
  ASSERT_TRUE(slot);
  LONG hits = 0;
  EXPECT_EQ(slot->get_m_NrOfTreffer(&hits), S_OK);
  EXPECT_GT(hits, 0);
  EXPECT_TRUE(BarrierFree(yieldMutex));
}

TEST_F(SearchProcedureTest, AFailureLeavesTheSlotEmptyAndStillPostsTheCompletion) {
  ASSERT_TRUE(server->SignedIn());
  // A search without a session object fails: what the slot held is gone.
  CComPtr<IZavRechercheAgentur> session = Session();
  CComPtr<IZavSuche> slot;
  {
    CComPtr<IZavSuchvorlageAgentur> vorlage = server->AgencyTemplate(session, u"Bahn");
    USHORT errorPos = 0;
    ASSERT_EQ(session->DoSuche(vorlage, TitleOnly, Time, RTNormal, 0, &errorPos, &slot), S_OK);
  }
  IZavConnection* connection = server->Connection();
  IZavRechercheAgentur* none = nullptr;
  IZavSuchvorlageAgentur* noTemplate = nullptr;
  const VorschauType preview = TitleOnly;
  const SortCriteria sort = Time;
  const bool preloadLast = false;
  CComPtr<IZavSuche>* slotAddress = std::addressof(slot);
  ASSERT_NE(searches.AddThread(DoSucheAgentur, true, kThreadSearch,
                               AgenturSearchArgs{connection, none, noTemplate, preview, sort, preloadLast, slotAddress}),
            0u);
  ASSERT_TRUE(searches.WaitForAll());
  EXPECT_FALSE(slot);

  // A query expansion without a connection still tells its window.
  zuitest::RecordingWindow window;
  const HWND id = zui::windowId(&window);
  const UINT command = 32917;
  const char16_t* query = u"Bahn";
  IZavConnection* noConnection = nullptr;
  CComPtr<IZavQueryExpanded> expanded;
  CComPtr<IZavQueryExpanded>* expandedAddress = std::addressof(expanded);
  ASSERT_NE(searches.AddThread(GetQueryExpand, true, kThreadQueryExpand,
                               QueryExpandArgs{noConnection, query, id, command, expandedAddress}),
            0u);
  ASSERT_TRUE(searches.WaitForAll());
  WaitForCompletion(window);
  ASSERT_EQ(window.records.size(), 1u);
  EXPECT_EQ(window.records[0].message, WM_SEARCH_PROCEDURE_DONE);
  EXPECT_EQ(window.records[0].wParam, command);
  EXPECT_FALSE(expanded);
  EXPECT_TRUE(BarrierFree(yieldMutex));
}

TEST_F(SearchProcedureTest, AQueryExpansionComesBackInTheSlotWithItsCompletion) {
  ASSERT_TRUE(server->SignedIn());
  zuitest::RecordingWindow window;
  const HWND id = zui::windowId(&window);
  const UINT command = 32917;
  const char16_t* query = u"Bahn";
  IZavConnection* connection = server->Connection();
  CComPtr<IZavQueryExpanded> expanded;
  CComPtr<IZavQueryExpanded>* expandedAddress = std::addressof(expanded);
  ASSERT_NE(searches.AddThread(GetQueryExpand, true, kThreadQueryExpand,
                               QueryExpandArgs{connection, query, id, command, expandedAddress}),
            0u);
  ASSERT_TRUE(searches.WaitForAll());
  EXPECT_TRUE(expanded);
  WaitForCompletion(window);
  ASSERT_EQ(window.records.size(), 1u);
  EXPECT_EQ(window.records[0].wParam, command);
}

// A batch run: the searches, then the display requests, of several sessions
// at once, the barrier free. Each search's first hits are loaded on its worker, before the caller
// reads them.
TEST_F(SearchProcedureTest, KindSearchesAndDisplaysFillTheirSlotsWithTheFirstHitsLoaded) {
  ASSERT_TRUE(server->SignedIn());
  CComPtr<IZavRechercheAgentur> agency = Session();
  CComPtr<IZavRechercheCross> cross = CrossSession();
  CComPtr<IZavRechercheTermin> termin = TerminSession();
  CComPtr<IZavSuchvorlageAgentur> agencyTemplate = server->AgencyTemplate(agency, u"Bahn");
  CComPtr<IZavSuchvorlageCross> crossTemplate = server->CrossTemplate(cross, u"Bahn");
  CComPtr<IZavSuchvorlageTermin> terminTemplate = server->TerminTemplate(termin, u"Konzert");
  IZavRechercheAgentur* agencyPtr = agency;
  IZavRechercheCross* crossPtr = cross;
  IZavRechercheTermin* terminPtr = termin;
  IZavSuchvorlageAgentur* agencyTemplatePtr = agencyTemplate;
  IZavSuchvorlageCross* crossTemplatePtr = crossTemplate;
  IZavSuchvorlageTermin* terminTemplatePtr = terminTemplate;
  const VorschauType preview = TitleOnly;
  const SortCriteria sort = Time;
  const bool first = false, last = true;
  CComPtr<IZavSuche> crossSlot, terminSlot;
  CComPtr<IZavSuche>* crossAddress = std::addressof(crossSlot);
  CComPtr<IZavSuche>* terminAddress = std::addressof(terminSlot);
  CComPtr<IZavDisplay> displays[3];
  CComPtr<IZavDisplay>* displayAddress[3] = {std::addressof(displays[0]), std::addressof(displays[1]),
                                             std::addressof(displays[2])};
  const std::int64_t loads = server->ServerCalls("r_GetTreffer");

  ASSERT_NE(searches.AddThread(DoSucheCross, true, kThreadSearch,
                               CrossSearchArgs{crossPtr, crossTemplatePtr, preview, sort, first, crossAddress}),
            0u);
  ASSERT_NE(searches.AddThread(DoSucheTermin, true, kThreadSearch,
                               TerminSearchArgs{terminPtr, terminTemplatePtr, preview, sort, last, terminAddress}),
            0u);
  ASSERT_TRUE(searches.WaitForAll());
  // One operation at a time per session: the display requests follow.
  ASSERT_NE(searches.AddThread(DoDisplayAgentur, true, kThreadSearch,
                               AgenturDisplayArgs{agencyPtr, agencyTemplatePtr, displayAddress[0]}),
            0u);
  ASSERT_NE(searches.AddThread(DoDisplayCross, true, kThreadSearch,
                               CrossDisplayArgs{crossPtr, crossTemplatePtr, displayAddress[1]}),
            0u);
  ASSERT_NE(searches.AddThread(DoDisplayTermin, true, kThreadSearch,
                               TerminDisplayArgs{terminPtr, terminTemplatePtr, displayAddress[2]}),
            0u);
  ASSERT_TRUE(searches.WaitForAll());

  ASSERT_TRUE(crossSlot);
  ASSERT_TRUE(terminSlot);
  EXPECT_GT(Hits(crossSlot), 0);
  EXPECT_GT(Hits(terminSlot), 0);
  EXPECT_EQ(server->ServerCalls("r_GetTreffer"), loads + 2); // one block each, on the workers
  CComPtr<IZavTreffer> lastHit;
  ASSERT_EQ(terminSlot->get_m_Treffer(Hits(terminSlot) - 1, 0, &lastHit), S_OK);
  EXPECT_TRUE(lastHit);
  EXPECT_EQ(server->ServerCalls("r_GetTreffer"), loads + 2); // the last hit's block came with the preload
  for (const auto& display : displays) {
    SCOPED_TRACE(&display - displays);
    ASSERT_TRUE(display);
    LONG terms = -1;
    EXPECT_EQ(display->get_m_NrOfBegriffe(&terms), S_OK);
    EXPECT_GE(terms, 0);
  }
  EXPECT_TRUE(BarrierFree(yieldMutex));
}

// The similar-documents search tells its dialog when it ran in parallel and
// the dialog has a window, a failed one too.
TEST_F(SearchProcedureTest, ASimilarSearchPostsItsCompletionOnlyInParallelToAWindow) {
  ASSERT_TRUE(server->SignedIn());
  CComPtr<IZavRechercheCross> cross = CrossSession();
  const auto [source, hit] = FirstHit(cross.get(), server->CrossTemplate(cross, u"Bahn").get());
  ASSERT_TRUE(hit);

  struct Case {
    bool parallel, window, session;
    bool posted, found;
  };
  const Case cases[] = {
      {true, true, true, true, true},
      {false, true, true, false, true},
      {true, false, true, false, true},
      {true, true, false, true, false}, // the failure still tells the dialog
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "parallel " << c.parallel << " window " << c.window << " session "
                                    << c.session);
    zuitest::RecordingWindow window;
    CComPtr<IZavSuchvorlageCross> vorlage = server->CrossTemplate(cross, u"");
    IZavRechercheCross* recherche = c.session ? cross.get() : nullptr;
    IZavSuchvorlageCross* vorlagePtr = vorlage;
    const VorschauType preview = TitleOnly;
    IZavTreffer* sourceHit = hit;
    CComBSTR text(u"Die Bahn erhöht die Preise für Fahrkarten.");
    const bool preloadLast = false;
    const bool parallel = c.parallel;
    const HWND id = c.window ? zui::windowId(&window) : HWND{};
    const UINT command = 41461;
    CComPtr<IZavSuche> slot = source; // a result from before goes when the new one comes
    CComPtr<IZavSuche>* slotAddress = std::addressof(slot);
    ASSERT_NE(searches.AddThread(DoSucheSimilar, true, kThreadSimilarSearch,
                                 SimilarSearchArgs{recherche, vorlagePtr, preview, sourceHit, std::move(text),
                                                   preloadLast, parallel, id, command, slotAddress}),
              0u);
    ASSERT_TRUE(searches.WaitForAll());
    EXPECT_EQ(bool(slot), c.found);
    if (slot) {
      EXPECT_NE(slot.get(), source.get());
    }
    ExpectCompletion(window, c.posted, command);
  }
}

// The picture search of a list's hit tells its dialog like the similar
// search; an attachment index out of range or a failure leaves the slot empty.
TEST_F(SearchProcedureTest, AnImageSearchFillsTheSlotAndPostsItsCompletionInParallel) {
  ASSERT_TRUE(server->SignedIn());
  server->AddPictureStories();
  CComPtr<IZavRechercheCross> cross = CrossSession();
  // The one message with a graphic.
  const auto [list, hit] = FirstHit(cross.get(), server->CrossTemplate(cross, u"Gletscherbahn Bilanz").get());
  ASSERT_TRUE(hit);
  ASSERT_EQ(Hits(list), 1);

  struct Case {
    bool parallel, list;
    LONG anhangIndex;
    bool found;
  };
  const Case cases[] = {
      {true, true, 0, true},
      {false, true, 0, true},
      {true, true, 5, false},  // no such attachment: a plain code, no list
      {true, false, 0, false}, // the failure still tells the dialog
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "parallel " << c.parallel << " list " << c.list << " index " << c.anhangIndex);
    zuitest::RecordingWindow window;
    CComPtr<IZavSuchvorlageCross> vorlage = server->CrossTemplate(cross, u"");
    IZavSuche* suche = c.list ? list.get() : nullptr;
    IZavSuchvorlageCross* vorlagePtr = vorlage;
    IZavTreffer* sourceHit = hit;
    const LONG anhangIndex = c.anhangIndex;
    const bool preloadLast = false;
    const bool parallel = c.parallel;
    const HWND id = zui::windowId(&window);
    const UINT command = 41461;
    CComPtr<IZavSuche> slot = list; // what the slot held before goes
    CComPtr<IZavSuche>* slotAddress = std::addressof(slot);
    ASSERT_NE(searches.AddThread(DoSucheImage, true, kThreadSimilarSearch,
                                 ImageSearchArgs{suche, vorlagePtr, sourceHit, anhangIndex, preloadLast, parallel, id,
                                                 command, slotAddress}),
              0u);
    ASSERT_TRUE(searches.WaitForAll());
    EXPECT_EQ(bool(slot), c.found);
    if (slot) {
      EXPECT_NE(slot.get(), list.get());
      EXPECT_GT(Hits(slot), 0);
    }
    ExpectCompletion(window, c.parallel, command);
  }
  EXPECT_TRUE(BarrierFree(yieldMutex));
}

// The semantic and top-term searches: the top-term search also hands back
// the template it built, in the caller's second slot.
TEST_F(SearchProcedureTest, SemanticAndTopTermSearchesCopyTheirTextsAndFillBothSlots) {
  ASSERT_TRUE(server->SignedIn());
  CComPtr<IZavRechercheCross> cross = CrossSession();
  IZavRechercheCross* recherche = cross;
  const VorschauType preview = TitleOnly;
  const SortCriteria sort = Time;
  const bool preloadLast = false;
  const char16_t* semanticPtr = u"Klimawandel"; // a stored semantic template
  const char16_t* topPtr = u"Bahn";
  CComPtr<IZavSuche> semantic, top;
  CComPtr<IZavSuchvorlageCross> topTemplate;
  CComPtr<IZavSuche>* semanticAddress = std::addressof(semantic);
  CComPtr<IZavSuche>* topAddress = std::addressof(top);
  CComPtr<IZavSuchvorlageCross>* topTemplateAddress = std::addressof(topTemplate);

  ASSERT_NE(searches.AddThread(DoSucheSemantic, true, kThreadSemanticSearch,
                               SemanticSearchArgs{recherche, preview, sort, preloadLast, semanticPtr, semanticAddress}),
            0u);
  ASSERT_TRUE(searches.WaitForAll());
  ASSERT_NE(searches.AddThread(DoSucheTopBegriffe, true, kThreadSearch,
                               TopBegriffeSearchArgs{recherche, preview, sort, preloadLast, topPtr, topTemplateAddress,
                                                     topAddress}),
            0u);
  ASSERT_TRUE(searches.WaitForAll());
  ASSERT_TRUE(semantic);
  ASSERT_TRUE(top);
  ASSERT_TRUE(topTemplate);
  CComBSTR term;
  ASSERT_EQ(topTemplate->get_m_Suchbegriff(&term), S_OK);
  EXPECT_EQ(std::u16string(zav::com::BstrView(term)), u"Bahn");
  EXPECT_TRUE(BarrierFree(yieldMutex));
}

// The message display's chain check: no start barrier, the sync mutex
// waited for at most 2 s and released only when obtained, the count posted
// while the window exists.
TEST_F(SearchProcedureTest, AChainCheckPostsItsCountAndReleasesOnlyWhatItTook) {
  ASSERT_TRUE(server->SignedIn());
  CComPtr<IZavRechercheAgentur> agency = Session();
  const auto [suche, hit] = FirstHit(agency.get(), server->AgencyTemplate(agency, u"Bahn").get());
  ASSERT_TRUE(hit);
  CMutex mutSync;
  const UINT message = 41470;
  const KettenTyp kettenTyp = KTMeldungTermin;
  auto run = [&](IZavTreffer* source, HWND window) {
    CMutex* mutex = &mutSync;
    CComBSTR term; // no term: the hit's own chain
    ASSERT_NE(searches.AddThread(DoSucheKette, false, kThreadChainSearch,
                                 ChainSearchArgs{mutex, source, std::move(term), kettenTyp, window, message}),
              0u);
    ASSERT_TRUE(searches.WaitForAll());
  };
  auto posted = [](zuitest::RecordingWindow& window) {
    WaitForCompletion(window);
    EXPECT_EQ(window.records.size(), 1u);
    return window.records.empty() ? WPARAM(-1) : window.records[0].wParam;
  };
  auto heldElsewhere = [&mutSync] {
    bool taken = false;
    std::thread probe([&] {
      taken = mutSync.Lock(0);
      if (taken) mutSync.Unlock();
    });
    probe.join();
    return !taken;
  };

  {
    zuitest::RecordingWindow window;
    run(nullptr, zui::windowId(&window)); // no hit: 0 at once
    EXPECT_EQ(posted(window), WPARAM(0));
  }
  {
    zuitest::RecordingWindow window;
    run(hit, zui::windowId(&window));
    EXPECT_GE(posted(window), WPARAM(1));
    EXPECT_FALSE(heldElsewhere()); // taken and given back
  }
  {
    // Held by this thread: the check waits its 2 s, runs anyway and leaves the mutex to its owner.
    ASSERT_TRUE(mutSync.Lock());
    zuitest::RecordingWindow window;
    run(hit, zui::windowId(&window));
    EXPECT_GE(posted(window), WPARAM(1));
    EXPECT_TRUE(heldElsewhere());
    EXPECT_TRUE(mutSync.Unlock());
  }
  {
    // A window closed meanwhile gets nothing, and nothing breaks.
    HWND gone = 0;
    {
      zuitest::RecordingWindow window;
      gone = zui::windowId(&window);
    }
    run(hit, gone);
    EXPECT_FALSE(zui::IsWindow(gone));
  }
}

} // namespace
