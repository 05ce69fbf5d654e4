// The band's geometry without widgets: layout, points and handles, which
// labels show, the nearest named point.
#include "SearchControls/ZeitbandGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(ZeitbandGeometryTest, HidingTheTimesOfDayMovesEverythingRight) {
  for (const bool flat : {false, true}) {
    ZeitbandLayoutInput in;
    in.clientWidth = 700;
    in.flatEdits = flat;
    const ZeitbandLayout shown = LayoutZeitband(in);
    in.showTime = false;
    const ZeitbandLayout hidden = LayoutZeitband(in);
    const int shift = in.timeEditWidth + 6 + (flat ? 2 : 0);
    EXPECT_FALSE(hidden.timeShown);
    EXPECT_EQ(hidden.pickerFrom.left() - shown.pickerFrom.left(), shift) << flat;
    EXPECT_EQ(hidden.dateTo.left() - shown.dateTo.left(), shift) << flat;
    EXPECT_EQ(hidden.labelFrom.left() - shown.labelFrom.left(), shift) << flat;
    EXPECT_EQ(hidden.track.right() - shown.track.right(), shift) << flat;
    // The rows: the from time on top, the to time below.
    EXPECT_EQ(shown.timeFrom.right(), 699 - (flat ? 2 : 0));
    EXPECT_GT(shown.dateTo.top(), shown.dateFrom.bottom());
    EXPECT_LT(shown.labelFrom.right(), shown.dateFrom.left());
  }
  // The extra end takes its width from the track.
  ZeitbandLayoutInput in;
  in.clientWidth = 700;
  const int plain = LayoutZeitband(in).track.width();
  in.zuletAvailable = true;
  EXPECT_EQ(plain - LayoutZeitband(in).track.width(), kZuletWidth);
  EXPECT_NEAR(LayoutZeitband(in).snapTolerance * LayoutZeitband(in).track.width(), 7.0, 1e-9);
}

TEST(ZeitbandGeometryTest, HandlesStandBesideTheirPoint) {
  const QRect track(18, 0, 400, 20);
  const QRect mid = PointRect(0.5, false, track);
  EXPECT_EQ(PointCentre(mid), 218);
  EXPECT_EQ(HandleRectForPoint(mid, true, QSize(17, 20)).right(), 217) << "the from handle ends at the centre";
  EXPECT_EQ(HandleRectForPoint(mid, false, QSize(17, 20)).left(), 218) << "the to handle begins there";
  // The to handle on the extra end: its left edge at the end's middle.
  const QRect zulet = PointRect(1, true, track);
  EXPECT_EQ(zulet.left(), 418);
  EXPECT_EQ(HandleRectForPoint(zulet, false, QSize(17, 20)).left(), 418 + kZuletWidth / 2);
  EXPECT_EQ(PointRect(-1, false, track).left(), 0) << "before the scale";
  EXPECT_EQ(HandleRectForPoint(PointRect(0, false, track), true, QSize(17, 20)).left(), 1);
  EXPECT_EQ(ClockTickDelayMs(56, 789), 4211);
}

TEST(ZeitbandGeometryTest, CrowdedPointsGiveWayFromTheRight) {
  const double snap = 7.0 / 400;
  auto at = [](double pos, int left, int width) {
    LabelCandidate c;
    c.pos = pos;
    c.von = c.bis = true;
    c.label = QRect(left, 20, width, 14);
    return c;
  };
  LabelSide from{0.1, QRect(10, 20, 40, 14), true};
  LabelSide to{0.95, QRect(360, 20, 40, 14), true};
  // Two points less than 7 pixels apart: the right one keeps its label.
  std::vector<LabelCandidate> points = {at(0.5, 180, 30), at(0.51, 184, 30), at(0.7, 270, 30), at(0.72, 290, 30)};
  LabelChoice c = ChooseLabels(from, to, false, points, snap, false);
  EXPECT_EQ(c.points[1], std::pair(true, true));
  EXPECT_EQ(c.points[0], std::pair(false, false));
  // Labels too close keep their ticks only.
  EXPECT_EQ(c.points[3], std::pair(true, true));
  EXPECT_EQ(c.points[2], std::pair(true, false));
  // The points equal to the period's ends give way to the handles' labels.
  points[2].isFrom = true;
  c = ChooseLabels(from, to, false, points, snap, false);
  EXPECT_EQ(c.points[2], std::pair(false, false));
  // The to time right on top of the from time shows nothing of its own.
  to.pos = 0.1 + snap / 2;
  c = ChooseLabels(from, to, false, points, snap, false);
  EXPECT_FALSE(c.toTick);
  EXPECT_FALSE(c.toLabel);
  // An inconsistent end shows neither tick nor label.
  from.consistent = false;
  c = ChooseLabels(from, to, false, points, snap, false);
  EXPECT_FALSE(c.fromTick || c.fromLabel);
}

TEST(ZeitbandGeometryTest, TheNearestNamedPointByDirection) {
  const std::vector<PointCentreInfo> points = {{10, true, false}, {50, true, false}, {90, false, true}, {130, false, true}};
  EXPECT_EQ(NearestPointIndex(points, 60, true, false, false, false), 1);
  EXPECT_EQ(NearestPointIndex(points, 60, true, false, true, false), 0) << "rightwards, no from point: none";
  EXPECT_EQ(NearestPointIndex(points, 60, false, true, true, false), 2);
  EXPECT_EQ(NearestPointIndex(points, 110, false, true, false, false), 3) << "a tie goes to the higher index";
  EXPECT_EQ(NearestPointIndex(points, 110, false, true, true, false), 3);
  EXPECT_EQ(NearestPointIndex(points, 110, false, true, false, true), 2);
}

} // namespace
