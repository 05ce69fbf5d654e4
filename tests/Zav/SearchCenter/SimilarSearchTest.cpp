// Documents similar to a hit: the settings dialog's rules as tables, then the
// question box and the dialog in a search tab against zavserver in this
// process: Yes starts the similar search with the hit's template and hands
// back hits of the hit's source, No runs nothing, Change refines the template
// in the dialog first; a template with stemming on comes back with stemming on.
#include "Controls/buttons/Checkbox.h"
#include "Controls/common/Branding.h"
#include "Controls/common/ControlServices.h"
#include "FrameManager/AppServices.h"
#include "SearchCenter/DlgSearchCenter.h"
#include "SearchCenter/DlgSourceSelection.h"
#include "SearchControls/ZavThemenQuellenAuswahlDlg.h"
#include "SearchControls/SimilarSearchDlg.h"
#include "SearchTabLayout.h"
#include "ServerServices.h"
#include "SearchCenter/SearchTimes.h"
#include "SearchControls/SuchzeitValues.h"
#include "SearchControls/ZavZeitbandCtrlDlg.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "uikit/MessageBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

using zuitest::pumpUntil;

TEST(SimilarSearchRulesTest, ModePeriodAndHeading) {
  EXPECT_EQ(SimilarSearchMode(CrossRe), 1);
  EXPECT_EQ(SimilarSearchMode(Agenturen), 0);
  EXPECT_EQ(SimilarSearchMode(Termine), 2);
  EXPECT_EQ(SimilarSearchMode(Zeitungen), 2);
  struct Case {
    bool consistent, afterNow;
    int mode;
    SimilarPeriodVerdict verdict;
  } cases[] = {{true, false, 0, SimilarPeriodVerdict::Take},
               {true, true, 0, SimilarPeriodVerdict::StayOpenFuture},
               {true, true, 1, SimilarPeriodVerdict::Take},
               {true, true, 2, SimilarPeriodVerdict::Take},
               {false, true, 0, SimilarPeriodVerdict::KeepOldPeriod}};
  for (const Case& c : cases)
    EXPECT_EQ(JudgeSimilarPeriod(c.consistent, c.afterNow, c.mode), c.verdict) << c.consistent << c.afterNow << c.mode;
  EXPECT_EQ(SimilarHeading(QStringLiteral("dpa"), QStringLiteral("Titel")), QStringLiteral("dpa: Titel"));
  EXPECT_EQ(SimilarHeading(QString(), QStringLiteral("\u00BFB1Fett \u00BFB0")), QStringLiteral("Fett "));
  EXPECT_EQ(SimilarHeading(QString(), QStringLiteral("ab\u00BF")), QStringLiteral("ab"));
}

class SimilarSearchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    session = CServerSession::Start().release();
    ASSERT_TRUE(session->SignedIn());
    ASSERT_GT(session->SeedDemoTemplates(), 0u);
  }
  static void TearDownTestSuite() {
    delete session;
    session = nullptr;
  }
  SimilarSearchTest() {
    previous = zui::setMessageBoxHandler([this](const zui::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return IDOK;
    });
  }
  ~SimilarSearchTest() override {
    services.JoinAll();
    zui::setMessageBoxHandler(previous);
  }
  // A hit of a plain search in the all-sources mode.
  CComPtr<IZavTreffer> FirstHit(int mode = 1) {
    EXPECT_TRUE(tab.center->InitForTab(mode, 0, true));
    EXPECT_TRUE(pumpUntil([&] { return !tab.center->IsBinding(); }, 30000));
    // The document makes the similar searches' session; this tab has none.
    CComPtr<IZavRechercheCross> similar;
    EXPECT_EQ(session->Connection()->CreateRechercheCross(CComBSTR(u""), &similar), S_OK);
    tab.center->SetSimilarSession(similar);
    // The whole archive: the band's default period (today) holds no message
    // in the first minutes of a day.
    tab.center->TimeBand()->SetZeit(searchtimes::Relative(u"BEGIN"), searchtimes::Relative(u"JETZT"));
    tab.center->SetSuchbegriff(QStringLiteral("Bahn"));
    zuitest::click(tab.center->GoButton(), QPoint(5, 5));
    CComQIPtr<IZavSuche> search(tab.list->GetSearch().get());
    CComPtr<IZavTreffer> hit;
    LONG count = 0;
    // The list's first row: the newest hit, the search's last.
    if (search && SUCCEEDED(search->get_m_NrOfTreffer(&count)) && count > 0) search->get_m_Treffer(count - 1, 0, &hit);
    return hit;
  }
  static QString HitSource(IZavTreffer* hit) {
    CComBSTR code;
    hit->get_m_QuellenKuerzel(&code);
    return QString::fromStdU16String(code.ToString().str());
  }
  static QString Term(IZavSuchvorlage* vorlage) {
    CComBSTR term;
    vorlage->get_m_Suchbegriff(&term);
    return QString::fromStdU16String(term.ToString().str());
  }
  static QStringList Sources(IZavSuchvorlage* vorlage) {
    QStringList out;
    LONG n = 0;
    if (vorlage) vorlage->get_m_NrOfQuellen(&n);
    for (LONG i = 0; i < n; ++i) {
      CComPtr<IZavQuelle> s;
      vorlage->get_m_Quelle(i, &s);
      CComBSTR code;
      if (s) s->get_m_Kuerzel(&code);
      out << QString::fromStdU16String(code.ToString().str());
    }
    return out;
  }

  static CServerSession* session;
  std::vector<QString> boxes;
  zui::MessageBoxHandler previous;
  sctest::Settings settings;
  sctest::ServerServices services{*session};
  sctest::SearchTabLayout tab{true};
};
CServerSession* SimilarSearchTest::session = nullptr;

TEST_F(SimilarSearchTest, YesSearchesAndNoDoesNot) {
  CComPtr<IZavTreffer> hit = FirstHit();
  ASSERT_TRUE(hit);
  std::shared_ptr<CSearchRequest> started;
  services.StartSearchHook = [&](const std::shared_ptr<CSearchRequest>& r) { started = r; };
  QString asked;
  sctest::WhenShown<CSimilarSearchMessageBox>([&](CSimilarSearchMessageBox* box) {
    asked = box->findChild<QLabel*>(QStringLiteral("question"))->text();
    box->NoButton()->click();
  });
  EXPECT_FALSE(tab.center->DoSucheAehnliche(hit));
  EXPECT_TRUE(asked.startsWith(QStringLiteral("M\u00F6chten Sie nach \u00E4hnlichen Meldungen im Zeitraum von ")))
      << asked.toStdString();

  EXPECT_EQ(started, nullptr) << "No runs nothing";

  sctest::WhenShown<CSimilarSearchMessageBox>([](CSimilarSearchMessageBox* box) { box->YesButton()->click(); });
  CComPtr<IZavSuche> found = tab.center->DoSucheAehnliche(hit);
  ASSERT_TRUE(started);
  ASSERT_TRUE(found) << "the worker hands the similar search back";
  LONG count = 0;
  found->get_m_NrOfTreffer(&count);
  ASSERT_GT(count, 0);
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavTreffer> similar;
    found->get_m_Treffer(i, 0, &similar);
    ASSERT_TRUE(similar);
    EXPECT_EQ(HitSource(similar), HitSource(hit)) << "only the hit's source is searched";
  }
  EXPECT_EQ(started->Procedure(), SearchProcedure::Similar);
  EXPECT_EQ(started->hit.get(), hit.get());
  EXPECT_EQ(Sources(started->vorlage), (QStringList{HitSource(hit)})) << "the hit's source is searched";
  EXPECT_TRUE(boxes.empty());
}

// A template another pane filled is searched for the hit as it stands: no
// question, its own sources.
TEST_F(SimilarSearchTest, AFilledTemplateIsSearchedWithoutAQuestion) {
  CComPtr<IZavTreffer> hit = FirstHit();
  ASSERT_TRUE(hit);
  CComPtr<IZavRechercheCross> similar;
  ASSERT_EQ(session->Connection()->CreateRechercheCross(CComBSTR(u""), &similar), S_OK);
  CComPtr<IZavSuchvorlageCross> made;
  ASSERT_EQ(similar->MakeSuchvorlage(&made), S_OK);
  ASSERT_TRUE(tab.center->FillSimilarSuchvorlage(made, hit));
  std::shared_ptr<CSearchRequest> started;
  services.StartSearchHook = [&](const std::shared_ptr<CSearchRequest>& r) { started = r; };
  // A question would be answered No here (the watch ends with the test).
  bool asked = false;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<CSimilarSearchMessageBox*>(QApplication::activeModalWidget())) {
      asked = true;
      box->NoButton()->click();
    }
  });
  watch.start();
  const SearchRef found = tab.center->RunSimilarSearchWith(made, hit);
  EXPECT_FALSE(asked);
  ASSERT_TRUE(started);
  EXPECT_EQ(started->Procedure(), SearchProcedure::Similar);
  EXPECT_TRUE(started->vorlage.IsEqualObject(made)) << "the template as the pane filled it";
  EXPECT_TRUE(CComQIPtr<IZavSuche>(found.get())) << "the worker hands the similar search back";
  EXPECT_FALSE(tab.center->RunSimilarSearchWith(nullptr, hit)) << "without a template nothing runs";
  EXPECT_TRUE(boxes.empty());
}

// A monitoring station's hit: the station's options give sources and period,
// the pane shows that template in its inputs and searches it for the hit
// without a question; without the similar session nothing runs.
TEST_F(SimilarSearchTest, AStationsHitIsSearchedWithTheStationsSourcesWithoutAQuestion) {
  CComPtr<IZavTreffer> hit = FirstHit();
  ASSERT_TRUE(hit);
  const QString source = HitSource(hit);
  settings.PutString(40, source); // "Save\NevoSimilarSearchQuellen"
  std::shared_ptr<CSearchRequest> started;
  CComBSTR term(u"not read");
  services.StartSearchHook = [&](const std::shared_ptr<CSearchRequest>& r) {
    started = r;
    term.Empty();
    if (r->vorlage) r->vorlage->get_m_Suchbegriff(&term); // as the worker gets it
  };
  bool asked = false;
  QTimer watch;
  watch.setInterval(10);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<CSimilarSearchMessageBox*>(QApplication::activeModalWidget())) {
      asked = true;
      box->NoButton()->click();
    }
  });
  watch.start();
  const SearchRef found = tab.center->RunStationSimilarSearch(hit);
  EXPECT_FALSE(asked);
  ASSERT_TRUE(started);
  EXPECT_EQ(started->Procedure(), SearchProcedure::Similar);
  EXPECT_EQ(Sources(started->vorlage), QStringList{source}) << "the station's sources, not the pane's";
  EXPECT_TRUE(term.ToString().IsEmpty()) << term.ToString().ToUtf8();
  CComPtr<IZavSuchzeit> from;
  started->vorlage->get_m_SuchzeitVon(&from);
  EXPECT_TRUE(searchtimes::IsKeyword(from, u"LE7TA")) << "the station's default start";
  EXPECT_EQ(tab.center->GetSuchbegriff(), QString()) << "the pane shows the template it searched";
  CComQIPtr<IZavSuche> result(found.get());
  ASSERT_TRUE(result) << "the worker hands the similar search back";
  LONG hits = 0;
  ASSERT_EQ(result->get_m_NrOfTreffer(&hits), S_OK);
  EXPECT_GT(hits, 0) << "zavserver finds the hit's likes in its source";
  EXPECT_TRUE(boxes.empty());
  const int searches = services.searches;
  tab.center->SetSimilarSession(nullptr);
  EXPECT_FALSE(tab.center->RunStationSimilarSearch(hit)) << "without the session (and a document to make one)";
  EXPECT_EQ(services.searches, searches);
}

// The tab taken down (the program ending) while a modal window of its search
// center is open: the window goes with the pane and the call returns without
// touching either.
TEST_F(SimilarSearchTest, ATabTakenDownUnderAnOpenBoxEndsItCleanly) {
  zui::setMessageBoxHandler({}); // the real box, a child of the pane
  {
    sctest::SearchTabLayout other{true};
    CComPtr<IZavRechercheCross> similar;
    ASSERT_EQ(session->Connection()->CreateRechercheCross(CComBSTR(u""), &similar), S_OK);
    CComPtr<IZavSuchvorlageCross> made;
    ASSERT_EQ(similar->MakeSuchvorlage(&made), S_OK);
    QPointer<CDlgSearchCenter> center = other.center;
    zuitest::whenModalShows([&](QWidget*) { other.root.reset(); });
    EXPECT_FALSE(other.center->FillSimilarSuchvorlage(made, nullptr)); // says "no hit" in a box
    EXPECT_TRUE(center.isNull());
  }
  CComPtr<IZavTreffer> hit = FirstHit();
  ASSERT_TRUE(hit);
  QPointer<CDlgSearchCenter> center = tab.center;
  sctest::WhenShown<CSimilarSearchMessageBox>([&](CSimilarSearchMessageBox*) { tab.root.reset(); });
  EXPECT_FALSE(tab.center->DoSucheAehnliche(hit));
  EXPECT_TRUE(center.isNull());
}

// With sources chosen in the tab's pane the similar search looks there, and
// its period is the time band's widened by 62 days, its end no later than now.
TEST_F(SimilarSearchTest, TheTemplateTakesThePanesSourcesAndTheBandsPeriod) {
  CComPtr<IZavTreffer> hit = FirstHit();
  ASSERT_TRUE(hit);
  CZavThemenQuellenAuswahlDlg* topics = tab.sources ? tab.sources->TopicDialog() : nullptr;
  ASSERT_TRUE(topics);
  std::vector<IZavQuelle*> chosen;
  QStringList codes;
  for (const auto& item : topics->Model().SourceItems())
    if (chosen.size() < 2 && item->m_strKuerzel != HitSource(hit)) {
      chosen.push_back(item->GetInterface());
      codes << item->m_strKuerzel;
    }
  ASSERT_EQ(chosen.size(), 2u);
  topics->SetSelectedSources(chosen);
  tab.center->TimeBand()->SetZeit(searchtimes::Absolute(2024, 3, 1, 0, 0), searchtimes::Absolute(2024, 3, 31, 23, 59));
  CComPtr<IZavSuchvorlageCross> made;
  ASSERT_EQ(tab.center->SimilarSession()->MakeSuchvorlage(&made), S_OK);
  ASSERT_TRUE(tab.center->FillSimilarSuchvorlage(made, hit));
  QStringList got = Sources(made);
  got.sort();
  codes.sort();
  EXPECT_EQ(got, codes) << "the pane's choice, not the hit's source";
  CComPtr<IZavSuchzeit> to;
  made->get_m_SuchzeitBis(&to);
  ASSERT_TRUE(to);
  LONG y = 0, m = 0, d = 0, h = 0, min = 0;
  to->get_m_Jahr(&y), to->get_m_Monat(&m), to->get_m_Tag(&d), to->get_m_Stunde(&h), to->get_m_Minute(&min);
  EXPECT_EQ(QString::asprintf("%04ld-%02ld-%02ld %02ld:%02ld", long(y), long(m), long(d), long(h), long(min)),
            QStringLiteral("2024-06-01 23:59"));
  EXPECT_TRUE(boxes.empty());
}

// The hit list's "Similar documents" on its one selected row asks the tab's
// search center, which confirms the period and runs the search for that hit.
TEST_F(SimilarSearchTest, TheHitListsCommandRunsTheSearchCentersSimilarSearch) {
  CComPtr<IZavTreffer> hit = FirstHit(0); // an agency tab: the similar search still searches all sources
  ASSERT_TRUE(hit);
  std::shared_ptr<CSearchRequest> started;
  services.StartSearchHook = [&](const std::shared_ptr<CSearchRequest>& r) { started = r; };
  CZavTrefferListeDlg& list = tab.list->ListDialog();
  list.SelectTreffer(list.TrefferFromRow(0), false);
  zui::CmdUI similar(33122);
  list.onUpdateCommand(similar);
  ASSERT_TRUE(similar.enabled()) << "one row selected";
  bool asked = false;
  sctest::WhenShown<CSimilarSearchMessageBox>([&](CSimilarSearchMessageBox* box) {
    asked = true;
    box->YesButton()->click();
  });
  EXPECT_TRUE(list.onCommand(33122));
  EXPECT_TRUE(asked);
  ASSERT_TRUE(started);
  EXPECT_EQ(started->Procedure(), SearchProcedure::Similar);
  CComBSTR key, startedKey;
  hit->get_m_MeldungsKey(&key);
  CComQIPtr<IZavTreffer>(started->hit.get())->get_m_MeldungsKey(&startedKey);
  EXPECT_EQ(QString::fromStdU16String(startedKey.ToString().str()), QString::fromStdU16String(key.ToString().str()));
}

TEST_F(SimilarSearchTest, ChangeRefinesTheTemplateInTheSettingsDialog) {
  CComPtr<IZavTreffer> hit = FirstHit();
  ASSERT_TRUE(hit);
  std::shared_ptr<CSearchRequest> started;
  services.StartSearchHook = [&](const std::shared_ptr<CSearchRequest>& r) { started = r; };
  int shownSources = -1;
  QString shownTitle;
  sctest::WhenShown<CSimilarSearchMessageBox>([&](CSimilarSearchMessageBox* box) {
    sctest::WhenShown<CSimilarSearchDlg>([&](CSimilarSearchDlg* dlg) {
      shownTitle = dlg->windowTitle();
      shownSources = dlg->Sources()->TopicDialog() ? dlg->Sources()->TopicDialog()->GetSelectedSourceCount() : -1;
      dlg->accept();
    });
    box->ChangeButton()->click();
  });
  tab.center->DoSucheAehnliche(hit);
  ASSERT_TRUE(started) << "OK in the dialog runs the search";
  EXPECT_EQ(started->Procedure(), SearchProcedure::Similar);
  EXPECT_TRUE(shownTitle.startsWith(QStringLiteral("Sucheinstellungen f\u00FCr '"))) << shownTitle.toStdString();
  EXPECT_EQ(shownSources, 1) << "the hit's source is the template's";
}

// A template's term is checked by the server on a worker: OK and the inputs
// are greyed while it runs and a second OK starts nothing; a faulty term
// keeps the dialog open with the caret at the server's position and the
// template untouched, a valid one is written and closes the dialog.
TEST_F(SimilarSearchTest, TheTermIsCheckedOnAWorkerWhileOKIsGreyed) {
  CComPtr<IZavRechercheAgentur> agentur;
  ASSERT_EQ(session->Connection()->CreateRechercheAgentur(CComBSTR(u""), &agentur), S_OK);
  CComPtr<IZavSuchvorlageAgentur> vorlage;
  ASSERT_EQ(agentur->MakeSuchvorlage(&vorlage), S_OK);
  vorlage->putref_m_SuchzeitVon(searchtimes::Relative(u"HEUTE"));
  vorlage->putref_m_SuchzeitBis(searchtimes::Relative(u"JETZT"));
  struct Case {
    QString term;
    int caret; // -1: the dialog closes
  } cases[] = {{QStringLiteral("Bahn UND (Streik"), 10}, {QStringLiteral("Bahn UND Streik"), -1}};
  CSimilarSearchDlg dlg(QStringLiteral("x"), agentur, vorlage, true, nullptr, false, services.SourceTrees());
  dlg.show();
  services.holdWorkers = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term.toStdString());
    dlg.TermEntry()->SetSuchbegriff(c.term);
    const std::int64_t checks = session->ServerCalls("r_CheckSuchbegriff");
    dlg.accept();
    EXPECT_TRUE(dlg.IsCheckingTerm());
    EXPECT_FALSE(dlg.OkButton()->isEnabled()) << "OK waits for the check";
    EXPECT_FALSE(dlg.TermEntry()->isEnabled()) << "the term checked is the term written";
    EXPECT_FALSE(dlg.TimeBand()->isEnabled());
    EXPECT_FALSE(dlg.Sources()->isEnabled());
    EXPECT_EQ(Term(vorlage), QString()) << "nothing written before the check passed";
    EXPECT_EQ(session->ServerCalls("r_CheckSuchbegriff"), checks) << "nothing asked on this thread";
    dlg.accept();
    ASSERT_EQ(services.held.size(), 1u) << "one check at a time";
    services.RunHeld();
    ASSERT_TRUE(pumpUntil([&] { return !dlg.IsCheckingTerm(); }));
    EXPECT_EQ(session->ServerCalls("r_CheckSuchbegriff"), checks + 1);
    EXPECT_TRUE(dlg.OkButton()->isEnabled());
    EXPECT_TRUE(dlg.TermEntry()->isEnabled());
    if (c.caret < 0) {
      EXPECT_EQ(dlg.result(), QDialog::Accepted);
      EXPECT_FALSE(dlg.isVisible());
    } else {
      EXPECT_TRUE(dlg.isVisible()) << "the dialog stays open";
      auto* edit = qobject_cast<QLineEdit*>(dlg.TermEntry()->CurrentEdit());
      ASSERT_TRUE(edit);
      EXPECT_EQ(edit->cursorPosition(), c.caret);
      EXPECT_EQ(Term(vorlage), QString()) << "a refused term leaves the template as it was";
    }
  }
  EXPECT_EQ(Term(vorlage), QStringLiteral("Bahn UND Streik"));
}

// Cancel while the term is checked: the check's late answer closes nothing
// and the caller's template keeps its term and period.
TEST_F(SimilarSearchTest, CancelDuringTheTermCheckLeavesTheTemplateAsItWas) {
  CComPtr<IZavRechercheAgentur> agentur;
  ASSERT_EQ(session->Connection()->CreateRechercheAgentur(CComBSTR(u""), &agentur), S_OK);
  CComPtr<IZavSuchvorlageAgentur> vorlage;
  ASSERT_EQ(agentur->MakeSuchvorlage(&vorlage), S_OK);
  vorlage->put_m_Suchbegriff(CComBSTR(u"Wahl"));
  vorlage->putref_m_SuchzeitVon(searchtimes::Relative(u"HEUTE"));
  vorlage->putref_m_SuchzeitBis(searchtimes::Relative(u"JETZT"));
  CSimilarSearchDlg dlg(QStringLiteral("x"), agentur, vorlage, true, nullptr, false, services.SourceTrees());
  dlg.show();
  dlg.TermEntry()->SetSuchbegriff(QStringLiteral("Bahn UND Streik"));
  dlg.TimeBand()->SetZeit(searchtimes::Absolute(2020, 3, 1, 0, 0), searchtimes::Absolute(2020, 3, 31, 23, 59));
  services.holdWorkers = true;
  dlg.accept();
  ASSERT_TRUE(dlg.IsCheckingTerm());
  dlg.reject();
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_FALSE(dlg.IsCheckingTerm());
  ASSERT_EQ(services.held.size(), 1u);
  services.RunHeld();
  ASSERT_TRUE(pumpUntil([&] { return zui::pendingAppMessages(zui::windowId(&dlg)) == 0; }));
  EXPECT_EQ(dlg.result(), QDialog::Rejected) << "the late answer accepts nothing";
  EXPECT_EQ(Term(vorlage), QStringLiteral("Wahl"));
  CComPtr<IZavSuchzeit> from, to;
  vorlage->get_m_SuchzeitVon(&from);
  vorlage->get_m_SuchzeitBis(&to);
  EXPECT_TRUE(searchtimes::IsKeyword(from, u"HEUTE"));
  EXPECT_TRUE(searchtimes::IsKeyword(to, u"JETZT"));
}

TEST_F(SimilarSearchTest, ATemplateWithStemmingOnComesBackWithStemmingOn) {
  CComPtr<IZavRechercheAgentur> agentur;
  ASSERT_EQ(session->Connection()->CreateRechercheAgentur(CComBSTR(u""), &agentur), S_OK);
  CComPtr<IZavSuchvorlageAgentur> vorlage;
  ASSERT_EQ(agentur->MakeSuchvorlage(&vorlage), S_OK);
  vorlage->put_m_Stemming(1);
  vorlage->put_m_KonzeptSuche(0);
  vorlage->putref_m_SuchzeitVon(searchtimes::Relative(u"HEUTE"));
  vorlage->putref_m_SuchzeitBis(searchtimes::Relative(u"JETZT"));
  {
    CSimilarSearchDlg dlg(QStringLiteral("x"), agentur, vorlage, false, nullptr, false, services.SourceTrees());
    EXPECT_EQ(dlg.Mode(), 0);
    EXPECT_TRUE(dlg.Apply()) << "options hidden: the template's flags come back as they were";
  }
  LONG stemming = 0, relevance = 1;
  vorlage->get_m_Stemming(&stemming);
  vorlage->get_m_KonzeptSuche(&relevance);
  EXPECT_EQ(stemming, 1);
  EXPECT_EQ(relevance, 0);
}

// The Kiv edition shows its own product name in the settings dialog's caption
// and in the question before a similar search; the standard edition its own.
TEST_F(SimilarSearchTest, TheKivEditionBrandsTheCaptions) {
  CComPtr<IZavRechercheAgentur> agentur;
  ASSERT_EQ(session->Connection()->CreateRechercheAgentur(CComBSTR(u""), &agentur), S_OK);
  CComPtr<IZavSuchvorlageAgentur> vorlage;
  ASSERT_EQ(agentur->MakeSuchvorlage(&vorlage), S_OK);
  struct Edition {
    const char* sessionType;
    const char* product;
  } editions[] = {{"KIV", "Brisel kiv-Direct"}, {"ZAV", "Uvo-Zavdesk"}};
  for (const Edition& edition : editions) {
    CDefaultControlServices controls;
    controls.SetSessionType(QString::fromLatin1(edition.sessionType));
    SetControlServices(&controls);
    CBranding refresh;
    const QString product = QString::fromUtf8(edition.product);
    {
      CSimilarSearchDlg dlg(QStringLiteral("Meldung von Uvo-Zavdesk"), agentur, vorlage, false, nullptr, false,
                            services.SourceTrees());
      EXPECT_TRUE(dlg.windowTitle().contains(product)) << dlg.windowTitle().toStdString();
      EXPECT_EQ(dlg.windowTitle().contains(QStringLiteral("Uvo-Zavdesk")), product == QStringLiteral("Uvo-Zavdesk"))
          << dlg.windowTitle().toStdString();
    }
    CSimilarSearchMessageBox box(QStringLiteral("?"), nullptr);
    EXPECT_EQ(box.windowTitle(), product);
    SetControlServices(nullptr); // the standard edition's words stay loaded
  }
}

// The dialog follows the settings: the source choice takes the source pane's
// background colour and its rule that a source unchecked in the list of
// chosen ones leaves it at once ("remove unchecked sources"); the band takes
// the search center's colours.
TEST_F(SimilarSearchTest, TheSettingsDialogFollowsTheColourAndSourceOptions) {
  settings.SetColor(kColorDlgSourceSelection, RGB(10, 20, 30));
  settings.PutDWORD(kOptionPurgeQuellen, 2);
  CComPtr<IZavRechercheAgentur> agentur;
  ASSERT_EQ(session->Connection()->CreateRechercheAgentur(CComBSTR(u""), &agentur), S_OK);
  CComPtr<IZavSuchvorlageAgentur> vorlage;
  ASSERT_EQ(agentur->MakeSuchvorlage(&vorlage), S_OK);
  CComPtr<IZavQuelle> source;
  ASSERT_EQ(agentur->get_m_Quelle(0, &source), S_OK);
  ASSERT_TRUE(source);
  vorlage->putref_m_Quelle(0, source);
  CSimilarSearchDlg dlg(QStringLiteral("x"), agentur, vorlage, false, nullptr, false, services.SourceTrees());
  CZavThemenQuellenAuswahlDlg* topics = dlg.Sources()->TopicDialog();
  ASSERT_TRUE(topics);
  EXPECT_EQ(topics->palette().color(QPalette::Window), QColor(10, 20, 30));
  const SourceAreaColours colours = ReadSourceAreaColours();
  EXPECT_FALSE(dlg.TimeBand()->SetColors(zui::GetSysColor(zui::COLOR_BTNFACE), colours.text, colours.selection,
                                         settings.GetColor(kColorFrame), settings.GetColor(kColorLink),
                                         settings.GetColor(kColorMouseOverLink), 1))
      << "the band already shows the settings' colours";
  CSourceSelectionModel& model = topics->Model();
  ASSERT_EQ(model.SelectedRows().size(), 1u) << "the template's source is chosen";
  EXPECT_TRUE(model.CheckSelectedRow(model.SelectedRows().front(), false));
  EXPECT_TRUE(model.SelectedRows().empty());
}

TEST_F(SimilarSearchTest, F1AndTheHelpButtonOpenTheDialogsHelpTopic) {
  struct HelpApp : CDefaultAppServices {
    std::vector<int> contexts;
    void ShowHelpContext(int context) override { contexts.push_back(context); }
  } app;
  struct Restore {
    IAppServices* previous = &AppServices();
    ~Restore() { SetAppServices(previous); }
  } restore;
  SetAppServices(&app);
  CComPtr<IZavRechercheAgentur> agentur;
  ASSERT_EQ(session->Connection()->CreateRechercheAgentur(CComBSTR(u""), &agentur), S_OK);
  CComPtr<IZavSuchvorlageAgentur> vorlage;
  ASSERT_EQ(agentur->MakeSuchvorlage(&vorlage), S_OK);
  {
    CSimilarSearchDlg dlg(QStringLiteral("x"), agentur, vorlage, false, nullptr, false, services.SourceTrees());
    dlg.show();
    zuitest::pressKey(&dlg, Qt::Key_F1);
    for (QPushButton* button : dlg.findChildren<QPushButton*>())
      if (button->property("controlId").toUInt() == 57670) button->click();
  }
  EXPECT_EQ(app.contexts, (std::vector<int>{0x21021, 0x21021}));
}

} // namespace
