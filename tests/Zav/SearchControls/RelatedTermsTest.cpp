// Related terms and synonyms: joining a chosen term, then the balloon and
// the dialog as a user meets them, their terms from zavserver's concept net.
#include "ConceptSession.h"
#include "TermEdit.h"
#include "FixedClock.h"
#include "SearchControls/CombineTerms.h"
#include "SearchControls/PopupTracking.h"
#include "SearchControls/RelatedKeywordsPopupDlg.h"
#include "SearchControls/RelatedTermsPresenter.h"
#include "SearchControls/SearchControlMessages.h"
#include "SearchControls/ZavTextInputCtrl.h"
#include "Controls/common/ControlServices.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

using zuitest::pump;
using zuitest::pumpUntil;

// Until the condition holds, deferred deletes included (a closed balloon deletes itself later).
bool Until(const std::function<bool()>& done) {
  return pumpUntil([&] {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return done();
  });
}

TEST(CombineTermsTest, TermsOfSeveralWordsStayTogether) {
  struct Case {
    const char* current;
    const char* chosen;
    TermConnector connector;
    const char* result;
  } cases[] = {
      {"Bahn", "Zug", TermConnector::And, "Bahn UND Zug"},
      {"Bahn", "Zug", TermConnector::Or, "Bahn ODER Zug"},
      {"Bahn", "Zug", TermConnector::AndNot, "Bahn UND NICHT Zug"},
      {"Deutsche Bahn", "neuer Zug", TermConnector::And, "(Deutsche Bahn) UND (neuer Zug)"},
      {"Deutsche Bahn", "neuer Zug", TermConnector::Replace, "\"neuer Zug\""},
      {"Bahn", "  Zug  ", TermConnector::Replace, "Zug"},
      {"  Bahn ", "Zug", TermConnector::Or, "Bahn ODER Zug"},
      {"", "Zug", TermConnector::And, " UND Zug"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CombineTerms(QString::fromUtf8(c.current), QString::fromUtf8(c.chosen), c.connector).toStdString(),
              c.result)
        << c.current << " / " << c.chosen;
}

// An edit that is a text input, as the search-term entry is.
using searchcontrolstest::TermEdit;

class RelatedTermsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_session = CConceptSession::Start().release(); }
  static void TearDownTestSuite() {
    delete s_session;
    s_session = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(s_session && s_session->SignedIn());
    pane.resize(500, 120);
    edit = new TermEdit(&pane);
    edit->setGeometry(10, 10, 300, 24);
    presenter = new CRelatedTermsPresenter(&pane, source);
    presenter->SetRecherche(s_session->Recherche());
    pane.show();
    QApplication::setActiveWindow(&pane);
    SetText(QStringLiteral("Streik bei der Bahn"), 17);
  }
  void TearDown() override {
    SetSearchPopupTracker({});
    presenter->CloseRelatedBalloon();
    EXPECT_TRUE(Gone());
  }
  void SetText(const QString& text, int caret) {
    edit->setText(text);
    edit->setCursorPosition(caret);
    QApplication::setActiveWindow(&pane);
    edit->setFocus();
    pump();
  }
  // The presenter's request for the word at the caret; the balloon once it shows.
  CRelatedBalloon* Ask(ConceptContext context) {
    // The search center asks from the focused entry. The platform may still
    // report a closed balloon's window going: focus again until it holds.
    EXPECT_TRUE(pumpUntil([&] {
      QApplication::setActiveWindow(&pane);
      edit->setFocus();
      pump(10);
      return QApplication::focusWidget() == edit;
    }));
    CZavTextInputCtrl* control = nullptr;
    int start = -1, end = -1;
    const QString word = presenter->GetCaretWord(control, start, end);
    EXPECT_EQ(control, static_cast<CZavTextInputCtrl*>(edit));
    if (context == ContextSynonyms) presenter->ShowSynonyms(word, control, start, end);
    else presenter->ShowRelatedTerms(word, control, start, end);
    EXPECT_TRUE(pumpUntil([&] { return presenter->GetRelatedBalloon() != nullptr; }));
    // The balloon has the keyboard (its window activated at once, not when
    // the platform gets round to it).
    if (CRelatedBalloon* balloon = presenter->GetRelatedBalloon()) {
      EXPECT_TRUE(pumpUntil([&] {
        QApplication::setActiveWindow(balloon);
        balloon->setFocus();
        pump(10);
        return balloon->hasFocus() && balloon->FocusLine() >= (balloon->Lines().empty() ? -1 : 0);
      }));
    }
    return presenter->GetRelatedBalloon();
  }
  bool Gone() { return Until([&] { return presenter->GetRelatedBalloon() == nullptr; }); }
  static QStringList Lines(CRelatedBalloon* balloon) {
    QStringList lines;
    for (const auto& line : balloon->Lines()) lines << line.text;
    return lines;
  }

  static inline CConceptSession* s_session = nullptr;
  SuchzeitSource source = searchcontrolstest::FixedSource(std::make_shared<searchcontrolstest::Clock>());
  zuitest::RecordingWindow pane;
  TermEdit* edit = nullptr;
  CRelatedTermsPresenter* presenter = nullptr;
};

TEST_F(RelatedTermsTest, TheServerKnowsOtherRelatedTermsThanSynonyms) {
  RelatedTermsRequest request;
  request.recherche = s_session->Recherche();
  request.word = QStringLiteral("Bahn");
  request.from = searchcontrolstest::At(source, u"BEGIN");
  request.to = searchcontrolstest::At(source, u"JETZT");
  request.context = ContextSynonyms;
  const RelatedTermsResult synonyms = LookUpRelatedTerms(request);
  EXPECT_EQ(synonyms.terms, (QStringList{"Deutsche Bahn", "Eisenbahn", "Zug"}));
  request.context = ContextRelatedSearchterms;
  request.limit = CRelatedTermsPresenter::kMaxBalloonTerms;
  const RelatedTermsResult related = LookUpRelatedTerms(request);
  EXPECT_GT(related.terms.size(), synonyms.terms.size());
  EXPECT_LE(related.terms.size(), 30);
  for (const QString& s : synonyms.terms) EXPECT_TRUE(related.terms.contains(s)) << s.toStdString();
  QStringList sorted = related.terms;
  SortTerms(sorted);
  EXPECT_EQ(sorted, related.terms);
}

TEST_F(RelatedTermsTest, ABalloonAtTheCaretJoinsTheChosenTermToTheWord) {
  CRelatedBalloon* balloon = Ask(ContextSynonyms);
  ASSERT_TRUE(balloon);
  EXPECT_EQ(balloon->windowTitle().toStdString(), "Synonyme für 'Bahn'");
  EXPECT_EQ(Lines(balloon), (QStringList{"Deutsche Bahn", "Eisenbahn", "Zug"}));
  // Anchored 15 pixels below the caret.
  EXPECT_NEAR(balloon->GetAnchorScreenPoint().y(), edit->GetCaretScreenPos().y() + 15, 1);
  std::vector<QString> offered;
  SetSearchPopupTracker([&](QMenu& menu, QPoint) -> UINT {
    for (QAction* a : menu.actions()) offered.push_back(a->text());
    return CRelatedBalloon::kCommandOr;
  });
  zuitest::pressKey(balloon, Qt::Key_Down);
  zuitest::pressKey(balloon, Qt::Key_Down);
  zuitest::pressKey(balloon, Qt::Key_Space);
  EXPECT_EQ(offered, (std::vector<QString>{"UND", "ODER", "UND NICHT", "Ersetzen"}));
  EXPECT_EQ(edit->text().toStdString(), "Streik bei der Bahn ODER Zug");
  ASSERT_TRUE(Gone());
  EXPECT_TRUE(std::any_of(pane.records.begin(), pane.records.end(),
                          [](const auto& r) { return r.message == WM_RELATED_BALLOON_DESTROYED; }));
}

TEST_F(RelatedTermsTest, LeavingTheMenuOrLosingTheInputWritesNothing) {
  CRelatedBalloon* balloon = Ask(ContextSynonyms);
  ASSERT_TRUE(balloon);
  SetSearchPopupTracker([](QMenu&, QPoint) -> UINT { return 0; }); // Esc in the menu
  zuitest::pressKey(balloon, Qt::Key_Return);
  EXPECT_EQ(edit->text().toStdString(), "Streik bei der Bahn");
  ASSERT_TRUE(Gone());

  balloon = Ask(ContextSynonyms);
  ASSERT_TRUE(balloon);
  SetSearchPopupTracker([&](QMenu&, QPoint) -> UINT {
    delete edit; // the input goes while the menu is open
    edit = nullptr;
    return CRelatedBalloon::kCommandAnd;
  });
  zuitest::pressKey(balloon, Qt::Key_Space);
  pump();
  EXPECT_TRUE(presenter->GetRelatedBalloon()) << "the balloon stays until it is closed";
  zuitest::pressKey(balloon, Qt::Key_Escape);
  EXPECT_TRUE(Gone());
  edit = new TermEdit(&pane); // for the tear-down
}

TEST_F(RelatedTermsTest, AWordWithoutTermsGetsATitleAlone) {
  SetText(QStringLiteral("Xyzzyplughabcdefghijklmno"), 3);
  CRelatedBalloon* balloon = Ask(ContextRelatedSearchterms);
  ASSERT_TRUE(balloon);
  EXPECT_EQ(balloon->windowTitle().toStdString(),
            "Keine verwandten Suchbegriffe für 'Xyzzyplughabcdefghij...' gefunden.");
  EXPECT_TRUE(balloon->Lines().empty());
  zuitest::pressKey(balloon, Qt::Key_Return); // nothing to choose; a key closes it
  EXPECT_TRUE(Gone());
  // From an expert row the title says it is not the field's own.
  presenter->SetIsExpertRow([](CZavTextInputCtrl*) { return true; });
  SetText(QStringLiteral("Bahn"), 2);
  balloon = Ask(ContextSynonyms);
  ASSERT_TRUE(balloon);
  EXPECT_EQ(balloon->windowTitle().toStdString(), "Synonyme für 'Bahn'\n (nicht spezifisch für dieses Feld)");
}

TEST_F(RelatedTermsTest, WithoutTheBalloonTheDialogOffersEveryTermWithAPreview) {
  presenter->SetUseBalloon(false);
  ControlServices().PutDWORD(CRelatedKeywordsPopupDlg::kOptionConnector, 2);
  ControlServices().PutDWORD(CRelatedKeywordsPopupDlg::kOptionWidth, 360);
  ControlServices().PutDWORD(CRelatedKeywordsPopupDlg::kOptionHeight, 240);
  QStringList listed;
  QString preview;
  bool andChecked = false;
  QSize size;
  zuitest::whenModalShows([&](QWidget* modal) {
    auto* dialog = qobject_cast<CRelatedKeywordsPopupDlg*>(modal);
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(pumpUntil([&] { return dialog->IsLoaded(); }));
    for (int i = 0; i < dialog->List()->count(); ++i) listed << dialog->List()->item(i)->text();
    andChecked = dialog->Radio(TermConnector::And)->isChecked();
    size = dialog->size();
    dialog->List()->clearSelection(); // the first one the list may have chosen on getting the focus
    dialog->List()->item(1)->setSelected(true);
    preview = dialog->Result();
    dialog->OkButton()->click();
  });
  CZavTextInputCtrl* control = nullptr;
  int start = -1, end = -1;
  const QString word = presenter->GetCaretWord(control, start, end);
  presenter->ShowSynonyms(word, control, start, end);
  EXPECT_EQ(listed, (QStringList{"Deutsche Bahn", "Eisenbahn", "Zug"}));
  EXPECT_TRUE(andChecked) << "a stored AND NOT is not restored";
  EXPECT_EQ(size, CRelatedKeywordsPopupDlg::kMinSize) << "the stored defaults leave the template's size";
  EXPECT_EQ(preview.toStdString(), "Bahn UND Eisenbahn");
  EXPECT_EQ(edit->text().toStdString(), "Streik bei der Bahn UND Eisenbahn");
  EXPECT_EQ(presenter->GetRelatedBalloon(), nullptr);
  EXPECT_EQ(ControlServices().GetDWORD(CRelatedKeywordsPopupDlg::kOptionConnector), 0u);
}

TEST_F(RelatedTermsTest, TheDialogWithoutTermsClosesWithAMessage) {
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  CRelatedKeywordsPopupDlg dialog(&pane, s_session->Recherche(), QStringLiteral("Xyzzy"), edit, 0, 5, nullptr, nullptr,
                                  ContextSynonyms, source);
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text.toStdString(), "Keine Synonyme für Xyzzy gefunden.");
}

TEST(RelatedDialogLayoutTest, ListAboveConnectorsAbovePreviewAboveButtons) {
  RelatedDialogSizes s;
  s.ok = s.cancel = QSize(80, 24);
  s.label = QSize(150, 20);
  for (QSize& r : s.radio) r = QSize(60, 20);
  s.previewLabel = QSize(60, 16);
  const RelatedDialogLayout l = LayoutRelatedDialog(QSize(400, 400), s);
  EXPECT_EQ(l.ok.topLeft(), QPoint(10, 366));
  EXPECT_EQ(l.cancel.topLeft(), QPoint(310, 366));
  EXPECT_EQ(l.preview, QRect(10, 400 - 24 - 100 - 20, 380, 100));
  EXPECT_EQ(l.previewLabel.bottom() + 1 + 5, l.preview.top());
  EXPECT_EQ(l.radio[3].right() + 1, 395) << "the row ends 5 pixels inside";
  EXPECT_EQ(l.radio[2].right() + 1, l.radio[3].left()) << "Replace follows AND NOT directly";
  EXPECT_EQ(l.radio[0].left() - 10, l.label.right() + 1);
  EXPECT_EQ(l.list.bottom() + 1 + 5, l.radio[0].top());
}

} // namespace
