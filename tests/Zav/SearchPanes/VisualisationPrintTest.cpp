// The visualisation pane's print command as the user gives it on the
// view's own bar: it goes to the main view's print run, whose print dialog
// opens; the dialog's PDF entry then gets the time chart, or a cluster
// view, with its legend beside the picture.
#include "Dialogs/PrintDialogs.h"
#include "FrameSupport/OutputOptions.h"
#include "app/bridges/AppWorkers.h"
#include "Output/PrintJob.h"
#include "FrameManager/MainView.h"
#include "SearchPanes/DlgVisualisation.h"
#include "SearchPanes/VisualisationPrintJob.h"
#include "Visualisation/ClusterListWnd.h"
#include "View/FMViewBase.h"
#include "VisualisationTabFixture.h"
#include "VisualisationTestAppearance.h"
#include "support/RequiredTools.h"
#include "support/UiTest.h"
#include "uikit/Commands.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QDialogButtonBox>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QPrinter>
#include <QPicture>
#include <QPainter>

namespace {

using zuitest::pumpUntil;

// The main view as far as the pane needs one: it is there.
class CNoMainView : public IMainView {
 public:
  CZavDoc* GetDocument() const override { return nullptr; }
  void SetStartPageMode(bool) override {}
  bool GetStartPageMode() const override { return false; }
  int ChooseSearchTab(int, int) override { return 0; }
  int ChooseSearchTabFirst(int, bool) override { return 0; }
  void StartSearchFromText(const QString&) override {}
  void OpenStorageFolders() override {}
  void SendToMainFrame(UINT) override {}
};

// The program's search threads, on which the time chart's distribution is fetched.
class CSearchWorkers : public IAppWorkers {
 public:
  CSearchWorkers() { SetAppWorkers(this); }
  ~CSearchWorkers() override {
    m_search.WaitForAll();
    SetAppWorkers(nullptr);
  }
  CAppThreadHandler& SearchThreads() override { return m_search; }
  CAppThreadHandler& AttachmentThreads() override { return m_attachments; }
  CSemaphore& YieldMutex() override { return m_yield; }
  CMutex& SyncMutex() override { return m_sync; }
  void SetWorkerPhaseHook(std::function<void(WorkerPhase)>) override {}
  void CancelViewOperation() override {}

 private:
  CSemaphore m_barrier{1, 1};
  CAppThreadHandler m_search{&m_barrier, nullptr};
  CAppThreadHandler m_attachments{&m_barrier, nullptr};
  CSemaphore m_yield{1, 1};
  CMutex m_sync;
};

// The view whose print run prints the visualisation pane, answering the window's print command.
class CPrintingView : public CFMViewBase, public zui::CommandTarget {
 public:
  bool GetOutputPanes(CViewOutputPanes& panes) override {
    panes.visualisation = pane;
    return true;
  }
  CFMDialogBase* GetPrintPane() override { return pane; } // the pane the command came from has the focus
  CString GetPrintTitle() override { return u"Gletscher"; }
  bool onCommand(UINT id) override {
    if (id != 32793) return false; // the result's print, as the program's view answers it: with the dialog
    SetDirectPrint(false);
    results.push_back(Print(PrintCommand::Print));
    return true;
  }
  CDlgVisualisation* pane = nullptr;
  std::vector<PrintResult> results;
};

QString ToolOutput(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Pixels of the first page's body (at 40 dpi) in a colour rather than grey:
// the picture's bars and circles (the page's own bands lie above and below).
int ColouredPixels(const QString& pdf, const QString& stem) {
  ToolOutput(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                          QStringLiteral("-singlefile"), pdf, stem});
  const QImage page(stem + QStringLiteral(".png"));
  int coloured = 0;
  for (int y = page.height() / 20; y < page.height() * 9 / 10; ++y)
    for (int x = 0; x < page.width(); ++x) {
      const QRgb p = page.pixel(x, y);
      coloured += std::max({qRed(p), qGreen(p), qBlue(p)}) - std::min({qRed(p), qGreen(p), qBlue(p)}) > 40;
    }
  return coloured;
}

using VisualisationPrintTest = CVisualisationTabTest<zui::Language::German>;

TEST_F(VisualisationPrintTest, TheViewsPrintCommandOpensThePrintDialogAndItsPdfEntryGetsPictureAndLegend) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext", "pdftoppm"}));
  QTemporaryDir dir;
  QString pdf;
  SetPdfFileAsker([&](QWidget*, const QString&) { return pdf; });
  struct Reset {
    ~Reset() { SetPdfFileAsker({}); }
  } reset;

  CSearchWorkers workers; // outlives the pane: its fetch ends before the threads go
  QWidget window;
  window.resize(800, 400);
  CPrintingView view;
  CNoMainView mainView;
  auto* router = new zui::CommandRouter(&window);
  router->setChain([&] { return std::vector<zui::CommandTarget*>{&view}; });
  auto* pane = new CDlgVisualisation();
  pane->SetMainView(&mainView);
  pane->CreateDlg(nullptr);
  pane->setParent(&window);
  pane->setGeometry(0, 0, 800, 400);
  view.pane = pane;
  window.show();
  pane->show();
  CZavVisualisationControlDlg* control = pane->Control();
  control->SetAppearance(PlainVisualisationAppearance());
  pane->SetDisplayMode(0);
  CComPtr<IZavSuche> search = AgencySearch(*server, session, u"Gletscherbahn ODER Lawinengefahr");
  pane->SetSuche(search, nullptr, 0, nullptr, nullptr);
  control->ClusterSelection({}); // the clusters of the whole search
  ASSERT_TRUE(pumpUntil([&] {
    ClusterStateType state = NotClustered;
    search->get_m_ClusterState(&state);
    return state == ClusteringAvail;
  }));
  pane->OnSearchChanged(search); // as the document reports the server's clusters

  const struct {
    const char* name;
    VisTab tab;
  } cases[] = {{"time", VisTab::TimeDistribution}, {"cluster-list", VisTab::ClusterList}, {"web", VisTab::Web}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    control->SelectTabNotify(control->TabOfKind(c.tab));
    ASSERT_EQ(control->GetCurrentTab(), c.tab);
    ASSERT_TRUE(pumpUntil([&] {
      zuitest::grabWidget(pane); // painted: the time chart asks for its distribution
      return !control->IsBusy() && control->CurrentView() && control->CurrentView()->GetDataState() == zvis::kReady;
    }));
    EXPECT_FALSE(zuitest::saveArtefact(zuitest::grabWidget(pane), QStringLiteral("visualisation_print_screen_") +
                                                                     QString::fromLatin1(c.name))
                     .isEmpty());
    pdf = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
    const std::size_t printed = view.results.size();
    bool dialogShown = false;
    zuitest::whenModalShows([&](QWidget* modal) {
      auto* dialog = qobject_cast<CZavPrintDlg*>(modal);
      dialogShown = dialog != nullptr;
      if (!dialog) return modal->close(), void();
      auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
      ASSERT_TRUE(printers && printers->count() > 0);
      printers->setCurrentIndex(printers->count() - 1); // the PDF entry
      // The visualisation chosen, as the user does where the stored choice is another part.
      QRadioButton* visualisation = dialog->OptionsPane() ? dialog->OptionsPane()->AreaRadio(kPartVisualisation) : nullptr;
      ASSERT_TRUE(visualisation && visualisation->isEnabled()) << "the pane offers its view";
      if (!visualisation->isChecked()) visualisation->click();
      dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    ASSERT_TRUE(control->OnCommand(32793)); // the bar's Print
    ASSERT_TRUE(pumpUntil([&] { return view.results.size() > printed; }));
    EXPECT_TRUE(dialogShown) << "the print dialog asked first";
    ASSERT_EQ(view.results.back(), PrintResult::Printed);

    const QString text = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    const QStringList legend = control->PrintLegend();
    ASSERT_GE(legend.size(), 3) << "the view, the search and its clusters or slices";
    EXPECT_TRUE(text.contains(legend[0])) << text.toStdString();
    static const QRegularExpression kEntry(QStringLiteral("^\\s*(\\d+) \\S+ - (\\S+)"));
    for (qsizetype i = 2; i < legend.size(); ++i) {
      const QRegularExpressionMatch entry = kEntry.match(legend[i]);
      ASSERT_TRUE(entry.hasMatch()) << legend[i].toStdString();
      // (pdftotext writes "ff" and the like as one ligature: the count and the first word are compared.)
      const QString printedEntry = QStringLiteral("\\b%1 \\S+ - %2").arg(entry.captured(1), QRegularExpression::escape(entry.captured(2)));
      EXPECT_TRUE(QRegularExpression(printedEntry).match(text).hasMatch()) << legend[i].toStdString() << "\n" << text.toStdString();
    }
    if (c.tab == VisTab::ClusterList) {
      EXPECT_TRUE(text.simplified().contains(control->ListWindow()->TimeHeaderText().simplified()))
          << "the time header whole over the printed column\n" << text.toStdString();
    }
    const QString stem = dir.filePath(QString::fromLatin1(c.name));
    EXPECT_GT(ColouredPixels(pdf, stem), 100) << "the picture is on the page";
    EXPECT_FALSE(zuitest::saveArtefact(QImage(stem + QStringLiteral(".png")),
                                       QStringLiteral("visualisation_print_") + QString::fromLatin1(c.name))
                     .isEmpty());
  }
}


// A solid picture of a size, drawn as a view records itself.
QPicture Solid(QColor colour, int w, int h) {
  QPicture picture;
  QPainter painter(&picture);
  painter.fillRect(0, 0, w, h, colour);
  return picture;
}

TEST(VisualisationPrintJobTest, SeveralViewsPrintInRowsEachFamilyBeforeItsLegend) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext"}));
  // Two cluster views wide enough to take a row each, and one time view.
  std::vector<CVisualisationPrintItem> items;
  items.push_back({Solid(Qt::red, 400, 100), {400, 100}, false});
  items.push_back({Solid(Qt::blue, 400, 120), {400, 120}, true});
  items.push_back({Solid(Qt::green, 400, 100), {400, 100}, false});
  items.push_back({QPicture(), {0, 0}, false}); // a view without a size is left out
  auto job = std::make_shared<CVisualisationPrintJob>(std::move(items), QStringList{u"Landschaft"_qs, u"Clusterlegende"_qs},
                                                      QStringList{u"Zeit"_qs, u"Zeitlegende"_qs});
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("views.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  COutputOptions options;
  options.printRun = 1;
  CPrintJob print(options, {job});
  ASSERT_EQ(print.Print(printer), PrintResult::Printed);

  const auto& pages = job->Helper().Pages();
  ASSERT_EQ(pages.size(), 2u) << "the time family starts a page of its own";
  ASSERT_EQ(pages[0].items.size(), 2u);
  EXPECT_EQ(pages[0].items[0].handle, 0u);
  EXPECT_EQ(pages[0].items[1].handle, 2u);
  EXPECT_EQ(pages[0].positions[1].x, pages[0].positions[0].x) << "a full-width view starts a new row";
  EXPECT_EQ(pages[0].positions[1].y, pages[0].positions[0].y + pages[0].items[0].rect.Height());
  EXPECT_GT(pages[0].textTop, pages[0].positions[1].y + pages[0].items[1].rect.Height()) << "the legend after the rows";
  ASSERT_EQ(pages[1].items.size(), 1u);
  EXPECT_EQ(pages[1].items[0].handle, 1u);

  const QString text = ToolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  const qsizetype cluster = text.indexOf(u"Clusterlegende"_qs), time = text.indexOf(u"Zeitlegende"_qs);
  EXPECT_GE(cluster, 0) << text.toStdString();
  EXPECT_GT(time, cluster) << "the time legend follows on its page";
  const qsizetype pageBreak = text.indexOf(QChar(u'\f'));
  EXPECT_TRUE(pageBreak > cluster && pageBreak < time) << text.toStdString();
}

} // namespace
