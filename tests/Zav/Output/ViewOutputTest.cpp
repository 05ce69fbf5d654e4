// The view's print run and save-as over panes that print and write: the
// dialog's choice printed to PDF with the stored templates, a preview asked
// for in the dialog, a cancelled dialog, the printed titles, and a save that
// ends with its file offered in the progress window.
#include "FrameManager/AppServices.h"
#include "FrameManager/FMDialogBase.h"
#include "FrameManager/FrameServices.h"
#include "FrameManager/ProgramPanes.h"
#include "Output/HtmlBatchPages.h"
#include "Output/HtmlPrintJobs.h"
#include "Output/OutputServices.h"
#include "Output/PrintJob.h"
#include "OutputTestSupport.h"
#include "Dialogs/PrintDialogs.h"
#include "View/FMViewBase.h"
#include "support/RequiredTools.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QCheckBox>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <QRadioButton>
#include <QTimer>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace {

class MessagePane : public CFMDialogBase, public IOutputPane {
 public:
  bool AddOutputParts(DWORD& parts) override {
    parts &= kPartMessage;
    return true;
  }
  std::shared_ptr<IPrintable> GetPrintJob(DWORD part, const COutputOptions&) override {
    if (part != kPartMessage) return nullptr;
    auto hit = std::make_shared<COutputHitRecord>();
    hit->source = u"dpa";
    hit->text = u"¿F1Gedruckte Meldung¿F0¿BR¿BRDer Text der Meldung.";
    return std::make_shared<CHitPrintJob>(std::vector<std::shared_ptr<IOutputHit>>{hit}, kPartMessage);
  }
  int WriteOutput(DWORD part, const QString& path) override {
    written.push_back({part, path});
    return 0;
  }
  DirectPrintGather GetDirectPrintGather(const COutputOptions&, int copies) override {
    directCopies = copies;
    return [this](const std::atomic<bool>& stop) -> DirectPrintMaker {
      if (gate) gate->Hold(stop);
      return [] {
        return std::make_shared<CHtmlPagesPrintJob>(
            std::vector<HtmlPrintJob>{{u"<html><body><p>Seite der Meldung</p></body></html>"_qs, u"Meldung"_qs}});
      };
    };
  }
  std::vector<std::pair<DWORD, QString>> written;
  int directCopies = 0;
  // A slow text fetch: the gathering waits here until the test opens the gate.
  struct Gate {
    void Hold(const std::atomic<bool>& stop) {
      std::unique_lock lock(mutex);
      entered = true;
      changed.notify_all();
      changed.wait(lock, [&] { return open || stop.load(); });
      stopSeen = stop.load();
      left = true;
      changed.notify_all();
    }
    void Open() {
      std::lock_guard lock(mutex);
      open = true;
      changed.notify_all();
    }
    bool Entered() {
      std::lock_guard lock(mutex);
      return entered;
    }
    // Wakes the gathering to look at its stop flag again.
    void Poke() {
      std::lock_guard lock(mutex);
      changed.notify_all();
    }
    void WaitLeft() {
      std::unique_lock lock(mutex);
      changed.wait(lock, [&] { return left; });
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false, open = false, left = false, stopSeen = false;
  };
  std::shared_ptr<Gate> gate;
};

class ListPane : public CFMDialogBase, public IOutputPane {
 public:
  bool AddOutputParts(DWORD& parts) override {
    parts &= kPartTitleList;
    return true;
  }
  std::shared_ptr<IPrintable> GetPrintJob(DWORD part, const COutputOptions&) override {
    if (part != kPartTitleList) return nullptr;
    std::vector<std::shared_ptr<IOutputHit>> hits;
    for (int i = 1; i <= 3; ++i) {
      auto hit = std::make_shared<COutputHitRecord>();
      hit->titel = CString::Formatted(u"Titel Nummer %d", i);
      hits.push_back(hit);
    }
    return std::make_shared<CTitleListPrintJob>(hits);
  }
  QString ProposedFileName(DWORD part) override { return part == kPartTitleList ? titleListName : QString(); }
  DirectPrintGather GetDirectPrintGather(const COutputOptions&, int copies) override {
    directCopies = copies;
    return [this](const std::atomic<bool>&) -> DirectPrintMaker {
      if (makeDirect) return makeDirect;
      return [] {
        return std::make_shared<CHtmlPagesPrintJob>(
            std::vector<HtmlPrintJob>{{u"<html><body><p>Seiten der Liste</p></body></html>"_qs, u"Liste"_qs}});
      };
    };
  }
  QString titleListName;
  int directCopies = 0;
  DirectPrintMaker makeDirect; // the printout of the direct print, in place of the pages above
};

class TestView : public CFMViewBase {
 public:
  bool GetOutputPanes(CViewOutputPanes& panes) override {
    panes.text = &text;
    panes.list = &list;
    panes.visualisation = chart;
    return true;
  }
  CFMDialogBase* GetPrintPane() override { return printPane ? printPane : &text; }
  CString GetPrintTitle() override { return u"12. Wahlen"; }
  CString GetPrintSubTitle() override { return u"3. Vorlage"; }
  bool PrintDirect(const CPrintDirectRequest& request) override { return PrintDirectFromPanes(request); }
  MessagePane text;
  ListPane list;
  CFMDialogBase other;
  CFMDialogBase* printPane = nullptr;
  CFMDialogBase* chart = nullptr; // the visualisation pane, when a test has one
};

// A visualisation pane: its view is the one it names in the offer.
class ChartPane : public CFMDialogBase, public IOutputPane {
 public:
  bool AddOutputParts(DWORD& parts) override {
    parts &= kPartVisualisation;
    return true;
  }
  void AddOutputOffer(COutputOptions& offer, bool) override { offer.VisType = u"Zeitliche Verteilung"; }
  std::shared_ptr<IPrintable> GetPrintJob(DWORD part, const COutputOptions& options) override {
    if (part != kPartVisualisation) return nullptr;
    printedView = QString::fromStdU16String(options.VisType.str());
    auto hit = std::make_shared<COutputHitRecord>();
    hit->text = u"Verteilung nach Tagen";
    return std::make_shared<CHitPrintJob>(std::vector<std::shared_ptr<IOutputHit>>{hit}, kPartMessage);
  }
  QString printedView;
};

class RecordingApp : public CDefaultAppServices {
 public:
  QString GetPrintTemplate(bool footer) override {
    return footer ? QStringLiteral("&s&bSeite &p von &P") : QStringLiteral("Kopf &s&b&u");
  }
  QString GetUserName() override { return QStringLiteral("anna"); }
  IOutputProgress* ShowProgress(const QString& caption, const QString&, const QString&, int) override {
    progressCaptions << caption;
    return progress;
  }
  IOutputProgress* progress = nullptr;
  void ShowProgressFile(const QString& file) override { shownFile = file; }
  QStringList progressCaptions;
  QString shownFile;
};

struct Fixture {
  Fixture() {
    SetAppServices(&app);
    view.SetTitleSink([this](const QString& title) { titles << title; });
    view.SetDocTitle(QStringLiteral("Dokument"));
    titles.clear();
    // A file per test: the tests of this suite run side by side, and one
    // test's printout must not land in another's file.
    pdf = outtest::ArtefactPath(QStringLiteral("view-print-%1.pdf")
                                    .arg(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name())));
    view.Printer().setOutputFormat(QPrinter::PdfFormat);
    view.Printer().setOutputFileName(pdf);
    // A run without the dialog asks for the PDF entry's file; the test's.
    SetPdfFileAsker([this](QWidget*, const QString& proposed) {
      pdfAsked << proposed;
      return pdfAnswer ? *pdfAnswer : pdf;
    });
  }
  ~Fixture() {
    SetPdfFileAsker({});
    CFMViewBase::SetPrintDialogRunner({});
    CFMViewBase::SetPreviewRunner({});
    CFMViewBase::SetSaveDialogRunner({});
    SetAppServices(nullptr);
  }
  outtest::FixedFontScope fonts;
  RecordingApp app;
  TestView view;
  QStringList titles;
  QString pdf;
  QStringList pdfAsked;
  std::optional<QString> pdfAnswer;
};

TEST(ViewOutputTest, TheDialogsChoiceIsPrintedWithTheStoredTemplates) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext"}));
  Fixture f;
  DWORD offered = 0;
  CFMViewBase::SetPrintDialogRunner([&](QPrinter&, DWORD offer, COutputOptions& chosen, bool&) {
    offered = offer;
    chosen.parts = kPartMessage | kPartTitleList;
    return true;
  });
  f.view.SetDirectPrint(false);
  ASSERT_EQ(f.view.Print(CFMViewBase::PrintCommand::Print), PrintResult::Printed);
  EXPECT_EQ(offered, kPartMessage | kPartTitleList);
  QString text;
  ASSERT_TRUE(outtest::RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), f.pdf, QStringLiteral("-")}, text));
  EXPECT_TRUE(text.contains(QStringLiteral("Gedruckte Meldung")));
  EXPECT_TRUE(text.contains(QStringLiteral("Titel Nummer 3")));
  EXPECT_TRUE(text.contains(QStringLiteral("Kopf Wahlen"))) << "the title without its number";
  EXPECT_TRUE(text.contains(QStringLiteral("anna")));
  EXPECT_TRUE(text.contains(QStringLiteral("Seite 2 von 2"))) << "one page per part, numbered through";
  EXPECT_EQ(f.titles.back(), QStringLiteral("Dokument")) << "the document title comes back";
  EXPECT_TRUE(f.app.progressCaptions.contains(zui::loadString(417)));
}

// The print dialog offers the areas the panes print, the stored one chosen:
// the user can print the article where the title list is stored.
TEST(ViewOutputTest, ThePrintDialogOffersTheAreasThePanesPrint) {
  Fixture f;
  f.view.SetDirectPrint(false);
  std::map<UINT, std::pair<bool, bool>> radios; // control id: enabled, chosen
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(zuitest::pumpUntil([] { return QApplication::activeModalWidget() != nullptr; }));
    auto* dialog = qobject_cast<CZavPrintDlg*>(QApplication::activeModalWidget());
    ASSERT_TRUE(dialog);
    for (DWORD area : {kPartMessage, kPartTitleList, kPartVisualisation, kPartEntities}) {
      QRadioButton* radio = dialog->OptionsPane()->AreaRadio(area);
      radios[radio->property("controlId").toUInt()] = {radio->isEnabled(), radio->isChecked()};
    }
    dialog->reject();
  });
  EXPECT_EQ(f.view.Print(CFMViewBase::PrintCommand::Print), PrintResult::Nothing);
  using P = std::pair<bool, bool>;
  EXPECT_EQ(radios, (std::map<UINT, P>{{CFileOptionsDlg::IDC_CHOICE_MESSAGE, P{true, false}},
                                       {CFileOptionsDlg::IDC_CHOICE_TITLES, P{true, true}},
                                       {CFileOptionsDlg::IDC_CHOICE_VISUALISATION, P{false, false}},
                                       {CFileOptionsDlg::IDC_CHOICE_ENTITIES, P{false, false}}}));
}

TEST(ViewOutputTest, APreviewAskedForInTheDialogRunsWithoutTheDialogAgain) {
  Fixture f;
  int dialogs = 0, previews = 0, pages = 0;
  CFMViewBase::SetPrintDialogRunner([&](QPrinter&, DWORD, COutputOptions& chosen, bool& preview) {
    ++dialogs;
    chosen.parts = kPartMessage;
    preview = true;
    return true;
  });
  CFMViewBase::SetPreviewRunner([&](CPrintJob& job, QPrinter& printer) {
    ++previews;
    pages = job.Paginate(printer);
    return PrintResult::Nothing;
  });
  f.view.SetDirectPrint(false);
  f.view.Print(CFMViewBase::PrintCommand::Print);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(previews, 1);
  EXPECT_EQ(pages, 1);
  EXPECT_TRUE(f.view.IsDirectPrint()) << "printing from the preview shows no dialog";
  EXPECT_EQ(f.view.PreviewOptions().parts, kPartMessage);
  f.view.Print(CFMViewBase::PrintCommand::Print);
  EXPECT_EQ(dialogs, 1);
}

TEST(ViewOutputTest, ACancelledDialogPrintsNothingAndGivesTheTitleBack) {
  Fixture f;
  CFMViewBase::SetPrintDialogRunner([](QPrinter&, DWORD, COutputOptions&, bool&) { return false; });
  QFile::remove(f.pdf);
  f.view.SetDirectPrint(false);
  EXPECT_EQ(f.view.Print(CFMViewBase::PrintCommand::Print), PrintResult::Nothing);
  EXPECT_FALSE(QFile::exists(f.pdf));
  EXPECT_EQ(f.titles.back(), QStringLiteral("Dokument"));
}

// A pane's own print command prints what that pane shows, through the
// dialog: not the part the last run stored, even when a quick print or a
// preview left the next print without its dialog.
TEST(ViewOutputTest, APanesOwnPrintPrintsItsViewThroughTheDialog) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext"}));
  ChartPane chart;
  struct Case {
    const char* name;
    bool chartPane; // else the text pane asks
    DWORD parts;
    const char* printed;
  };
  for (const Case& c : {Case{"the chart", true, kPartVisualisation, "Verteilung nach Tagen"},
                        Case{"the message", false, kPartMessage, "Gedruckte Meldung"}}) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.view.chart = &chart;
    DWORD offered = 0, chosen = 0;
    int dialogs = 0;
    CFMViewBase::SetPrintDialogRunner([&](QPrinter&, DWORD, COutputOptions& choice, bool&) {
      ++dialogs;
      choice.parts = kPartTitleList; // the stored choice of a print setup
      return true;
    });
    f.view.Print(CFMViewBase::PrintCommand::Setup);
    ASSERT_EQ(f.view.PreviewOptions().parts, kPartTitleList);
    CFMViewBase::SetPrintDialogRunner([&](QPrinter&, DWORD offer, COutputOptions& choice, bool&) {
      ++dialogs;
      offered = offer;
      chosen = choice.parts;
      return true;
    });
    f.view.SetDirectPrint(true); // as a quick print or a preview leaves it
    QFile::remove(f.pdf);
    ASSERT_TRUE(f.view.PrintPane(c.chartPane ? static_cast<CFMDialogBase*>(&chart) : &f.view.text));
    EXPECT_EQ(dialogs, 1) << "queued: the asking handler returns first";
    ASSERT_TRUE(zuitest::pumpUntil([&] { return dialogs == 2 && QFile::exists(f.pdf); }));
    EXPECT_EQ(offered, c.parts) << "the pane's part alone";
    EXPECT_EQ(chosen, c.parts);
    if (c.chartPane) {
      EXPECT_EQ(chart.printedView, QStringLiteral("Zeitliche Verteilung")) << "the view the pane shows";
    }
    QString text;
    ASSERT_TRUE(outtest::RunTool(QStringLiteral("pdftotext"), {f.pdf, QStringLiteral("-")}, text));
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.printed))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Titel Nummer"))) << "not the stored title list";
    EXPECT_FALSE(f.view.IsDirectPrint());
  }
}

// A tab activated while the print dialog is open rebuilds the layout and
// deletes the panes the run was asked for: the run prints nothing and
// touches none of them, not even to give the focus back.
class RebuiltView : public CFMViewBase {
 public:
  bool GetOutputPanes(CViewOutputPanes& panes) override {
    panes.text = text.get();
    panes.list = list.get();
    return true;
  }
  CFMDialogBase* GetPrintPane() override { return text.get(); }
  CString GetPrintTitle() override { return u"Wahlen"; }
  CString GetPrintSubTitle() override { return u""; }
  std::unique_ptr<MessagePane> text = std::make_unique<MessagePane>();
  std::unique_ptr<ListPane> list = std::make_unique<ListPane>();
};

TEST(ViewOutputTest, PanesDeletedWhileTheDialogIsOpenAreNeitherPrintedNorTouched) {
  Fixture f;
  RebuiltView view;
  view.Printer().setOutputFormat(QPrinter::PdfFormat);
  view.Printer().setOutputFileName(f.pdf);
  QFile::remove(f.pdf);
  CFMViewBase::SetPrintDialogRunner([&](QPrinter&, DWORD, COutputOptions& chosen, bool&) {
    chosen.parts = kPartMessage | kPartTitleList;
    view.text.reset();
    view.list.reset();
    return true;
  });
  view.SetDirectPrint(false);
  EXPECT_EQ(view.Print(CFMViewBase::PrintCommand::Print), PrintResult::Nothing);
  EXPECT_FALSE(QFile::exists(f.pdf));
}

// A list whose hits must load before the run reads them: it answers the
// preparation later, as the list does from its load's end.
class LoadingListPane : public ListPane {
 public:
  void PrepareOutput(DWORD, const COutputOptions&, std::function<void(bool)> answer) override {
    ++preparations;
    ready = std::move(answer);
  }
  void CancelOutputPreparation() override {
    ++cancels;
    // The list's answer to a cancelled load is posted.
    if (std::function<void(bool)> answer = std::exchange(ready, nullptr))
      QTimer::singleShot(0, [answer] { answer(false); });
  }
  std::function<void(bool)> ready;
  int preparations = 0, cancels = 0;
};

class LoadingListView : public CFMViewBase {
 public:
  bool GetOutputPanes(CViewOutputPanes& panes) override {
    panes.list = list.get();
    return true;
  }
  CFMDialogBase* GetPrintPane() override { return list.get(); }
  CString GetPrintTitle() override { return u"Wahlen"; }
  CString GetPrintSubTitle() override { return u""; }
  std::unique_ptr<LoadingListPane> list = std::make_unique<LoadingListPane>();
};

struct ScriptedProgress : IOutputProgress {
  bool IsCancelled() override { return cancelled; }
  void SetTextAndPosition(const QString&, int) override {}
  bool cancelled = false;
};

// The print waits for the list's hits without waiting on this thread: it
// returns, runs from the list's answer, takes no second run meanwhile, hears
// the progress window's Cancel, and prints nothing once the list went.
TEST(ViewOutputTest, ARunWaitsForTheListsHitsWithoutHoldingTheWindowAndEndsWithItsCancelOrItsPane) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext"}));
  Fixture f;
  ScriptedProgress progress;
  f.app.progress = &progress;
  LoadingListView view;
  view.Printer().setOutputFormat(QPrinter::PdfFormat);
  view.Printer().setOutputFileName(f.pdf);
  CFMViewBase::SetPrintDialogRunner([](QPrinter&, DWORD, COutputOptions& chosen, bool&) {
    chosen.parts = kPartTitleList;
    chosen.TLSelection = 0;
    return true;
  });
  QFile::remove(f.pdf);
  view.SetDirectPrint(false);
  EXPECT_EQ(view.Print(CFMViewBase::PrintCommand::Print), PrintResult::Nothing) << "not printed yet";
  ASSERT_TRUE(view.list->ready);
  EXPECT_TRUE(view.OutputPreparing());
  EXPECT_FALSE(QFile::exists(f.pdf));
  view.SetDirectPrint(false);
  EXPECT_EQ(view.Print(CFMViewBase::PrintCommand::Print), PrintResult::Nothing);
  view.SaveAs();
  EXPECT_EQ(view.list->preparations, 1) << "no second run starts while the first one's hits load";
  std::exchange(view.list->ready, nullptr)(true);
  EXPECT_FALSE(view.OutputPreparing());
  QString text;
  ASSERT_TRUE(outtest::RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), f.pdf, QStringLiteral("-")}, text));
  EXPECT_TRUE(text.contains(QStringLiteral("Titel Nummer 3"))) << "printed from the list's answer";

  // Cancel in the progress window ends the load, and the run prints nothing.
  QFile::remove(f.pdf);
  view.SetDirectPrint(false);
  view.Print(CFMViewBase::PrintCommand::Print);
  ASSERT_TRUE(view.list->ready);
  progress.cancelled = true;
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !view.OutputPreparing(); }));
  EXPECT_EQ(view.list->cancels, 1);
  EXPECT_FALSE(QFile::exists(f.pdf));
  progress.cancelled = false;

  // The list goes while its hits load: its late answer prints nothing and touches nothing.
  view.SetDirectPrint(false);
  view.Print(CFMViewBase::PrintCommand::Print);
  std::function<void(bool)> late = std::exchange(view.list->ready, nullptr);
  ASSERT_TRUE(late);
  view.list.reset();
  late(true);
  EXPECT_FALSE(view.OutputPreparing());
  EXPECT_FALSE(QFile::exists(f.pdf));
}

TEST(ViewOutputTest, PrintedTitlesLoseTheirNumbers) {
  struct Case {
    QString in, title, subTitle;
  } cases[] = {
      {QStringLiteral("12. Wahlen"), QStringLiteral("Wahlen"), QStringLiteral("Wahlen")},
      {QStringLiteral("1. Wahlen"), QStringLiteral("Wahlen"), QStringLiteral("Wahlen")},
      {QStringLiteral("123. Wahlen"), QStringLiteral("Wahlen"), QStringLiteral("123. Wahlen")},
      {QStringLiteral("Wahlen 2024. Ende"), QStringLiteral("Wahlen 2024. Ende"), QStringLiteral("Wahlen 2024. Ende")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CFMViewBase::PrintedTitle(c.in), c.title) << c.in.toStdString();
    EXPECT_EQ(CFMViewBase::PrintedSubTitle(c.in), c.subTitle) << c.in.toStdString();
  }
}

TEST(ViewOutputTest, SaveAsWritesThroughThePanesAndOffersTheFile) {
  Fixture f;
  const QString path = outtest::TempFolder() + QStringLiteral("/Wahlen.rtf");
  CFMViewBase::SetSaveDialogRunner([&](const QString&, DWORD offer, COutputOptions& chosen) {
    EXPECT_EQ(offer, kPartMessage | kPartTitleList);
    chosen.parts = kPartMessage;
    chosen.targetPath = path;
    return true;
  });
  f.view.SaveAs();
  ASSERT_EQ(f.view.text.written.size(), 1u);
  EXPECT_EQ(f.view.text.written[0].second, path);
  EXPECT_EQ(f.app.shownFile, path);
  EXPECT_TRUE(f.app.progressCaptions.contains(zui::loadString(403)));
}

TEST(ViewOutputTest, SaveAsProposesTheNameTheListGivesTheChosenPartElseTheTitle) {
  Fixture f;
  QString proposed;
  CFMViewBase::SetSaveDialogRunner([&](const QString& name, DWORD, COutputOptions&) {
    proposed = name;
    return false;
  });
  f.view.SaveAs();
  EXPECT_EQ(proposed, AppServices().TransformFileName(u"12. Wahlen"_qs)) << "the list names no title list";
  f.view.list.titleListName = u"Titelliste"_qs;
  f.view.SaveAs();
  EXPECT_EQ(proposed, u"Titelliste"_qs);
}

// A print run to its end: a Kiv print returns while its pages are gathered
// on the worker, and its result comes with their posted answer.
// The Kiv edition's frame services for as long as it lives.
struct KivEditionScope {
  KivEditionScope() {
    services.SetEdition(u"Kiv"_qs);
    SetFrameServices(&services);
  }
  ~KivEditionScope() { SetFrameServices(nullptr); }
  KivEditionScope(const KivEditionScope&) = delete;
  KivEditionScope& operator=(const KivEditionScope&) = delete;
  CDefaultFrameServices services;
};

PrintResult PrintToTheEnd(CFMViewBase& view, CFMViewBase::PrintCommand command) {
  std::optional<PrintResult> ended;
  view.OnDirectPrintEnded([&](PrintResult result) { ended = result; });
  const PrintResult returned = view.Print(command);
  if (!view.OutputPreparing()) {
    view.OnDirectPrintEnded(nullptr);
    return ended.value_or(returned);
  }
  EXPECT_TRUE(zuitest::pumpUntil([&] { return ended.has_value(); }, 30000));
  return ended.value_or(PrintResult::Nothing);
}

// The Kiv edition prints messages as the service's pages: the text pane's
// page when the message is asked for, otherwise the page of the print pane
// (the list or the text), on the printer of the run with the copies in the
// pages; another pane prints nothing. Its preview shows those pages.
TEST(ViewOutputTest, TheKivEditionPrintsTheMessagesAsThePanesPages) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext"}));
  const KivEditionScope kiv;
  struct Case {
    DWORD parts;
    int printPane; // 0 the text, 1 the list, 2 another pane, 3 the list until the dialog
    const char* printed;
  } cases[] = {
      {kPartMessage, 1, "Seite der Meldung"},
      {kPartHitMessages, 1, "Seiten der Liste"},
      {kPartHitMessages | kPartTitleList, 0, "Seite der Meldung"},
      {kPartHitMessages, 2, nullptr},
      // The dialog moves the focus elsewhere: the pane the run began from prints.
      {kPartHitMessages, 3, "Seiten der Liste"},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.view.printPane = c.printPane == 0 ? static_cast<CFMDialogBase*>(&f.view.text)
                       : c.printPane == 1 ? static_cast<CFMDialogBase*>(&f.view.list)
                                          : &f.view.other;
    QFile::remove(f.pdf);
    f.view.Printer().setCopyCount(2);
    if (c.printPane == 3) f.view.printPane = &f.view.list;
    CFMViewBase::SetPrintDialogRunner([&](QPrinter&, DWORD, COutputOptions& chosen, bool&) {
      chosen.parts = c.parts;
      if (c.printPane == 3) f.view.printPane = &f.view.other;
      return true;
    });
    f.view.SetDirectPrint(false);
    const PrintResult result = PrintToTheEnd(f.view, CFMViewBase::PrintCommand::Print);
    SCOPED_TRACE(c.printed ? c.printed : "nothing");
    EXPECT_EQ(f.view.Printer().copyCount(), 2) << "the run's copies are the printer's again";
    if (!c.printed) {
      EXPECT_EQ(result, PrintResult::Nothing);
      EXPECT_FALSE(QFile::exists(f.pdf));
      continue;
    }
    ASSERT_EQ(result, PrintResult::Printed);
    EXPECT_EQ(f.view.text.directCopies + f.view.list.directCopies, 2) << "the copies go into the pages";
    QString text;
    ASSERT_TRUE(outtest::RunTool(QStringLiteral("pdftotext"), {f.pdf, QStringLiteral("-")}, text));
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.printed))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Gedruckte Meldung"))) << "not the page printer's layout";
  }

  // The preview shows the same pages, and printing from it asks no dialog again.
  Fixture f;
  int pages = 0;
  CFMViewBase::SetPrintDialogRunner([](QPrinter&, DWORD, COutputOptions& chosen, bool& preview) {
    chosen.parts = kPartMessage;
    preview = true;
    return true;
  });
  CFMViewBase::SetPreviewRunner([&](CPrintJob& job, QPrinter& printer) {
    pages = job.Paginate(printer);
    return PrintResult::Nothing;
  });
  f.view.SetDirectPrint(false);
  PrintToTheEnd(f.view, CFMViewBase::PrintCommand::Print);
  EXPECT_EQ(pages, 1);
  EXPECT_EQ(f.view.text.directCopies, 1);
  EXPECT_TRUE(f.view.IsDirectPrint());
}

// Hits gathered as documents of a print batch print through the view's batch:
// each a document under the service's print template, numbered from 1 in
// every run by the counter the windows share, all into the run's one PDF
// file, the run ended once when the batch is done. The preview still shows
// the pages.
TEST(ViewOutputTest, TheKivEditionPrintsBatchDocumentsNumberedFromOneInEachRun) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext"}));
  const KivEditionScope kiv;
  Fixture f;
  f.view.printPane = &f.view.list;
  const HtmlPrintFrame frame{u"<p>#prefix# #count#</p>"_qs, u"p { color: black; }"_qs, QImage()};
  f.view.list.makeDirect = [frame] {
    std::vector<HtmlBatchJob> documents;
    for (const char* text : {"Erste", "Zweite", "Dritte"})
      documents.push_back({u"<html><body><p>"_qs + QString::fromUtf8(text) + u" Meldung</p></body></html>"_qs, false});
    return std::make_shared<CHtmlBatchPages>(
        std::vector<HtmlPrintJob>{{u"<html><body><p>Vorschau der Seiten</p></body></html>"_qs, {}}}, QString(),
        documents, frame);
  };
  bool preview = false;
  int previewPages = 0;
  CFMViewBase::SetPrintDialogRunner([&](QPrinter&, DWORD, COutputOptions& chosen, bool& asked) {
    chosen.parts = kPartHitMessages;
    asked = preview;
    return true;
  });
  CFMViewBase::SetPreviewRunner([&](CPrintJob& job, QPrinter& printer) {
    previewPages = job.Paginate(printer);
    return PrintResult::Nothing;
  });
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    QFile::remove(f.pdf);
    SharedHtmlDocumentCounter() = 7; // left by another window's batch
    f.view.SetDirectPrint(false);
    ASSERT_EQ(PrintToTheEnd(f.view, CFMViewBase::PrintCommand::Print), PrintResult::Printed);
    EXPECT_FALSE(f.view.OutputPreparing());
    EXPECT_EQ(SharedHtmlDocumentCounter(), 3);
    QString text;
    ASSERT_TRUE(outtest::RunTool(QStringLiteral("pdftotext"), {f.pdf, QStringLiteral("-")}, text));
    qsizetype at = 0;
    for (const char* expected : {"Dokument:1/Seite:1", "Erste Meldung", "Dokument:2/Seite:1", "Zweite Meldung",
                                 "Dokument:3/Seite:1", "Dritte Meldung"}) {
      const qsizetype found = text.indexOf(QString::fromUtf8(expected), at);
      ASSERT_GE(found, 0) << expected << " not in its place\n" << text.toStdString();
      at = found;
    }
    EXPECT_TRUE(text.contains(LoadHtmlPrintTexts().prefix)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"Vorschau"_qs)) << "the documents, not the preview's pages";
  }
  preview = true;
  f.view.SetDirectPrint(false);
  PrintToTheEnd(f.view, CFMViewBase::PrintCommand::Print);
  EXPECT_EQ(previewPages, 1) << "the preview shows the pages";

  // A document that lays out to no page (an empty mail) is named to the
  // user; the others print, and the run is no failure.
  preview = false;
  f.view.list.makeDirect = [frame] {
    std::vector<HtmlBatchJob> documents{{u"<html><body><p>Erste Meldung</p></body></html>"_qs, false},
                                        {QString(), false},
                                        {u"<html><body><p>Dritte Meldung</p></body></html>"_qs, false}};
    return std::make_shared<CHtmlBatchPages>(
        std::vector<HtmlPrintJob>{{u"<html><body><p>Vorschau</p></body></html>"_qs, {}}}, QString(), documents, frame);
  };
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  f.view.SetDirectPrint(false);
  EXPECT_EQ(PrintToTheEnd(f.view, CFMViewBase::PrintCommand::Print), PrintResult::Printed);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, zui::loadString(26202).arg(u"2"_qs));
}

// The Kiv edition's pages are gathered on a worker, with no event loop of the
// print's own: the command returns while a slow text fetch holds the pages,
// the user-interface thread goes on answering (a timer of its own keeps
// firing, the progress window is asked for Cancel), and the pages print from
// the worker's posted answer once the texts have come. Cancel in the
// progress window drops the gathering, prints nothing, and tells the worker
// to stop; a second print meanwhile does not start.
TEST(ViewOutputTest, TheKivPrintGathersItsTextsWhileTheWindowGoesOnAnswering) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext"}));
  const KivEditionScope kiv;
  struct Progress : IOutputProgress {
    bool IsCancelled() override {
      ++asked;
      return cancel && cancel();
    }
    void SetTextAndPosition(const QString&, int) override {}
    int asked = 0;
    std::function<bool()> cancel;
  };
  for (const bool cancelled : {false, true}) {
    SCOPED_TRACE(cancelled ? "cancelled" : "printed");
    Fixture f;
    Progress progress;
    f.app.progress = &progress;
    QFile::remove(f.pdf);
    auto gate = std::make_shared<MessagePane::Gate>();
    f.view.text.gate = gate;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      // The fetch is held until the window has answered a few ticks.
      if (gate->Entered() && ++ticks == 3 && !cancelled) gate->Open();
    });
    timer.start(5);
    progress.cancel = [&] { return cancelled && ticks >= 3; };
    CFMViewBase::SetPrintDialogRunner([](QPrinter&, DWORD, COutputOptions& chosen, bool&) {
      chosen.parts = kPartMessage;
      return true;
    });
    f.view.SetDirectPrint(false);
    std::optional<PrintResult> ended;
    f.view.OnDirectPrintEnded([&](PrintResult answer) { ended = answer; });
    EXPECT_EQ(f.view.Print(CFMViewBase::PrintCommand::Print), PrintResult::Nothing);
    EXPECT_FALSE(ended.has_value()) << "the command came back before the pages";
    EXPECT_TRUE(f.view.OutputPreparing());
    EXPECT_EQ(f.view.Print(CFMViewBase::PrintCommand::Print), PrintResult::Nothing) << "one run at a time";
    ASSERT_TRUE(zuitest::pumpUntil([&] { return ended.has_value(); }, 30000));
    const PrintResult result = *ended;
    EXPECT_FALSE(f.view.OutputPreparing());
    EXPECT_GE(ticks, 3) << "the timer fired while the text was on its way";
    EXPECT_GT(progress.asked, 0) << "the progress window was asked for Cancel meanwhile";
    if (cancelled) {
      EXPECT_EQ(result, PrintResult::Nothing);
      EXPECT_FALSE(QFile::exists(f.pdf));
      gate->Poke();
      gate->WaitLeft();
      EXPECT_TRUE(gate->stopSeen) << "the gathering was told to stop";
      continue;
    }
    ASSERT_EQ(result, PrintResult::Printed);
    QString text;
    ASSERT_TRUE(outtest::RunTool(QStringLiteral("pdftotext"), {f.pdf, QStringLiteral("-")}, text));
    EXPECT_TRUE(text.contains(QStringLiteral("Seite der Meldung"))) << text.toStdString();
  }
}

// The view goes while the Kiv print gathers its pages (closed, or the
// program ending): the print ends at once, prints nothing and touches
// nothing of the view; the worker is told to stop.
TEST(ViewOutputTest, AViewGoneWhileTheKivPrintGathersEndsThePrintUntouched) {
  const KivEditionScope kiv;
  Fixture f;
  QFile::remove(f.pdf);
  auto view = std::make_unique<TestView>();
  view->Printer().setOutputFormat(QPrinter::PdfFormat);
  view->Printer().setOutputFileName(f.pdf);
  auto gate = std::make_shared<MessagePane::Gate>();
  view->text.gate = gate;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    if (gate->Entered() && view) view.reset(); // the window goes, its pages still on their way
  });
  timer.start(5);
  CFMViewBase::SetPrintDialogRunner([](QPrinter&, DWORD, COutputOptions& chosen, bool&) {
    chosen.parts = kPartMessage;
    return true;
  });
  view->SetDirectPrint(false);
  const PrintResult result = view->Print(CFMViewBase::PrintCommand::Print);
  EXPECT_EQ(result, PrintResult::Nothing);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !view; }, 30000)) << "the view went during the gathering";
  timer.stop();
  gate->Poke();
  gate->WaitLeft();
  EXPECT_TRUE(gate->stopSeen) << "the gathering was told to stop";
  zuitest::pump(50); // its posted answer finds no view
  EXPECT_FALSE(QFile::exists(f.pdf));
}

// The preview's print button on the PDF entry asks for the file, as the
// print dialog does, and writes the shown pages there; no file chosen keeps
// the preview open and writes nothing. Quick print asks too, rather than
// write over the file of an earlier run, and a file that cannot be written
// is told to the user.
TEST(ViewOutputTest, PrintingToThePdfEntryWithoutTheDialogAsksForTheFile) {
  ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext"}));
  const auto printedText = [](const QString& pdf) {
    QString text;
    EXPECT_TRUE(outtest::RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, text));
    return text;
  };
  {
    Fixture f;
    QFile::remove(f.pdf);
    f.view.Printer().setOutputFileName(QString()); // as a preview run leaves it
    bool stillOpen = false;
    zuitest::whenModalShows([&](QWidget* modal) {
      auto* preview = qobject_cast<QPrintPreviewDialog*>(modal);
      ASSERT_NE(preview, nullptr);
      QAction* print = PreviewPrintAction(*preview);
      ASSERT_NE(print, nullptr);
      f.pdfAnswer = QString(); // the save dialog cancelled
      print->trigger();
      stillOpen = preview->isVisible();
      f.pdfAnswer.reset();
      print->trigger();
    });
    EXPECT_EQ(f.view.Print(CFMViewBase::PrintCommand::Preview), PrintResult::Printed);
    EXPECT_TRUE(stillOpen) << "no file chosen: the preview stays";
    ASSERT_EQ(f.pdfAsked.size(), 2);
    EXPECT_TRUE(f.pdfAsked[0].endsWith(QStringLiteral(".pdf")));
    ASSERT_TRUE(QFile::exists(f.pdf)) << "the preview's print wrote nothing";
    EXPECT_TRUE(printedText(f.pdf).contains(QStringLiteral("Kopf Wahlen")));
  }
  {
    Fixture f;
    QFile::remove(f.pdf);
    f.pdfAnswer = QString();
    f.view.SetDirectPrint(true);
    EXPECT_EQ(f.view.Print(CFMViewBase::PrintCommand::Print), PrintResult::Nothing);
    EXPECT_EQ(f.pdfAsked.size(), 1) << "quick print asks for the file";
    EXPECT_FALSE(QFile::exists(f.pdf));
    f.pdfAnswer.reset();
    f.view.SetDirectPrint(true);
    EXPECT_EQ(f.view.Print(CFMViewBase::PrintCommand::Print), PrintResult::Printed);
    EXPECT_TRUE(printedText(f.pdf).contains(QStringLiteral("Kopf Wahlen")));
  }
  {
    Fixture f;
    zuitest::ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    f.pdfAnswer = outtest::TempFolder() + QStringLiteral("/kein-ordner/da.pdf");
    f.view.SetDirectPrint(true);
    EXPECT_EQ(f.view.Print(CFMViewBase::PrintCommand::Print), PrintResult::Failed);
    ASSERT_EQ(boxes.shown().size(), 1u) << "a print that failed is told";
    EXPECT_EQ(boxes.shown()[0].text, zui::loadString(668));
  }
}

} // namespace
