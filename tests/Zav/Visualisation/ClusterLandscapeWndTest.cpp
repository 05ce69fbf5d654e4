// The cluster landscape window against zavserver: the server's clusters
// become hills labelled with their keywords, they grow from the ground in
// 30 frames with no tips meanwhile, and a window destroyed while they grow
// leaves nothing running; hover and tips, clicks and keys report to the
// host, a double click hands the hill to it, and a spread hill withholds
// selections; printing builds a copy; the archive keeps only whether the
// hills may be built.
#include "ClusterHost.h"
#include "ServerSearches.h"
#include "Visualisation/ClusterLandscapeWnd.h"
#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace {

using zuitest::pumpUntil;

class CLandscapeHost : public CClusterHost<CClusterLandscapeWnd> {
 public:
  CLandscapeHost() : CClusterHost(800, 600) {
    wnd->SetText(zvis::kHintNoSearch, QStringLiteral("no search"));
    wnd->SetText(zvis::kHintNotComputed, QStringLiteral("not clustered"));
    wnd->SetText(zvis::kHintNothingToShow, QStringLiteral("no clusters"));
    SetShapeColours();
  }
};

QPoint FootOf(const CClusterLandscapeWnd& wnd, int hill) {
  const auto& h = wnd.GetState().m_regions[static_cast<std::size_t>(hill)];
  return {h.points[CClusterLandscapeState::kSummit].x, h.points[CClusterLandscapeState::kBottomLeft].y - 5};
}

class ClusterLandscapeWndTest : public ServerSearchTest {};

class CPaintCount : public QObject {
 public:
  explicit CPaintCount(QWidget* watched) { watched->installEventFilter(this); }
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

TEST_F(ClusterLandscapeWndTest, TheServersClustersGrowFromTheGroundIntoLabelledHills) {
  CComPtr<IZavSuche> search = Clustered(u"Gletscherbahn ODER Lawinengefahr");
  CLandscapeHost host;
  host.show();
  EXPECT_EQ(host.wnd->GetHintText(), QStringLiteral("no search"));
  host.wnd->SetSearch(search);
  host.wnd->UpdateClusters(true);
  ASSERT_TRUE(host.wnd->IsGrowing());
  LONG clusters = 0;
  ASSERT_EQ(search->get_m_NrOfClusters(&clusters), S_OK);
  ASSERT_GE(clusters, 2);
  ASSERT_EQ(host.wnd->GetItemCount(), clusters);
  for (const auto& h : host.wnd->GetState().m_regions)
    EXPECT_EQ(h.points[CClusterLandscapeState::kSummit].y, 600) << "the first frame lies on the ground";
  EXPECT_TRUE(host.wnd->GetClusterTipText(0).isEmpty()) << "no tips while the hills grow";

  ASSERT_TRUE(pumpUntil([&] { return host.wnd->GrowthFrame() >= CClusterLandscapeWnd::kGrowthFrames / 2; }));
  const int middle = host.wnd->GetState().m_regions[0].points[CClusterLandscapeState::kSummit].y;
  EXPECT_LT(middle, 600);
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(host.wnd), QStringLiteral("cluster_landscape_growing")).isEmpty());
  // A new size during the growth: it goes on from its frame at that size.
  const int frame = host.wnd->GrowthFrame();
  host.wnd->resize(600, 400);
  EXPECT_TRUE(host.wnd->IsGrowing());
  EXPECT_GE(host.wnd->GrowthFrame(), frame);
  EXPECT_EQ(host.wnd->GetState().m_regions.back().points[CClusterLandscapeState::kBottomRight].x, 600);
  ASSERT_TRUE(pumpUntil([&] { return !host.wnd->IsGrowing(); }));
  host.wnd->repaint();
  const auto& hills = host.wnd->GetState().m_regions;
  EXPECT_EQ(hills.back().points[CClusterLandscapeState::kBottomRight].x, 600);
  EXPECT_EQ(hills.front().points[CClusterLandscapeState::kBottomLeft].y, 400);
  EXPECT_LT(hills[0].points[CClusterLandscapeState::kSummit].y, middle) << "the hills reach their height";
  EXPECT_GT(hills[0].points[CClusterLandscapeState::kSummit].y, 0);
  const auto& texts = host.wnd->GetState().m_descriptions;
  ASSERT_EQ(texts.size(), hills.size());
  for (std::size_t i = 0; i < hills.size(); ++i) {
    if (hills[i].label.isEmpty()) continue;
    EXPECT_TRUE(texts[i].startsWith(hills[i].label)) << texts[i].toStdString();
  }
  EXPECT_EQ(host.wnd->GetClusterTipText(0).count(u'\n'), 2) << "keywords, hits and period";
  EXPECT_TRUE(host.wnd->GetClusterTipText(0).startsWith(texts[0]));
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(host.wnd), QStringLiteral("cluster_landscape")).isEmpty());
}

TEST_F(ClusterLandscapeWndTest, AWindowDestroyedWhileItsHillsGrowLeavesNothingRunning) {
  CComPtr<IZavSuche> search = Clustered(u"Gletscherbahn ODER Lawinengefahr");
  auto host = std::make_unique<CLandscapeHost>();
  host->show();
  host->wnd->SetSearch(search);
  host->wnd->UpdateClusters(true);
  ASSERT_TRUE(pumpUntil([&] { return host->wnd->GrowthFrame() >= 3; }));
  QPointer<CClusterLandscapeWnd> wnd = host->wnd;
  host.reset();
  EXPECT_TRUE(wnd.isNull());
  // Frames that were due would come now: nothing is left to draw them.
  bool later = false;
  QTimer::singleShot(5 * CClusterLandscapeWnd::kGrowthFrameMs, [&] { later = true; });
  EXPECT_TRUE(pumpUntil([&] { return later; }));
}

TEST_F(ClusterLandscapeWndTest, HoverClicksKeysAndTheDrillDownReportToTheHost) {
  CComPtr<IZavSuche> search = Clustered(u"Gletscherbahn ODER Lawinengefahr");
  CLandscapeHost host;
  host.show();
  host.wnd->SetSearch(search);
  host.wnd->UpdateClusters(false);
  host.wnd->repaint();
  ASSERT_GE(host.wnd->GetItemCount(), 2);

  zuitest::mouseMove(host.wnd, FootOf(*host.wnd, 1));
  EXPECT_EQ(host.wnd->GetHoverItem(), 1);
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(host.wnd), QStringLiteral("cluster_landscape_hover")).isEmpty());
  const QPoint foot = FootOf(*host.wnd, 1);
  EXPECT_EQ(host.wnd->HitTestCluster({foot.x(), foot.y()}), 1);
  EXPECT_TRUE(host.wnd->GetClusterTipText(1).startsWith(host.wnd->GetState().m_descriptions[1]));

  zuitest::click(host.wnd, FootOf(*host.wnd, 0));
  EXPECT_EQ(host.wnd->GetSelection(), (std::vector<int>{0}));
  ASSERT_FALSE(host.reported.empty());
  zuitest::pressKey(host.wnd, Qt::Key_Right);
  EXPECT_EQ(host.wnd->GetFocusItem(), 1) << "the arrows walk the hills";
  EXPECT_EQ(host.reported.back(), (std::vector<int>{1}));
  zuitest::pressKey(host.wnd, Qt::Key_Return);
  ASSERT_EQ(host.chosen.size(), 1u);
  EXPECT_EQ(host.chosen[0], (std::vector<int>{1}));
  zuitest::doubleClick(host.wnd, FootOf(*host.wnd, 0));
  ASSERT_EQ(host.chosen.size(), 2u);
  EXPECT_EQ(host.chosen[1], (std::vector<int>{0}));

  // The drill-down spreads the chosen hill; selections wait until it ends.
  host.wnd->BeginZoom(1);
  const std::size_t reports = host.reported.size();
  for (int step = 1; step <= 50; ++step) ASSERT_TRUE(host.wnd->ZoomStep(step, 50));
  const auto& spread = host.wnd->GetState().m_regions[1];
  EXPECT_EQ(spread.points[CClusterLandscapeState::kBottomLeft].x, 0);
  EXPECT_EQ(spread.points[CClusterLandscapeState::kBottomRight].x, 800);
  zuitest::click(host.wnd, {400, 590});
  EXPECT_EQ(host.reported.size(), reports) << "no selection reports while a hill is spread";
  host.wnd->EndZoom();
  EXPECT_FALSE(host.wnd->ZoomStep(1, 50));

  // Printing builds a copy for its area; the window's hills stay.
  const int x = host.wnd->GetState().m_regions[1].points[CClusterLandscapeState::kBottomRight].x;
  QImage page(300, 200, QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter painter(&page);
    zui::Dc dc(painter);
    const zui::Rect area(0, 0, 300, 200);
    host.wnd->DrawToDC(&dc, nullptr, &area);
  }
  EXPECT_EQ(host.wnd->GetState().m_regions[1].points[CClusterLandscapeState::kBottomRight].x, x);
  int filled = 0;
  for (int py = 0; py < page.height(); ++py)
    for (int px = 0; px < page.width(); ++px) filled += zuitest::pixel(page, px, py) == 0x78A0D2u;
  EXPECT_GT(filled, 1000) << "the hills are drawn on the page";

  // The archive holds whether the hills may be built; they come from the search again.
  CArchive out;
  host.wnd->Serialize(out);
  CLandscapeHost other;
  other.show();
  other.wnd->SetSearch(search);
  CArchive in(out.buffer());
  other.wnd->Serialize(in);
  EXPECT_EQ(other.wnd->GetSelection(), host.wnd->GetSelection());
  other.wnd->update();
  EXPECT_TRUE(pumpUntil([&] { return other.wnd->GetItemCount() == host.wnd->GetItemCount(); }))
      << "the hills are built at the next paint";
  const std::vector<std::uint8_t> bytes(3, 0);
  CArchive shortOne(bytes);
  EXPECT_THROW(other.wnd->Serialize(shortOne), CArchiveException);
  EXPECT_EQ(other.wnd->GetItemCount(), host.wnd->GetItemCount()) << "a short archive changes nothing";
}

// Another interval of the clusters' distributions changes their periods, not
// their hills: the picture stays the one a fresh build draws, unpainted, and
// the tips name the new periods.
TEST_F(ClusterLandscapeWndTest, AnotherIntervalOfTheSameClustersKeepsTheHillsAndTellsTheNewPeriods) {
  CComPtr<IZavSuche> search = Clustered(u"Gletscherbahn ODER Lawinengefahr");
  CLandscapeHost host;
  host.wnd->setFocusPolicy(Qt::NoFocus); // the pictures compared differ in nothing else
  host.show();
  host.wnd->SetSearch(search);
  host.wnd->UpdateClusters(false);
  host.wnd->repaint();
  const QImage before = zuitest::grabWidget(host.wnd);
  const QString dayTip = host.wnd->GetClusterTipText(0);
  LONG clusters = 0;
  ASSERT_EQ(search->get_m_NrOfClusters(&clusters), S_OK);
  for (LONG i = 0; i < clusters; ++i) {
    CComPtr<IZavSuche> cluster;
    ASSERT_EQ(search->get_m_Cluster(i, &cluster), S_OK);
    ULONG slices = 0;
    ErrorLevel level = None;
    ASSERT_EQ(cluster->FetchTimeDistribution(Jahr, &slices, &level), S_OK);
  }
  QCoreApplication::processEvents(); // what the show and the build asked for is drawn
  CPaintCount painted(host.wnd);
  host.wnd->UpdateClusters(false);
  QCoreApplication::processEvents();
  EXPECT_EQ(painted.count, 0) << "nothing on screen changed";
  EXPECT_EQ(zuitest::grabWidget(host.wnd), before);

  CLandscapeHost fresh;
  fresh.wnd->setFocusPolicy(Qt::NoFocus);
  fresh.show();
  fresh.wnd->SetSearch(search);
  fresh.wnd->UpdateClusters(false);
  fresh.wnd->repaint();
  EXPECT_EQ(zuitest::grabWidget(fresh.wnd), before) << "the kept hills are those a build draws";
  EXPECT_EQ(host.wnd->GetClusterTipText(0), fresh.wnd->GetClusterTipText(0));
  EXPECT_NE(host.wnd->GetClusterTipText(0), dayTip) << "the tip's period is the year's";
}

} // namespace
