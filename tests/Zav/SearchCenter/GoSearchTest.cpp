// Go in a search tab against zavserver in this process: the search runs on a
// worker behind the wait dialog and reaches the hit list with its title, its
// rows and hit count and the description in the settings line; no hits ask
// for the server's suggestion, which searches once more; a "?" term lists
// index terms to take over; a result that comes after its wait was ended is
// released; the period is checked; templates of one name and two owners.
#include "FrameManager/BatchSaving.h"
#include "FrameManager/PaneTitleWnd.h"
#include "Dialogs/YieldDlg.h"
#include "SearchCenter/DisplaySearchWnd.h"
#include "SearchCenter/DlgSearchCenter.h"
#include "SearchCenter/NevoSimilarScope.h"
#include "SearchControls/SimilarSearchDlg.h"
#include "SearchCenter/SearchTimes.h"
#include "SearchCenter/SearchBoxMessages.h"
#include "SearchControls/DateTimeEdit.h"
#include "SearchTabLayout.h"
#include "ServerServices.h"
#include "middleware/interfaces/IZavSuchzeit.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QDateTime>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <future>
#include <map>

namespace {

using zuitest::pump;
using zuitest::pumpUntil;

class GoSearchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session = CServerSession::Start().release();
    ASSERT_TRUE(session->SignedIn());
    ASSERT_EQ(session->SeedDemoTemplates(), 40u);
    ASSERT_TRUE(session->AddTemplateCopy("Bundesregierung", "anna"));
  }
  static void TearDownTestSuite() {
    delete session;
    session = nullptr;
  }
  GoSearchTest() : pane(tab.center), list(tab.list), settingsLine(tab.settings) {}
  ~GoSearchTest() override { services.JoinAll(); }
  void Bind(int mode) {
    ASSERT_TRUE(pane && list && settingsLine);
    ASSERT_TRUE(pane->InitForTab(mode, 0, true));
    ASSERT_TRUE(pumpUntil([&] { return !pane->IsBinding(); }, 30000));
    ASSERT_TRUE(pane->HasRecherche());
  }
  // The term typed: the template chosen by the binding is no longer searched
  // (its period, the whole archive, stays).
  void Type(const QString& term) { pane->SetSuchbegriff(term); }

  static CServerSession* session;
  sctest::Settings settings;
  sctest::ServerServices services{*session};
  sctest::SearchTabLayout tab;
  CDlgSearchCenter* pane;
  CDlgList* list;
  CDlgSearchSettings* settingsLine;
};
CServerSession* GoSearchTest::session = nullptr;

TEST_F(GoSearchTest, TheResultReachesTheListWithItsTitleCountAndDescription) {
  Bind(0);
  Type(QStringLiteral("Bahn"));
  bool waited = false;
  sctest::WhenShown<CYieldDlg>([&](CYieldDlg*) { waited = true; });
  bool barrierHeld = false;
  services.beforeSearch = [&](CSearchRequest&) { barrierHeld = services.barrier.Count() == 0; };
  zuitest::click(pane->GoButton(), QPoint(5, 5));
  EXPECT_TRUE(waited);
  EXPECT_TRUE(barrierHeld); // the worker started while the pane held the barrier
  EXPECT_EQ(services.barrier.Count(), 1); // and the wait dialog gave it back
  ASSERT_GT(list->HostTrefferCount(), 0);
  // The period is the one of the template the binding loaded (the whole archive).
  EXPECT_TRUE(list->BuildLongTitle().startsWith(QStringLiteral("Suche nach \"Bahn\" von "))) << list->BuildLongTitle().toStdString();
  EXPECT_EQ(list->ListDialog().GetTrefferCount(), list->HostTrefferCount()); // a row per hit
  EXPECT_TRUE(pane->LastDescription().contains(QStringLiteral(">Bahn</A>"))) << pane->LastDescription().toStdString();
  EXPECT_EQ(settingsLine->SettingsLabel()->GetHtmlText(), pane->LastDescription());
  EXPECT_TRUE(settingsLine->HitListLabel()->GetHtmlText().contains(QStringLiteral("%1 Treffer").arg(list->HostTrefferCount())));
  // The earlier search with its hit count, and a Go that is not running any more.
  EXPECT_EQ(pane->Entry()->GetPreviousSearchText(0), QStringLiteral("Bahn"));
  EXPECT_FALSE(pane->IsSearchRunning());
  zuitest::saveArtefact(zuitest::grabWidget(tab.host.get()), QStringLiteral("SearchCenter_go_result"));
}

// The search-settings splitter's title over the visualisation shows the
// description of a Go, right-aligned and whole beside its caption. The
// entities' control dialog would keep its width free; this tab has none, so
// nothing is reserved (the visualisation's own control dialog fills its
// pane and is not).
TEST_F(GoSearchTest, TheSettingsSplittersTitleShowsTheWholeDescription) {
  sctest::SearchTabLayout visTab(false, true);
  CDlgSearchCenter* center = visTab.center;
  ASSERT_TRUE(center && visTab.visualisation);
  ASSERT_TRUE(center->InitForTab(0, 0, true));
  ASSERT_TRUE(pumpUntil([&] { return !center->IsBinding(); }, 30000));
  center->SetSuchbegriff(QStringLiteral("Bahn"));
  zuitest::click(center->GoButton(), QPoint(5, 5));
  ASSERT_TRUE(pumpUntil([&] { return !center->IsSearchRunning(); }, 30000));
  CFMFrameBase* splitter = dynamic_cast<CFMFrameBase*>(visTab.root->FindByFrameId(115)->GetWindow());
  ASSERT_TRUE(splitter);
  CFMPaneTitleWnd* title = splitter->GetPaneTitleWnd();
  ASSERT_TRUE(title);
  EXPECT_TRUE(center->LastDescription().contains(QStringLiteral(">Bahn</A>"))) << center->LastDescription().toStdString();
  EXPECT_EQ(title->GetHtmlText(), center->LastDescription());
  EXPECT_EQ(title->m_horizontalAlignment, 2);
  EXPECT_EQ(title->ReservedWidth(), 0) << "no entities in this tab";
  // Painted: the caption is whole, and every run of the description lies
  // inside the title on one line, right of the caption.
  const QImage shot = zuitest::grabWidget(visTab.host.get());
  EXPECT_TRUE(title->isVisible());
  EXPECT_FALSE(title->IsCaptionCut());
  const auto& runs = title->Drawer().Runs();
  ASSERT_FALSE(runs.empty());
  int textWidth = 0;
  for (const auto& run : runs) {
    if (run->text.trimmed().isEmpty()) continue;
    SCOPED_TRACE(run->text.toStdString());
    EXPECT_FALSE(run->rect.IsRectEmpty()) << "drawn";
    EXPECT_GE(run->rect.left, title->GetTextRect().left);
    EXPECT_LE(run->rect.right, title->width());
    EXPECT_EQ(run->rect.top, runs.front()->rect.top) << "one line";
    textWidth += run->rect.Width();
  }
  EXPECT_GT(textWidth, 100);
  // The caption "Visualisierung" is seen: between the state button and the
  // description, the title holds pixels of its text colour, not only its background.
  const QImage titleShot = zuitest::grabWidget(title);
  const int from = title->GetStateButtonRect().right + 1, to = std::min(title->GetTextRect().left, titleShot.width());
  std::map<int, int> lightness; // of the strip's pixels: the most frequent is the background's
  for (int x = from; x < to; ++x)
    for (int y = 0; y < titleShot.height(); ++y) ++lightness[titleShot.pixelColor(x, y).lightness()];
  ASSERT_FALSE(lightness.empty());
  const int background =
      std::max_element(lightness.begin(), lightness.end(), [](auto a, auto b) { return a.second < b.second; })->first;
  int captionPixels = 0;
  for (const auto& [light, count] : lightness)
    if (std::abs(light - background) > 80) captionPixels += count;
  EXPECT_GT(captionPixels, 40) << "the caption stands out from the title's background";
  zuitest::saveArtefact(shot, QStringLiteral("SearchCenter_settings_title"));
}

// A keyword search from the list is described by the keyword the user
// chose; its template holds the field query sent for it, which the
// description of an ordinary search would show.
TEST_F(GoSearchTest, AKeywordSearchIsDescribedByItsKeyword) {
  Bind(0);
  Type(QStringLiteral("Bahn"));
  zuitest::click(pane->GoButton(), QPoint(5, 5));
  CComQIPtr<IZavSuche> search(list->GetSearch().get());
  ASSERT_TRUE(search);
  CComPtr<IZavSuche> keyword;
  ASSERT_EQ(search->DoSucheStichwort(CComBSTR(u"Streik"), 1, &keyword), S_OK);
  ASSERT_TRUE(keyword);
  pane->UpdateSearchDescription(keyword, 15);
  EXPECT_TRUE(pane->LastDescription().contains(QStringLiteral(">Streik</A>"))) << pane->LastDescription().toStdString();
  EXPECT_FALSE(pane->LastDescription().contains(QStringLiteral("STICHWORT")));
  pane->UpdateSearchDescription(keyword, 0);
  EXPECT_TRUE(pane->LastDescription().contains(QStringLiteral("STICHWORT=Streik")));
  // A meta search names its own term too.
  CComPtr<IZavSuche> meta;
  ASSERT_EQ(search->DoSucheMeta(CComBSTR(u"Streik Bahn"), 1, &meta), S_OK);
  ASSERT_TRUE(meta);
  pane->UpdateSearchDescription(meta, 11);
  const QString described = pane->LastDescription();
  EXPECT_TRUE(described.contains(QStringLiteral(">Streik Bahn</A>"))) << described.toStdString();
  // The server gives this search no period: none is shown, nor its links.
  EXPECT_TRUE(described.contains(QStringLiteral("Streik Bahn</A></B>, in <A HREF=3 "))) << described.toStdString();
  EXPECT_FALSE(described.contains(QStringLiteral(" bis "))) << described.toStdString();
  EXPECT_FALSE(described.contains(QStringLiteral("HREF=1 "))) << described.toStdString();
}

// Asked for by a display request, an open-ended search without hits shows
// its empty list instead of the message when the user wants empty searches shown.
TEST_F(GoSearchTest, ARequestsEmptyOpenEndedSearchIsShownWhenTheOptionAsks) {
  Bind(0);
  settings.PutDWORD(kOptionShowEmptySearches, 1);
  Type(QStringLiteral("Xqzvwjk"));
  pane->TimeBand()->SetBiszeit(searchtimes::Relative(u"ZULET"));
  {
    bool displayOnly = false;
    CComPtr<IZavSuchvorlage> built = pane->BuildSuchvorlage(displayOnly);
    ASSERT_TRUE(built);
    CComPtr<IZavSuchzeit> to;
    ASSERT_EQ(built->get_m_SuchzeitBis(&to), S_OK);
    ASSERT_TRUE(searchtimes::IsKeyword(to, u"ZULET")) << "the period ends now";
  }
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  zuitest::click(pane->GoButton(), QPoint(5, 5)); // the user's own search: the message
  EXPECT_EQ(boxes.shown().size(), 1u);
  EXPECT_FALSE(list->GetSearch());
  services.request = std::make_unique<CDisplaySearchRequest>();
  services.request->Set(CDisplaySearchRequest::SuchvorlageArt, CString(u"PARAMETERSV"));
  services.request->Set(CDisplaySearchRequest::Suchbegriff, CString(u"Xqzvwjk"));
  services.request->Set(CDisplaySearchRequest::SuchzeitVon, CString(u"20000101"));
  services.request->Set(CDisplaySearchRequest::SuchzeitBis, CString(u"ZULET"));
  zuitest::click(pane->GoButton(), QPoint(5, 5));
  EXPECT_EQ(boxes.shown().size(), 1u);
  ASSERT_TRUE(list->GetSearch());
  EXPECT_EQ(list->HostTrefferCount(), 0);
}

// A repair gave the user a new server session; the shown search's results
// were the lost one's: the pane searches its template again, and the list
// shows the new result with the same hits.
TEST_F(GoSearchTest, TheShownSearchOfALostSessionRunsAgainOnTheRepairedOne) {
  Bind(0);
  Type(QStringLiteral("Bahn"));
  zuitest::click(pane->GoButton(), QPoint(5, 5));
  const long hits = list->HostTrefferCount();
  ASSERT_GT(hits, 0);
  const SearchRef lost = list->GetSearch();
  const int searches = services.searches;
  pane->RepeatLostSearch(); // nothing marked: nothing runs
  EXPECT_EQ(services.searches, searches);

  session->LoseSession();
  LONG repaired = 0;
  ASSERT_EQ(session->Connection()->Repair(CComBSTR(u"6.8.2.24"), &repaired), S_OK);
  ASSERT_EQ(repaired, 1);
  zuitest::ScriptedMessageBoxes boxes;
  pane->MarkSearchLost();
  pane->RepeatLostSearch();
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(services.searches, searches + 1);
  EXPECT_FALSE(list->GetSearch().IsEqualObject(lost.get())) << "the result of the repaired session";
  EXPECT_EQ(list->HostTrefferCount(), hits);
  EXPECT_EQ(list->ListDialog().GetTrefferCount(), hits);
  EXPECT_TRUE(list->BuildLongTitle().startsWith(QStringLiteral("Suche nach \"Bahn\" von ")));
  // Once is enough.
  pane->RepeatLostSearch();
  EXPECT_EQ(services.searches, searches + 1);
}

TEST_F(GoSearchTest, NoHitsOfferTheSuggestionWhichSearchesOnceMore) {
  Bind(0);
  Type(QStringLiteral("Bahm"));
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDYES);
  zuitest::click(pane->GoButton(), QPoint(5, 5));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("Wollten Sie nach 'bahn' suchen?")))
      << boxes.shown()[0].text.toStdString();
  EXPECT_EQ(services.searches, 2);
  EXPECT_EQ(pane->GetSuchbegriff(), QStringLiteral("bahn"));
  EXPECT_GT(list->HostTrefferCount(), 0);

  // Nothing near: the message without a question, and the list keeps no search.
  Type(QStringLiteral("Xqzvwjk"));
  boxes.answer(IDOK);
  zuitest::click(pane->GoButton(), QPoint(5, 5));
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].type & MB_ICONMASK, MB_ICONWARNING);
  EXPECT_EQ(services.searches, 3);
}

TEST_F(GoSearchTest, AQuestionMarkTermListsIndexTermsToTakeOver) {
  Bind(0);
  Type(QStringLiteral("?Bah*"));
  QStringList offered;
  sctest::WhenShown<CDisplaySearchWnd>([&](CDisplaySearchWnd* wnd) {
    for (int i = 0; i < wnd->List()->topLevelItemCount(); ++i) offered << wnd->List()->topLevelItem(i)->text(0);
    for (int i = 0; i < std::min(2, wnd->List()->topLevelItemCount()); ++i) wnd->List()->topLevelItem(i)->setSelected(true);
    wnd->accept();
  });
  zuitest::click(pane->GoButton(), QPoint(5, 5));
  ASSERT_GE(offered.size(), 2) << offered.join(u',').toStdString();
  EXPECT_EQ(pane->GetSuchbegriff(), offered[0] + QStringLiteral(" ODER ") + offered[1]);
  EXPECT_FALSE(list->GetSearch()); // taken over, not searched
}

TEST_F(GoSearchTest, AResultThatComesAfterItsWaitEndedIsReleased) {
  Bind(0);
  Type(QStringLiteral("Bahn"));
  std::promise<void> release;
  std::shared_future<void> go = release.get_future().share();
  std::shared_ptr<CSearchRequest> seen;
  std::mutex lock;
  services.beforeSearch = [&](CSearchRequest& request) {
    go.wait();
    (void)request;
  };
  services.StartSearchHook = [&](const std::shared_ptr<CSearchRequest>& request) {
    std::lock_guard guard(lock);
    seen = request;
  };
  bool cancelStaysOpen = false;
  sctest::WhenShown<CYieldDlg>([&](CYieldDlg* wait) {
    // Cancel asks the connection to cancel; the dialog stays until the operation ends.
    ASSERT_TRUE(pumpUntil([&] { return wait->CancelButton()->isEnabled(); }));
    wait->CancelButton()->click();
    pump(20);
    cancelStaysOpen = wait->isVisible();
    // The connection ends the operation (a failure or the cancel): the wait is over.
    wait->Finish(true);
  });
  zuitest::click(pane->GoButton(), QPoint(5, 5));
  EXPECT_TRUE(cancelStaysOpen);
  EXPECT_EQ(services.cancels, 1);
  EXPECT_FALSE(list->GetSearch()); // nothing handed over
  EXPECT_FALSE(pane->IsSearchRunning());
  // The worker's search ends later: its result goes with the record, never to the pane.
  release.set_value();
  std::shared_ptr<CSearchRequest> request;
  {
    std::lock_guard guard(lock);
    request = seen;
  }
  ASSERT_TRUE(request);
  ASSERT_TRUE(pumpUntil([&] { return request->Finished(); }, 30000));
  EXPECT_TRUE(request->Abandoned());
  EXPECT_EQ(request->TakeResult(), nullptr);
  pump(50);
  EXPECT_FALSE(list->GetSearch());
}

TEST_F(GoSearchTest, ATabClosedWhileItsSearchRunsIsLeftAlone) {
  Bind(0);
  Type(QStringLiteral("Bahn"));
  // The program ends (its tabs close) while the wait dialog is up: Go returns without its pane.
  sctest::WhenShown<CYieldDlg>([&](CYieldDlg* wait) {
    tab.root.reset();
    wait->Finish(true);
  });
  QPointer<QPushButton> go(pane->GoButton());
  zuitest::click(go, QPoint(5, 5));
  EXPECT_FALSE(go); // the pane and its button are gone
  services.JoinAll();
}

TEST_F(GoSearchTest, APeriodInTheFutureOrTheWrongWayRoundIsRefused) {
  Bind(0);
  Type(QStringLiteral("Bahn"));
  const SYSTEMTIME now = services.TimeSource().now();
  pane->TimeBand()->SetBiszeit(searchtimes::Absolute(now.wYear + 1, 1, 1, 0, 0));
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  zuitest::click(pane->GoButton(), QPoint(5, 5));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, zui::loadString(608));
  EXPECT_EQ(services.searches, 0);
  // From typed after to: no valid period.
  pane->TimeBand()->SetZeit(searchtimes::Absolute(2024, 5, 1, 0, 0), searchtimes::Absolute(2024, 5, 2, 0, 0));
  pane->TimeBand()->FromDateEdit()->setText(QStringLiteral("03.05.2024"));
  boxes.answer(IDOK);
  zuitest::click(pane->GoButton(), QPoint(5, 5));
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].text, zui::loadString(607));
  EXPECT_EQ(services.searches, 0);
}

// The keyword of a relative search time, empty for an absolute one.
QString KeywordOf(IZavSuchzeit* time) {
  LONG absolute = 1;
  if (!time || FAILED(time->get_m_Absolut(&absolute)) || absolute) return {};
  CComBSTR keyword;
  time->get_m_Kuerzel(&keyword);
  return QString::fromStdU16String(keyword.ToString().str());
}

TEST_F(GoSearchTest, ALoadedTemplatesPresetPeriodIsShownInTheBandAndSearched) {
  Bind(0);
  // Whether the last month holds hits depends on the clock: any box is answered and counted.
  std::vector<QString> boxes;
  zui::MessageBoxHandler previous = zui::setMessageBoxHandler([&](const zui::MessageBoxRequest& request) {
    boxes.push_back(request.text);
    return IDOK;
  });
  // The session's predefined times are the band's points; the template the
  // binding chose (the whole archive) shows its period.
  CZavZeitbandCtrlDlg* band = pane->TimeBand();
  EXPECT_GT(band->Model().m_tpCurrent.size(), 4u);
  EXPECT_EQ(KeywordOf(band->GetVonzeit()), QStringLiteral("BEGIN"));
  Type(QStringLiteral("Bahn"));
  CComPtr<IZavSuchvorlage> vorlage = pane->MakeSuchvorlage();
  ASSERT_TRUE(vorlage);
  ASSERT_EQ(vorlage->put_m_Suchbegriff(CComBSTR(u"Bahn")), S_OK);
  ASSERT_EQ(vorlage->putref_m_SuchzeitVon(searchtimes::Relative(u"LE30T")), S_OK);
  ASSERT_EQ(vorlage->putref_m_SuchzeitBis(searchtimes::Relative(u"JETZT")), S_OK);
  pane->SetSearchTemplate(vorlage);
  EXPECT_EQ(KeywordOf(band->GetVonzeit()), QStringLiteral("LE30T"));

  std::vector<CComPtr<IZavSuchvorlage>> sent;
  services.StartSearchHook = [&](const std::shared_ptr<CSearchRequest>& request) { sent.push_back(request->vorlage); };
  zuitest::click(pane->GoButton(), QPoint(5, 5));
  ASSERT_EQ(sent.size(), 1u);
  CComPtr<IZavSuchzeit> from, to;
  ASSERT_EQ(sent[0]->get_m_SuchzeitVon(&from), S_OK);
  ASSERT_EQ(sent[0]->get_m_SuchzeitBis(&to), S_OK);
  EXPECT_EQ(KeywordOf(from), QStringLiteral("LE30T"));
  EXPECT_EQ(KeywordOf(to), QStringLiteral("JETZT"));

  // What the band holds when Go is pressed is searched, and the server keeps to
  // it: twenty of the archive's thirty days, up to a minute ago (a period that
  // reaches into the future is refused).
  const QDateTime end = QDateTime::currentDateTime().addSecs(-60);
  const QDate first = end.date().addDays(-20);
  band->SetZeit(searchtimes::Absolute(first.year(), first.month(), first.day(), 0, 0),
                searchtimes::Absolute(end.date().year(), end.date().month(), end.date().day(), end.time().hour(),
                                      end.time().minute()));
  boxes.clear();
  zuitest::click(pane->GoButton(), QPoint(5, 5));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_TRUE(boxes.empty());
  EXPECT_GT(list->HostTrefferCount(), 0);
  const QString period = first.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(", 00:00 bis ") +
                         end.toString(QStringLiteral("dd.MM.yyyy, hh:mm"));
  EXPECT_TRUE(list->BuildLongTitle().startsWith(QStringLiteral("Suche nach \"Bahn\" von ") + period))
      << list->BuildLongTitle().toStdString();
  zui::setMessageBoxHandler(std::move(previous));
}

// The entry's synonym request reaches the pane's presenter: the balloon at
// the caret lists the server's synonyms; Esc in the pane closes it.
TEST_F(GoSearchTest, TheEntrysSynonymsOpenTheBalloonAndEscClosesIt) {
  Bind(0);
  Type(QStringLiteral("Bahn"));
  QWidget* edit = pane->Entry()->CurrentEdit();
  ASSERT_TRUE(pumpUntil([&] {
    QApplication::setActiveWindow(edit->window());
    edit->setFocus();
    pump(10);
    return QApplication::focusWidget() == edit;
  }));
  zui::sendAppMessage(pane, WM_SB_SYNONYMS, 0, 0);
  ASSERT_TRUE(pumpUntil([&] { return pane->RelatedTerms()->GetRelatedBalloon() != nullptr; }, 30000));
  CRelatedBalloon* balloon = pane->RelatedTerms()->GetRelatedBalloon();
  EXPECT_EQ(balloon->windowTitle().toStdString(), "Synonyme für 'Bahn'");
  QStringList lines;
  for (const auto& line : balloon->Lines()) lines << line.text;
  EXPECT_EQ(lines, (QStringList{"Deutsche Bahn", "Eisenbahn", "Zug"}));
  zuitest::saveArtefact(zuitest::grabWidget(tab.host.get()), QStringLiteral("SearchCenter_synonyms"));
  zuitest::pressKey(pane, Qt::Key_Escape);
  EXPECT_TRUE(pumpUntil([&] {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return pane->RelatedTerms()->GetRelatedBalloon() == nullptr;
  }));
  // Alt+O: the band's from date takes the keyboard with its text selected.
  ASSERT_TRUE(pane->OnCommandEx(32785));
  CDateEdit* from = pane->TimeBand()->FromDateEdit();
  EXPECT_TRUE(pumpUntil([&] { return QApplication::focusWidget() == from; }));
  EXPECT_FALSE(from->selectedText().isEmpty()); // its first field
}

TEST_F(GoSearchTest, AFutureEndIsAcceptedForAllSources) {
  Bind(1);
  Type(QStringLiteral("Bahn"));
  const SYSTEMTIME now = services.TimeSource().now();
  pane->TimeBand()->SetZeit(searchtimes::Relative(u"BEGIN"), searchtimes::Absolute(now.wYear + 1, 1, 1, 0, 0));
  zuitest::click(pane->GoButton(), QPoint(5, 5));
  EXPECT_EQ(services.searches, 1);
  EXPECT_GT(list->HostTrefferCount(), 0);
}

TEST_F(GoSearchTest, TemplatesOfOneNameAreToldApartByTheirOwners) {
  Bind(0);
  ASSERT_TRUE(pane->SelectTemplateEntry(QStringLiteral("Bundesregierung"), QStringLiteral("anna")));
  EXPECT_EQ(pane->TemplateUser(), QStringLiteral("anna"));
  EXPECT_EQ(pane->AlertSettings()->GetHtmlText(), QStringLiteral("nicht aktiv<br>nicht aktiv<br>nicht aktiv"));
  ASSERT_TRUE(pane->SelectTemplateEntry(QStringLiteral("Bundesregierung"), QStringLiteral("demo")));
  EXPECT_EQ(pane->TemplateUser(), QStringLiteral("demo"));
  EXPECT_EQ(pane->AlertSettings()->GetHtmlText(), QStringLiteral("aktiv<br>nicht aktiv<br>nicht aktiv"));
  // A chosen template is searched as stored; the tab's title is its name.
  zuitest::click(pane->GoButton(), QPoint(5, 5));
  EXPECT_GT(list->HostTrefferCount(), 0);
  EXPECT_TRUE(list->BuildLongTitle().startsWith(QStringLiteral("Bundesregierung"))) << list->BuildLongTitle().toStdString();
  EXPECT_TRUE(pane->LastDescription().contains(QStringLiteral(">Bundesregierung</A>")));
  EXPECT_EQ(pane->GetSearchTitle(), QStringLiteral("Bundesregierung"));
}

// The monitoring station's similar search takes its sources and period from
// text options 40 to 42 (not the numbers of the same ids); names the session
// does not offer are skipped, an unreadable period leaves the template as it was.
TEST_F(GoSearchTest, TheStationsSimilarTemplateComesFromItsOptions) {
  Bind(1);
  CComPtr<IZavRechercheCross> similar;
  ASSERT_EQ(session->Connection()->CreateRechercheCross(CComBSTR(u""), &similar), S_OK);
  pane->SetSimilarSession(similar);
  LONG offered = 0;
  ASSERT_EQ(similar->get_m_NrOfQuellen(&offered), S_OK);
  ASSERT_GT(offered, 0);
  CComPtr<IZavQuelle> first;
  ASSERT_EQ(similar->get_m_Quelle(0, &first), S_OK);
  CComBSTR code;
  first->get_m_Kuerzel(&code);
  const QString known = QString::fromStdU16String(code.ToString().str());
  const QString lists[] = {known + QStringLiteral("#NIRGENDS#XYZ"), QStringLiteral("#") + known + QStringLiteral("##")};
  for (const QString& list : lists) {
    settings.PutString(40, list);
    settings.PutDWORD(40, 3); // the term's line count: another option
    CComPtr<IZavSuchvorlageCross> t;
    ASSERT_EQ(similar->MakeSuchvorlage(&t), S_OK);
    t->put_m_Suchbegriff(CComBSTR(u"bleibt"));
    EXPECT_TRUE(pane->FillNevoSimilarSuchvorlage(t, nullptr, false));
    LONG sources = 0;
    t->get_m_NrOfQuellen(&sources);
    EXPECT_EQ(sources, 1) << list.toStdString();
    CComBSTR term;
    t->get_m_Suchbegriff(&term);
    EXPECT_TRUE(term.ToString().IsEmpty());
    CComPtr<IZavSuchzeit> from;
    t->get_m_SuchzeitVon(&from);
    EXPECT_TRUE(searchtimes::IsKeyword(from, u"LE7TA"));
  }
  // An unreadable end: period and term stay, nothing is said, the result is still true.
  settings.PutString(41, QStringLiteral("5.13.2024,10:00"));
  CComPtr<IZavSuchvorlageCross> kept;
  ASSERT_EQ(similar->MakeSuchvorlage(&kept), S_OK);
  kept->put_m_Suchbegriff(CComBSTR(u"bleibt"));
  EXPECT_TRUE(pane->FillNevoSimilarSuchvorlage(kept, nullptr, false));
  CComBSTR term;
  kept->get_m_Suchbegriff(&term);
  EXPECT_EQ(term.ToString(), CString(u"bleibt"));
  pane->SetSimilarSession(nullptr);
  EXPECT_FALSE(pane->FillNevoSimilarSuchvorlage(kept, nullptr, false));
}

TEST_F(GoSearchTest, TheStationsSimilarScopeIsEditedInTheSimilarSearchDialogAndComesBackAsText) {
  Bind(1);
  CComPtr<IZavRechercheCross> similar;
  ASSERT_EQ(session->Connection()->CreateRechercheCross(CComBSTR(u""), &similar), S_OK);
  CComPtr<IZavQuelle> first;
  ASSERT_EQ(similar->get_m_Quelle(0, &first), S_OK);
  CComBSTR code;
  first->get_m_Kuerzel(&code);
  const QString known = QString::fromStdU16String(code.ToString().str());

  EXPECT_EQ(NevoSimilarTimeText(searchtimes::Absolute(2026, 2, 3, 8, 5)), QStringLiteral("3.2.2026,8:5"));
  EXPECT_EQ(NevoSimilarTimeText(searchtimes::Relative(u"LE7TA")), QStringLiteral("LE7TA"));

  QString title;
  int chosen = -1;
  sctest::WhenShown<CSimilarSearchDlg>([&](CSimilarSearchDlg* dlg) {
    title = dlg->windowTitle();
    chosen = dlg->Sources()->TopicDialog() ? dlg->Sources()->TopicDialog()->GetSelectedSourceCount() : -1;
    dlg->accept();
  });
  NevoSimilarScope scope{known + QStringLiteral("#NIRGENDS"), QString(), QString()};
  ASSERT_TRUE(EditNevoSimilarScope(similar, scope, nullptr));
  EXPECT_TRUE(title.contains(zui::loadString(347))) << title.toStdString();
  EXPECT_EQ(chosen, 1) << "a code the session does not offer is left out";
  EXPECT_EQ(scope.sources, known);
  EXPECT_EQ(scope.to, QStringLiteral("JETZT")) << "an empty end is now";
  EXPECT_EQ(scope.from, QStringLiteral("LE7TA")) << "an empty start the last seven days";

  // A stored text that does not parse opens nothing and changes nothing.
  bool shown = false;
  QTimer guard; // ends a dialog that should not have opened, and goes with the test
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (auto* dlg = qobject_cast<CSimilarSearchDlg*>(QApplication::activeModalWidget())) {
      shown = true;
      dlg->reject();
    }
  });
  guard.start(10);
  NevoSimilarScope broken{known, QStringLiteral("5.13.2024,10:00"), QString()};
  EXPECT_FALSE(EditNevoSimilarScope(similar, broken, nullptr));
  EXPECT_FALSE(shown);
  EXPECT_EQ(broken.to, QStringLiteral("5.13.2024,10:00"));
}

// A link in a message text searches its value in the hit's own source, over
// the period of the hit's search, the link's own from-time replacing it; a
// from-time the parser refuses is said and the template is not searched.
TEST_F(GoSearchTest, ALinkInAMessageSearchesItsValueInTheHitsSource) {
  Bind(0);
  Type(QStringLiteral("Bahn"));
  zuitest::click(pane->GoButton(), QPoint(5, 5));
  SearchRef shown = list->GetSearch();
  CComQIPtr<IZavSuche> search(shown.get());
  ASSERT_TRUE(search);
  CComPtr<IZavTreffer> hit;
  ASSERT_EQ(search->get_m_Treffer(0, 0, &hit), S_OK);
  ASSERT_TRUE(hit);
  TextLink link;
  link.text = link.value = QStringLiteral("Streik");
  link.end = link.hoverEnd = 6;
  link.kind = QStringLiteral("AGENTUR");
  link.fromText = QStringLiteral("1.1.2000,00:00");
  CComPtr<IZavSuche> found = pane->DoSucheAgenturFromText(hit, link);
  ASSERT_TRUE(found);
  LONG hits = 0;
  found->get_m_NrOfTreffer(&hits);
  EXPECT_GT(hits, 0);
  EXPECT_EQ(pane->GetDisplayMode(), 0);

  link.fromText = QStringLiteral("1.13.2024,00:00");
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  const int before = services.searches;
  EXPECT_FALSE(pane->DoSucheAgenturFromText(hit, link));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].type & MB_ICONMASK, MB_ICONERROR);
  EXPECT_EQ(services.searches, before);
  // Without a hit the link searches nothing.
  boxes.answer(IDOK);
  EXPECT_FALSE(pane->DoSucheAgenturFromText(nullptr, link));
  EXPECT_EQ(boxes.shown().back().text, zui::loadString(4));
}

} // namespace

// The chain of a hit of the shown search, started from the search center:
// its own list of kind Kette with at least the hit itself; without a hit,
// or without a source for the external search, nothing is searched.
namespace {

TEST_F(GoSearchTest, TheChainOfAHitIsSearchedFromTheSearchCenter) {
  Bind(0);
  Type(QStringLiteral("Bahn"));
  zuitest::click(pane->GoButton(), QPoint(5, 5));
  CComQIPtr<IZavSuche> search(list->GetSearch().get());
  ASSERT_TRUE(search);
  CComPtr<IZavTreffer> hit;
  ASSERT_EQ(search->get_m_Treffer(0, 0, &hit), S_OK);
  ASSERT_TRUE(hit);
  CComPtr<IZavSuche> chain = CDlgSearchCenter::DoSucheKette(search, hit, KTMeldung);
  ASSERT_TRUE(chain);
  EXPECT_NE(chain.get(), search.p);
  SuchType kind = SuchType::Search;
  ASSERT_EQ(chain->get_m_Suchtyp(&kind), S_OK);
  EXPECT_EQ(kind, SuchType::Kette);
  LONG hits = 0;
  chain->get_m_NrOfTreffer(&hits);
  EXPECT_GE(hits, 1);
  EXPECT_FALSE(CDlgSearchCenter::DoSucheKette(search, nullptr, KTMeldung));
  EXPECT_FALSE(CDlgSearchCenter::DoSucheExternQuelle(search, nullptr));
}


TEST_F(GoSearchTest, TheBatchCommandsHandOnTheTemplateAndEachResultUnderItsEarlierSearch) {
  struct Reset {
    ~Reset() { BatchSaving() = {}; }
  } reset;
  auto termOf = [](IUnknown* suchvorlage) {
    CComQIPtr<IZavSuchvorlage> vorlage(suchvorlage);
    CComBSTR term;
    if (vorlage) vorlage->get_m_Suchbegriff(&term);
    return QString::fromStdU16String(std::u16string(term.view()));
  };
  std::vector<QString> saved;
  std::vector<std::pair<QString, QString>> results;
  BatchSaving().saveTemplate = [&](QWidget*, IUnknown* suchvorlage) { saved.push_back(termOf(suchvorlage)); };
  BatchSaving().saveResults = [&](QWidget*, const std::vector<std::pair<QString, CComPtr<IUnknown>>>& pairs) {
    for (const auto& [name, suchvorlage] : pairs) results.emplace_back(name, termOf(suchvorlage.get()));
  };
  Bind(0);
  Type(QStringLiteral("Bahn"));
  EXPECT_TRUE(pane->OnCommandEx(33147));
  EXPECT_EQ(saved, std::vector<QString>{QStringLiteral("Bahn")});
  zuitest::click(pane->GoButton(), QPoint(5, 5));
  ASSERT_GT(list->HostTrefferCount(), 0);
  zui::CmdUI offered(33152);
  pane->OnUpdateCommand(&offered);
  EXPECT_TRUE(offered.enabled());
  EXPECT_TRUE(pane->OnCommandEx(33152));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0], std::make_pair(QStringLiteral("Bahn"), QStringLiteral("Bahn")));
}

} // namespace
