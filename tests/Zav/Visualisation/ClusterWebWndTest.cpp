// The cluster web window against zavserver: its hints follow the search's
// clustering and a click on an unclustered search asks the host for the
// clusters; the clusters' circles carry the server's keywords; hover
// outlines a circle and its tip names the cluster; a click selects and
// reports, the middle circle selects nothing, a double click and Enter hand
// the chosen clusters to the host; printing leaves the window's circles.
#include "ClusterHost.h"
#include "ServerSearches.h"
#include "Visualisation/ClusterWebWnd.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QPainter>

namespace {

using zuitest::pumpUntil;

// A view's hints are empty until its host sets them, so this happens before a test sees the
// window. The size of 800 by 600 makes {400, 300} its middle.
class CWebHost : public CClusterHost<CClusterWebWnd> {
 public:
  CWebHost() : CClusterHost(800, 600) {
    SetClusteringHints();
    SetShapeColours();
  }
};

// Takes a circle index, not an item number, so 0 is the middle circle. The point is cut to whole
// pixels and holds only for the current layout.
QPoint CentreOf(const CClusterWebWnd& wnd, int circle) {
  const auto& c = wnd.GetState().m_circles[static_cast<std::size_t>(circle)];
  return {static_cast<int>(c.x), static_cast<int>(c.y)};
}

// Pixels of the line colour on the ring just inside a circle's rim.
int RimPixels(const QImage& image, const CClusterWebState::CClusterCircle& c) {
  // One sample every 3 degrees, so the result lies between 0 and 120.
  int n = 0;
  for (int a = 0; a < 360; a += 3) {
    const double t = a * 3.14159265358979 / 180;
    // A point 1.5 pixels inside the rim falls in the second pixel from the edge, which a 2-pixel
    // outline covers.
    const int x = static_cast<int>(c.x + std::cos(t) * (c.radius - 1.5));
    const int y = static_cast<int>(c.y + std::sin(t) * (c.radius - 1.5));
    const QRgb p = zuitest::pixel(image, x, y);
    // The limits are loose so that smoothed edge pixels still count as the red line colour.
    if (qRed(p) > 150 && qGreen(p) < 80 && qBlue(p) < 80) ++n;
  }
  return n;
}

class ClusterWebWndTest : public ServerSearchTest {};

TEST_F(ClusterWebWndTest, HintsFollowTheClusteringAndAClickOnAnUnclusteredSearchAsksForIt) {
  CWebHost host;
  host.show();
  EXPECT_EQ(host.wnd->GetHintText(), QStringLiteral("no search"));
  CComPtr<IZavSuche> search = Search(u"Gletscherbahn ODER Lawinengefahr");
  host.wnd->SetSearch(search);
  EXPECT_EQ(host.wnd->GetHintText(), QStringLiteral("click to cluster"));
  zuitest::click(host.wnd, {400, 300});
  // An empty list handed to the host is the request to cluster; a list with entries names the
  // clusters chosen.
  ASSERT_EQ(host.chosen.size(), 1u);
  EXPECT_TRUE(host.chosen[0].empty()) << "the click only asks for clusters";
  EXPECT_TRUE(host.reported.empty());
  zuitest::pressKey(host.wnd, Qt::Key_Space);
  EXPECT_EQ(host.chosen.size(), 2u) << "and so does Space";
  host.wnd->UpdateClusters(false);
  EXPECT_EQ(host.wnd->GetItemCount(), 0) << "nothing to build before the clusters are there";
}

TEST_F(ClusterWebWndTest, TheServersClustersBecomeCirclesLabelledWithTheirFirstKeyword) {
  CComPtr<IZavSuche> search = Clustered(u"Gletscherbahn ODER Lawinengefahr");
  CWebHost host;
  host.show();
  host.wnd->SetSearch(search);
  host.wnd->UpdateClusters(false);
  EXPECT_EQ(host.wnd->GetDataState(), zvis::kReady);
  EXPECT_TRUE(host.wnd->GetHintText().isEmpty());
  LONG clusters = 0;
  ASSERT_EQ(search->get_m_NrOfClusters(&clusters), S_OK);
  ASSERT_GE(clusters, 2);
  // The middle circle is not counted as an item, and a search with more than 15 clusters still
  // shows 15.
  ASSERT_EQ(host.wnd->GetItemCount(), std::min<LONG>(clusters, 15));
  const auto& circles = host.wnd->GetState().m_circles;
  EXPECT_EQ(host.wnd->GetClusterTipText(0), QStringLiteral("7 Articles in total"));
  bool joined = false;
  // Circle 0 is the search itself, with neither keywords nor a period to check.
  for (std::size_t i = 1; i < circles.size(); ++i) {
    const QStringList keywords = circles[i].description.split(QStringLiteral(" / "));
    EXPECT_EQ(circles[i].label, keywords.front()) << circles[i].description.toStdString();
    joined = joined || keywords.size() > 1;
    // A single word passes the first half. "A / B" splits at blanks into three parts and passes by
    // its two keywords. "A B" has two parts but one keyword and fails, which catches phrases
    // joined with a plain blank.
    EXPECT_TRUE(circles[i].description.split(u' ').size() == 1 || keywords.size() > 1)
        << "phrases join with \" / \": " << circles[i].description.toStdString();
    // Each end, such as "01.02.2026, 10:00", has 17 characters, and " - " adds 3: 2 * 17 + 3 = 37.
    EXPECT_EQ(circles[i].period.size(), 37) << circles[i].period.toStdString();
  }
  EXPECT_TRUE(joined) << "a story's phrases read as keywords of one cluster";
  const QImage shot = zuitest::grabWidget(host.wnd);
  EXPECT_FALSE(zuitest::saveArtefact(shot, QStringLiteral("cluster_web")).isEmpty());
}

TEST_F(ClusterWebWndTest, HoverOutlinesTheCircleAndClicksKeysAndDoubleClicksReportToTheHost) {
  CComPtr<IZavSuche> search = Clustered(u"Gletscherbahn ODER Lawinengefahr");
  CWebHost host;
  host.show();
  host.wnd->SetSearch(search);
  host.wnd->UpdateClusters(false);
  ASSERT_GE(host.wnd->GetItemCount(), 2);
  // A reference into the window's state, not a copy: it shows the circles as they are at each
  // later check.
  const auto& circles = host.wnd->GetState().m_circles;

  // Counted before the mouse moves, as the base for the comparison below.
  const int before = RimPixels(zuitest::grabWidget(host.wnd), circles[1]);
  zuitest::mouseMove(host.wnd, CentreOf(*host.wnd, 1));
  // Hover, focus and selection count items, while HitTestCluster and the tips count circles:
  // circle 1 is item 0.
  EXPECT_EQ(host.wnd->GetHoverItem(), 0);
  const QImage hovered = zuitest::grabWidget(host.wnd);
  EXPECT_GT(RimPixels(hovered, circles[1]), before + 20) << "the hovered circle has the 2-pixel outline";
  EXPECT_FALSE(zuitest::saveArtefact(hovered, QStringLiteral("cluster_web_hover")).isEmpty());
  EXPECT_EQ(host.wnd->HitTestCluster({CentreOf(*host.wnd, 1).x(), CentreOf(*host.wnd, 1).y()}), 1);
  EXPECT_TRUE(host.wnd->GetClusterTipText(1).startsWith(circles[1].description));

  zuitest::click(host.wnd, CentreOf(*host.wnd, 0));
  EXPECT_TRUE(host.wnd->GetSelection().empty()) << "the middle circle is no item";
  // Circle 2 is item 1. The click also gives that item the focus, which the Space key below relies
  // on.
  zuitest::click(host.wnd, CentreOf(*host.wnd, 2));
  EXPECT_EQ(host.wnd->GetSelection(), (std::vector<int>{1}));
  ASSERT_FALSE(host.reported.empty());
  EXPECT_EQ(host.reported.back(), (std::vector<int>{1}));
  // A click reports at once, and a single click never hands clusters to the host.
  EXPECT_FALSE(host.lastDelayed);
  EXPECT_TRUE(host.chosen.empty());

  zuitest::pressKey(host.wnd, Qt::Key_Space);
  EXPECT_TRUE(host.wnd->GetSelection().empty()) << "Space takes the focus item out";
  EXPECT_TRUE(host.lastDelayed) << "keys report with the keyboard's delay";
  // The second Space puts the item back, so that Enter has a selection to hand over.
  zuitest::pressKey(host.wnd, Qt::Key_Space);
  zuitest::pressKey(host.wnd, Qt::Key_Return);
  ASSERT_EQ(host.chosen.size(), 1u);
  EXPECT_EQ(host.chosen[0], (std::vector<int>{1})) << "Enter hands the selection to the host";
  // The double click also leaves item 0 as the only selection, which becomes the anchor of the
  // Shift run below.
  zuitest::doubleClick(host.wnd, CentreOf(*host.wnd, 1));
  ASSERT_EQ(host.chosen.size(), 2u);
  EXPECT_EQ(host.chosen[1], (std::vector<int>{0}));

  // Shift with an arrow runs from the selection's first item to the circle reached.
  ASSERT_EQ(host.wnd->GetSelection(), (std::vector<int>{0}));
  // FindNeighbour works with circle indices, so one is taken off to get the item. No neighbour
  // gives -1 and thus -2 here, which the check below stops before the key is pressed.
  const int reached = host.wnd->GetState().FindNeighbour(1, Qt::Key_Left) - 1;
  ASSERT_GE(reached, 1) << "the second cluster lies left of the first";
  zuitest::pressKey(host.wnd, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(host.wnd->GetFocusItem(), reached);
  // The anchor stays in front and the item reached comes last, whatever lies between them.
  EXPECT_EQ(host.wnd->GetSelection().front(), 0);
  EXPECT_EQ(host.wnd->GetSelection().back(), reached);
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(host.wnd), QStringLiteral("cluster_web_keyboard")).isEmpty());

  // Printing lays out a copy for its own area.
  const double x = circles[1].x;
  QImage page(300, 200, QImage::Format_RGB32);
  // A new QImage has undefined contents, so the page is filled before anything is counted on it.
  page.fill(Qt::white);
  {
    // The block ends the painter before the page's pixels are read.
    QPainter painter(&page);
    zui::Dc dc(painter);
    // Much smaller than the window, so a layout made for the page in the window's own state would
    // move its circles.
    const zui::Rect area(0, 0, 300, 200);
    host.wnd->DrawToDC(&dc, nullptr, &area);
  }
  EXPECT_DOUBLE_EQ(host.wnd->GetState().m_circles[1].x, x);
  int drawn = 0;
  // Each comparison adds 0 or 1. The colour is written without an alpha byte, so the pixel has to
  // come back without one too.
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) drawn += zuitest::pixel(page, x, y) == 0x78A0D2u; // the clusters' fill
  EXPECT_GT(drawn, 1000) << "the clusters are drawn on the page";

  // The window's archive round trip.
  CArchive out;
  host.wnd->Serialize(out);
  // This window never gets a search, so its items and labels can only come from the archive.
  CWebHost other;
  CArchive in(out.buffer());
  other.wnd->Serialize(in);
  EXPECT_EQ(other.wnd->GetItemCount(), host.wnd->GetItemCount());
  EXPECT_EQ(other.wnd->GetState().m_circles[1].label, circles[1].label);
}

} // namespace
