// The external search pane: where its providers go (buttons, then a combo
// box with the rest), their order with the default provider first, and,
// against zavserver with external providers, the label naming the list's
// term and a provider clicked searching the list's term there through the
// search center.
#include "SearchCenter/SearchTabLayout.h"
#include "SearchCenter/ServerServices.h"
#include "SearchPanes/DlgExternSearch.h"
#include "SearchPanes/ExternSearchRules.h"
#include "ServerPaneSettings.h"
#include "middleware/interfaces/IZavConnection.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>

namespace {

using zuitest::pumpUntil;
namespace xs = externsearch;

// Tests the external search pane in two layers. The rules are pure functions: Arrange turns the
// room and the number of providers into buttons and a combo box, and SortedProviders returns the
// order as indexes into the codes. The fixture then puts a real pane beside a search tab, runs a
// search through the search center and counts the server calls that a click causes. The pane takes
// its term from the list's search, so a search has to come before a click on a provider.
TEST(ExternSearchRules, ProvidersTakeTheButtonsThatFitAndTheComboTheRest) {
  struct Case {
    int fits, providers;
    std::array<bool, 3> buttons;
    int comboAt, filled;
    bool hidden;
  } cases[] = {
      {3, 3, {true, true, true}, -1, 3, false},   {3, 2, {true, true, false}, -1, 2, false},
      {2, 2, {true, true, false}, -1, 2, false},  {3, 1, {true, false, false}, -1, 1, false},
      {3, 5, {true, true, false}, 2, 2, false},   {2, 3, {true, false, false}, 1, 1, false},
      {1, 4, {false, false, false}, 0, 0, false}, {0, 3, {false, false, false}, -1, 0, true},
      {3, 0, {false, false, false}, -1, 0, true}, {1, 2, {false, false, false}, 0, 0, false},
  };
  // When the providers fit, each gets a button and comboAt is -1. Otherwise the last place that
  // fits goes to the combo box: with 3 places and 5 providers two buttons are filled, the combo
  // box stands at place 2 and takes the other three. With one place it stands at 0 and no button
  // is left.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fits << " fit, " << c.providers << " providers");
    const xs::Arrangement a = xs::Arrange(c.fits, c.providers);
    EXPECT_EQ(a.buttons, c.buttons);
    EXPECT_EQ(a.combo, c.comboAt >= 0);
    EXPECT_EQ(a.comboAt, c.comboAt);
    EXPECT_EQ(a.filled, c.filled);
    EXPECT_EQ(a.hidden, c.hidden);
    EXPECT_EQ(a.label, !c.hidden);
  }
}

TEST(ExternSearchRules, TheDefaultProviderComesFirstAndItsDoubleIsDropped) {
  const QStringList codes{QStringLiteral("EXTA"), QStringLiteral("EXTB"), QStringLiteral("EXTC"), QStringLiteral("EXTD")};
  // The result holds indexes into codes, not codes: 3 moves to the front and the others keep their
  // order. The default is matched without regard to case.
  EXPECT_EQ(xs::SortedProviders(codes, QStringLiteral("extd")), (std::vector<int>{3, 0, 1, 2}));
  EXPECT_EQ(xs::SortedProviders(codes, QString()), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(xs::SortedProviders(codes, QStringLiteral("NONE")), (std::vector<int>{0, 1, 2, 3}));
  const QStringList twice{QStringLiteral("EXTA"), QStringLiteral("EXTB"), QStringLiteral("exta")};
  // The third code differs from the first only in case, so it counts as the same provider and
  // index 2 is missing from the result.
  EXPECT_EQ(xs::SortedProviders(twice, QStringLiteral("EXTA")), (std::vector<int>{0, 1}));
}

// The server with its five providers is shared by the suite, so its call counts keep growing from
// test to test. Tests take the count first and compare with the difference.
class ExternSearchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    zui::setLanguage(zui::Language::German);
    session = CServerSession::StartWithExternProviders({{"EXTA", "Archiv A"},
                                                        {"EXTB", "Archiv B"},
                                                        {"EXTC", "Archiv C"},
                                                        {"EXTD", "Archiv D"},
                                                        {"EXTE", "Archiv E"}})
                  .release();
    ASSERT_TRUE(session->SignedIn());
    session->AddMessage("DPA", "Seilbahn Gornergrat erneuert");
    session->AddMessage("EXTA", "Seilbahn im Archiv A");
    session->AddMessage("EXTD", "Seilbahn im Archiv D");
    session->AddMessage("EXTD", "Seilbahn im Archiv D, zweiter Teil");
  }
  static void TearDownTestSuite() {
    delete session;
    session = nullptr;
  }
  // Runs before any member is destroyed, so the services' work is finished while the tab and its
  // list still exist.
  ~ExternSearchTest() override { services.JoinAll(); }

  // The pane gets the tab's frame info before its dialog is created. The default provider is a
  // setting too and has to be in place before this call. The width decides how many buttons fit.
  std::unique_ptr<CDlgExternSearch> MakePane(int width) {
    auto pane = std::make_unique<CDlgExternSearch>();
    pane->SetFrameInfo(tab.root.get());
    pane->resize(width, CDlgExternSearch::kHeight);
    pane->CreateDlg(nullptr);
    pane->show();
    return pane;
  }
  // The list's search for the term, as the search center runs it.
  CComQIPtr<IZavSuche> Search(const QString& term) {
    EXPECT_TRUE(tab.center->InitForTab(0, 0, true));
    // The tab binds in the background, so the term is entered only after that has ended. These
    // expectations don't stop the test; callers assert on the returned search instead.
    EXPECT_TRUE(pumpUntil([&] { return !tab.center->IsBinding(); }, 30000));
    tab.center->SetSuchbegriff(term);
    zuitest::click(tab.center->GoButton(), QPoint(5, 5));
    return CComQIPtr<IZavSuche>(tab.list->GetSearch().get());
  }
  static QStringList ComboTexts(QComboBox* combo) {
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i) texts << combo->itemText(i);
    return texts;
  }

  static CServerSession* session;
  sctest::Settings settings;
  sctest::ServerServices services{*session};
  ServerPaneSettings paneSettings{session->Connection()};
  sctest::SearchTabLayout tab;
};
CServerSession* ExternSearchTest::session = nullptr;

TEST_F(ExternSearchTest, FiveProvidersInAWidePaneAreTwoButtonsAndACombo) {
  auto pane = MakePane(1000);
  ASSERT_EQ(pane->Providers().size(), 5u);
  EXPECT_FALSE(pane->ShouldShow()) << "no search yet: nothing to repeat";
  ASSERT_TRUE(Search(QStringLiteral("Seilbahn")));
  // The pane does not pick up the new search by itself in this test; the call hands it over and
  // the label quotes its term.
  pane->UpdateLabel(tab.list->GetSearch().get());
  EXPECT_EQ(pane->Label()->text(), QStringLiteral("Weitere Suchergebnisse für \"Seilbahn\" anzeigen in:"));
  EXPECT_TRUE(pane->ShouldShow());
  EXPECT_TRUE(pane->Button(0)->isVisible());
  EXPECT_TRUE(pane->Button(1)->isVisible());
  EXPECT_FALSE(pane->Button(2)->isVisible());
  EXPECT_EQ(pane->Button(0)->text(), QStringLiteral("Archiv A"));
  EXPECT_EQ(pane->Button(1)->text(), QStringLiteral("Archiv B"));
  ASSERT_TRUE(pane->Combo()->isVisible());
  EXPECT_EQ(pane->Combo()->pos(), pane->Button(2)->pos()) << "at the third button's place";
  EXPECT_EQ(ComboTexts(pane->Combo()), (QStringList{QStringLiteral("Suche starten in ..."), QStringLiteral("Archiv C"),
                                                    QStringLiteral("Archiv D"), QStringLiteral("Archiv E")}));
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(pane.get()), QStringLiteral("externsearch_wide")).isEmpty());

  // A provider clicked searches the list's term there.
  const std::int64_t before = session->ServerCalls("r_DoRechercheExtern");
  pane->Button(0)->click();
  EXPECT_EQ(session->ServerCalls("r_DoRechercheExtern"), before + 1);
  // The combo's first entry starts nothing; another starts its provider and the combo shows its first entry again.
  pane->Combo()->setCurrentIndex(0);
  // Setting the index alone starts nothing here, so the command of a user's choice is sent by
  // hand.
  pane->OnCommandEx(CDlgExternSearch::kComboCommand);
  EXPECT_EQ(session->ServerCalls("r_DoRechercheExtern"), before + 1);
  // Entry 0 is the prompt and two providers have buttons, so entry 2 is provider 2 + 2 - 1 = 3,
  // Archiv D.
  pane->Combo()->setCurrentIndex(2);
  pane->OnCommandEx(CDlgExternSearch::kComboCommand);
  EXPECT_EQ(session->ServerCalls("r_DoRechercheExtern"), before + 2);
  EXPECT_EQ(pane->Combo()->currentIndex(), 0);
  // With five providers 0 to 4 are valid, so -1 and 5 are the nearest values outside.
  pane->StartExternSearch(-1);
  pane->StartExternSearch(5);
  EXPECT_EQ(session->ServerCalls("r_DoRechercheExtern"), before + 2) << "no provider, no search";
}

TEST_F(ExternSearchTest, NarrowPanesShowLessAndTheDefaultProviderGoesFirst) {
  // Written in small letters on purpose of the match: the provider's code is EXTD. It takes the
  // first button although it stands fourth in the server's list.
  paneSettings.defaultProvider = QStringLiteral("extd");
  ASSERT_TRUE(Search(QStringLiteral("Seilbahn")));
  // Two places for five providers: the last one goes to the combo box, so one button is left and
  // the combo box sits where the second would be.
  auto pane = MakePane(330); // room for two buttons
  EXPECT_EQ(pane->Button(0)->text(), QStringLiteral("Archiv D"));
  EXPECT_TRUE(pane->Button(0)->isVisible());
  EXPECT_FALSE(pane->Button(1)->isVisible());
  EXPECT_EQ(pane->Combo()->pos(), pane->Button(1)->pos());
  EXPECT_EQ(pane->Combo()->count(), 5) << "the first entry and providers 2 to 5";
  const std::int64_t before = session->ServerCalls("r_DoRechercheExtern");
  pane->Button(0)->click();
  EXPECT_EQ(session->ServerCalls("r_DoRechercheExtern"), before + 1);

  // The new width is applied on the resize, without creating the pane again. No place fits now, so
  // the label goes too, and ShouldShow turns false although there is still a term to repeat.
  pane->resize(100, CDlgExternSearch::kHeight); // narrower than the first button
  EXPECT_TRUE(pane->IsHiddenAll());
  EXPECT_FALSE(pane->Label()->isVisible());
  EXPECT_FALSE(pane->Combo()->isVisible());
  EXPECT_FALSE(pane->ShouldShow());
}

} // namespace
