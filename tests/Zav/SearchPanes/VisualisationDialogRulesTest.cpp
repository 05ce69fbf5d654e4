// The visualisation dialog's fixed rules without a window: the tabs left
// after kinds are left out, what each command does and offers per family and
// state, the intervals the "Time period" menu offers, the clusters' interval
// and the menu's archived form.
#include "SearchPanes/ControlInterval.h"
#include "SearchPanes/VisualisationCommands.h"
#include "SearchPanes/VisualisationExport.h"
#include "SearchPanes/VisualisationIntervals.h"
#include "SearchPanes/VisualisationTabs.h"
#include "utility/HighTime.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

using zvistab::Family;

// LayoutTabs keeps the default order 3, 1, 2, 5, 4, 7 and closes the gaps. With {2, 2, 6} left
// out, kind 2 goes once although it is named twice and 6 matches no tab, so 3, 1, 5, 4, 7 remain
// and kind 5 moves from tab 3 to tab 2.
TEST(VisualisationDialogTabs, KindsLeftOutCloseTheGapAndKeepIndicesCaptionsAndMapsInStep) {
  const struct {
    const char* what;
    std::vector<int> excluded;
    std::vector<int> kinds;
  } cases[] = {
      {"all six", {}, {3, 1, 2, 5, 4, 7}},
      {"no geocoding", {7}, {3, 1, 2, 5, 4}},
      {"the extra features: no time either", {7, 3}, {1, 2, 5, 4}},
      {"a middle tab, twice, and a kind that has no tab", {2, 2, 6}, {3, 1, 5, 4, 7}},
      {"every kind", {3, 1, 2, 5, 4, 7}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const zvistab::TabLayout layout = zvistab::LayoutTabs(c.excluded);
    EXPECT_EQ(layout.kinds, c.kinds);
    // Both maps must have one entry for each kept kind before the loop compares them. A left-out
    // kind that kept its entry in kindToTab would make that map too long.
    ASSERT_EQ(layout.tabToKind.size(), c.kinds.size());
    ASSERT_EQ(layout.kindToTab.size(), c.kinds.size());
    for (int tab = 0; tab < static_cast<int>(c.kinds.size()); ++tab) {
      EXPECT_EQ(layout.KindOf(tab), c.kinds[static_cast<std::size_t>(tab)]);
      EXPECT_EQ(layout.TabOf(layout.KindOf(tab)), tab);
    }
    // One past the last tab answers -1. When every kind is left out the loop above does not run,
    // and this line then asks for tab 0 of an empty layout.
    EXPECT_EQ(layout.KindOf(static_cast<int>(c.kinds.size())), -1);
  }
}

TEST(VisualisationDialogTabs, OnlyTheTimeKindIsTheTimeFamily) {
  EXPECT_EQ(zvistab::FamilyOf(3), Family::Time);
  // Kind 6 belongs to the cluster family although the default layout gives it no tab, so a family
  // must not be taken as proof that a tab exists. The values just outside 1 to 7, which are 0 and
  // 8, have no family.
  for (int kind : {1, 2, 4, 5, 6, 7}) EXPECT_EQ(zvistab::FamilyOf(kind), Family::Cluster) << kind;
  for (int kind : {-1, 0, 8}) EXPECT_EQ(zvistab::FamilyOf(kind), Family::None) << kind;
}

// The family decides what a shared id means: 32821 shows the whole search on a cluster tab and
// refreshes on the time tab. The canRestrict flag matters for 32822 on the time tab, where without
// it the command does nothing. Several ids lead to one action, as 32825 and 32826 both go back.
TEST(VisualisationDialogCommands, EachCommandActsByTheFamilyOfTheTab) {
  using zviscmd::Action;
  const struct {
    UINT id;
    Family family;
    bool canRestrict;
    Action action;
  } cases[] = {
      {32822, Family::Cluster, false, Action::ShowSelected}, {130, Family::Cluster, false, Action::ShowSelected},
      {32822, Family::Time, false, Action::None},            {32822, Family::Time, true, Action::RestrictToPeriod},
      {32821, Family::Cluster, false, Action::ShowWhole},    {32821, Family::Time, false, Action::RefreshTime},
      {32825, Family::Time, false, Action::Back},            {32826, Family::Cluster, false, Action::Back},
      {57607, Family::Cluster, false, Action::Print},        {32793, Family::Time, false, Action::Print},
      {57603, Family::Time, false, Action::Save},            {33320, Family::Cluster, false, Action::Save},
      {57634, Family::Cluster, false, Action::Copy},         {12345, Family::Cluster, false, Action::None},
  };
  for (const auto& c : cases)
    EXPECT_EQ(zviscmd::ActionOf(c.id, c.family, c.canRestrict), c.action) << c.id << " " << static_cast<int>(c.family);
}

// The states are built by copying a simpler one and changing what differs, so two rows that use
// neighbouring states show the effect of that difference alone. A field set on a base after it was
// copied would not reach the states derived from it.
TEST(VisualisationDialogCommands, WhatIsOfferedFollowsTheSearchesAndTheSelection) {
  zviscmd::Facts notClustered;
  notClustered.family = Family::Cluster;
  notClustered.currentKind = 1;
  notClustered.hasSearch = true;
  zviscmd::Facts clustered = notClustered;
  clustered.clusterState = ClusteringAvail;
  clustered.clusterCount = 3;
  clustered.currentViewStatus = 4;
  zviscmd::Facts selected = clustered;
  selected.clusterSelection = true;
  zviscmd::Facts outOfDate = clustered;
  outOfDate.clustersOutOfDate = true;
  zviscmd::Facts listReady = clustered;
  listReady.currentKind = 2;
  zviscmd::Facts time;
  time.family = Family::Time;
  time.currentKind = 3;
  time.hasTimeSearch = true;
  time.timeViewStatus = 1;
  zviscmd::Facts timeReady = time;
  timeReady.timeViewStatus = 4;
  timeReady.offeredIntervals = 2;
  zviscmd::Facts timeSelected = timeReady;
  timeSelected.slicesSelected = true;
  zviscmd::Facts restrictable = timeSelected;
  restrictable.canRestrictToPeriod = true;

  const struct {
    const char* what;
    UINT id;
    // Held by reference, so the named states above must stay alive as long as the table, which
    // they do in the same scope. A temporary written into a row would not.
    const zviscmd::Facts& facts;
    bool enabled;
    UINT caption;
  } cases[] = {
      {"an unclustered search can be clustered", 32822, notClustered, true, 466},
      {"a clustered one without selection cannot", 32822, clustered, false, 467},
      {"a selected cluster gets sub clusters", 130, selected, true, 467},
      {"refresh needs new hits", 32821, clustered, false, 0},
      {"new hits offer it", 32821, outOfDate, true, 0},
      {"but not over a selection", 32821, selected, false, 0},
      {"the time period on a landscape", 32823, clustered, false, 0},
      {"the time period on the list", 32823, listReady, true, 0},
      {"cancel needs a selection", 32825, clustered, false, 0},
      {"back from a selection", 32826, selected, true, 32826},
      {"print needs clusters", 32793, notClustered, false, 0},
      {"copy of clusters", 57634, clustered, true, 0},
      {"the distribution not fetched yet is gathered", 32822, time, true, 468},
      {"a fetched one without kept selection cannot be restricted", 32822, timeSelected, false, 469},
      {"a kept selection can", 32822, restrictable, true, 469},
      {"the time period with choices", 32823, timeReady, true, 0},
      {"not over a selection", 32823, timeSelected, false, 0},
      {"save of a fetched distribution", 57603, timeReady, true, 0},
      {"save before it is fetched", 33320, time, false, 0},
      {"back from selected slices", 32826, timeSelected, true, 32826},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<zviscmd::Offer> offer = zviscmd::OfferOf(c.id, c.facts);
    // OfferOf gives no value for an id that is not a command of the dialog, so the optional is
    // checked before it is dereferenced below.
    ASSERT_TRUE(offer);
    EXPECT_EQ(offer->enabled, c.enabled);
    EXPECT_EQ(offer->caption, c.caption);
  }
  // Copied from the state in which 32823 was enabled above. Going from 2 offered intervals to 0 is
  // the one difference, so it alone disables the command.
  zviscmd::Facts noTime = timeReady;
  noTime.offeredIntervals = 0;
  EXPECT_FALSE(zviscmd::OfferOf(32823, noTime)->enabled) << "a menu without intervals is not offered";
  EXPECT_FALSE(zviscmd::OfferOf(4711, clustered)) << "not a command of the dialog";
}

// Counts are assigned by position starting at Jahr, which relies on the enum values following one
// another from coarse to fine. With eight counts the fourth belongs to Monat and the sixth to Tag.
std::map<TimeInterval, int> SliceCountsOf(std::initializer_list<int> counts) {
  std::map<TimeInterval, int> map;
  int interval = Jahr;
  for (int count : counts) map[static_cast<TimeInterval>(interval++)] = count;
  return map;
}

// A std::map is walked in key order, so the running number also finds a gap in the choices. The
// check is an EXPECT because an ASSERT returns without a value and would not compile in a function
// that returns a vector.
std::vector<int> IntervalsOf(const std::map<int, int>& choices) {
  std::vector<int> intervals;
  int expected = 0;
  for (const auto& [choice, interval] : choices) {
    EXPECT_EQ(choice, expected++) << "choices are numbered from 0 in order";
    intervals.push_back(interval);
  }
  return intervals;
}

TEST(VisualisationDialogIntervals, TheMenuOffersTheIntervalsThatFitAndAlwaysTheCurrentOne) {
  // Two months: year 0, half year 0, quarter 0, month 2, week 8, day 61, hour 1464, quarter hour 5856.
  const auto twoMonths = SliceCountsOf({0, 0, 0, 2, 8, 61, 1464, 5856});
  const auto newYear = SliceCountsOf({1, 0, 0, 0, 0, 1, 24, 96}); // a day over new year
  // An interval is offered if it has at least one slice, at most capacity slices and is no finer
  // than the finest. Two months at capacity 70 give month with 2, week with 8 and day with 61,
  // while hour with 1464 is too many. The current interval passes the capacity but not the finest
  // limit. 0x10005 keeps 5 in its low 16 bits, which is Woche, so day drops out although 61 would
  // fit.
  const struct {
    const char* what;
    std::map<TimeInterval, int> counts;
    int current, capacity, finest;
    std::vector<int> offered;
  } cases[] = {
      {"no slices at all", SliceCountsOf({0, 0, 0, 0, 0, 0, 0, 0}), -1, 100, 8, {}},
      {"up to the capacity", twoMonths, Tag, 70, 8, {Monat, Woche, Tag}},
      {"finest week: no day, hour, quarter hour", twoMonths, Woche, 10000, Woche, {Monat, Woche}},
      {"the current one beyond the capacity", twoMonths, Viertelstunde, 10, 8, {Monat, Woche, Viertelstunde}},
      {"but not when finer than the finest", twoMonths, Viertelstunde, 10, Stunde, {Monat, Woche}},
      {"capacity 1: exactly one slice, and the current", newYear, Stunde, 1, 8, {Jahr, Tag, Stunde}},
      {"the finest compared in 16 bits", twoMonths, -1, 70, 0x10005, {Monat, Woche}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IntervalsOf(zvisint::OfferedIntervals(c.counts, c.current, c.capacity, c.finest)), c.offered);
  }
}

TEST(VisualisationDialogIntervals, TheClustersIntervalComesFromTheTimeViewOrTheViewsWidth) {
  // 2024 is a leap year, so January and February give 31 + 29 = 60 days. As hours the same stretch
  // would be 1440 slices.
  CHighTime begin(2024, 1, 1, 0, 0, 0, 0, 0, 0);
  CHighTime end(2024, 3, 1, 0, 0, 0, 0, 0, 0); // 60 days
  EXPECT_EQ(zvisint::SliceCapacity(0, 20), 0) << "a view without width has room for none";
  // 399 / 20 truncates to 19, yet 20 is expected, so the started slice counts as well. Width 0 is
  // a case of its own and does not give 1.
  EXPECT_EQ(zvisint::SliceCapacity(399, 20), 20);
  // The order of choice is tested from the bottom up: an interval already set wins, then the time
  // view's interval unless slices are selected, then one derived from the width. The finest
  // interval caps the derived one, as the Woche case shows.
  EXPECT_EQ(zvisint::ClusterInterval(-1, -1, false, 0, begin, end, 8), Jahr) << "width 0 gives year";
  EXPECT_EQ(zvisint::ClusterInterval(-1, -1, false, 1200, begin, end, 8), Tag) << "61 slices wanted, 60 days";
  EXPECT_EQ(zvisint::ClusterInterval(-1, -1, false, 1200, begin, end, Woche), Woche) << "capped at the finest";
  EXPECT_EQ(zvisint::ClusterInterval(-1, Monat, false, 1200, begin, end, 8), Monat) << "the time view's interval";
  EXPECT_EQ(zvisint::ClusterInterval(-1, Monat, true, 1200, begin, end, 8), Tag) << "not while slices are selected";
  EXPECT_EQ(zvisint::ClusterInterval(Quartal, Monat, false, 1200, begin, end, 8), Quartal) << "a set one stays";
  EXPECT_TRUE(zvisint::FinerThan(Tag, Woche));
  // Both values come down to 6 in their low 16 bits, since Woche is 5 and one is added. Equal
  // intervals are not finer than each other.
  EXPECT_FALSE(zvisint::FinerThan(0x10006, Woche + 0x20000 + 1)) << "only the low 16 bits count";
}

TEST(VisualisationDialogIntervals, TheSelectorsArchivedFormAndAnUnknownChoice) {
  CControlInterval selector;
  // The form is a row of 32-bit little-endian numbers: the count 2, then the pairs 0, 4 and 1, 6
  // of choice and interval, then the finest interval 7. An archive made from bytes loads, and one
  // made without them stores.
  CArchive in(std::vector<std::uint8_t>{2, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0});
  selector.Serialize(in);
  EXPECT_EQ(selector.GetChoiceCount(), 2);
  EXPECT_EQ(selector.GetIntervalOfChoice(0), Monat);
  EXPECT_EQ(selector.GetIntervalOfChoice(1), Tag);
  EXPECT_EQ(selector.GetFinestInterval(), Stunde);
  for (int choice : {-1, 2, 40}) EXPECT_EQ(selector.GetIntervalOfChoice(choice), -1) << choice;
  CArchive out;
  selector.Serialize(out);
  EXPECT_EQ(out.buffer(), in.buffer()) << "stored as it was read";

  CArchive shorter(std::vector<std::uint8_t>{1, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0, 5, 0, 0, 0});
  selector.Serialize(shorter);
  EXPECT_EQ(selector.GetChoiceCount(), 1) << "loading empties the choices first";
  // The count promises three choices but two bytes follow it, so the next number cannot be read
  // and loading must throw instead of making up choices.
  CArchive truncated(std::vector<std::uint8_t>{3, 0, 0, 0, 0, 0});
  EXPECT_THROW(selector.Serialize(truncated), CArchiveException);
  // Without a search the choices are emptied, but the finest interval passed in is still taken
  // over.
  selector.FillChoices(nullptr, 10, -1, 8);
  EXPECT_EQ(selector.GetChoiceCount(), 0) << "no search, no choice";
  EXPECT_EQ(selector.GetFinestInterval(), 8);
}

TEST(VisualisationDialogCopy, TheRtfPictureHasItsGoalSizeAndItsBytesInRowsOfForty) {
  // 81 bytes are two full rows of 40 and one byte over, which shows where the blanks go. The goal
  // width is fixed at 10000 and the height follows it: 10000 * 450 / 800 = 5625.
  const QByteArray picture(81, '\xAB');
  const std::string group = zvisexp::RtfPictureGroup(picture, 800, 450);
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "AB";
  EXPECT_EQ(group, "{\\*\\shppict {\\pict\\pngblip\\picwgoal10000\\pichgoal5625 " + forty + " " + forty + " AB }}")
      << "blanks before bytes 0, 40 and 80";
  EXPECT_TRUE(zvisexp::RtfPictureGroup({}, 800, 450).empty()) << "no bytes, no picture group";
  EXPECT_TRUE(zvisexp::RtfPictureGroup(picture, 0, 450).empty());
  EXPECT_NE(zvisexp::RtfPictureGroup(QByteArray(1, '\x0F'), 3, 1).find("pichgoal3333 0F }}"), std::string::npos)
      << "the goal height truncated";

  // ClipboardRtf joins head, picture group and legend and adds the closing brace itself, so the
  // parts must not bring their own. An empty group leaves no trace between head and legend.
  const std::string rtf = zvisexp::ClipboardRtf(u"{\\rtf1 ", group, u"Gr\\u252?n");
  EXPECT_EQ(rtf, "{\\rtf1 " + group + "Gr\\u252?n}");
  EXPECT_EQ(zvisexp::ClipboardRtf(u"{", "", u"\u00FC"), "{?}") << "nothing beyond ASCII reaches the bytes";
}

TEST(VisualisationDialogCopy, ThePictureIsACompressedPngThatReadsBackTheSame) {
  QImage lines(800, 600, QImage::Format_RGB32);
  lines.fill(Qt::white);
  {
    // The painter lives in a block of its own so that it has finished with the image before the
    // table below copies it.
    QPainter painter(&lines);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::blue);
    for (int y = 0; y < 600; y += 30) painter.drawLine(0, y, 799, 599 - y);
  }
  QImage colours(257, 3, QImage::Format_RGB32); // every pixel another colour, an odd row length
  for (int y = 0; y < colours.height(); ++y)
    for (int x = 0; x < colours.width(); ++x) colours.setPixel(x, y, qRgb(x % 256, (x * 7 + y) % 256, 255 - y * 50));
  QImage pixel(1, 1, QImage::Format_RGB32);
  pixel.fill(qRgb(1, 2, 3));
  QImage translucent(5, 4, QImage::Format_ARGB32);
  translucent.fill(qRgba(10, 200, 30, 128));
  const struct {
    const char* what;
    QImage picture;
    bool packs;
  } cases[] = {
      {"lines on white", lines, true},
      {"many colours", colours, false},
      {"one pixel", pixel, false},
      {"another format, its alpha dropped", translucent, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray png = zvisexp::EncodePng(c.picture);
    ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
    const QImage back = QImage::fromData(png, "PNG");
    ASSERT_FALSE(back.isNull());
    EXPECT_FALSE(back.hasAlphaChannel());
    // Both sides are converted to RGB32 first, so the comparison covers the colours and leaves out
    // the alpha that encoding drops.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), c.picture.convertToFormat(QImage::Format_RGB32));
    if (c.packs) {
      // For 800 by 600 the bound is 800 * 600 * 3 / 10 = 144000 bytes, a tenth of the raw pixels.
      // It is asked of the lines alone, since for a single pixel the PNG's own framing outweighs
      // its 3 bytes.
      EXPECT_LT(png.size(), c.picture.width() * c.picture.height() * 3 / 10) << "compressed, not stored";
    }
  }
  EXPECT_TRUE(zvisexp::EncodePng(QImage()).isEmpty());
}

} // namespace
