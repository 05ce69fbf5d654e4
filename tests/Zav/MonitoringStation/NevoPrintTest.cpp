// Printing a station list's selection against zavserver: one document per
// hit in the list's order, the copies of a hit in a row, an e-mail hit's
// mail fetched on the runner and printed as its page, a mail without its id
// left out, the printed hits moved to the completed folder, and the
// desktop's default printer never touched. Every document goes to the PDF
// entry and is read back with pdftotext.
#include "Controls/common/EnumPrinters.h"
#include "Dialogs/PrintDialogs.h"
#include "Message/DlgText.h"
#include "MonitoringStation/FrameWndNevo.h"
#include "MonitoringStation/Lists/DlgNevoListMain.h"
#include "MonitoringStation/Lists/NevoPrintQueue.h"
#include "MonitoringStation/Lists/NevoTrefferListeDlg.h"
#include "MonitoringStation/NevoSession.h"
#include "Output/OutputOptions.h"
#include "middleware/interfaces/IZavSuche.h"
#include "middleware/interfaces/IZavTreffer.h"

#include "StationServer.h"
#include "support/RequiredTools.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// The id under which SignIn's result comes back to the window below.
constexpr UINT WM_PRINT_SIGNED_IN = 0xA603;

// Holds the sign-in's result for SetUp, which pumps messages until it is there. The 1 asked for is
// the number passed to SignIn.
class PrintSignInWindow : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& message) override {
    if (auto* signIn = CurrentResult<NevoSignInResult>(message, 1)) this->signIn = std::move(*signIn);
    return 1;
  }
  std::optional<StationResult<NevoSignInResult>> signIn;
};

// The desktop's printers as the run sees them: it may read the default, and
// there is no way to change it.
class RecordingPrinters : public IPrinterSystem {
 public:
  std::vector<PrinterInfo> EnumPrinters() override { return {{u"Etagendrucker"_qs, {}, {}, u"Etagendrucker"_qs}}; }
  std::optional<DevMode> OpenPrinter(const QString& name) override {
    ++opened;
    return DevMode{name, DMORIENT_PORTRAIT};
  }
  QString DefaultPrinter() override {
    ++defaultReads;
    return u"Etagendrucker"_qs;
  }
  // opened shows whether a run went to a desktop printer by name. defaultReads counts every read
  // of the default, a test's own included.
  int opened = 0, defaultReads = 0;
};

// The "-" sends the text to standard output, from where it is read as UTF-8. The call blocks for
// up to 30 seconds and gives an empty string if the tool doesn't start or finish in time.
QString PdfText(const QString& path) {
  QProcess tool;
  tool.start(u"pdftotext"_qs, {path, u"-"_qs});
  if (!tool.waitForFinished(30000)) return {};
  return QString::fromUtf8(tool.readAllStandardOutput());
}

class NevoPrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first, so a machine without the tool fails here with a clear cause and not later on
    // empty texts.
    ASSERT_TRUE(zavtest::ToolsInstalled({"pdftotext"}));
    ASSERT_TRUE(folder.isValid());
    zui::setLanguage(zui::Language::German);
    session.SignIn(zui::windowId(&window), WM_PRINT_SIGNED_IN, 1, u"nevo1"_qs, u"6.8.2.0"_qs, 0);
    ASSERT_TRUE(zuitest::pumpUntil([&] { return window.signIn.has_value(); }, 30000));
    ASSERT_FALSE(window.signIn->Failed()) << window.signIn->error.toStdString();
    session.SetConnection(window.signIn->value.connection);
    host.getOption = [](int) -> DWORD { return 0; };
    host.putOption = [](int, DWORD) {};
    host.kiv = [] { return false; };
  }
  void TearDown() override {
    // The asker is kept outside the fixture, and its lambda refers to a test's locals and to the
    // fixture. It is taken back so that no later test calls it.
    SetPdfFileAsker({});
    // The frame is null when SetUp failed or a test ended early. It closes before the session
    // signs out, as it was built on that session.
    if (frame) frame->PrepareClose();
    frame.reset();
    session.SignOut();
    EXPECT_TRUE(session.Finish(std::chrono::milliseconds(10000)));
  }
  static CNevoTrefferListeDlg& List(IListPane* pane) { return static_cast<CDlgNevoListNew*>(pane)->NevoList(); }
  // The window over the messages that arrived, their list with every row
  // selected and its printing set up for the PDF entry.
  CNevoTrefferListeDlg* OpenSelected(int count) {
    frame = std::make_unique<CFrameWndNevo>(session, host, window.signIn->value);
    frame->CreateBars();
    frame->resize(1000, 700);
    frame->show();
    std::vector<IListPane*> lists = frame->ShownLists();
    EXPECT_EQ(lists.size(), 2u);
    // An ASSERT can't be used in a function that returns a value, so failures here give null and
    // each test asserts on the pointer.
    if (lists.size() != 2) return nullptr;
    auto rows = [&](IListPane* pane) { return List(pane).GetTrefferCount(); };
    EXPECT_TRUE(zuitest::pumpUntil([&] { return rows(lists[0]) + rows(lists[1]) == count; }, 30000));
    // Takes the list with more rows, then insists that it holds all of them. With three messages,
    // a split of 2 and 1 gives null, since the tests need the whole batch in one selection.
    CNevoTrefferListeDlg& list = List(rows(lists[0]) >= rows(lists[1]) ? lists[0] : lists[1]);
    if (list.GetTrefferCount() != count) return nullptr;
    for (int row = 0; row < count; ++row) list.SetSelection(row, true);
    // This hook and the next capture the fixture, not the values, so a test may set zavPrinting or
    // moveToCompleted after opening the list and the run sees the change.
    list.emailZavPrinting = [this] { return zavPrinting; };
    list.printMovesToCompleted = [this] { return moveToCompleted; };
    // Called for each document of a run. One written as PDF is recorded under the PDF entry's
    // name, so the tests compare one name whatever the QPrinter reports.
    list.documentPrinted = [this](const QPrinter& printer, int document) {
      printed.push_back({printer.outputFormat() == QPrinter::PdfFormat ? PdfFilePrinterName() : printer.printerName(),
                         printer.outputFileName(), document});
    };
    return &list;
  }
  // The titles of the list's hits in the order of their indexes.
  static std::vector<QString> TitlesByIndex(CNevoTrefferListeDlg& list, int count) {
    std::vector<QString> titles;
    CComPtr<IZavSuche> suche = list.GetHostSuche();
    // A hit that can't be read leaves an empty title in its place, so the titles stay in step with
    // the indexes.
    for (int index = 0; index < count; ++index) {
      CComPtr<IZavTreffer> hit;
      CComBSTR title;
      if (suche && SUCCEEDED(suche->get_m_Treffer(index, 0, &hit)) && hit) hit->get_m_Titel(&title);
      titles.push_back(QString::fromStdU16String(std::u16string(title.view())));
    }
    return titles;
  }
  // Waits for the print run, the session's queued jobs and the list's own job together, since any
  // of them may still be busy when another is done. It gives false after 60 seconds, so its result
  // has to be checked.
  bool RunEnded(CNevoTrefferListeDlg& list) {
    return zuitest::pumpUntil([&] { return !list.PrintRunning() && session.Jobs().Pending() == 0 && !list.JobInFlight(); },
                              60000);
  }
  // The files lie in the fixture's temporary directory, which is removed with the fixture.
  QString Pdf(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }

  // One entry per printed document, in the order of printing. document counts from 1.
  struct Printed {
    QString printer, file;
    int document;
  };
  // Declared first and so destroyed last, after the session that was built on it.
  std::unique_ptr<CStationServer> server = CStationServer::Start();
  PrintSignInWindow window;
  CNevoSession session{server->Main()};
  NevoFrameHost host;
  std::unique_ptr<CFrameWndNevo> frame;
  QTemporaryDir folder;
  int zavPrinting = 0;
  bool moveToCompleted = false;
  std::vector<Printed> printed;
};

// Follows one run from the menu command to the files: the command is enabled, goes disabled while
// the run lasts, and three hits at two copies each give six documents.
TEST_F(NevoPrintTest, ThreeHitsWithTwoCopiesPrintSixDocumentsInTheListsOrder) {
  for (const char* title : {"Bahn Alpha", "Bahn Beta", "Bahn Gamma"}) server->Arrive(title);
  CNevoTrefferListeDlg* list = OpenSelected(3);
  ASSERT_TRUE(list);
  // The expected order is read from the list itself, which needn't show the messages as they
  // arrived.
  const std::vector<QString> titles = TitlesByIndex(*list, 3);
  list->runPrintSetup = [&](bool quick) {
    EXPECT_FALSE(quick);
    // Printer, copies and file: the setup stands in for the user's dialog and asks for two copies.
    return CNevoTrefferListeDlg::PrintSetup{PdfFilePrinterName(), 2, Pdf("Meldungen.pdf")};
  };
  zui::CmdUI print(32793);
  ASSERT_TRUE(list->onUpdateCommand(print));
  EXPECT_TRUE(print.enabled());
  ASSERT_TRUE(list->onCommand(32793));
  // onCommand returns with the run still going; the rest happens while RunEnded pumps.
  ASSERT_TRUE(list->PrintRunning());
  ASSERT_TRUE(list->onUpdateCommand(print));
  EXPECT_FALSE(print.enabled()) << "one run at a time";
  ASSERT_TRUE(RunEnded(*list));

  ASSERT_EQ(printed.size(), 6u);
  EXPECT_EQ(list->GetPrintDocCount(), 6);
  // For n = 3 the document is number 4, its file is Meldungen-4.pdf, and 3 / 2 = 1 makes it the
  // second hit. Both copies of a hit thus come before the next hit, and the other two titles must
  // be absent from the page.
  for (int n = 0; n < 6; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(printed[n].document, n + 1);
    EXPECT_EQ(printed[n].printer, PdfFilePrinterName());
    EXPECT_EQ(printed[n].file, Pdf(QStringLiteral("Meldungen-%1.pdf").arg(n + 1).toLatin1().constData()));
    const QString text = PdfText(printed[n].file);
    // Each document holds its own hit only: first, first, second, second, ...
    for (int hit = 0; hit < 3; ++hit)
      EXPECT_EQ(text.contains(titles[hit]), hit == n / 2) << titles[hit].toStdString() << " in " << text.toStdString();
  }
  EXPECT_EQ(server->InFolder("NEVO1", "COMPLETE"), 0) << "without the option nothing moves";
}

// A message prints with its attachments as the print options ask: the
// pictures come from the runner with the message's text, so the page shows
// them without a server call on this thread.
TEST_F(NevoPrintTest, AMessagePrintsWithThePicturesThePrintOptionsAskFor) {
  server->ArriveWithPicture("Bahn mit Bild");
  CNevoTrefferListeDlg* list = OpenSelected(1);
  ASSERT_TRUE(list);
  list->runPrintSetup = [&](bool) { return CNevoTrefferListeDlg::PrintSetup{PdfFilePrinterName(), 1, Pdf("Bild.pdf")}; };
  // Prints the same message with the given kinds of picture and returns how many images the file
  // holds. Both calls write Bild.pdf, so the count is taken before the next run replaces it.
  const auto printWith = [&](std::vector<CString> pictures) {
    auto options = std::make_shared<COutputOptions>();
    options->ImageKinds = std::move(pictures);
    // The lambda holds its own shared pointer, so the options live on after printWith returned.
    list->printOptions = [options] { return options; };
    // Empties the record of the previous call, so that one document is again the expected size.
    printed.clear();
    EXPECT_TRUE(list->onCommand(32793));
    EXPECT_TRUE(RunEnded(*list));
    EXPECT_EQ(printed.size(), 1u);
    QFile pdf(Pdf("Bild.pdf"));
    EXPECT_TRUE(pdf.open(QIODevice::ReadOnly));
    // The raw bytes are searched, as pdftotext gives only text and wouldn't show a picture.
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(PdfText(Pdf("Bild.pdf")).contains(u"Bahn mit Bild"_qs));
    // Every picture on the page is an image of the file.
    return bytes.count("/Subtype /Image");
  };
  // The count without pictures is the baseline; the test asks only that the second is higher, not
  // for a fixed number.
  const qsizetype plain = printWith({});
  const qsizetype pictured = printWith({CString(u"VOLLB"), CString(u"SNAPS"), CString(u"RMINP")});
  EXPECT_GT(pictured, plain) << "its picture is on the page only when the print options ask for it";
}

TEST_F(NevoPrintTest, AMailPrintsItsPageFetchedOnTheRunnerAndAMailWithoutIdIsLeftOut) {
  server->Arrive("Bahn vorher");
  server->ArriveWith("Bahn Zuschrift", {"EMAILID=<m1@redaktion>", "MAILBOXNAME=INBOX"});
  // An id of a single blank counts as none. The message stands before another one, so the test
  // also shows that leaving it out doesn't end the run.
  server->ArriveWith("Bahn ohne Kennung", {"EMAILID= "});
  server->Arrive("Bahn nachher");
  CNevoTrefferListeDlg* list = OpenSelected(4);
  ASSERT_TRUE(list);
  // Atomic because mailPrintPage runs on the runner's thread while this one pumps.
  std::atomic<int> fetched{0};
  std::atomic<bool> onUiThread{false};
  QThread* ui = QThread::currentThread();
  // Takes the place of fetching the mail and notes which thread called it. The picture in its page
  // has a host name that can never resolve, so the page has to print without it.
  list->mailPrintPage = [&](IZavTreffer*) {
    ++fetched;
    if (QThread::currentThread() == ui) onUiThread = true;
    return u"<html><body><p>Leserbrief zur Bahn</p><img src=\"http://example.invalid/x.png\"></body></html>"_qs;
  };
  list->runPrintSetup = [&](bool) { return CNevoTrefferListeDlg::PrintSetup{PdfFilePrinterName(), 1, Pdf("Post.pdf")}; };
  // Read at the time of the run through the hook OpenSelected installed. Of the four messages the
  // three printed ones move, and one row remains.
  moveToCompleted = true;
  ASSERT_TRUE(list->Print(false));
  ASSERT_TRUE(RunEnded(*list));
  // What printed goes to the completed folder; the mail left out stays, unmarked.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return server->InFolder("NEVO1", "COMPLETE") == 3; }, 30000));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return list->GetTrefferCount() == 1; }, 30000));
  EXPECT_EQ(TitlesByIndex(*list, 1), std::vector<QString>{u"Bahn ohne Kennung"_qs});

  EXPECT_EQ(fetched.load(), 1) << "only the mail with an id is fetched";
  EXPECT_FALSE(onUiThread.load());
  ASSERT_EQ(printed.size(), 3u) << "the mail without its id is left out, the hit after it prints";
  // The texts are searched as a set, so this test doesn't depend on the order of the documents.
  // filter keeps those containing the words, and a size of 1 means that each message was printed
  // exactly once.
  QStringList texts;
  for (const Printed& document : printed) texts << PdfText(document.file);
  EXPECT_EQ(texts.filter(u"Leserbrief zur Bahn"_qs).size(), 1);
  EXPECT_EQ(texts.filter(u"Bahn nachher"_qs).size(), 1);
  EXPECT_EQ(texts.filter(u"Bahn vorher"_qs).size(), 1);
  EXPECT_TRUE(texts.filter(u"ohne Kennung"_qs).isEmpty());
}

TEST_F(NevoPrintTest, QuickPrintUsesTheApplicationsPrinterLeavesTheDefaultAndCompletesThePrintedHits) {
  RecordingPrinters printers;
  SetPrinterSystem(&printers);
  for (const char* title : {"Bahn eins", "Bahn zwei"}) server->Arrive(title);
  CNevoTrefferListeDlg* list = OpenSelected(2);
  ASSERT_TRUE(list);
  moveToCompleted = true;
  // No runPrintSetup is given here: a quick print takes its printer from appPrinter, and as that
  // is the PDF entry only the file name has to be asked for.
  list->appPrinter = [] { return PdfFilePrinterName(); };
  int asked = 0;
  // Asked once for the run, not per document; the two hits then go to Schnell-1.pdf and
  // Schnell-2.pdf, both built from this one name.
  SetPdfFileAsker([&](QWidget*, const QString&) {
    ++asked;
    return Pdf("Schnell.pdf");
  });
  ASSERT_TRUE(list->onCommand(CNevoTrefferListeDlg::kQuickPrintCommand));
  ASSERT_TRUE(RunEnded(*list));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return server->InFolder("NEVO1", "COMPLETE") == 2; }, 30000))
      << "the printed hits go to the completed folder";
  SetPrinterSystem(nullptr);

  EXPECT_EQ(asked, 1) << "one file name for the run";
  ASSERT_EQ(printed.size(), 2u);
  for (const Printed& document : printed) EXPECT_EQ(document.printer, PdfFilePrinterName());
  EXPECT_EQ(printers.DefaultPrinter(), u"Etagendrucker"_qs);
  EXPECT_EQ(printers.opened, 0) << "the printer is set on the job, not opened on the desktop";
  EXPECT_TRUE(QFile::exists(Pdf("Schnell-1.pdf")) && QFile::exists(Pdf("Schnell-2.pdf")));
}

// The selection changes while the run prints: what goes to the completed
// folder is what the run collected and printed.
TEST_F(NevoPrintTest, TheEndOfARunCompletesTheHitsItPrintedNotTheSelectionOfThen) {
  for (const char* title : {"Bahn A", "Bahn B", "Bahn C"}) server->Arrive(title);
  CNevoTrefferListeDlg* list = OpenSelected(3);
  ASSERT_TRUE(list);
  // Read before the run, since the indexes change once printed hits leave the list.
  const std::vector<QString> titles = TitlesByIndex(*list, 3);
  const int lastRow = 2;
  // Leaves rows 0 and 1 selected, so the run collects two hits and row 2 is free to be picked
  // while it prints.
  list->SetSelection(lastRow, false);
  moveToCompleted = true;
  list->runPrintSetup = [&](bool) { return CNevoTrefferListeDlg::PrintSetup{PdfFilePrinterName(), 1, Pdf("Teil.pdf")}; };
  // A copy of the fixture's hook, taken before it is replaced, so the new one can still fill
  // printed.
  auto record = list->documentPrinted;
  list->documentPrinted = [&, record](const QPrinter& printer, int document) {
    record(printer, document);
    // Only the first document changes the selection. The second is still to come then, so a run
    // that read the selection again would print or move the wrong hit.
    if (document != 1) return;
    // The user picks the other row while the run goes on.
    for (int row = 0; row < 3; ++row) list->SetSelection(row, row == lastRow);
  };
  ASSERT_TRUE(list->Print(false));
  ASSERT_TRUE(RunEnded(*list));
  ASSERT_EQ(printed.size(), 2u);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return server->InFolder("NEVO1", "COMPLETE") == 2; }, 30000));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return list->GetTrefferCount() == 1; }, 30000));
  EXPECT_EQ(TitlesByIndex(*list, 1), std::vector<QString>{titles[lastRow]}) << "the row picked meanwhile stays";
}

TEST_F(NevoPrintTest, WithMailsPrintedAsTextsTheSelectionIsOneDocumentAndNothingMoves) {
  for (const char* title : {"Bahn rot", "Bahn gruen", "Bahn blau"}) server->Arrive(title);
  CNevoTrefferListeDlg* list = OpenSelected(3);
  ASSERT_TRUE(list);
  // Set after opening the list, as the hook reads it at the time of the run. It turns the three
  // hits into one document, which is why the file keeps its plain name, Alle.pdf.
  zavPrinting = 1;
  // Switched on deliberately: that nothing moves is then due to the way of printing and not to the
  // option.
  moveToCompleted = true;
  list->runPrintSetup = [&](bool) { return CNevoTrefferListeDlg::PrintSetup{PdfFilePrinterName(), 1, Pdf("Alle.pdf")}; };
  ASSERT_TRUE(list->Print(false));
  ASSERT_TRUE(RunEnded(*list));
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].file, Pdf("Alle.pdf"));
  const QString text = PdfText(printed[0].file);
  for (const char* title : {"Bahn rot", "Bahn gruen", "Bahn blau"}) EXPECT_TRUE(text.contains(QString::fromLatin1(title))) << title;
  // The count is -1 in this mode, unlike the first test, where it is the number of documents.
  EXPECT_EQ(list->GetPrintDocCount(), -1);
  // Gives an unwanted move time to reach the server; checked at once, the 0 would prove little.
  zuitest::pump(100);
  EXPECT_EQ(server->InFolder("NEVO1", "COMPLETE"), 0);
}

// The message text prints its own message with a set-up, whatever the list
// has selected, and only that message goes to the completed folder.
TEST_F(NevoPrintTest, TheMessageTextPrintsItsMessageNotTheSelection) {
  for (const char* title : {"Bahn Nord", "Bahn Sued", "Bahn West"}) server->Arrive(title);
  CNevoTrefferListeDlg* list = OpenSelected(3);
  ASSERT_TRUE(list);
  moveToCompleted = true;
  int dialogs = 0;
  // Counts how often the list's own set-up is asked for: not at all when the text brings a set-up,
  // once when it passes null.
  list->runPrintSetup = [&](bool) {
    ++dialogs;
    return CNevoTrefferListeDlg::PrintSetup{PdfFilePrinterName(), 1, Pdf("Dialog.pdf")};
  };
  // A row's hit once its block has come; the rows are read as they are now.
  const auto rowHit = [&](int row) -> CComPtr<IZavTreffer> {
    return row < list->GetTrefferCount() ? list->Active()->GetTreffer(row, false) : nullptr;
  };
  // The message of row 2 will be shown and printed while rows 0 and 1 stay selected, so the run
  // can't be served from the selection.
  list->SetSelection(2, false);
  CDlgText* text = frame->ShownText();
  ASSERT_TRUE(text);
  const NevoPrintSetup setup{PdfFilePrinterName(), 2, Pdf("Text.pdf")};
  EXPECT_FALSE(text->PrintWithSetup(&setup)) << "no message shown";
  CComPtr<IZavTreffer> shown;
  CComPtr<IZavTreffer> next;
  // Both hits have to be there in the same round. They are held before anything moves, so next
  // still refers to its message after the rows have been renumbered.
  ASSERT_TRUE(zuitest::pumpUntil([&] { return (shown = rowHit(2)) != nullptr && (next = rowHit(0)) != nullptr; }, 30000));
  CComBSTR title;
  ASSERT_TRUE(SUCCEEDED(shown->get_m_Titel(&title)));
  const QString shownTitle = QString::fromStdU16String(std::u16string(title.view()));
  text->SetTreffer(shown, true, 0, false, false);
  // The setup asks for two copies, hence the two documents below, both with the shown title and
  // neither with a selected one.
  ASSERT_TRUE(text->PrintWithSetup(&setup));
  EXPECT_FALSE(text->PrintWithSetup(&setup)) << "one run at a time";
  ASSERT_TRUE(RunEnded(*list));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return server->InFolder("NEVO1", "COMPLETE") == 1; }, 30000))
      << "the printed message goes to the completed folder";
  EXPECT_FALSE(text->HasTreffer()) << "the text lets the completed message go";
  EXPECT_EQ(dialogs, 0) << "the set-up given is the run's";
  ASSERT_EQ(printed.size(), 2u) << "the copies of the one message";
  for (const Printed& document : printed) {
    const QString content = PdfText(document.file);
    EXPECT_TRUE(content.contains(shownTitle)) << content.toStdString();
    for (const char* other : {"Bahn Nord", "Bahn Sued", "Bahn West"}) {
      if (shownTitle != QString::fromLatin1(other)) {
        EXPECT_FALSE(content.contains(QString::fromLatin1(other))) << other;
      }
    }
  }
  // Time for a wrong move of the selected messages to arrive before the count is checked again.
  zuitest::pump(100);
  EXPECT_EQ(server->InFolder("NEVO1", "COMPLETE"), 1) << "the selected messages stay";

  // Without a set-up the list's print dialog asks.
  printed.clear();
  // With the option off the message isn't completed, and the text still has it after the run.
  moveToCompleted = false;
  text->SetTreffer(next, true, 0, false, false);
  ASSERT_TRUE(text->PrintWithSetup(nullptr));
  ASSERT_TRUE(RunEnded(*list));
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(printed.size(), 1u);
  EXPECT_TRUE(text->HasTreffer());
}

// Needs no server or window, as the rules are plain functions of their arguments.
TEST(NevoPrintRulesTest, ThePrinterChoiceAndTheFilesOfARun) {
  struct Case {
    const char *dialog, *app, *system, *chosen;
  };
  // The first name that isn't empty wins, in the order dialog, application, system.
  for (const Case& c : std::vector<Case>{{"Drucker A", "Drucker B", "Standard", "Drucker A"},
                                         {"", "Drucker B", "Standard", "Drucker B"},
                                         {"", "", "Standard", "Standard"}})
    EXPECT_EQ(NevoChosenPrinter(QString::fromLatin1(c.dialog), QString::fromLatin1(c.app), QString::fromLatin1(c.system)),
              QString::fromLatin1(c.chosen));
  // The arguments after the file are the document's number and the count. A single document keeps
  // the name as given, while document 3 of 4 gets "-3" before the extension.
  EXPECT_EQ(NevoPdfDocumentFile(u"/tmp/a/Meldung.pdf"_qs, 1, 1), u"/tmp/a/Meldung.pdf"_qs);
  EXPECT_EQ(NevoPdfDocumentFile(u"/tmp/a/Meldung.pdf"_qs, 3, 4), u"/tmp/a/Meldung-3.pdf"_qs);
  // Without a printer's name the recipient is the word "printer"; otherwise it is the name itself.
  EXPECT_EQ(NevoPrintedRecipient({}), u"printer"_qs);
  EXPECT_EQ(NevoPrintedRecipient(u"Etagendrucker"_qs), u"Etagendrucker"_qs);
}

} // namespace
