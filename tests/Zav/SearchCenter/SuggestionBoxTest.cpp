// The suggestion box of the search-term entry against a scripted expansion:
// one request after the typing pause, the latest text winning when the user
// types on, the list flush under the edit with the completion in bold, the
// keys that move through it and take an entry over, and an entry that goes
// away while its request runs.
#include "SearchCenter/SearchBoxMessages.h"
#include "SearchCenter/ZavSuchbegriffCtrlDlg.h"
#include "SearchCenterFixture.h"

#include <QClipboard>
#include <QPainter>

namespace {

using sctest::Host;
using sctest::ScriptedExpansion;
using zuitest::pressKey;
using zuitest::pump;
using zuitest::typeText;

class SuggestionBoxTest : public ::testing::Test {
 protected:
  SuggestionBoxTest() {
    entry = new CZavSuchbegriffCtrlDlg(&host); // owned by the host
    entry->setGeometry(20, 20, 320, entry->GetHeightForLines(1));
    entry->show();
    box()->SetExpansion(&expansion);
    box()->SetEnabledBySetting([this] { return suggestionsOn; });
    edit()->setFocus(Qt::OtherFocusReason);
    pump();
  }
  CSBComboBoxExpanded* box() const { return entry->SuggestionBox(); }
  CSBEditExpanded* edit() const { return entry->OneLineEdit(); }
  // The typing pause ends.
  void Pause() {
    edit()->OnTypingTimer();
    pump();
  }
  // Types the text, pauses and answers the request it makes.
  void Offer(const QString& typed, std::vector<QString> texts) {
    typeText(edit(), typed);
    Pause();
    ASSERT_FALSE(expansion.requests.empty());
    expansion.Answer(expansion.requests.size() - 1, std::move(texts));
    pump();
  }

  Host host;
  ScriptedExpansion expansion;
  bool suggestionsOn = true;
  CZavSuchbegriffCtrlDlg* entry;
};

TEST_F(SuggestionBoxTest, OneRequestAfterThePauseAndTheListFlushUnderTheEdit) {
  typeText(edit(), QStringLiteral("wirt"));
  EXPECT_TRUE(edit()->IsTypingTimerRunning());
  EXPECT_TRUE(expansion.requests.empty()); // nothing while typing
  Pause();
  ASSERT_EQ(expansion.requests.size(), 1u);
  EXPECT_EQ(expansion.requests[0].text, QStringLiteral("wirt"));
  EXPECT_TRUE(box()->IsRequestPending());
  expansion.Answer(0, {QStringLiteral("Wirtschaft"), QStringLiteral("Wirtschaftskrise"), QStringLiteral("Wirtschaft")});
  pump();
  EXPECT_FALSE(box()->IsRequestPending());
  EXPECT_GE(expansion.reaped, 1);
  // Duplicates go; the typed text is what the entries were fetched for.
  EXPECT_EQ(box()->Suggestions(), (std::vector<QString>{QStringLiteral("Wirtschaft"), QStringLiteral("Wirtschaftskrise")}));
  EXPECT_EQ(box()->ShownFor(), QStringLiteral("wirt"));
  ASSERT_TRUE(box()->IsListOpen());
  const QPoint editBottomLeft = edit()->mapToGlobal(QPoint(0, edit()->height()));
  EXPECT_EQ(box()->List()->geometry().top(), editBottomLeft.y());
  EXPECT_EQ(box()->List()->geometry().left(), editBottomLeft.x() + 1);
  EXPECT_LE(box()->List()->width(), edit()->width());
  EXPECT_TRUE(edit()->hasFocus()); // the list never takes it
  zuitest::saveArtefact(zuitest::grabWidget(box()->List()), QStringLiteral("SearchCenter_suggestions"));
}

TEST_F(SuggestionBoxTest, TheCompletionIsDrawnBold) {
  Offer(QStringLiteral("wirt"), {QStringLiteral("Wirtschaft")});
  CSBListExpanded* list = box()->List();
  // The ink of one entry: with "wirt" typed the tail is bold, with the whole word typed nothing is.
  auto inkWidth = [&](const QString& typed) {
    QImage image(300, list->RowHeight(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    list->DrawEntry(painter, image.rect(), QStringLiteral("Wirtschaft"), QStringLiteral("Wirtschaft"), typed, false);
    painter.end();
    int right = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (zuitest::pixel(image, x, y) != 0xFFFFFFu) right = std::max(right, x);
    return right;
  };
  EXPECT_GT(inkWidth(QStringLiteral("wirt")), inkWidth(QStringLiteral("Wirtschaft")));
  EXPECT_EQ(list->MeasureEntry(QStringLiteral("Wirtschaft"), QStringLiteral("Wirtschaft"), QStringLiteral("wirt")),
            QFontMetrics(list->font()).horizontalAdvance(QStringLiteral("Wirt")) +
                QFontMetrics([&] {
                  QFont bold = list->font();
                  bold.setWeight(QFont::Bold);
                  return bold;
                }()).horizontalAdvance(QStringLiteral("schaft")) +
                3 * QFontMetrics(list->font()).averageCharWidth());
}

TEST_F(SuggestionBoxTest, TypingOnDuringARequestGivesOneFollowUpWithTheLatestText) {
  typeText(edit(), QStringLiteral("wirt"));
  Pause();
  typeText(edit(), QStringLiteral("sch"));
  Pause();
  ASSERT_EQ(expansion.requests.size(), 1u); // at most one request at a time
  expansion.Answer(0, {QStringLiteral("Wirtschaft")});
  pump();
  // The old answer is dropped and the current text asked for at once.
  ASSERT_EQ(expansion.requests.size(), 2u);
  EXPECT_EQ(expansion.requests[1].text, QStringLiteral("wirtsch"));
  EXPECT_FALSE(box()->IsListOpen());
  expansion.Answer(1, {QStringLiteral("Wirtschaftskrise")});
  pump();
  EXPECT_EQ(box()->ShownFor(), QStringLiteral("wirtsch"));
  EXPECT_EQ(box()->GetCount(), 1);
  // A late answer of the first request changes nothing.
  expansion.Answer(0, {QStringLiteral("Falsch")});
  pump();
  EXPECT_EQ(box()->Suggestions(), std::vector<QString>{QStringLiteral("Wirtschaftskrise")});
  EXPECT_EQ(expansion.requests.size(), 2u);
}

TEST_F(SuggestionBoxTest, KeysMoveThroughTheListAndTakeAnEntryOver) {
  Offer(QStringLiteral("wirt"), {QStringLiteral("Wirtschaft"), QStringLiteral("Wirtschaftskrise")});
  ASSERT_TRUE(box()->IsListOpen());
  EXPECT_EQ(box()->GetCurSel(), -1);
  pressKey(edit(), Qt::Key_Down);
  pressKey(edit(), Qt::Key_Down);
  EXPECT_EQ(box()->GetCurSel(), 1);
  pressKey(edit(), Qt::Key_Up);
  pressKey(edit(), Qt::Key_Up);
  EXPECT_EQ(box()->GetCurSel(), -1); // past the first entry: no selection, the list stays
  EXPECT_TRUE(box()->IsListOpen());
  // Tab takes the selected entry's full text and keeps the focus in the edit.
  pressKey(edit(), Qt::Key_Down);
  pressKey(edit(), Qt::Key_Tab);
  EXPECT_EQ(edit()->text(), QStringLiteral("Wirtschaft"));
  EXPECT_FALSE(box()->IsListOpen());
  EXPECT_TRUE(edit()->hasFocus());
  EXPECT_EQ(edit()->cursorPosition(), 10);
  // Escape closes the list; the text stays.
  Offer(QStringLiteral("s"), {QStringLiteral("Wirtschaftskrise")});
  ASSERT_TRUE(box()->IsListOpen());
  pressKey(edit(), Qt::Key_Escape);
  EXPECT_FALSE(box()->IsListOpen());
  EXPECT_EQ(edit()->text(), QStringLiteral("Wirtschafts"));
  // Down in the closed list asks again after the pause and opens it.
  const std::size_t asked = expansion.requests.size();
  pressKey(edit(), Qt::Key_Down);
  EXPECT_TRUE(edit()->IsTypingTimerRunning());
  Pause();
  ASSERT_EQ(expansion.requests.size(), asked + 1);
  expansion.Answer(asked, {QStringLiteral("Wirtschaftskrise")});
  pump();
  EXPECT_TRUE(box()->IsListOpen());
}

TEST_F(SuggestionBoxTest, EnterTakesTheSuggestionFirstAndTheNextEnterIsTheOwners) {
  Offer(QStringLiteral("wirt"), {QStringLiteral("Wirtschaft"), QStringLiteral("Wirtschaftskrise")});
  pressKey(edit(), Qt::Key_Down);
  pressKey(edit(), Qt::Key_Down);
  pressKey(edit(), Qt::Key_Return);
  pump();
  // Enter is the owner's: it reaches the entry's parent.
  ASSERT_EQ(host.Messages(WM_KEYDOWN).size(), 1u);
  EXPECT_EQ(host.Messages(WM_KEYDOWN)[0].wParam, VK_RETURN);
  EXPECT_TRUE(entry->CommitSuggestion()); // what the owner asks first
  EXPECT_EQ(entry->GetSuchbegriff(), QStringLiteral("Wirtschaftskrise"));
  EXPECT_FALSE(entry->CommitSuggestion()); // the second Enter searches
  // An answer that arrives after the owner confirmed is thrown away.
  typeText(edit(), QStringLiteral("n"));
  Pause();
  EXPECT_TRUE(box()->IsRequestPending());
  EXPECT_FALSE(entry->CommitSuggestion());
  expansion.Answer(expansion.requests.size() - 1, {QStringLiteral("Wirtschaftskrisen")});
  pump();
  EXPECT_FALSE(box()->IsListOpen());
  EXPECT_EQ(box()->GetCount(), 0);
  EXPECT_FALSE(box()->IsRequestPending());
}

TEST_F(SuggestionBoxTest, WidthLimitsShortenAtTheFrontAndTheFullTextIsTaken) {
  entry->setGeometry(20, 20, 160, entry->GetHeightForLines(1));
  pump();
  const QString longText = QStringLiteral("Wirtschaftsforschungsinstitute der Bundesländer");
  Offer(QStringLiteral("wirt"), {longText, QStringLiteral("Wirt")});
  const std::vector<QString>& shown = box()->DisplayTexts();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[0].startsWith(QStringLiteral("..."))) << shown[0].toStdString();
  EXPECT_TRUE(longText.endsWith(shown[0].mid(3)));
  EXPECT_EQ(shown[1], QStringLiteral("<<<"));
  pressKey(edit(), Qt::Key_Down);
  pressKey(edit(), Qt::Key_Tab);
  EXPECT_EQ(edit()->text(), longText);
}

TEST_F(SuggestionBoxTest, NoRequestWhenSwitchedOffOrWithoutConnection) {
  suggestionsOn = false;
  typeText(edit(), QStringLiteral("wirt"));
  Pause();
  EXPECT_TRUE(expansion.requests.empty());
  suggestionsOn = true;
  expansion.connected = false;
  Pause();
  EXPECT_TRUE(expansion.requests.empty());
  EXPECT_FALSE(box()->IsListOpen());
}

TEST_F(SuggestionBoxTest, PasteIsOneLineAndCtrlSpaceAsksForRelatedTermsWithoutABlank) {
  QGuiApplication::clipboard()->setText(QStringLiteral("  Wahl\r\nBerlin\t "));
  pressKey(edit(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit()->text(), QStringLiteral("Wahl Berlin"));
  pressKey(edit(), Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" "));
  pump();
  EXPECT_EQ(edit()->text(), QStringLiteral("Wahl Berlin"));
  EXPECT_EQ(host.Messages(WM_SB_RELATED_TERMS).size(), 1u);
  QGuiApplication::clipboard()->clear();
}

// The worker's answer travels to the box's window id: a box that is gone
// when it arrives is never written into (run it in the sanitizer tree).
TEST(SuggestionBoxLifetime, ClosingTheEntryWhileARequestRunsIsClean) {
  sctest::ThreadedExpansion expansion;
  {
    Host host;
    auto* entry = new CZavSuchbegriffCtrlDlg(&host);
    entry->resize(300, entry->GetHeightForLines(1));
    entry->show();
    entry->SuggestionBox()->SetExpansion(&expansion);
    entry->SuggestionBox()->SetEnabledBySetting([] { return true; });
    typeText(entry->OneLineEdit(), QStringLiteral("wirt"));
    entry->OneLineEdit()->OnTypingTimer();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return expansion.Started() == 1; }));
  } // the tab closes: host and entry go while the request runs
  expansion.ReleaseAndJoin();
  pump(); // the answer finds no window and is freed with its message
  EXPECT_EQ(zui::pendingAppMessages(), 0u);
}

} // namespace
