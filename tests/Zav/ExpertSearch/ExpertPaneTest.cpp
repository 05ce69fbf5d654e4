// The expert search pane against zavserver: switched on it splits the
// search center's term into its rows and lists the phrases' synonyms,
// switched off it composes them back; an expert search of three rows; the
// synonyms list's checks; the title links of the field assignment.
#include "ExpertSession.h"
#include "Controls/common/ControlMessages.h"
#include "FrameManager/FrameServices.h"
#include "SearchCenter/Expert/DlgExpertSearch.h"
#include "SearchCenter/SearchCenterOptions.h"
#include "SearchCenter/Expert/ZavExpertenCtrlDlg.h"
#include "SearchControls/SynRelListCtrl.h"
#include "middleware/interfaces/IZavConnection.h"
#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "support/UiTest.h"
#include "uikit/AppMessage.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <thread>

namespace {

// The search center as the pane sees it.
class CFakeHost : public IExpertSearchHost {
 public:
  explicit CFakeHost(CExpertSession& session) : m_session(session) {}
  QString GetExpertTerm() override { return term; }
  void SetExpertTerm(const QString& text) override { term = text; }
  void ResolveExpertReferences(QString&) override {}
  CComPtr<IUnknown> ExpertSession() override { return CComPtr<IUnknown>(m_session.Recherche()); }
  CComPtr<IUnknown> ExpertConnection() override { return CComPtr<IUnknown>(m_session.Connection()); }
  std::vector<CComPtr<IUnknown>> ExpertSources() override { return {}; }
  CComPtr<IUnknown> ExpertBandFrom() override { return m_session.RelativeTime(u"BEGIN"); }
  CComPtr<IUnknown> ExpertBandTo() override { return m_session.RelativeTime(u"JETZT"); }
  void StartExpertSearch() override { ++searches; }
  // The balloon: what the pane asked of it.
  QString ExpertCaretWord(CZavTextInputCtrl*& control, int& start, int& end) override {
    control = caretControl;
    start = caretControl ? 0 : -1;
    end = caretControl ? static_cast<int>(caretWord.size()) : -1;
    return caretWord;
  }
  void ShowExpertRelated(const QString& word, CZavTextInputCtrl* control, int, int, bool synonyms) override {
    shown << QString(synonyms ? "synonyms " : "related ") + word + (control ? " in an input" : " nowhere");
  }
  void CloseExpertRelated() override { ++closed; }
  void FocusExpertRelated() override { ++focused; }
  bool ExpertRelatedHasFocus() override { return false; }
  QString term;
  int searches = 0;
  QString caretWord;
  CZavTextInputCtrl* caretControl = nullptr;
  QStringList shown;
  int closed = 0, focused = 0;

 private:
  CExpertSession& m_session;
};

class ExpertPaneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { session = CExpertSession::Start(); }
  static void TearDownTestSuite() { session.reset(); }
  void SetUp() override {
    ASSERT_TRUE(session->SignedIn());
    pane.SetHost(&host);
    pane.resize(1200, 500);
    pane.SetRecherche(session->Recherche(), 1);
    previous = zui::setMessageBoxHandler([this](const zui::MessageBoxRequest& request) {
      boxes.push_back(request.text);
      return IDOK;
    });
    // The pane's server steps on threads of the test.
    pane.SetWorkerRunner([this](std::function<void()> work) {
      workers.emplace_back(std::move(work));
      return true;
    });
  }
  void TearDown() override {
    for (std::thread& worker : workers) worker.join();
    zui::setMessageBoxHandler(previous);
  }
  // The pane's own steps run to their end (switched on or off, a title link, the synonyms' load).
  void Settle() {
    ASSERT_TRUE(zuitest::pumpUntil([&] { return !pane.IsPaneStepRunning() && !pane.IsSynRelLoading(); }, 30000));
  }
  void Switch(int state) {
    pane.OnSetEnabled(state, 0);
    Settle();
  }
  void Link(int link) {
    pane.OnTitleLink(link);
    Settle();
  }
  // A step of the term run to its end on the workers: the term and flag it
  // gives back (changed false: as it was).
  struct Stepped {
    bool changed = false;
    QString term;
    int fuzzy = 0;
  };
  Stepped RunTermStep(const std::function<IExpertSearchPane::TermStep(IExpertSearchPane::TermStepDone)>& start) {
    auto out = std::make_shared<std::optional<Stepped>>();
    const auto step = start([out](bool changed, const QString& term, int fuzzy) { *out = Stepped{changed, term, fuzzy}; });
    EXPECT_EQ(step, IExpertSearchPane::TermStep::Started);
    EXPECT_TRUE(zuitest::pumpUntil([&] { return out->has_value(); }, 30000));
    return out->value_or(Stepped{});
  }
  // The open pane's rows and ticked phrases composed into the term, as before a search.
  Stepped Compose(const QString& term) {
    return RunTermStep([&](auto done) { return pane.StartSearchTerm(term, pane.GetFuzzy(), true, done); });
  }
  QString Rows() {
    QStringList shown;
    for (int i = 0; i < CDlgExpertSearch::kRows; ++i) {
      const ExpertCondition c = pane.Row(i)->GetCondition();
      if (c.field && !c.value.isEmpty() && c.value != u"|") shown << pane.Row(i)->GetFieldCode() + u' ' + c.op + u' ' + c.value;
    }
    return shown.join(QStringLiteral("; "));
  }

  static inline std::unique_ptr<CExpertSession> session;
  CFakeHost host{*session};
  std::vector<std::thread> workers; // declared before the pane: joined after it went
  CDlgExpertSearch pane;
  zui::MessageBoxHandler previous;
  QStringList boxes;
};

TEST_F(ExpertPaneTest, SwitchingOnSplitsAndSwitchingOffComposesAThreeRowSearch) {
  host.term = QStringLiteral("Streik TITEL=Bahn DATUM>=20240101 DATUM<=20241231 RESSORT=POL");
  Switch(1);
  ASSERT_TRUE(pane.IsInitialised());
  EXPECT_EQ(boxes, QStringList());
  EXPECT_EQ(host.term, u"Streik");
  EXPECT_EQ(Rows(), u"DATUM RANGE 20240101|20241231; TITEL = Bahn; RESSORT CHOICE POL");
  EXPECT_EQ(pane.Row(0)->GetRowKind(), 1);
  EXPECT_EQ(pane.Row(6)->GetRowKind(), 2);
  // The synonyms list has the rest term's phrase as its heading.
  ASSERT_FALSE(pane.SynRelEntriesShown().empty());
  EXPECT_EQ(pane.SynRelEntriesShown().front().kind, 0);

  // The user changes a row, then searches: the three rows go into the term.
  pane.Row(1)->TextEdit()->setText(QStringLiteral("Bahn Post"));
  const Stepped composed = Compose(host.term);
  EXPECT_TRUE(composed.changed);
  const QString term = composed.term;
  EXPECT_EQ(term, u"Streik UND DATUM>=20240101 UND DATUM<=20241231 UND (TITEL=Bahn TITEL=Post) UND RESSORT=POL");
  host.term = term;
  // Switched off right after the search, the term is not composed twice.
  Switch(0);
  EXPECT_EQ(host.term, term);
  // Switched on again, the rows come back, and switching on does not make new rows.
  CZavExpertenCtrlDlg* first = pane.Row(0);
  Switch(1);
  EXPECT_EQ(pane.Row(0), first);
  EXPECT_EQ(host.term, u"Streik");
  EXPECT_EQ(Rows(), u"DATUM RANGE 20240101|20241231; TITEL = (Bahn Post); RESSORT CHOICE POL");
  Switch(0);
  EXPECT_EQ(host.term, term);
}

TEST_F(ExpertPaneTest, ATooLongTermIsRefusedAndTheSavedTermComesBack) {
  host.term = QStringLiteral("Streik TITEL=Bahn");
  Switch(1);
  pane.Row(1)->TextEdit()->setText(QString(4100, u'x'));
  Switch(0);
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes.front().contains(QStringLiteral("maximale Suchbegrifflänge")));
  EXPECT_EQ(host.term, u"Streik TITEL=Bahn");
}

TEST_F(ExpertPaneTest, CheckedSynonymsWidenTheirPhraseAndAllFollowsTheChecks) {
  host.term = QStringLiteral("Bahn");
  Switch(1);
  const auto& entries = pane.SynRelEntriesShown();
  ASSERT_GE(entries.size(), 2u) << "the demo synonym table knows Bahn";
  CSynRelListCtrl* list = pane.SynRelList();
  int firstTerm = -1;
  for (int i = 0; i < list->GetItemCount(); ++i)
    if (list->IsCheckable(i) && firstTerm < 0) firstTerm = i;
  ASSERT_GE(firstTerm, 0);
  const QString chosen = list->GetItemText(firstTerm);
  list->SetCheck(firstTerm, true);
  zui::sendAppMessage(&pane, WM_CHECKLIST_CHANGED, MakeWParam(1426, 1), firstTerm);
  EXPECT_EQ(pane.AllBox()->isChecked(), list->GetItemCount() == 2);
  const Stepped composed = Compose(host.term);
  ASSERT_TRUE(composed.changed);
  const QString& term = composed.term;
  EXPECT_TRUE(term.contains(QStringLiteral("ODER"))) << term.toStdString();
  EXPECT_TRUE(term.contains(chosen.contains(u' ') ? u'"' + chosen + u'"' : chosen)) << term.toStdString();

  // "Alle" checks every term; the refresh clears it and lists the phrase anew.
  pane.AllBox()->setChecked(true);
  emit pane.AllBox()->clicked(true);
  for (int i = 0; i < list->GetItemCount(); ++i) EXPECT_TRUE(!list->IsCheckable(i) || list->GetCheck(i)) << i;
  emit pane.RefreshButton()->clicked();
  Settle();
  EXPECT_FALSE(pane.AllBox()->isChecked());
  EXPECT_FALSE(pane.SynRelEntriesShown().empty());
  // Both boxes off: only the headings.
  pane.RelatedBox()->setChecked(false);
  pane.SynonymsBox()->setChecked(false);
  emit pane.SynonymsBox()->clicked(false);
  Settle();
  for (const SynRelEntry& e : pane.SynRelEntriesShown()) EXPECT_EQ(e.kind, 0);
}

TEST_F(ExpertPaneTest, TitleLinksConfigureSaveAndResetTheAssignment) {
  host.term = QStringLiteral("Streik");
  Switch(1);
  EXPECT_TRUE(pane.TitleText().contains(QStringLiteral("konfigurieren")));
  // The rows show their fields' names; configuring shows the fields to choose from.
  EXPECT_TRUE(pane.Row(1)->FieldChooser()->isHidden());
  Link(CDlgExpertSearch::kLinkConfigure);
  EXPECT_TRUE(pane.IsConfigureMode());
  EXPECT_TRUE(pane.TitleText().contains(QStringLiteral("speichern")));
  EXPECT_FALSE(pane.Row(1)->FieldChooser()->isHidden());
  EXPECT_TRUE(pane.Row(1)->FieldChooser()->isEnabled());
  // The user moves TITEL into the first row and saves.
  CComPtr<IZavDBEntry> titel = pane.Row(1)->GetCondition().field;
  ASSERT_EQ(pane.Row(1)->GetFieldCode(), u"TITEL");
  pane.Row(0)->SetCondition({QString(), QString(), titel, false, {}, -1});
  pane.Row(1)->SetCondition({});
  Link(CDlgExpertSearch::kLinkSave);
  EXPECT_FALSE(pane.IsConfigureMode());
  EXPECT_TRUE(pane.Row(0)->FieldChooser()->isHidden());
  const QString term = RunTermStep([&](auto done) {
                         return pane.StartTemplateTerm(QStringLiteral("TITEL=Bahn"), true, done);
                       }).term;
  EXPECT_EQ(pane.Row(0)->GetFieldCode(), u"TITEL");
  EXPECT_EQ(pane.Row(1)->GetFieldCode(), u"");
  EXPECT_EQ(pane.Row(0)->GetCondition().value, u"Bahn");
  // Reset: the automatic assignment again, the row's condition kept in the term.
  host.term = term;
  Link(CDlgExpertSearch::kLinkReset);
  EXPECT_EQ(pane.Row(1)->GetFieldCode(), u"TITEL");
  EXPECT_EQ(pane.Row(1)->GetCondition().value, u"Bahn");
  EXPECT_EQ(FrameServices().GetStoredText(QStringLiteral("ExpertDlg\\") + pane.Model().FieldSetName(), true), u"");
}

TEST_F(ExpertPaneTest, RowsShareTheSearchCentersRelatedTermsBalloon) {
  host.term = QStringLiteral("Streik TITEL=Bahn");
  pane.show();
  Switch(1);
  CZavExpertenCtrlDlg* titel = pane.Row(1);
  ASSERT_EQ(titel->GetFieldCode(), u"TITEL");
  titel->TextEdit()->setText(QStringLiteral("Bahn Post"));
  titel->TextEdit()->setCursorPosition(7);
  auto send = [this](UINT message, WPARAM wParam) { zui::sendAppMessage(&pane, message, wParam, 0); };
  // Ctrl+Space in the row: the related terms of the word at its caret.
  send(WM_EXPERTROW_RELATEDTERMS, reinterpret_cast<WPARAM>(titel));
  EXPECT_EQ(host.shown, QStringList{QStringLiteral("related Post in an input")});
  EXPECT_EQ(pane.CaretWord(), u"Post");
  // A caret word that changed closes the balloon; the commands take the word seen last.
  host.caretWord = QStringLiteral("Bahn");
  host.caretControl = titel;
  const int closedBefore = host.closed;
  send(WM_COMMAND, kIdCaretSynonyms);
  EXPECT_EQ(host.closed, closedBefore + 1);
  send(WM_COMMAND, kIdCaretRelatedTerms);
  EXPECT_EQ(host.closed, closedBefore + 1) << "the same word closes nothing";
  EXPECT_EQ(host.shown.mid(1), (QStringList{QStringLiteral("synonyms Bahn in an input"), QStringLiteral("related Bahn in an input")}));
  // Typing closes it, Down asks for its focus, Esc closes it; a message without row does nothing.
  send(WM_EXPERTROW_TEXTCHANGED, reinterpret_cast<WPARAM>(titel));
  EXPECT_EQ(host.closed, closedBefore + 2);
  send(WM_EXPERTROW_FOCUSRELATED, 0);
  send(WM_EXPERTROW_FOCUSRELATED, reinterpret_cast<WPARAM>(titel));
  EXPECT_EQ(host.focused, 1);
  pane.OnCancel();
  EXPECT_EQ(host.closed, closedBefore + 3);
}

TEST_F(ExpertPaneTest, EditCommandsGoToTheRowWithTheFocus) {
  host.term = QStringLiteral("TITEL=Bahn");
  pane.show();
  Switch(1);
  constexpr UINT kSelectAll = 57642, kCopy = 57634;
  zui::CmdUI none(kSelectAll);
  none.Enable(true);
  pane.OnUpdateCommand(&none);
  EXPECT_FALSE(none.enabled()) << "no row holds the focus";
  QLineEdit* edit = pane.Row(1)->TextEdit();
  QApplication::setActiveWindow(&pane);
  edit->setFocus();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), edit);
  EXPECT_TRUE(pane.OnCommandEx(kSelectAll));
  EXPECT_EQ(edit->selectedText(), u"Bahn");
  zui::CmdUI copy(kCopy);
  pane.OnUpdateCommand(&copy);
  EXPECT_TRUE(copy.enabled());
}

TEST_F(ExpertPaneTest, AnAppearanceUpdateGivesTheRowsTheEditFrameOption) {
  IFrameServices& settings = FrameServices();
  const DWORD before = settings.GetDWORD(kOptionDrawEditboxFrame);
  settings.PutDWORD(kOptionDrawEditboxFrame, 1);
  Switch(1);
  EXPECT_TRUE(pane.Row(0)->IsFramed());
  settings.PutDWORD(kOptionDrawEditboxFrame, 0);
  EXPECT_TRUE(pane.UpdateAppearance());
  for (int i = 0; i < CDlgExpertSearch::kRows; ++i) EXPECT_FALSE(pane.Row(i)->IsFramed()) << i;
  settings.PutDWORD(kOptionDrawEditboxFrame, before);
}

TEST(ExpertPaneLayoutTest, RowsKeepTheirLeastHeightsInASmallPane) {
  const auto small = CDlgExpertSearch::PlaceRows(600, 100, true, {true, false});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(small.rows[static_cast<std::size_t>(i)].height(), 54);
  EXPECT_EQ(small.rows[5].height(), 130 - 30);
  EXPECT_GT(small.displayHeight, 100); // the scroll area reaches beyond the pane
  const auto big = CDlgExpertSearch::PlaceRows(1200, 900, false, {false, false});
  EXPECT_EQ(big.rows[0].height(), 80);
  EXPECT_EQ(big.rows[0].x(), 410);
  EXPECT_EQ(big.rows[5].x(), 805);
}

} // namespace

namespace {

// Never opened, the pane still takes a loaded template's fuzzy operator out
// of the term into its flag and puts it back for the search.
TEST_F(ExpertPaneTest, AClosedPaneKeepsATemplatesFuzzyOperatorInItsFlag) {
  const Stepped taken =
      RunTermStep([&](auto done) { return pane.StartTemplateTerm(QStringLiteral("Streik* Bahn*"), false, done); });
  ASSERT_TRUE(taken.changed);
  EXPECT_EQ(taken.term, u"Streik Bahn");
  pane.SetFuzzy(taken.fuzzy);
  EXPECT_EQ(pane.GetFuzzy(), 1);
  const Stepped put = RunTermStep([&](auto done) { return pane.StartSearchTerm(taken.term, 1, false, done); });
  ASSERT_TRUE(put.changed);
  EXPECT_EQ(put.term, u"Streik* Bahn*");
  EXPECT_TRUE(boxes.isEmpty());
}

// The steps a template's term and a search take run their server calls on
// workers: while a step's work waits, the pane's thread has asked nothing,
// and the term arrives whole once it ran. A newer step's answer wins.
class ExpertStepTest : public ExpertPaneTest {
 protected:
  void SetUp() override {
    ExpertPaneTest::SetUp();
    pane.SetWorkerRunner([this](std::function<void()> work) {
      held.push_back(std::move(work));
      return true;
    });
  }
  long long Calls() {
    long long sum = 0;
    for (const char* procedure :
         {"r_GetFields", "r_CheckSuchbegriff", "r_GetFieldValues", "r_GetExpertenSuchbegriff", "r_GetConceptNet"})
      sum += session->ServerCalls(procedure);
    return sum;
  }
  // Runs the held work hop by hop on a thread of its own until the step is
  // done; before each hop, nothing was asked from this thread.
  void RunUntilDone(const bool& done) {
    for (int hop = 0; !done; ++hop) {
      ASSERT_LT(hop, 5);
      // One hop of the step at a time; the synonyms list a split refreshes loads beside it.
      ASSERT_FALSE(held.empty());
      ASSERT_LE(held.size(), 2u);
      const long long before = Calls();
      std::function<void()> work = std::move(held.front());
      held.erase(held.begin());
      std::thread worker(std::move(work));
      worker.join();
      EXPECT_GT(Calls(), before) << "the hop asked the server";
      const long long asked = Calls();
      ASSERT_TRUE(zuitest::pumpUntil([&] { return done || !held.empty(); }));
      EXPECT_EQ(Calls(), asked) << "no call from the pane's thread";
    }
  }
  struct Outcome {
    bool done = false, changed = false;
    QString term;
    int fuzzy = -1;
  };
  IExpertSearchPane::TermStepDone Into(Outcome& outcome) {
    return [&outcome](bool changed, const QString& term, int fuzzy) { outcome = {true, changed, term, fuzzy}; };
  }
  std::vector<std::function<void()>> held;
};

TEST_F(ExpertStepTest, AClosedPanesFuzzyOperatorGoesOutAndBackOnWorkers) {
  Outcome taken;
  const long long before = Calls();
  ASSERT_EQ(pane.StartTemplateTerm(QStringLiteral("Streik* Bahn*"), false, Into(taken)), IExpertSearchPane::TermStep::Started);
  EXPECT_TRUE(pane.IsTermStepRunning());
  EXPECT_EQ(Calls(), before);
  RunUntilDone(taken.done);
  EXPECT_FALSE(pane.IsTermStepRunning());
  EXPECT_TRUE(taken.changed);
  EXPECT_EQ(taken.term, u"Streik Bahn");
  EXPECT_EQ(taken.fuzzy, 1);

  Outcome back;
  ASSERT_EQ(pane.StartSearchTerm(taken.term, 1, false, Into(back)), IExpertSearchPane::TermStep::Started);
  RunUntilDone(back.done);
  EXPECT_TRUE(back.changed);
  EXPECT_EQ(back.term, u"Streik* Bahn*");
  EXPECT_EQ(back.fuzzy, 0);
  // Without a flag or a term there is nothing to ask.
  EXPECT_EQ(pane.StartSearchTerm(taken.term, 0, false, Into(back)), IExpertSearchPane::TermStep::NotNeeded);
  EXPECT_EQ(pane.StartTemplateTerm(QString(), false, Into(back)), IExpertSearchPane::TermStep::NotNeeded);
  EXPECT_TRUE(held.empty());
  EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(ExpertStepTest, TheOpenPaneSplitsIntoItsRowsAndComposesThemBackOnWorkers) {
  pane.OnSetEnabled(1, 0); // no term yet: the rows only
  ASSERT_TRUE(pane.IsInitialised());
  bool switched = false;
  ASSERT_TRUE(pane.IsPaneStepRunning());
  while (!switched) {
    ASSERT_EQ(held.size(), 1u);
    std::thread worker(std::move(held.front()));
    held.clear();
    worker.join();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return !held.empty() || !pane.IsPaneStepRunning(); }));
    switched = !pane.IsPaneStepRunning();
  }
  Outcome split;
  ASSERT_EQ(pane.StartTemplateTerm(QStringLiteral("Streik TITEL=Bahn DATUM>=20240101 DATUM<=20241231 RESSORT=POL"), true,
                                   Into(split)),
            IExpertSearchPane::TermStep::Started);
  RunUntilDone(split.done);
  EXPECT_TRUE(split.changed);
  EXPECT_EQ(split.term, u"Streik");
  EXPECT_EQ(Rows(), u"DATUM RANGE 20240101|20241231; TITEL = Bahn; RESSORT CHOICE POL");

  pane.Row(1)->TextEdit()->setText(QStringLiteral("Bahn Post"));
  Outcome composed;
  ASSERT_EQ(pane.StartSearchTerm(split.term, 0, true, Into(composed)), IExpertSearchPane::TermStep::Started);
  RunUntilDone(composed.done);
  EXPECT_TRUE(composed.changed);
  EXPECT_EQ(composed.term, u"Streik UND DATUM>=20240101 UND DATUM<=20241231 UND (TITEL=Bahn TITEL=Post) UND RESSORT=POL");
  // Into the search, the rows empty and keep their fields, without a call.
  const long long before = Calls();
  pane.ResetRows();
  EXPECT_EQ(Calls(), before);
  EXPECT_EQ(Rows(), u"");
  EXPECT_EQ(pane.Row(1)->GetFieldCode(), u"TITEL");
  EXPECT_TRUE(boxes.isEmpty());
}

// A row whose field the user changes gives its condition to the term on a
// worker; a term typed meanwhile still gets it.
TEST_F(ExpertStepTest, ARowsConditionGoesIntoTheTermOnAWorkerWhenItsFieldChanges) {
  pane.OnSetEnabled(1, 0);
  while (pane.IsPaneStepRunning()) {
    ASSERT_EQ(held.size(), 1u);
    std::thread worker(std::move(held.front()));
    held.clear();
    worker.join();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return !held.empty() || !pane.IsPaneStepRunning(); }));
  }
  Outcome split;
  ASSERT_EQ(pane.StartTemplateTerm(QStringLiteral("Streik TITEL=Bahn"), true, Into(split)),
            IExpertSearchPane::TermStep::Started);
  RunUntilDone(split.done);
  ASSERT_EQ(Rows(), u"TITEL = Bahn");
  // The synonyms' load the split started ends first.
  while (!held.empty()) {
    std::thread worker(std::move(held.front()));
    held.erase(held.begin());
    worker.join();
  }
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !pane.IsSynRelLoading(); }));
  int titleRow = -1;
  for (int i = 0; i < CDlgExpertSearch::kRows; ++i)
    if (pane.Row(i)->GetFieldCode() == u"TITEL") titleRow = i;
  ASSERT_GE(titleRow, 0);
  host.term = split.term;

  const long long before = Calls();
  emit pane.Row(titleRow)->FieldChooser()->activated(0); // no field
  EXPECT_EQ(Calls(), before) << "no call from the pane's thread";
  EXPECT_EQ(Rows(), u"") << "the row let its condition go";
  ASSERT_TRUE(pane.IsRowStepRunning());
  ASSERT_EQ(held.size(), 1u);
  host.term = QStringLiteral("Streik Post"); // typed while the server composes
  for (int hop = 0; pane.IsRowStepRunning(); ++hop) {
    ASSERT_LT(hop, 3);
    ASSERT_EQ(held.size(), 1u);
    std::thread worker(std::move(held.front()));
    held.clear();
    worker.join();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return !held.empty() || !pane.IsRowStepRunning(); }));
  }
  EXPECT_TRUE(host.term.contains(QStringLiteral("TITEL=Bahn"))) << host.term.toStdString();
  EXPECT_TRUE(host.term.contains(QStringLiteral("Post"))) << host.term.toStdString();
  EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'\n').toStdString();
}

TEST_F(ExpertStepTest, AnEarlierStepsLateAnswerIsDropped) {
  Outcome first, second;
  ASSERT_EQ(pane.StartTemplateTerm(QStringLiteral("Streik*"), false, Into(first)), IExpertSearchPane::TermStep::Started);
  ASSERT_EQ(pane.StartTemplateTerm(QStringLiteral("Bahn*"), false, Into(second)), IExpertSearchPane::TermStep::Started);
  ASSERT_EQ(held.size(), 2u);
  std::vector<std::function<void()>> works = std::move(held);
  held.clear();
  std::thread later(std::move(works[1]));
  later.join();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return second.done; }));
  std::thread earlier(std::move(works[0]));
  earlier.join();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return zui::pendingAppMessages(zui::windowId(&pane)) == 0; }));
  EXPECT_FALSE(first.done) << "the earlier step's answer is dropped";
  EXPECT_EQ(second.term, u"Bahn");
  // No worker takes a step: it says so, and nothing runs here.
  pane.SetWorkerRunner([](std::function<void()>) { return false; });
  const long long before = Calls();
  Outcome refused;
  EXPECT_EQ(pane.StartTemplateTerm(QStringLiteral("Streik*"), false, Into(refused)), IExpertSearchPane::TermStep::NotStarted);
  EXPECT_FALSE(pane.IsTermStepRunning());
  EXPECT_EQ(Calls(), before);
  EXPECT_FALSE(refused.done);
}

// The pane speaks the interface's language: its captions, tooltips, title
// links and the rows' texts come from the string table.
TEST_F(ExpertPaneTest, ThePaneAndItsRowsFollowTheInterfaceLanguage) {
  const zui::Language before = zui::language();
  zui::setLanguage(zui::Language::English);
  host.term = QStringLiteral("Streik");
  Switch(1);
  EXPECT_EQ(pane.RelatedBox()->text(), QStringLiteral("Related search terms"));
  EXPECT_EQ(pane.SynonymsBox()->text(), QStringLiteral("Synonyms"));
  EXPECT_EQ(pane.AllBox()->text(), QStringLiteral("All"));
  EXPECT_EQ(pane.RefreshButton()->text(), QStringLiteral("Refresh"));
  EXPECT_EQ(pane.RefreshButton()->toolTip(), zui::loadString(207, zui::Language::English));
  EXPECT_TRUE(pane.TitleText().contains(QStringLiteral(">Configure </a> search fields"))) << pane.TitleText().toStdString();
  EXPECT_EQ(pane.Row(0)->FuzzyBox()->text(), QStringLiteral("Fuzzy search"));
  zui::setLanguage(before);
}

} // namespace
