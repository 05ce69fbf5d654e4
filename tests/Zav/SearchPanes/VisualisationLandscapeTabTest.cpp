// The visualisation host's landscape tab against zavserver: the tab shows
// the cluster landscape instead of a placeholder, its hills grow once when
// the clusters asked for come (not again on a refresh of the same clusters),
// a hill chosen for sub clusters spreads over the width while the pane makes
// them, a new search during the spread ends it, and the view prints to PDF
// with its picture and legend.
#include "VisualisationTabFixture.h"
#include "Output/OutputOptions.h"
#include "SearchPanes/VisualisationControlDlg.h"
#include "SearchPanes/VisualisationPrintJob.h"
#include "Visualisation/ClusterLandscapeWnd.h"
#include "Visualisation/ClusterWebWnd.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

namespace {

using zuitest::pumpUntil;

// The tests run in German, so the strings loaded by number and the printed legend are compared in
// that language.
class VisualisationLandscapeTabTest : public CVisualisationTabTest<zui::Language::German> {
 protected:
  // Makes the agency search and pumps the event loop until its clusters are there, for tests that
  // need finished hills rather than the way to them. The checks are EXPECT because ASSERT cannot
  // be used in a function that returns a value: after a failed start or a timeout the search is
  // still returned and the test goes on.
  CComPtr<IZavSuche> Clustered() {
    CComPtr<IZavSuche> search = AgencySearch(*server, session, u"Gletscherbahn ODER Lawinengefahr");
    ErrorLevel level = StopOp;
    EXPECT_EQ(search->StartClustering(Tag, &level), S_OK);
    EXPECT_TRUE(pumpUntil([&] {
      ClusterStateType state = NotClustered;
      search->get_m_ClusterState(&state);
      return state == ClusteringAvail;
    }));
    return search;
  }
};

// A point to click inside a hill: straight below the summit and 5 pixels above the base, as y
// grows downwards. With the base at y = 300 the click lands at 295. The hill index is not checked,
// so the caller first makes sure that the landscape has enough hills.
QPoint HillFoot(const CClusterLandscapeWnd& wnd, int hill) {
  const auto& h = wnd.GetState().m_regions[static_cast<std::size_t>(hill)];
  return {h.points[CClusterLandscapeState::kSummit].x, h.points[CClusterLandscapeState::kBottomLeft].y - 5};
}

// The text of a PDF, empty when it cannot be read.
QString LandscapePdfText(const QString& path) {
  QProcess tool;
  // The final "-" sends the text to standard output instead of a file, and -layout keeps the words
  // of a printed line together, which the legend check relies on.
  tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
  // The wait also fails when the tool cannot be started, so a machine without pdftotext gives an
  // empty text as well.
  if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return {};
  return QString::fromUtf8(tool.readAllStandardOutput());
}

TEST_F(VisualisationLandscapeTabTest, TheLandscapeGrowsOnceAndAHillChosenForSubClustersSpreads) {
  CClusterPane pane;
  CZavVisualisationControlDlg control(&pane);
  control.resize(700, 400);
  pane.resize(700, 400);
  pane.show();
  control.show();
  control.SelectTabNotify(control.TabOfKind(VisTab::Landscape));
  ASSERT_EQ(control.GetCurrentTab(), VisTab::Landscape);
  CClusterLandscapeWnd* landscape = control.LandscapeWindow();
  ASSERT_TRUE(pumpUntil([&] { return landscape->isVisible(); }));
  EXPECT_TRUE(control.PlaceholderText().isEmpty()) << "no placeholder on the landscape tab";

  CComPtr<IZavSuche> search = AgencySearch(*server, session, u"Gletscherbahn ODER Lawinengefahr");
  control.SetClusterSearch(search, nullptr, Tag);
  // The command has to reach the pane as one request and leave the control busy. The clustering
  // itself is started by the test further down.
  ASSERT_TRUE(control.OnCommand(32822)); // "Create clusters"
  EXPECT_EQ(pane.clusterings, 1);
  EXPECT_TRUE(control.IsBusy());
  ErrorLevel level = StopOp;
  ASSERT_EQ(search->StartClustering(Tag, &level), S_OK);
  // Both conditions count: the clusters must be there and the control's own animation must be over
  // before the views are updated.
  ASSERT_TRUE(pumpUntil([&] {
    ClusterStateType state = NotClustered;
    search->get_m_ClusterState(&state);
    return state == ClusteringAvail && !control.IsAnimating();
  }));
  control.UpdateClusterViews(true, false);
  EXPECT_TRUE(landscape->IsGrowing()) << "the clusters asked for grow from the ground";
  // Hills 0 and 1 are both clicked below.
  ASSERT_GE(landscape->GetItemCount(), 2);
  // The first growth has to end here, or the check after the second update could not tell a new
  // growth from the old one.
  ASSERT_TRUE(pumpUntil([&] { return !landscape->IsGrowing(); }));
  control.UpdateClusterViews(true, false);
  EXPECT_FALSE(landscape->IsGrowing()) << "the same clusters do not grow again";
  EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(&control), QStringLiteral("visualisation_landscape_tab")).isEmpty());

  zuitest::click(landscape, HillFoot(*landscape, 1));
  EXPECT_EQ(control.WebWindow()->GetSelection(), (std::vector<int>{1})) << "the web shows the same clusters' selection";
  EXPECT_TRUE(control.HasSelection());
  // The web shows the selection at once, but the pane is given it only after a delay, hence the
  // wait.
  ASSERT_TRUE(pumpUntil([&] { return !pane.shown.empty(); }));
  EXPECT_EQ(pane.shown[0], (std::vector<int32_t>{1}));

  zuitest::doubleClick(landscape, HillFoot(*landscape, 0));
  EXPECT_TRUE(control.IsAnimating());
  // ZoomRegion is the index of the spreading hill, and -1 when none spreads.
  EXPECT_EQ(landscape->ZoomRegion(), 0);
  EXPECT_EQ(pane.subClusters, (std::vector<std::vector<int32_t>>{{0}})) << "the sub clusters are asked for at once";
  ASSERT_TRUE(pumpUntil([&] { return !control.IsAnimating(); }));
  EXPECT_EQ(landscape->ZoomRegion(), -1);

  // A new search while a hill spreads: the spread belonged to the old one.
  control.UpdateClusterViews(true, false);
  // Starts the spread without the mouse. It must be seen running first, otherwise the checks after
  // the new search would prove nothing.
  control.ShowSelection({1});
  ASSERT_TRUE(control.IsAnimating());
  control.SetClusterSearch(AgencySearch(*server, session, u"Lawinengefahr"), nullptr, Tag);
  EXPECT_FALSE(control.IsAnimating());
  EXPECT_EQ(landscape->ZoomRegion(), -1);
}

TEST_F(VisualisationLandscapeTabTest, TheLandscapePrintsToPdfWithItsPictureAndLegend) {
  CClusterPane pane;
  CZavVisualisationControlDlg control(&pane);
  control.resize(700, 400);
  pane.resize(700, 400);
  pane.show();
  control.show();
  control.SelectTabNotify(control.TabOfKind(VisTab::Landscape));
  CComPtr<IZavSuche> search = Clustered();
  control.SetClusterSearch(search, nullptr, Tag);
  CClusterLandscapeWnd* landscape = control.LandscapeWindow();
  // Printing waits for the growth to end, so that the picture has hills of full height.
  ASSERT_TRUE(pumpUntil([&] { return !landscape->IsGrowing(); }));
  // A known fill on white lets the pixel count below find the hills on the rendered page.
  landscape->SetSolidColor(RGB(120, 160, 210));
  landscape->SetBackColor(RGB(255, 255, 255));
  ASSERT_NE(control.CurrentView(), nullptr);
  const QStringList legend = control.PrintLegend();
  ASSERT_GE(legend.size(), 3);
  EXPECT_EQ(legend[0], zui::loadString(456));

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("landscape.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  std::shared_ptr<IPrintable> job = MakeVisualisationPrintJob(*control.CurrentView(), legend);
  ASSERT_TRUE(job);
  COutputOptions options;
  options.printRun = 1;
  CPrintJob print(options, {job});
  ASSERT_EQ(print.Print(printer), PrintResult::Printed);

  const QString text = LandscapePdfText(path);
  ASSERT_FALSE(text.isEmpty());
  EXPECT_TRUE(text.contains(zui::loadString(456))) << text.toStdString();
  const CClusterLandscapeState& hills = landscape->GetState();
  // A cluster with 12 hits described as "Schnee Berg" is looked for as "12", any one word, a dash
  // and "Schnee". The word boundary keeps 112 from passing for 12, and escaping keeps signs in a
  // keyword from acting as pattern.
  for (std::size_t i = 0; i < hills.m_descriptions.size(); ++i)
    // (pdftotext writes "ff" and the like as one ligature: the count and the first keyword are compared.)
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\b%1 \\S+ - %2")
                                       .arg(hills.m_hitCounts[i])
                                       .arg(QRegularExpression::escape(hills.m_descriptions[i].section(u' ', 0, 0))))
                    .match(text)
                    .hasMatch())
        << "the legend names cluster " << i << ": " << text.toStdString();
  // The picture: the hills' fill on the page, above the legend.
  QProcess render;
  // With -singlefile only one page is rendered and no page number is added to the name, so the
  // result is page.png. At 40 dpi the pixel loop stays short.
  render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                             QStringLiteral("-singlefile"), path, dir.filePath(QStringLiteral("page"))});
  ASSERT_TRUE(render.waitForFinished(60000));
  const QImage page(dir.filePath(QStringLiteral("page.png")));
  ASSERT_FALSE(page.isNull());
  int fill = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QRgb p = page.pixel(x, y);
      // Adds 1 for a pixel whose channels all lie within 11 of the fill, which allows for blended
      // edges: red 131 still counts, 132 does not.
      fill += std::abs(qRed(p) - 120) < 12 && std::abs(qGreen(p) - 160) < 12 && std::abs(qBlue(p) - 210) < 12;
    }
  EXPECT_GT(fill, 500) << "the hills are on the page";
  EXPECT_FALSE(zuitest::saveArtefact(page, QStringLiteral("visualisation_landscape_print")).isEmpty());
}

} // namespace
