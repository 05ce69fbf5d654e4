// The Go command's decisions over a scripted pane: the warning for a search
// without a term over many sources and its do-not-ask box, a result shown or
// the no-result message with and without the server's suggestion (taking it
// runs one more search, in a loop), empty open-ended results shown on
// request, a second Go during a search ignored, the running flag cleared
// after a failure, and a pane that goes away during a modal step.
#include "FrameManager/FormatText.h"
#include "FrameManager/FrameServices.h"
#include "SearchCenter/GoCommand.h"
#include "SearchCenterFixture.h"
#include "uikit/Strings.h"

#include <functional>

namespace {

using zuitest::ScriptedMessageBoxes;

// The pane as the command sees it: each answer scripted, each call recorded.
class ScriptedPane : public IGoHost {
 public:
  bool HasSession() override { return session; }
  void FocusGoButton() override {}
  bool DigestRequestPending() override { return digest; }
  bool BuildTemplate(bool& displayOnly) override {
    ++built;
    buildFrames.push_back(__builtin_frame_address(0));
    displayOnly = facts.term.startsWith(u'?');
    return buildable;
  }
  GoTemplateFacts TemplateFacts() override { return facts; }
  void ShowDisplaySearch() override { calls << QStringLiteral("display"); }
  void StopAttachmentPane() override {}
  void EnsureSession() override {}
  GoSearchOutcome RunSearch() override {
    calls << QStringLiteral("search %1").arg(facts.term);
    if (duringSearch) duringSearch();
    GoSearchOutcome outcome;
    outcome.ran = true;
    outcome.hits = hits.empty() ? 0 : hits.front();
    if (!hits.empty()) hits.erase(hits.begin());
    return outcome;
  }
  GoSearchOutcome RunDigestSearch() override {
    calls << QStringLiteral("digest");
    return {true, digestHits};
  }
  void AddToHistory(long n) override { calls << QStringLiteral("history %1").arg(n); }
  QString SuggestedQuery() override { return suggestion; }
  void ShowResult() override { calls << QStringLiteral("shown"); }
  void SetSuchbegriff(const QString& term) override {
    facts.term = term;
    suggestion.clear(); // the server's next answer for this term
  }
  void NavigateHistory(int code) override { calls << QStringLiteral("back %1").arg(code); }
  void SetStatusInfo(const QString& text) override { calls << QStringLiteral("status ") + text; }
  void Beep() override { calls << QStringLiteral("beep"); }
  void ResetInactivityTimer() override {}
  void PostDropDisplayRequest() override { calls << QStringLiteral("drop"); }
  void EndRun(bool digestReuse) override { calls << (digestReuse ? QStringLiteral("end reuse") : QStringLiteral("end")); }
  bool DisplayRequestPending() override { return request; }
  bool StartPageFlag() override { return startPage; }
  QWidget* Owner() override { return nullptr; }

  bool session = true, digest = false, buildable = true, startPage = false, request = false;
  GoTemplateFacts facts{QStringLiteral("Bahn"), 0, false};
  std::vector<long> hits{0};
  long digestHits = 0;
  QString suggestion;
  std::function<void()> duringSearch;
  int built = 0;
  std::vector<void*> buildFrames;
  QStringList calls;
};

class GoCommandTest : public ::testing::Test {
 protected:
  // One Go over the pane; false when the pane went away.
  bool Go() {
    CGoCommand go(pane, alive);
    return go.Run(running, showEmpty, mode);
  }
  QString Text(UINT id) { return zui::loadString(id); }

  sctest::Settings settings;
  ScriptedPane pane;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  bool running = false;
  int showEmpty = 0;
  int mode = 0;
  ScriptedMessageBoxes boxes;
};

TEST_F(GoCommandTest, ASearchWithoutTermOverManySourcesIsConfirmedFirst) {
  const struct {
    long sources;
    int answer; // 0: no warning
    bool tick;
    bool searched;
  } cases[] = {{9, 0, false, true}, {10, IDOK, false, true}, {10, IDCANCEL, false, false}, {12, IDCANCEL, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sources);
    settings.PutDWORD(kOptionSearchWarning, 1);
    pane.calls.clear();
    pane.facts = {QString(), c.sources, false};
    pane.hits = {5};
    if (c.answer) boxes.answer(c.answer, c.tick);
    const std::size_t shownBefore = boxes.shown().size();
    ASSERT_TRUE(Go());
    EXPECT_EQ(boxes.shown().size() - shownBefore, c.answer ? 1u : 0u);
    if (c.answer) {
      EXPECT_EQ(boxes.shown().back().text, Text(239));
      EXPECT_NE(boxes.shown().back().checked, nullptr); // the box offers not to ask again
    }
    EXPECT_EQ(pane.calls.contains(QStringLiteral("search ")), c.searched);
    EXPECT_EQ(pane.calls.contains(QStringLiteral("shown")), c.searched);
    // The ticked box switches the warning off even though the search was cancelled.
    EXPECT_EQ(settings.GetDWORD(kOptionSearchWarning), c.tick ? 0u : 1u);
    EXPECT_FALSE(running);
  }
  // Switched off: no warning any more; and never in the dates mode.
  settings.PutDWORD(kOptionSearchWarning, 0);
  pane.hits = {5};
  ASSERT_TRUE(Go());
  settings.PutDWORD(kOptionSearchWarning, 1);
  mode = 2;
  pane.hits = {5};
  ASSERT_TRUE(Go());
  EXPECT_EQ(pane.calls.filter(QStringLiteral("shown")).size(), 2);
}

TEST_F(GoCommandTest, NoHitsTellTheUserAndOfferTheSuggestionAsOneMoreSearch) {
  const QString noResult = Text(604);
  // Without a suggestion: a warning, and the tab's history back to its start.
  pane.hits = {0};
  boxes.answer(IDOK);
  ASSERT_TRUE(Go());
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, noResult + Text(719));
  EXPECT_EQ(boxes.shown()[0].type & MB_ICONMASK, MB_ICONWARNING);
  EXPECT_EQ(pane.calls, QStringList({"search Bahn", "history 0", "back -3", "end", "drop"}));

  // With one: "No" goes back; "Yes" searches the suggestion once more.
  pane.calls.clear();
  pane.suggestion = QStringLiteral("bahn streik");
  pane.facts.term = QStringLiteral("Bahn Strek");
  pane.hits = {0};
  boxes.answer(IDNO);
  ASSERT_TRUE(Go());
  EXPECT_EQ(boxes.shown().back().text,
            noResult + zui::FormatText(Text(681), QStringLiteral("bahn streik")) + Text(718));
  EXPECT_EQ(boxes.shown().back().type & MB_ICONMASK, MB_ICONQUESTION);
  EXPECT_EQ(pane.calls, QStringList({"search Bahn Strek", "history 0", "back -3", "end", "drop"}));

  pane.calls.clear();
  pane.built = 0;
  pane.buildFrames.clear();
  pane.suggestion = QStringLiteral("bahn streik");
  pane.hits = {0, 7};
  boxes.answer(IDYES);
  ASSERT_TRUE(Go());
  EXPECT_EQ(pane.calls, QStringList({"search Bahn Strek", "history 0", "search bahn streik", "history 7", "shown",
                                     "end", "drop"}));
  // The second run is one more turn of a loop, not a call inside the first.
  ASSERT_EQ(pane.built, 2);
  EXPECT_EQ(pane.buildFrames[0], pane.buildFrames[1]);
  EXPECT_FALSE(running);
}

TEST_F(GoCommandTest, WithoutTheMessageOptionNoHitsOnlySetTheStatus) {
  settings.PutDWORD(kOptionMsgNoResult, 0);
  ASSERT_TRUE(Go());
  EXPECT_EQ(pane.calls, QStringList({"search Bahn", "history 0", "status " + Text(604), "beep", "back -3", "end",
                                     "drop"}));
}

TEST_F(GoCommandTest, AnOpenEndedSearchWithoutHitsIsShownWhenAsked) {
  const struct {
    bool openEnded;
    int showEmpty;
    bool startPage, option139;
    bool shown;
  } cases[] = {{true, 1, false, false, true},  {true, 0, false, false, false}, {false, 1, false, false, false},
               {true, 0, true, true, true},    {true, 0, true, false, false}};
  for (const auto& c : cases) {
    pane.calls.clear();
    pane.facts.openEnded = c.openEnded;
    pane.startPage = c.startPage;
    settings.PutDWORD(kOptionShowEmptySearches, c.option139 ? 1 : 0);
    showEmpty = c.showEmpty;
    pane.hits = {0};
    if (!c.shown) boxes.answer(IDOK);
    ASSERT_TRUE(Go());
    EXPECT_EQ(pane.calls.contains(QStringLiteral("shown")), c.shown);
    EXPECT_EQ(showEmpty, 0); // taken by the run
  }
}

// The tab a request's search ran in is where the next request runs, while
// the user keeps "the same tab for email digests"; a search of the user's
// own clears that, found or not.
TEST_F(GoCommandTest, ARequestsTabIsKeptForTheNextRequestWhenTheOptionSaysSo) {
  const struct {
    bool request, option128;
    long hits;
    const char* end;
  } cases[] = {{true, true, 4, "end reuse"}, {true, true, 0, "end reuse"}, {true, false, 4, "end"},
               {false, true, 4, "end"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.end);
    pane.calls.clear();
    pane.request = c.request;
    settings.PutDWORD(kOptionDigestReuseTab, c.option128 ? 1 : 0);
    pane.hits = {c.hits};
    if (c.hits == 0) boxes.answer(IDOK);
    ASSERT_TRUE(Go());
    EXPECT_TRUE(pane.calls.contains(QString::fromLatin1(c.end))) << pane.calls.join(u',').toStdString();
  }
}

TEST_F(GoCommandTest, ASecondGoDuringASearchIsIgnoredAndAFailureEndsTheRun) {
  pane.hits = {3};
  pane.duringSearch = [&] { EXPECT_TRUE(Go()); }; // Enter pressed while the wait dialog is up
  ASSERT_TRUE(Go());
  EXPECT_EQ(pane.built, 1);
  EXPECT_EQ(pane.calls.filter(QStringLiteral("search")).size(), 1);

  pane.duringSearch = [] { throw _com_error(E_FAIL); };
  EXPECT_THROW(Go(), _com_error);
  EXPECT_FALSE(running); // the next Go works
  pane.duringSearch = nullptr;
  pane.hits = {3};
  pane.calls.clear();
  ASSERT_TRUE(Go());
  EXPECT_TRUE(pane.calls.contains(QStringLiteral("shown")));
}

TEST_F(GoCommandTest, DisplayTermsDigestsAndNoTemplateTakeTheirOwnWays) {
  pane.facts.term = QStringLiteral("?wirt*");
  ASSERT_TRUE(Go());
  EXPECT_EQ(pane.calls, QStringList({"display", "end", "drop"}));

  pane.calls.clear();
  pane.digest = true;
  pane.digestHits = 4;
  ASSERT_TRUE(Go());
  EXPECT_EQ(pane.built, 1); // a digest builds no template
  EXPECT_EQ(pane.calls, QStringList({"digest", "history 4", "shown", "end"}));

  // No result without a template: only the status.
  pane.calls.clear();
  pane.digestHits = 0;
  ASSERT_TRUE(Go());
  EXPECT_EQ(pane.calls, QStringList({"digest", "history 0", "status " + Text(604), "beep", "back -3", "end", "drop"}));

  pane.calls.clear();
  pane.digest = false;
  pane.buildable = false;
  ASSERT_TRUE(Go());
  EXPECT_EQ(pane.calls, QStringList({"end", "drop"}));

  pane.calls.clear();
  pane.session = false;
  ASSERT_TRUE(Go());
  EXPECT_TRUE(pane.calls.isEmpty());
}

TEST_F(GoCommandTest, APaneGoneDuringTheSearchIsNotTouchedAgain) {
  pane.hits = {0};
  pane.duringSearch = [&] { *alive = false; };
  EXPECT_FALSE(Go());
  EXPECT_EQ(pane.calls, QStringList({"search Bahn"}));
  EXPECT_TRUE(boxes.shown().empty());
}

} // namespace
