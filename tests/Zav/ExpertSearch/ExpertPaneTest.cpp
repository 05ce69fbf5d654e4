// The expert search pane against zavserver: switched on it splits the
// search center's term into its rows and lists the phrases' synonyms,
// switched off it composes them back; an expert search of three rows; the
// synonyms list's checks; the title links of the field assignment.
#include "ExpertSession.h"
#include "Controls/common/ControlMessages.h"
#include "FrameManager/FrameServices.h"
#include "SearchCenter/Expert/DlgExpertSearch.h"
#include "SearchCenter/Expert/ZavExpertenCtrlDlg.h"
#include "SearchControls/SynRelListCtrl.h"
#include "middleware/interfaces/IZavConnection.h"
#include "uikit/MessageBox.h"

#include <gtest/gtest.h>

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
  QString term;
  int searches = 0;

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
  }
  void TearDown() override { zui::setMessageBoxHandler(previous); }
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
  CDlgExpertSearch pane;
  zui::MessageBoxHandler previous;
  QStringList boxes;
};

TEST_F(ExpertPaneTest, SwitchingOnSplitsAndSwitchingOffComposesAThreeRowSearch) {
  host.term = QStringLiteral("Streik TITEL=Bahn DATUM>=20240101 DATUM<=20241231 RESSORT=POL");
  pane.OnSetEnabled(1, 0);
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
  QString term = host.term;
  int fuzzy = 0;
  EXPECT_TRUE(pane.ComposeTerm(term, fuzzy));
  EXPECT_EQ(term, u"Streik UND DATUM>=20240101 UND DATUM<=20241231 UND (TITEL=Bahn TITEL=Post) UND RESSORT=POL");
  host.term = term;
  // Switched off right after the search, the term is not composed twice.
  pane.OnSetEnabled(0, 0);
  EXPECT_EQ(host.term, term);
  // Switched on again, the rows come back, and switching on does not make new rows.
  CZavExpertenCtrlDlg* first = pane.Row(0);
  pane.OnSetEnabled(1, 0);
  EXPECT_EQ(pane.Row(0), first);
  EXPECT_EQ(host.term, u"Streik");
  EXPECT_EQ(Rows(), u"DATUM RANGE 20240101|20241231; TITEL = (Bahn Post); RESSORT CHOICE POL");
  pane.OnSetEnabled(0, 0);
  EXPECT_EQ(host.term, term);
}

TEST_F(ExpertPaneTest, ATooLongTermIsRefusedAndTheSavedTermComesBack) {
  host.term = QStringLiteral("Streik TITEL=Bahn");
  pane.OnSetEnabled(1, 0);
  pane.Row(1)->TextEdit()->setText(QString(4100, u'x'));
  pane.OnSetEnabled(0, 0);
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_TRUE(boxes.front().contains(QStringLiteral("maximale Suchbegrifflänge")));
  EXPECT_EQ(host.term, u"Streik TITEL=Bahn");
}

TEST_F(ExpertPaneTest, CheckedSynonymsWidenTheirPhraseAndAllFollowsTheChecks) {
  host.term = QStringLiteral("Bahn");
  pane.OnSetEnabled(1, 0);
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
  QString term = host.term;
  int fuzzy = 0;
  ASSERT_TRUE(pane.ComposeTerm(term, fuzzy));
  EXPECT_TRUE(term.contains(QStringLiteral("ODER"))) << term.toStdString();
  EXPECT_TRUE(term.contains(chosen.contains(u' ') ? u'"' + chosen + u'"' : chosen)) << term.toStdString();

  // "Alle" checks every term; the refresh clears it and lists the phrase anew.
  pane.AllBox()->setChecked(true);
  emit pane.AllBox()->clicked(true);
  for (int i = 0; i < list->GetItemCount(); ++i) EXPECT_TRUE(!list->IsCheckable(i) || list->GetCheck(i)) << i;
  emit pane.RefreshButton()->clicked();
  EXPECT_FALSE(pane.AllBox()->isChecked());
  EXPECT_FALSE(pane.SynRelEntriesShown().empty());
  // Both boxes off: only the headings.
  pane.RelatedBox()->setChecked(false);
  pane.SynonymsBox()->setChecked(false);
  emit pane.SynonymsBox()->clicked(false);
  for (const SynRelEntry& e : pane.SynRelEntriesShown()) EXPECT_EQ(e.kind, 0);
}

TEST_F(ExpertPaneTest, TitleLinksConfigureSaveAndResetTheAssignment) {
  host.term = QStringLiteral("Streik");
  pane.OnSetEnabled(1, 0);
  EXPECT_TRUE(pane.TitleText().contains(QStringLiteral("konfigurieren")));
  pane.OnTitleLink(CDlgExpertSearch::kLinkConfigure);
  EXPECT_TRUE(pane.IsConfigureMode());
  EXPECT_TRUE(pane.TitleText().contains(QStringLiteral("speichern")));
  // The user moves TITEL into the first row and saves.
  CComPtr<IZavDBEntry> titel = pane.Row(1)->GetCondition().field;
  ASSERT_EQ(pane.Row(1)->GetFieldCode(), u"TITEL");
  pane.Row(0)->SetCondition({QString(), QString(), titel, false, {}, -1});
  pane.Row(1)->SetCondition({});
  pane.OnTitleLink(CDlgExpertSearch::kLinkSave);
  EXPECT_FALSE(pane.IsConfigureMode());
  QString term = QStringLiteral("TITEL=Bahn");
  int fuzzy = 0;
  pane.SplitTermIntoRows(term, fuzzy);
  EXPECT_EQ(pane.Row(0)->GetFieldCode(), u"TITEL");
  EXPECT_EQ(pane.Row(1)->GetFieldCode(), u"");
  EXPECT_EQ(pane.Row(0)->GetCondition().value, u"Bahn");
  // Reset: the automatic assignment again, the row's condition kept in the term.
  host.term = term;
  pane.OnTitleLink(CDlgExpertSearch::kLinkReset);
  EXPECT_EQ(pane.Row(1)->GetFieldCode(), u"TITEL");
  EXPECT_EQ(pane.Row(1)->GetCondition().value, u"Bahn");
  EXPECT_EQ(FrameServices().GetStoredText(QStringLiteral("ExpertDlg\\") + pane.Model().FieldSetName(), true), u"");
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
