// The tag cloud: its rules as tables, then the control with terms.
#include "SearchControls/SearchControlMessages.h"
#include "SearchControls/TagCloudRichEdit.h"
#include "support/UiTest.h"
#include "uikit/Color.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBlock>

namespace {

using zuitest::pump;

TEST(TagCloudLayoutTest, FontsGrowWithWeightWithinTheControlsBounds) {
  // The sizes stay fixed up to 600 and from 2000 on, and grow in between: 1300 is half-way and
  // gives 135, half-way between 90 and 180. The largest font is twice the smallest.
  struct Bounds {
    int twips;
    double smallest, largest;
  } bounds[] = {{500, 90, 180}, {600, 90, 180}, {1300, 135, 270}, {2000, 180, 360}, {2400, 180, 360}};
  for (const Bounds& b : bounds) {
    const TagFontBounds got = TagFontBoundsFor(b.twips);
    EXPECT_DOUBLE_EQ(got.smallest, b.smallest) << b.twips;
    EXPECT_DOUBLE_EQ(got.largest, b.largest) << b.twips;
  }
  const TagFontBounds b{90, 180};
  // Size and boldness follow the weight's place between lowest and max. For 50 between 0 and 100
  // that is one half: 90 + 45 = 135 twips and 400 + 250 = 650. For 0 with a lowest of 10 it is
  // -10/90, so the boldness falls to 344 while the size stops at 90.
  struct Case {
    const char* what;
    int weight, lowest, max;
    int twips, fontWeight;
  } cases[] = {
      {"the heaviest", 100, 1, 100, 180, 900},
      {"the lightest", 1, 1, 100, 90, 400},
      {"half-way", 50, 0, 100, 135, 650},
      {"lowest equal to the maximum: no division by zero", 40, 40, 40, 180, 900},
      {"a maximum of 0 counts as 1", 1, 0, 0, 180, 900},
      {"below the lower bound: thinner, not smaller", 0, 10, 100, 90, 344},
  };
  for (const Case& c : cases) {
    const TagFont f = TagFontFor(c.weight, c.lowest, c.max, b);
    EXPECT_EQ(f.heightTwips, c.twips) << c.what;
    EXPECT_EQ(f.weight, c.fontWeight) << c.what;
  }
}

TEST(TagCloudLayoutTest, TermsStandInOrderAndCharactersBelongToTheTermBeforeThem) {
  std::vector<CTagCloudItem> shown = {{"Bahn", 3}, {"Wahl", 5}};
  EXPECT_EQ(TagInsertionIndex(shown, "auto", false), 0) << "case does not count";
  EXPECT_EQ(TagInsertionIndex(shown, "Streik", false), 1);
  EXPECT_EQ(TagInsertionIndex(shown, "Wahl", false), 2) << "equal texts after the existing";
  // With the last argument true the last word decides: Berger goes before Zander, although the
  // whole text would put Carl after both.
  EXPECT_EQ(TagInsertionIndex({{"Angela Zander", 1}, {"Bernd Meier", 1}}, "Carl Berger", true), 0);
  // "Bahn | Wahl": B0 a1 h2 n3 ' '4 |5 ' '6 W7 ... l10
  shown = {{"Bahn", 3}, {"Wahl", 5}};
  int start = -1, end = -1;
  // End is one past the term's last character. Positions 4 to 6 are the separator and count for
  // Bahn, but the range reported stays 0 to 4. Position 11 is the end of the text and hits
  // nothing.
  struct Hit {
    int position, index, start, end;
  } hits[] = {{0, 0, 0, 4}, {3, 0, 0, 4}, {5, 0, 0, 4}, {6, 0, 0, 4}, {7, 1, 7, 11}, {10, 1, 7, 11}, {11, -1, -1, -1}};
  for (const Hit& h : hits) {
    EXPECT_EQ(TagHitTest(shown, h.position, start, end), h.index) << h.position;
    // The variables keep their values between rounds, so the miss after Wahl proves that -1 is
    // written on a miss and the old 7 and 11 are not left standing.
    EXPECT_EQ(std::pair(start, end), std::pair(h.start, h.end)) << h.position;
  }
  EXPECT_EQ(TagItemStart(shown, 1), 7);
}

class TagCloudTest : public ::testing::Test {
 protected:
  // The owner is the Qt parent and deletes the cloud. It is shown and its events are processed
  // before a test starts, so that positions and clicks refer to a finished layout.
  void SetUp() override {
    owner.resize(400, 140);
    cloud = new CTagCloudRichEdit(&owner);
    cloud->setGeometry(0, 0, 400, 140);
    cloud->Init(false);
    owner.show();
    pump();
  }
  // Collects the lParam of each click message the owner received, which is the index of the term
  // in the shown order.
  std::vector<LPARAM> Clicks() const {
    std::vector<LPARAM> clicks;
    for (const auto& r : owner.records)
      if (r.message == WM_TAGCLOUD_CLICKED) clicks.push_back(r.lParam);
    return clicks;
  }
  // The viewport point of a character's middle.
  QPoint At(int position) {
    QTextCursor c(cloud->document());
    c.setPosition(position);
    const QRect left = cloud->cursorRect(c);
    c.setPosition(position + 1);
    const QRect right = cloud->cursorRect(c);
    return QPoint((left.left() + right.left()) / 2, left.center().y());
  }
  zuitest::RecordingWindow owner;
  CTagCloudRichEdit* cloud = nullptr;
};

TEST_F(TagCloudTest, TermsShowAlphabeticallyWithTheirWeightsFonts) {
  cloud->SetMaxWeight(90);
  cloud->SetItems({{"Zinsen", 90}, {"Bahn", 60}, {"Wahl", 30}, {"Klima", 10}});
  EXPECT_EQ(cloud->toPlainText().toStdString(), "Bahn | Klima | Wahl | Zinsen");
  // The second pass starts from the lightest term tried: it gets the smallest font.
  QTextCursor c(cloud->document());
  // QTextCursor::charFormat describes the character before the cursor, hence the + 1. In this text
  // 0 is in Bahn, 5 is the first bar, 7 begins Klima and 23 is in Zinsen.
  auto pointSize = [&](int position) {
    c.setPosition(position + 1);
    return c.charFormat().fontPointSize();
  };
  EXPECT_GT(pointSize(23), pointSize(0)) << "Zinsen larger than Bahn";
  EXPECT_GT(pointSize(0), pointSize(7)) << "Bahn larger than Klima";
  EXPECT_EQ(pointSize(5), 12.5) << "the separator's fixed size";
  // The index counts in alphabetical order, not in the order given, where Zinsen was first. An
  // index past the end gives an item with weight 0.
  EXPECT_EQ(cloud->GetItem(3).text.toStdString(), "Zinsen");
  EXPECT_EQ(cloud->GetItem(9).weight, 0);
}

TEST_F(TagCloudTest, AClickOnATermOrTheBarAfterItReportsThatTerm) {
  cloud->SetItems({{"Bahn", 5}, {"Wahl", 3}});
  pump();
  zuitest::click(cloud->viewport(), At(0));
  zuitest::click(cloud->viewport(), At(5)); // the "|" after Bahn
  zuitest::click(cloud->viewport(), At(7));
  EXPECT_EQ(Clicks(), (std::vector<LPARAM>{0, 0, 1}));
  // Below the last line: nothing.
  zuitest::click(cloud->viewport(), QPoint(10, cloud->viewport()->height() - 2));
  EXPECT_EQ(Clicks().size(), 3u);
  // Pointing underlines in red; below the text nothing is hovered.
  zuitest::mouseMove(cloud->viewport(), At(8));
  // The range covers Wahl alone, from 7 up to but not including 11.
  EXPECT_EQ(cloud->HoverRange(), std::pair(7, 11));
  QTextCursor c(cloud->document());
  c.setPosition(9);
  EXPECT_TRUE(c.charFormat().fontUnderline());
  EXPECT_EQ(c.charFormat().foreground().color(), QColor(255, 0, 0));
  zuitest::mouseMove(cloud->viewport(), QPoint(10, cloud->viewport()->height() - 2));
  EXPECT_EQ(cloud->HoverRange(), std::pair(-1, -1));
}

TEST_F(TagCloudTest, OnlyWhatFitsIsShownAndNothingWhenEvenTheFirstDoesNot) {
  std::vector<CTagCloudItem> many;
  // The zero-padded numbers make the alphabetical order equal the order of falling weight, from
  // Begriff000 with 200 to Begriff199 with 1.
  for (int i = 0; i < 200; ++i) many.push_back({QStringLiteral("Begriff%1").arg(i, 3, 10, QLatin1Char('0')), 200 - i});
  cloud->SetMaxWeight(200);
  cloud->SetItems(many);
  // The number shown depends on the fonts, so the checks are relative to it: with 10 terms shown,
  // each weight must be above 200 - 10 - 1 = 189.
  const std::size_t shown = cloud->ShownItems().size();
  EXPECT_GT(shown, 3u);
  EXPECT_LT(shown, many.size());
  EXPECT_LE(cloud->document()->size().height(), cloud->viewport()->height());
  // The heaviest are the ones shown.
  for (const CTagCloudItem& item : cloud->ShownItems()) EXPECT_GT(item.weight, 200 - static_cast<int>(shown) - 1);
  // A single term: no separator.
  cloud->Clear();
  cloud->SetItems({{"Bahn", 200}});
  EXPECT_EQ(cloud->toPlainText().toStdString(), "Bahn");
  // Too little room for even one term.
  cloud->setGeometry(0, 0, 400, 4);
  // The terms are set again after the resize, so that they are fitted into the height of 4.
  cloud->Clear();
  cloud->SetItems({{"Bahn", 200}});
  EXPECT_TRUE(cloud->toPlainText().isEmpty());
  EXPECT_TRUE(Clicks().empty());
}

TEST_F(TagCloudTest, TheDisabledLookIsGreyWithoutHover) {
  cloud->SetItems({{"Bahn", 5}});
  // The enabled colour is remembered and not written out, so the last part checks that it comes
  // back exactly.
  const COLORREF enabledBack = cloud->GetBackgroundColor();
  cloud->SetDisabled(true);
  EXPECT_EQ(cloud->GetBackgroundColor(), RGB(241, 241, 239));
  QTextCursor c(cloud->document());
  c.setPosition(2);
  EXPECT_EQ(c.charFormat().foreground().color(), QColor(179, 179, 177));
  zuitest::mouseMove(cloud->viewport(), At(1));
  EXPECT_EQ(cloud->HoverRange(), std::pair(-1, -1));
  zuitest::click(cloud->viewport(), At(1));
  EXPECT_EQ(Clicks().size(), 1u) << "a click still counts";
  cloud->SetDisabled(true); // unchanged: nothing happens
  cloud->SetDisabled(false);
  EXPECT_EQ(cloud->GetBackgroundColor(), enabledBack);
  // A QTextCursor moves along with edits to its document, so the position is set again before the
  // colour is read.
  c.setPosition(2);
  EXPECT_EQ(c.charFormat().foreground().color(), QColor(102, 102, 102));
}

} // namespace
