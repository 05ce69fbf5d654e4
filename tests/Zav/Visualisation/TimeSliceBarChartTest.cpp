// The bar chart laid out from plain slices with a fixed text measure: bar
// heights and widths, the label levels and their collisions (a daily chart
// over three months, the hourly New Year), hit tests and column rectangles,
// and its archive.
#include "SliceFixtures.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

class BarChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::English);
    chart.SetMeasure(FixedMeasure);
  }
  // Lays out the slices and then draws them into a throwaway image, so each layout tested here
  // also passes through Draw once.
  void Build(const TimeSliceList& slices, int width, int height = 200, bool labels = true) {
    chart.Build(slices, nullptr, {width, height}, {2, 2}, labels);
    const zui::Rect placement(0, 0, width, height);
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    zui::Dc dc(painter);
    chart.Draw(&dc, nullptr, &placement, {}, false);
  }
  std::vector<QString> Labels() const {
    std::vector<QString> out;
    for (const auto& bar : chart.state.bars) out.push_back(bar.label);
    return out;
  }
  CTimeSliceBarChart chart;
};

TEST_F(BarChartTest, AnEmptyListHasNoBarsAndHitsNothing) {
  Build({}, 400);
  EXPECT_EQ(chart.GetBarCount(), 0);
  EXPECT_EQ(chart.GetInterval(), -1);
  EXPECT_EQ(chart.HitTest(100, 100, true), -1);
  EXPECT_EQ(chart.GetColumnRect(0), zui::Rect());
}

TEST_F(BarChartTest, HeightsFollowTheHitsAndWidthsTheDurations) {
  TimeSliceList slices = Days(QDate(2027, 3, 1), 5, 1000);
  slices[1]->count = 1;
  slices[2]->count = 0;
  // A slice of half a day beside whole days.
  slices[3]->end = At(2027, 3, 4, 11, 59);
  Build(slices, 520);
  const auto& bars = chart.state.bars;
  ASSERT_EQ(bars.size(), 5u);
  // The bars are scaled to the largest count. One hit in 1000 would come to a fraction of a pixel
  // and vanish, so it is raised to 1, while a count of 0 keeps a height of 0.
  EXPECT_EQ(bars[1].bottom - bars[1].top, 1) << "one hit among a thousand is still a pixel high";
  EXPECT_EQ(bars[2].bottom, bars[2].top) << "no hits, no bar";
  EXPECT_GT(bars[0].bottom - bars[0].top, 100);
  EXPECT_EQ(bars[0].bottom, bars[4].bottom) << "a common baseline";
  const int whole = bars[0].right - bars[0].left, half = bars[3].right - bars[3].left;
  // Two pixels of tolerance, because bar edges fall on whole pixels and doubling the half day
  // doubles its rounding too.
  EXPECT_NEAR(half * 2, whole, 2);
  for (std::size_t i = 1; i < bars.size(); ++i) EXPECT_EQ(bars[i].left, bars[i - 1].right) << "no gaps";
  EXPECT_GT(bars[0].left, 2) << "the ruler stands left of the bars";
  EXPECT_EQ(chart.GetTipText(1), QStringLiteral("Tuesday, 02. March 2027\n1 article"));
  EXPECT_EQ(chart.GetTipText(0), QStringLiteral("Monday, 01. March 2027\n1000 articles"));
  EXPECT_EQ(chart.GetTipText(5), QString());
}

TEST_F(BarChartTest, OutsideWeightsSetTheWidthsAndAShortListDropsBars) {
  const TimeSliceList slices = Days(QDate(2027, 3, 1), 3);
  // Two weights for three slices: only slices with a weight get a bar, and the widths stand at 1
  // to 3 whatever the durations are.
  const std::vector<int> weights{1, 3};
  chart.SetWeights(&weights);
  Build(slices, 400, 40, false);
  ASSERT_EQ(chart.GetBarCount(), 2);
  EXPECT_EQ(chart.GetSliceCount(), 3) << "the third slice keeps its description and count";
  const auto& bars = chart.state.bars;
  EXPECT_NEAR((bars[1].right - bars[1].left), 3 * (bars[0].right - bars[0].left), 2);
}

// The spacing is added only to the right of a, so the order matters. With a at 0 to 20 and b at 25
// to 45, (a, b) overlaps, as a reaches to 30, but (b, a) does not. Callers that don't know which
// label stands left have to test both orders.
bool Overlap(const zui::Rect& a, const zui::Rect& b) {
  zui::Rect spaced = a;
  spaced.right += 10; // labels keep 10 pixels to the next one
  zui::Rect i;
  return i.IntersectRect(spaced, b);
}

TEST_F(BarChartTest, ADailyChartOverThreeMonthsLabelsTheYearFirstThenTheMonths) {
  const TimeSliceList slices = Days(QDate(2026, 12, 15), 90);
  // Indexes counted from 15 December: 17 days remain in that month, so 1 January is 17. Then 17 +
  // 31 = 48 is 1 February and 48 + 28 = 76 is 1 March.
  const int jan1 = 17, feb1 = 48, mar1 = 76;
  Build(slices, 200); // about two pixels a day
  const auto labels = Labels();
  EXPECT_EQ(labels[jan1], QStringLiteral("27"));
  // At 7 pixels a character "February" needs 56 pixels plus 10 of spacing, but its 28 days are
  // only about 56 wide. "Feb" needs 21.
  EXPECT_EQ(labels[feb1], QStringLiteral("Feb")) << "the long month name collides, the short one fits";
  EXPECT_EQ(labels[mar1], QStringLiteral("Mar"));
  int days = 0;
  // Day numbers have two characters like the year's "27", which is therefore left out of the
  // count.
  for (const auto& l : labels) days += l.size() == 2 && l != QStringLiteral("27");
  EXPECT_GT(days, 0) << "day numbers where the failed attempt happened to fit them";
  EXPECT_LT(days, 30) << "but the level failed";
  const auto& bars = chart.state.bars;
  for (std::size_t i = 0; i < bars.size(); ++i)
    for (std::size_t j = i + 1; j < bars.size(); ++j) {
      // A bar without a label takes up no room in the label band, so there is nothing to compare.
      if (bars[i].label.isEmpty() || bars[j].label.isEmpty()) continue;
      EXPECT_FALSE(Overlap(bars[i].labelRect, bars[j].labelRect) || Overlap(bars[j].labelRect, bars[i].labelRect))
          << i << ' ' << j;
    }

  Build(Days(QDate(2027, 3, 1), 10), 900);
  EXPECT_EQ(Labels()[0], QStringLiteral("March"));
  EXPECT_EQ(Labels()[4], QStringLiteral("05")) << "with room every day is labelled";
}

TEST_F(BarChartTest, AnHourlyChartAcrossNewYearLabelsTheYearAndTheMidnightsBeforeAnyHour) {
  const TimeSliceList slices = Hours(QDateTime(QDate(2026, 12, 30), QTime(12, 0)), 72);
  Build(slices, 420);
  const auto labels = Labels();
  // The slices start at noon on 30 December, so midnights come at 12, at 12 + 24 = 36 and at 60.
  // The one at 36 begins the year and shows it in place of a date.
  EXPECT_EQ(labels[36], QStringLiteral("2027")) << "1 January 00:00";
  EXPECT_TRUE(labels[12] == QStringLiteral("31.December") || labels[12] == QStringLiteral("31.Dec")) << labels[12].toStdString();
  EXPECT_TRUE(labels[60] == QStringLiteral("02.January") || labels[60] == QStringLiteral("02.Jan")) << labels[60].toStdString();
  int hours = 0;
  // Of these labels only the hours contain a colon, so it serves to count them.
  for (const auto& l : labels) hours += l.contains(':');
  EXPECT_LT(hours, 12) << "the hours come last and fail for want of room; a few stay from the attempt";
}

TEST_F(BarChartTest, ACollisionOfAnIncompleteSliceDoesNotFailItsLevel) {
  // A partial week first (incomplete), its label would run into the next week's.
  TimeSliceList slices;
  // 6 and 7 March 2027 are a weekend, so this slice holds two days of its week. In 300 pixels for
  // 44 days it is about 13 wide, too narrow for a label of four characters at 28, while a full
  // week has about 47.
  slices.push_back(Slice(Woche, At(2027, 3, 6), At(2027, 3, 7, 23, 59), 2));
  for (int w = 0; w < 6; ++w) {
    const QDate d = QDate(2027, 3, 8).addDays(7 * w);
    const QDate e = d.addDays(6);
    slices.push_back(Slice(Woche, At(d.year(), d.month(), d.day()), At(e.year(), e.month(), e.day(), 23, 59), 2));
  }
  Build(slices, 300);
  const auto labels = Labels();
  EXPECT_EQ(labels[0], QString()) << "the short first week gives way";
  EXPECT_EQ(labels[1], QStringLiteral("CW10")) << "and its neighbours keep the long form";
}

TEST_F(BarChartTest, HitTestsColumnsAndLabels) {
  Build(Days(QDate(2027, 3, 1), 4), 400);
  const zui::Rect bar = chart.GetBarRect(1);
  EXPECT_EQ(chart.HitTest(bar.left + 2, bar.bottom - 1, false), 1);
  EXPECT_EQ(chart.HitTest(bar.left + 2, 3, false), 1) << "the whole column counts, not only the bar";
  const zui::Rect label = chart.state.bars[2].labelRect;
  ASSERT_FALSE(label.IsRectNull());
  // With true as the last argument the labels are hit as well, up to and including their bottom
  // edge.
  EXPECT_EQ(chart.HitTest(label.left, label.bottom, true), 2) << "label edges included";
  EXPECT_EQ(chart.HitTest(label.left, label.bottom + 1, false), -1) << "the label band belongs to no column";
  // A column runs over the chart's height down to the labels, not just the bar, and reaches one
  // pixel past the bar's right edge.
  EXPECT_EQ(chart.GetColumnRect(1), (zui::Rect{bar.left, 0, bar.right + 1, 199}));
  EXPECT_EQ(chart.GetColumnsRect(1, 2).right, chart.GetBarRect(2).right + 1);
  // A range given backwards and an index past the last bar both yield an empty rectangle.
  EXPECT_EQ(chart.GetColumnsRect(2, 1), zui::Rect());
  EXPECT_EQ(chart.GetBarRect(4), zui::Rect());
}

TEST_F(BarChartTest, TheChartArchivesAndRefusesAForeignInterval) {
  Build(Days(QDate(2027, 3, 1), 6), 400);
  CArchive out;
  chart.Serialize(out);
  CTimeSliceBarChart loaded;
  CArchive in(out.buffer());
  loaded.Serialize(in);
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(loaded.state.bars, chart.state.bars);
  EXPECT_EQ(loaded.state.descriptions, chart.state.descriptions);
  EXPECT_EQ(loaded.state.counts, chart.state.counts);
  EXPECT_EQ(loaded.state.placement, chart.state.placement);
  CArchive again;
  // Writing the loaded chart again and comparing the bytes also covers archived fields that are
  // not compared one by one above.
  loaded.Serialize(again);
  EXPECT_EQ(again.buffer(), out.buffer());

  // A copy is changed, since the uncut original is needed again for the shortened archives below.
  std::vector<std::uint8_t> bytes = out.buffer();
  // 13 * 4 + 16 + 8 = 76 is where the interval stands in the archive. Adding or resizing a field
  // before it means adjusting this sum, or the test changes some other value.
  const std::size_t intervalAt = 13 * 4 + 16 + 8;
  bytes[intervalAt] = 9;
  CTimeSliceBarChart foreign;
  CArchive bad(bytes);
  EXPECT_THROW(foreign.Serialize(bad), CArchiveException);
  // A refused archive must leave the chart as empty as a new one, with no bars and the interval at
  // -1, although fields before the interval had already been read.
  EXPECT_EQ(foreign.GetBarCount(), 0);
  EXPECT_EQ(foreign.GetInterval(), -1);
  // Nothing at all, a cut right before the interval, and a single byte missing at the end: the
  // last one fails only after nearly everything has been read, and still no bars may remain.
  for (std::size_t n : {std::size_t{0}, intervalAt, out.buffer().size() - 1}) {
    CArchive shortArchive(std::vector<std::uint8_t>(out.buffer().begin(), out.buffer().begin() + static_cast<long>(n)));
    CTimeSliceBarChart target;
    EXPECT_THROW(target.Serialize(shortArchive), CArchiveException) << n;
    EXPECT_EQ(target.GetBarCount(), 0) << n;
  }
}

} // namespace
