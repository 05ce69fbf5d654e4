// The full-text pane with hits of a search against zavserver over loopback:
// a hit handed to the pane shows its text fetched from the server, the same
// hit again keeps the caret, the message part of the view's output runs is
// written and printed; and the display's chain check asks the real hit on a
// worker thread and answers on the user-interface thread.
#include "LoopbackHits.h"
#include "FrameManager/AppServices.h"
#include "Message/DlgText.h"
#include "Message/HitFiling.h"
#include "Message/MapiEmailViewerDlg.h"
#include "Message/MeldungsAnzeigeDlg.h"
#include "Message/MessagePresentation.h"
#include "Message/MessageServices.h"
#include "Message/RichEdit2Ctrl.h"
#include "Message/ShownMessageFromHit.h"
#include "Output/HtmlBatchPages.h"
#include "Output/PrintJob.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "OutputTestSupport.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavRechercheAblage.h"
#include "support/UiTest.h"
#include "uikit/Color.h"
#include "uikit/SvgPicture.h"

#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextCursor>
#include <QPageSize>
#include <QRegularExpression>
#include <QPrinter>
#include <QTimer>

#include <atomic>
#include <map>
#include <optional>
#include <thread>

namespace {

using zuitest::pump;

// The application's services with a real worker thread per piece of work.
class ThreadServices : public IMessageServices {
 public:
  ~ThreadServices() override {
    for (std::thread& t : threads) t.join();
  }
  IZavConnection* Connection() override { return connection; }
  bool IsLoggedIn() override { return true; }
  bool IsKivEdition() override { return false; }
  DWORD Option(int id) override { return id == msgopt::HtmlZoomFactor ? 100 : id == msgopt::MessageFormat ? 5 : 1; }
  void PutOption(int, DWORD) override {}
  COLORREF Color(int id) override {
    if (auto it = colours.find(id); it != colours.end()) return it->second;
    return id == msgcolor::Fore ? textColour : CLR_NONE;
  }
  QString IniString(const QString&, const QString&, const QString& fallback) override { return fallback; }
  bool RunWorker(std::function<void()> work) override {
    if (deferred) queued.push_back(std::move(work));
    else threads.emplace_back(std::move(work));
    return true;
  }
  // Runs the work held back so far, in order, on a worker thread, and waits for it.
  void RunQueued() {
    std::vector<std::function<void()>> work;
    work.swap(queued);
    std::thread([&] {
      for (auto& piece : work) piece();
    }).join();
  }
  bool OpenUrl(const QString&) override { return true; }
  bool ZoomMessageFonts(bool) override { return false; }
  QString CostCentre() override { return {}; }
  IZavConnection* connection = nullptr;
  std::vector<std::thread> threads;
  bool deferred = false;
  std::vector<std::function<void()>> queued;
  COLORREF textColour = CLR_NONE;
  std::map<int, COLORREF> colours;
};

class DlgTextTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { s_hits = CLoopbackHits::Search(u"Bahn").release(); }
  static void TearDownTestSuite() {
    delete s_hits;
    s_hits = nullptr;
  }
  void SetUp() override {
    ASSERT_GE(s_hits->Hits().size(), 2u) << "the demo corpus has stories of the term";
    SetMessageServices(&services);
  }
  void TearDown() override { SetMessageServices(nullptr); }

  static CLoopbackHits* s_hits;
  ThreadServices services;
};
CLoopbackHits* DlgTextTest::s_hits = nullptr;

TEST_F(DlgTextTest, AHitShowsItsTextFromTheServerAndIsWrittenAndPrinted) {
  CDlgText pane;
  pane.resize(700, 400);
  pane.show();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return pane.isVisible(); }));
  EXPECT_FALSE(pane.HasTreffer());
  DWORD parts = kPartMessage;
  EXPECT_FALSE(pane.AddOutputParts(parts)) << "nothing to write without a hit";

  IUnknown* hit = s_hits->Hits()[0].get();
  pane.SetTreffer(hit, true, 0, false, false);
  ASSERT_TRUE(pane.HasTreffer());
  CRichEdit2Ctrl& text = *pane.Display()->TextControl();
  const QString shown = text.document()->toPlainText();
  EXPECT_TRUE(shown.contains(QStringLiteral("Bahn"), Qt::CaseInsensitive)) << shown.toStdString();
  pump(30);
  zuitest::saveArtefact(zuitest::grabWidget(&pane), QStringLiteral("Message_pane_loopback_hit"));

  // The same hit again leaves the caret where the reader put it.
  QTextCursor caret(text.document());
  caret.setPosition(5);
  text.setTextCursor(caret);
  pane.SetTreffer(hit, true, 0, false, false);
  EXPECT_EQ(text.textCursor().position(), 5);

  parts = kPartMessage | kPartTitleList;
  ASSERT_TRUE(pane.AddOutputParts(parts));
  EXPECT_EQ(parts, kPartMessage);
  const QString path = outtest::ArtefactPath(QStringLiteral("message-pane.txt"));
  QFile::remove(path);
  ASSERT_EQ(pane.WriteOutput(kPartMessage, path), 0);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(shown.left(20)));
  EXPECT_NE(pane.GetPrintJob(kPartMessage, COutputOptions()), nullptr);
  EXPECT_EQ(pane.GetPrintJob(kPartTitleList, COutputOptions()), nullptr);

  // The pane's look reaches the text: the text colour option.
  services.textColour = RGB(20, 60, 120);
  pane.UpdateAppearance();
  QTextCursor first(text.document());
  first.movePosition(QTextCursor::NextCharacter);
  EXPECT_EQ(first.charFormat().foreground().color(), QColor(20, 60, 120));

  // The selection keeps its own colours while the text has no focus, with the next hit too.
  services.colours = {{msgcolor::SelTextNoFocus, RGB(1, 2, 3)}, {msgcolor::SelBgNoFocus, RGB(200, 210, 220)}};
  pane.UpdateAppearance();

  // Another hit replaces it; none empties the pane.
  pane.SetTreffer(s_hits->Hits()[1].get(), true, 0, false, false);
  EXPECT_NE(text.document()->toPlainText(), shown);
  EXPECT_EQ(text.palette().color(QPalette::Inactive, QPalette::Highlight), QColor(200, 210, 220));
  EXPECT_EQ(text.palette().color(QPalette::Inactive, QPalette::HighlightedText), QColor(1, 2, 3));
  EXPECT_NE(text.palette().color(QPalette::Active, QPalette::Highlight), QColor(200, 210, 220));
  pane.SetTreffer(nullptr, true, 0, false, false);
  EXPECT_FALSE(pane.HasTreffer());
  EXPECT_FALSE(text.isVisible());
}

// The Kiv edition prints the full text as the service's pages: the pane
// gathers the hit it shows when asked, reads its text on a worker (it may
// come from the server) and makes the pages on this thread; a hit shown
// meanwhile does not change what is printed, and copies repeat its text.
TEST_F(DlgTextTest, TheFullTextPrintGathersTheShownHitOnAWorkerAndPrintsItsPages) {
  CDlgText pane;
  EXPECT_FALSE(pane.GetDirectPrintGather(COutputOptions(), 1)) << "nothing to print without a hit";
  CComQIPtr<IZavTreffer> first(s_hits->Hits()[0].get());
  ASSERT_TRUE(first);
  CComBSTR title;
  ASSERT_EQ(first->get_m_Titel(&title), S_OK);
  const QString firstTitle = QString::fromStdU16String(title.ToString().str()).simplified();
  ASSERT_FALSE(firstTitle.isEmpty());
  pane.SetTreffer(first, true, 0, false, false);

  const auto printed = [&](int copies, bool otherShownMeanwhile, int* pages) {
    IOutputPane::DirectPrintGather gather = pane.GetDirectPrintGather(COutputOptions(), copies);
    EXPECT_TRUE(gather);
    if (!gather) return QString();
    if (otherShownMeanwhile) pane.SetTreffer(s_hits->Hits()[1].get(), true, 0, false, false);
    const std::atomic<bool> stop{false};
    IOutputPane::DirectPrintMaker maker;
    std::thread worker([&] { maker = gather(stop); });
    worker.join();
    EXPECT_TRUE(maker);
    if (!maker) return QString();
    std::shared_ptr<IPrintable> pagesOf = maker();
    EXPECT_TRUE(pagesOf);
    if (!pagesOf) return QString();
    CPrintJob job(COutputOptions(), {pagesOf});
    const QString pdf = outtest::ArtefactPath(u"message-pane-kiv-%1.pdf"_qs.arg(copies));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(QPageSize::A4));
    EXPECT_EQ(job.Print(printer), PrintResult::Printed);
    QString info, text;
    EXPECT_TRUE(outtest::RunTool(u"pdfinfo"_qs, {pdf}, info));
    const QRegularExpressionMatch count = QRegularExpression(u"Pages:\\s+(\\d+)"_qs).match(info);
    *pages = count.hasMatch() ? count.captured(1).toInt() : -1;
    EXPECT_TRUE(outtest::RunTool(u"pdftotext"_qs, {pdf, u"-"_qs}, text));
    return text.simplified();
  };
  int pages = 0;
  const QString mark = firstTitle.left(30);
  const QString text = printed(1, false, &pages);
  EXPECT_GE(pages, 1);
  const qsizetype once = text.count(mark);
  EXPECT_GE(once, 1) << text.left(300).toStdString();
  const QString again = printed(2, true, &pages);
  EXPECT_EQ(again.count(mark), 2 * once) << "the hit asked for, not the one shown since, once a copy";
}

// A mail the e-mail viewer of the pane shows prints as the mail itself: the
// print batch's one document is the mail's page, not the hit's text.
TEST_F(DlgTextTest, TheFullTextPrintOfAShownMailIsTheMailsPage) {
  struct MailServices : ThreadServices {
    bool HasMailConnection(bool) override { return true; }
    EMailData FetchMail(const QString& id, const QString&, bool, bool) override {
      EMailData mail;
      mail.emailConnection = QStringLiteral("IMAP");
      mail.messageId = id;
      mail.from = QStringLiteral("Pressestelle");
      mail.subject = QStringLiteral("Einladung");
      mail.htmlBody = QStringLiteral("<html><body><p>Einladung zur Pressekonferenz</p></body></html>");
      return mail;
    }
  } mailServices;
  SetMessageServices(&mailServices);
  CDlgText pane;
  pane.SetTreffer(s_hits->Hits()[0].get(), true, 0, false, false);
  auto mailHit = std::make_shared<CShownMessage>();
  mailHit->key = u"m1";
  mailHit->titel = u"Einladung";
  mailHit->text = u"Die Mail als Text des Dienstes.";
  mailHit->typ = kHitTypeEMail;
  mailHit->emailMessageId = u"<m1@x>";
  mailHit->emailMailbox = u"INBOX";
  pane.Display()->SetItem(mailHit, true, displaymode::MonitoringStation, true);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return pane.Display()->IsViewerShown() && pane.Display()->Viewer()->IsHeaderShown(); }));

  IOutputPane::DirectPrintGather gather = pane.GetDirectPrintGather(COutputOptions(), 1);
  ASSERT_TRUE(gather);
  const std::atomic<bool> stop{false};
  IOutputPane::DirectPrintMaker maker;
  std::thread worker([&] { maker = gather(stop); });
  worker.join();
  ASSERT_TRUE(maker);
  const auto batch = std::dynamic_pointer_cast<CHtmlBatchPages>(maker());
  ASSERT_TRUE(batch) << "the pane prints through the batch";
  ASSERT_EQ(batch->Documents().size(), 1u);
  EXPECT_TRUE(batch->Documents().front().html.contains(QStringLiteral("Einladung zur Pressekonferenz")));
  EXPECT_FALSE(batch->Documents().front().html.contains(QStringLiteral("Text des Dienstes")));
  pane.SetTreffer(nullptr, true, 0, false, false);
  SetMessageServices(&services);
}

TEST_F(DlgTextTest, AFetchedHitShowsOnlyWhenItIsTheLastRequest) {
  services.deferred = true;
  CDlgText pane;
  pane.resize(700, 400);
  pane.show();
  const auto& hits = s_hits->Hits();
  ASSERT_GE(hits.size(), 3u);
  std::atomic<int> fetches[3] = {0, 0, 0};
  auto request = [&](int i) {
    pane.ShowTrefferFetched([&, i] {
      ++fetches[i];
      return hits[static_cast<std::size_t>(i)];
    });
  };
  auto shownText = [&] { return pane.Display()->TextControl()->document()->toPlainText(); };

  // Rows passed over before the worker came to them are never fetched.
  request(0);
  request(1);
  request(2);
  EXPECT_FALSE(pane.HasTreffer()) << "the user-interface thread did not wait for the hit";
  services.RunQueued();
  EXPECT_EQ(fetches[0] + fetches[1], 0);
  EXPECT_EQ(fetches[2], 1);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return pane.GetTreffer().get() == hits[2].get(); }));
  const QString third = shownText();
  EXPECT_FALSE(third.isEmpty());

  // An answer that a newer request overtook on its way is dropped.
  request(0);
  services.RunQueued(); // its answer waits in the queue of the user-interface thread
  request(1);
  pump(5);
  EXPECT_EQ(pane.GetTreffer().get(), hits[2].get());
  EXPECT_EQ(shownText(), third);
  services.RunQueued();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return pane.GetTreffer().get() == hits[1].get(); }));
  EXPECT_NE(shownText(), third);

  // So is one that a hit handed over directly overtook.
  request(2);
  services.RunQueued();
  pane.SetTreffer(hits[0].get(), true, 0, false, false);
  pump(5);
  EXPECT_EQ(pane.GetTreffer().get(), hits[0].get());
  EXPECT_NE(shownText(), third);

  // A fetch that finds no hit leaves the pane as it is.
  pane.ShowTrefferFetched([] { return HitRef(); });
  services.RunQueued();
  pump(5);
  EXPECT_EQ(pane.GetTreffer().get(), hits[0].get());
}

// The search-term popup's sources (the lookup theme, read from the server
// on its first use) are read on a worker: the popup opens at once with what
// was read last, only the read's last answer is taken, and a pane closed
// before its answer came simply never gets it.
TEST_F(DlgTextTest, TheSearchTermSourcesAreReadOnAWorkerAndAClosedPaneDropsThem) {
  services.deferred = true;
  CComQIPtr<IZavConnection> connection(s_hits->Connection());
  ASSERT_TRUE(connection);
  ASSERT_TRUE(s_hits->CrossSession());
  services.connection = connection.get();
  const long groupCalls = s_hits->ServerCalls("r_GetSourceGroups");
  {
    CDlgText pane;
    pane.SetTreffer(s_hits->Hits()[0].get(), true, 0, false, false);
    const SearchTermSources before = pane.SearchTermSourcesNow();
    EXPECT_FALSE(pane.SearchTermSourcesLoaded());
    EXPECT_TRUE(before.groups.empty() && before.providers.empty());
    EXPECT_EQ(s_hits->ServerCalls("r_GetSourceGroups"), groupCalls) << "the server was asked on the UI thread";
    // One read of the term sources at a time, beside the read of the folders' names.
    ASSERT_EQ(services.queued.size(), 2u);
    services.RunQueued();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return pane.SearchTermSourcesLoaded(); }));
    const SearchTermSources read = pane.SearchTermSourcesNow();
    ASSERT_EQ(read.groups.size(), 1u);
    EXPECT_TRUE(read.groups[0].source);
    EXPECT_FALSE(read.groups[0].name.isEmpty());
    // The next read (started by that call) is under way when the pane goes.
    EXPECT_EQ(services.queued.size(), 1u);
  }
  services.RunQueued();
  pump(5);
  services.connection = nullptr;
}

// The context menu's folders are read on a worker, never on the window's
// thread: a folder the session has just made is known once the read has run.
TEST_F(DlgTextTest, TheFoldersOfTheContextMenuAreReadOnAWorker) {
  services.deferred = true;
  CComQIPtr<IZavConnection> connection(s_hits->Connection());
  ASSERT_TRUE(connection);
  services.connection = connection.get();
  CComPtr<IZavRechercheAblage> folder; // made now: the connection must ask the server for the names again
  LONG hidden = 0;
  CComBSTR note;
  ASSERT_EQ(connection->CreateRechercheAblage(CComBSTR(u"Textmappe"), CComBSTR(u"4711"), &hidden, &note, &folder), S_OK);
  const long calls = s_hits->ServerCalls("r_GetAblageNamen");
  {
    CDlgText pane;
    pane.SetTreffer(s_hits->Hits()[0].get(), true, 0, false, false);
    EXPECT_EQ(s_hits->ServerCalls("r_GetAblageNamen"), calls) << "the server was asked on the UI thread";
    EXPECT_FALSE(pane.FolderNameCache().Names());
    ASSERT_TRUE(pane.FolderNameCache().IsReading());
    services.RunQueued();
    ASSERT_TRUE(zuitest::pumpUntil([&] { return pane.FolderNameCache().Names().has_value(); }));
    EXPECT_TRUE(pane.FolderNameCache().Names()->contains(u"Textmappe"_qs));
    EXPECT_GT(s_hits->ServerCalls("r_GetAblageNamen"), calls);
  }
  services.RunQueued();
  pump(5);
  services.connection = nullptr;
}

// The name dialog of a new folder, noted with the folders it was given to avoid.
class NameDialogs : public CDefaultAppServices {
 public:
  bool AskAblageName(QWidget*, QString&, const QString&, const std::vector<QString>*,
                     const QStringList* ownFolders) override {
    asked.push_back(ownFolders ? std::optional<QStringList>(*ownFolders) : std::nullopt);
    return false; // cancelled: nothing is filed
  }
  std::vector<std::optional<QStringList>> asked;
};

// The message display's "new folder" while the pane's worker has not read the
// folders' names: the name dialog follows the read and avoids the names it
// brought; a read the server refuses is told and asks for no name.
TEST_F(DlgTextTest, ANewFoldersNameIsAskedOnceThePanesWorkerHasReadTheNames) {
  CComQIPtr<IZavConnection> connection(s_hits->Connection());
  ASSERT_TRUE(connection);
  std::vector<CComPtr<IZavRechercheAblage>> folders;
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "the read refused" : "the read answers");
    NameDialogs app;
    SetAppServices(&app);
    services.deferred = true;
    services.connection = connection.get();
    zuitest::ScriptedMessageBoxes boxes;
    {
      CDlgText pane;
      pane.SetTreffer(s_hits->Hits()[0].get(), true, 0, false, false);
      services.RunQueued();
      ASSERT_TRUE(zuitest::pumpUntil([&] { return pane.FolderNameCache().Names().has_value(); }));
      // A folder made since (the connection must ask the server again), the
      // names not known again, and the server refusing the next read.
      const std::u16string made = refused ? u"Neumappe 2" : u"Neumappe 1";
      CComPtr<IZavRechercheAblage> folder;
      LONG hidden = 0;
      CComBSTR note;
      ASSERT_EQ(connection->CreateRechercheAblage(CComBSTR(made.c_str()), CComBSTR(u"4711"), &hidden, &note, &folder), S_OK);
      folders.push_back(folder);
      pane.FolderNameCache().Forget();
      if (refused) {
        s_hits->Fault("status:r_GetAblageNamen:1:Ablagen nicht lesbar");
        boxes.answer(IDOK);
      }
      ASSERT_TRUE(pane.Display()->AddToAblage(QString()));
      EXPECT_TRUE(app.asked.empty()) << "the name was asked before the names came";
      ASSERT_TRUE(pane.FolderNameCache().IsReading());
      services.RunQueued();
      ASSERT_TRUE(zuitest::pumpUntil([&] { return !pane.FolderNameCache().IsReading(); }));
      pump(5);
      if (refused) {
        EXPECT_TRUE(app.asked.empty()) << "a failed read is no empty list of folders";
        EXPECT_EQ(boxes.shown().size(), 1u);
      } else {
        ASSERT_EQ(app.asked.size(), 1u);
        ASSERT_TRUE(app.asked[0]);
        EXPECT_TRUE(app.asked[0]->contains(QString::fromStdU16String(made)));
        EXPECT_TRUE(boxes.shown().empty());
      }
    }
    s_hits->Fault("");
    services.RunQueued();
    pump(5);
    services.connection = nullptr;
    SetAppServices(nullptr);
  }
}

TEST_F(DlgTextTest, AnEmptyPaneShowsItsModesLogoAndIsNotOpened) {
  struct Case {
    int mode;
    const char* logo; // "" the display's own
  } cases[] = {{0, ""}, {1, ""}, {2, ""}, {3, ""}, {4, "logo-alarms"}, {5, "logo-folders"}, {6, "logo-inbox"}, {8, ""}};
  for (const Case& c : cases) {
    CDlgText pane;
    const QString before = pane.Display()->Logo();
    pane.SetDisplayMode(static_cast<unsigned>(c.mode));
    if (*c.logo) EXPECT_TRUE(pane.Display()->Logo().contains(QLatin1String(c.logo))) << c.mode;
    else EXPECT_EQ(pane.Display()->Logo(), before) << c.mode;
    EXPECT_TRUE(pane.Display()->IsContentHidden()) << c.mode;
    EXPECT_TRUE(zui::LoadSvgPicture(pane.Display()->Logo())) << c.mode;
  }

  CDlgText pane;
  pane.resize(500, 300);
  pane.show();
  pane.SetDisplayMode(5);
  pump(20);
  zuitest::saveArtefact(zuitest::grabWidget(&pane), QStringLiteral("Message_pane_empty_folders"));
  EXPECT_FALSE(pane.OnChangePaneState(1)) << "nothing to open without a hit";
  EXPECT_TRUE(pane.OnChangePaneState(0));
  pane.SetTreffer(s_hits->Hits()[0].get(), true, 0, false, false);
  EXPECT_FALSE(pane.Display()->IsContentHidden());
  EXPECT_TRUE(pane.OnChangePaneState(1));
  pane.SetTreffer(nullptr, true, 0, false, false);
  EXPECT_TRUE(pane.Display()->IsContentHidden());
  EXPECT_TRUE(pane.Display()->Logo().contains(u"logo-folders"));
}

TEST_F(DlgTextTest, TheChainCheckAsksTheHitOnAWorkerAndAnswersOnTheUiThread) {
  QWidget host;
  host.resize(600, 300);
  auto* display = new CMeldungsAnzeigeDlg(&host);
  display->setGeometry(host.rect());
  host.show();
  std::shared_ptr<CShownMessage> shown = ShownMessageFromHit(s_hits->Hits()[0].get(), 5);
  ASSERT_NE(shown, nullptr);
  shown->kettenart = 'K'; // a story, as the hit's chain kind will say
  display->SetItem(shown);
  EXPECT_EQ(display->Hint(), ChainHint::Searching);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return display->Hint() != ChainHint::Searching; }));
  EXPECT_TRUE(display->Hint() == ChainHint::Link || display->Hint() == ChainHint::NothingFurther);
  EXPECT_EQ(display->ChainLinkEnabled(), display->Hint() == ChainHint::Link);
}

// Terms clicked in the text reach the pane's follow-up searches; the same
// message from a window that is not its display or text control does not.
TEST_F(DlgTextTest, TheTextControlsTermsStartThePanesFollowUpSearches) {
  CDlgText pane;
  pane.resize(700, 400);
  pane.show();
  pane.SetTreffer(s_hits->Hits()[0].get(), true, 0, false, false);
  QWidget stranger;
  const QString term = QStringLiteral("bahn");
  zuitest::ScriptedMessageBoxes boxes;
  EXPECT_EQ(zui::sendAppMessage(&pane, WM_MELDUNG_METATERM, static_cast<WPARAM>(zui::windowId(&stranger)),
                                reinterpret_cast<LPARAM>(&term)),
            0);
  EXPECT_TRUE(boxes.shown().empty());
  boxes.answer(IDNO);
  EXPECT_EQ(zui::sendAppMessage(&pane, WM_MELDUNG_METATERM,
                                static_cast<WPARAM>(zui::windowId(pane.Display()->TextControl())),
                                reinterpret_cast<LPARAM>(&term)),
            1);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("\"BAHN\"")));
  // Similar documents of the shown hit run through the tab's search center.
  zui::CmdUI similar(msgcmd::SimilarDocuments);
  pane.OnUpdateCommand(&similar);
  EXPECT_TRUE(similar.enabled());
}

} // namespace

namespace {

// "Show where found" is for the searching tabs' texts that mark their hits.
TEST_F(DlgTextTest, ShowWhereFoundIsOfferedForMarkedTextsOfSearchingTabs) {
  CDlgText pane;
  pane.resize(700, 400);
  pane.show();
  auto offered = [&] {
    zui::CmdUI ui(33191);
    pane.OnUpdateCommand(&ui);
    return ui.enabled();
  };
  EXPECT_FALSE(offered()) << "no hit";
  pane.SetTreffer(s_hits->Hits()[0].get(), true, 0, false, false);
  ASSERT_TRUE(pane.Display()->Item());
  // zavserver marks no search hits in its texts: the flag follows the text.
  const bool marked = pane.Display()->Item()->text.str().find(u"\u00BFH1") != std::u16string::npos;
  EXPECT_EQ(pane.Display()->Item()->tripHighlighting, marked);
  EXPECT_EQ(offered(), marked);
  for (unsigned mode : {4u, 5u, 6u, 8u}) {
    pane.SetDisplayMode(mode);
    EXPECT_FALSE(offered()) << mode;
  }
}

} // namespace

#include "HitList/DlgList.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "LoopbackSmtpServer.h"
#include "Mail/AppEmailConnection.h"
#include "Mail/MimeParser.h"
#include "Message/MessageContextMenu.h"
#include "Send/SendData.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavSuche.h"

#include <QScopeGuard>
#include <QTemporaryDir>

#include <set>

namespace {

// The pane sends its hit on through the send flow: the station the send
// dialog names gets it from the server; a cancelled dialog sends nothing, and
// a user without the right to send hits on gets no dialog and sends nothing.
TEST_F(DlgTextTest, TheShownHitIsSentOnToTheRecipientsOfTheSendDialog) {
  const std::unique_ptr<CLoopbackHits> mayForward = CLoopbackHits::Search(u"Bahn", false, {"EMO_ZAVINB"});
  ASSERT_GE(mayForward->Hits().size(), 2u);
  CDlgText pane;
  IUnknown* hit = mayForward->Hits()[1].get();
  pane.SetTreffer(hit, true, 0, false, false);
  bool answer = false;
  int asked = 0;
  pane.runSendDialog = [&](CSendData& record, bool extended, int) {
    ++asked;
    EXPECT_TRUE(extended) << "the search tab's pane offers every recipient kind";
    record.SetEntries({u"NEVO2"_qs}, kTargetNevo, 0);
    return answer;
  };
  const long before = mayForward->ServerCalls("r_NevoSendMeldung");
  for (IUnknown* withoutRight : {static_cast<IUnknown*>(nullptr), s_hits->Connection()}) {
    CComQIPtr<IZavConnection> connection(withoutRight);
    services.connection = connection.get();
    answer = true;
    EXPECT_FALSE(pane.SendTreffer(nullptr));
    EXPECT_EQ(asked, 0) << "no right to send on: no send dialog";
  }
  CComQIPtr<IZavConnection> connection(mayForward->Connection());
  services.connection = connection.get();
  answer = false;
  EXPECT_FALSE(pane.SendTreffer(nullptr));
  EXPECT_EQ(mayForward->ServerCalls("r_NevoSendMeldung"), before) << "cancelled: nothing is sent";
  answer = true;
  EXPECT_TRUE(pane.SendTreffer(nullptr));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(AppSendData().GetEntryCount(kTargetNevo, 0), 0) << "the send took its own copy of the record";
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !pane.SendPending(); }));
  EXPECT_EQ(mayForward->ServerCalls("r_NevoSendMeldung"), before + 1);
  services.connection = nullptr;
}

// The send goes to the server on a worker: while the server holds it the
// pane answers, its send entry is off and a second send asks nothing; its
// answer frees the entry again. A refusal is told once, in the server's
// words, by the connection.
TEST_F(DlgTextTest, TheShownHitIsSentOnAWorkerWhileThePaneGoesOnAnswering) {
  const std::unique_ptr<CLoopbackHits> mayForward = CLoopbackHits::Search(u"Bahn", false, {"EMO_ZAVINB"});
  ASSERT_GE(mayForward->Hits().size(), 2u);
  struct Release { // a failed check lets the held answer go all the same
    CLoopbackHits& hits;
    ~Release() { hits.Fault(""); }
  } release{*mayForward};
  CComQIPtr<IZavConnection> connection(mayForward->Connection());
  services.connection = connection.get();
  CDlgText pane;
  pane.SetTreffer(mayForward->Hits()[1].get(), true, 0, false, false);
  int asked = 0;
  pane.runSendDialog = [&](CSendData& record, bool, int) {
    ++asked;
    record.SetEntries({u"NEVO2"_qs}, kTargetNevo, 0);
    return true;
  };
  const auto sendOn = [&] {
    zui::CmdUI ui(msgmenu::SendArticle);
    EXPECT_TRUE(pane.Display()->onUpdateCommand(ui));
    return ui.enabled();
  };
  ASSERT_TRUE(sendOn());
  zuitest::ScriptedMessageBoxes boxes;

  mayForward->Fault("hold:r_NevoSendMeldung");
  const long held = mayForward->ServerCalls("held:r_NevoSendMeldung");
  const long sent = mayForward->ServerCalls("r_NevoSendMeldung");
  ASSERT_TRUE(pane.SendTreffer(nullptr));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return mayForward->ServerCalls("held:r_NevoSendMeldung") > held; }))
      << "the hit was sent on the user-interface thread, or not at all";
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(5);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return ticks >= 3; })) << "the pane waits for the server";
  EXPECT_TRUE(pane.SendPending());
  EXPECT_FALSE(sendOn()) << "held while the hit is on its way";
  EXPECT_FALSE(pane.SendTreffer(nullptr));
  EXPECT_EQ(asked, 1) << "a second send asked nothing";
  mayForward->Fault("");
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !pane.SendPending(); }));
  EXPECT_EQ(mayForward->ServerCalls("r_NevoSendMeldung"), sent + 1);
  EXPECT_TRUE(sendOn());
  EXPECT_TRUE(boxes.shown().empty());

  mayForward->Fault("status:r_NevoSendMeldung:3:Station gesperrt");
  ASSERT_TRUE(pane.SendTreffer(nullptr));
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !pane.SendPending(); }));
  CComBSTR reason;
  ErrorLevel level = None;
  ASSERT_EQ(connection->get_m_Error(&reason, &level), S_OK);
  EXPECT_EQ(QString::fromStdU16String(reason.ToString().str()), u"Station gesperrt"_qs);
  EXPECT_TRUE(boxes.shown().empty()) << "told once, by the connection";
  services.connection = nullptr;
}

// Editorial and e-mail recipients of the pane's send: a plain message goes
// to the editorial system through the server's export service, as from the
// hit list, and the service's refusal (this customer's editorial system has
// no such user) is shown; the e-mail recipients get the hit by mail through
// the hit list's mail step, on a worker, and no box is shown. Neither is
// dropped while the send counts as done.
TEST_F(DlgTextTest, ThePanesSendHandsAMessageToTheEditorialSystemAndMailsItsEmailRecipients) {
  const std::unique_ptr<CLoopbackHits> mayForward = CLoopbackHits::Search(u"Bahn", false, {"EMO_ZAVINB"});
  ASSERT_GE(mayForward->Hits().size(), 2u);
  CComQIPtr<IZavConnection> connection(mayForward->Connection());
  services.connection = connection.get();
  QTemporaryDir dir;
  mailtest::LoopbackSmtpServer smtp("leser@example.org", "geheim");
  CZavEmailConnection mail(u"IMAP"_qs);
  const MailAccount account{u"localhost"_qs, u"leser@example.org"_qs, u"geheim"_qs, u"leser@example.org"_qs,
                            u"INBOX"_qs};
  ASSERT_TRUE(mail.Initialize(&account));
  mail.Imap()->SetSmtpPort(smtp.Port());
  mail.Imap()->SetCaFile(QString::fromStdString(smtp.WriteCaFile(dir.path().toStdString())));
  SetAppEmailConnection(&mail);
  const auto reset = qScopeGuard([] { SetAppEmailConnection(nullptr); });
  CDlgText pane;
  IUnknown* shown = mayForward->Hits()[1].get();
  pane.SetTreffer(shown, true, 0, false, false);
  struct Case {
    int target;
    long exports; // calls of the export service
    std::size_t mails; // mails at the mail server
    QString told; // the one box's text; empty: none
  };
  const Case cases[] = {{kTargetZorb, 1, 0, u"Den Benutzer redakteur gibt es im Redaktionssystem nicht."_qs},
                        {kTargetEmail, 0, 1, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    pane.runSendDialog = [&](CSendData& record, bool, int) {
      record.SetEntries({c.target == kTargetEmail ? u"kollege@example.org"_qs : u"redakteur"_qs}, c.target, 0);
      return true;
    };
    zuitest::ScriptedMessageBoxes boxes;
    if (!c.told.isEmpty()) boxes.answer(IDOK);
    const long exports = mayForward->ServerCalls("r_CallHttpService");
    ASSERT_TRUE(pane.SendTreffer(nullptr));
    ASSERT_TRUE(zuitest::pumpUntil([&] { return !pane.SendPending() && !pane.MailSendsPending(); }));
    EXPECT_EQ(mayForward->ServerCalls("r_CallHttpService"), exports + c.exports);
    if (c.told.isEmpty()) {
      EXPECT_TRUE(boxes.shown().empty()) << boxes.shown()[0].text.toStdString();
    } else {
      ASSERT_EQ(boxes.shown().size(), 1u);
      EXPECT_EQ(boxes.shown()[0].text.toStdString(), c.told.toStdString());
    }
    EXPECT_EQ(smtp.Mails().size(), c.mails);
  }
  const std::vector<mailtest::ReceivedMail> mails = smtp.Mails();
  ASSERT_EQ(mails.size(), 1u);
  EXPECT_EQ(mails[0].rcptTo, std::vector<std::string>{"kollege@example.org"});
  CComQIPtr<IZavTreffer> hit(shown);
  CComBSTR title;
  ASSERT_EQ(hit->get_m_Titel(&title), S_OK);
  const ParsedMail sent = ParseMimeMessage(QByteArray::fromStdString(mails[0].data));
  EXPECT_TRUE(sent.data.subject.startsWith(zui::loadString(946))) << sent.data.subject.toStdString();
  EXPECT_TRUE(sent.data.body.contains(QString::fromStdU16String(std::u16string(title.view()))))
      << "the pane's own hit, whatever else the search had selected: " << sent.data.body.toStdString();
  services.connection = nullptr;
}

// The hit list's folder work and the pane's send on one search share the
// search's one selection. Given together, the later one waits for the
// earlier under the search's hold rather than running beside it, and each
// takes its own hits: the folder gets the list's row, never the pane's hit.
TEST_F(DlgTextTest, ThePanesSendWaitsForTheListsFolderWorkOnTheSameSearch) {
  const std::unique_ptr<CLoopbackHits> mayForward = CLoopbackHits::Search(u"Bahn", false, {"EMO_ZAVINB"});
  ASSERT_GE(mayForward->Hits().size(), 5u);
  struct Release { // a failed check lets the held answer go all the same
    CLoopbackHits& hits;
    ~Release() { hits.Fault(""); }
  } release{*mayForward};
  CComQIPtr<IZavConnection> connection(mayForward->Connection());
  CComQIPtr<IZavSuche> search(mayForward->Search());
  ASSERT_TRUE(connection && search);
  services.connection = connection.get();
  CDefaultHitListSettings settings;
  SetHitListSettings(&settings);
  const auto reset = qScopeGuard([] { SetHitListSettings(nullptr); });
  CDlgList list;
  list.SetDisplayMode(0);
  list.CreateDlg(nullptr);
  list.resize(600, 400);
  list.show();
  list.SetSuche(search, nullptr, 0, nullptr, QString());
  CZavTrefferListeDlg& dialog = list.ListDialog();
  dialog.SetConnection(connection);
  // Three rows of the list, none of them the folder's hit or the pane's.
  dialog.SetSelection(-1, false);
  ASSERT_TRUE(dialog.ActiveList());
  std::vector<int> rows;
  for (int row = 0; rows.size() < 3 && row < dialog.GetTrefferCount(); ++row)
    if (const int index = dialog.TrefferFromRow(row); index != 1 && index != 2) rows.push_back(row);
  ASSERT_EQ(rows.size(), 3u);
  for (int row : rows) dialog.ActiveList()->SetSelected(row, true);
  CDlgText pane;
  pane.SetTreffer(mayForward->Hits()[2].get(), true, 0, false, false);
  pane.runSendDialog = [](CSendData& record, bool, int) {
    record.SetEntries({u"NEVO2"_qs}, kTargetNevo, 0);
    return true;
  };
  // The folder is there with the search's second hit in it; its list hears of what is filed.
  CComPtr<IZavRechercheAblage> folder;
  LONG hidden = 0;
  CComBSTR note;
  ASSERT_EQ(connection->CreateRechercheAblage(CComBSTR(u"Gleichzeitig"), CComBSTR(u"4711"), &hidden, &note, &folder), S_OK);
  CComPtr<IZavSuche> filed;
  ASSERT_EQ(folder->DoSuche(1, &filed), S_OK);
  ASSERT_EQ(search->ClearSelectedTL(), S_OK);
  ASSERT_EQ(search->AddSelectedTL(1, 1), S_OK);
  ASSERT_EQ(search->DoSaveAblageTrefferList(CComBSTR(u"Gleichzeitig")), S_OK);
  ASSERT_EQ(search->ClearSelectedTL(), S_OK);
  zuitest::ScriptedMessageBoxes boxes;

  mayForward->Fault("hold:r_AddTrefferToAblage");
  const long held = mayForward->ServerCalls("held:r_AddTrefferToAblage");
  const long sent = mayForward->ServerCalls("r_NevoSendMeldung");
  dialog.AddSelectionToAblage(u"Gleichzeitig"_qs);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return mayForward->ServerCalls("held:r_AddTrefferToAblage") > held; }));
  ASSERT_TRUE(pane.SendTreffer(nullptr)) << "the send is taken and waits its turn";
  // The window answers, and the send stays off the server, for as long as the folder work holds the search.
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start(5);
  // The folder work's three rows stay the search's selection: the pane's
  // send, running beside, would have put its one hit there.
  const auto selected = [&] {
    LONG count = 0;
    search->get_m_NrOfSelectedTL(&count);
    return count;
  };
  zuitest::pumpUntil([&] { return ticks >= 20 || selected() != 3 || mayForward->ServerCalls("r_NevoSendMeldung") > sent; });
  EXPECT_EQ(selected(), 3) << "the send ran beside the folder work";
  EXPECT_EQ(mayForward->ServerCalls("r_NevoSendMeldung"), sent);
  EXPECT_TRUE(pane.SendPending());
  EXPECT_TRUE(dialog.FolderWorkInFlight());
  mayForward->Fault("");
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !pane.SendPending() && !dialog.FolderWorkInFlight(); }));
  EXPECT_EQ(mayForward->ServerCalls("r_NevoSendMeldung"), sent + 1);
  EXPECT_TRUE(boxes.shown().empty()) << boxes.shown()[0].text.toStdString();

  // The folder holds the list's row beside the hit it had, never the pane's.
  const auto keyOf = [](IUnknown* object) {
    CComQIPtr<IZavTreffer> hit(object);
    CComBSTR key;
    if (hit) hit->get_m_MeldungsKey(&key);
    return QString::fromStdU16String(std::u16string(key.view()));
  };
  LONG count = 0;
  ASSERT_TRUE(zuitest::pumpUntil([&] { return SUCCEEDED(filed->get_m_NrOfTreffer(&count)) && count >= 4; })) << count;
  std::set<QString> keys;
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavTreffer> hit;
    ASSERT_EQ(filed->get_m_Treffer(i, 0, &hit), S_OK);
    keys.insert(keyOf(hit));
  }
  std::set<QString> expected{keyOf(mayForward->Hits()[1].get())};
  for (int row : rows) {
    CComPtr<IZavTreffer> hit;
    ASSERT_EQ(search->get_m_Treffer(dialog.TrefferFromRow(row), 0, &hit), S_OK);
    expected.insert(keyOf(hit));
  }
  EXPECT_EQ(keys, expected);
  EXPECT_FALSE(keys.contains(keyOf(mayForward->Hits()[2].get()))) << "the pane's hit was filed";
  services.connection = nullptr;
}

} // namespace

namespace {

// The pane's editorial entries (and the add, 32778) hand its hit to its
// editorial hook in the entry's kind; without a hook, without a hit, for an
// editorial task's edits, and for the copy at the station (the bar's command
// there) they stay off.
TEST_F(DlgTextTest, TheEditorialEntriesHandTheShownHitToTheEditorialSystem) {
  CDlgText pane;
  pane.resize(700, 400);
  pane.show();
  auto enabled = [&](UINT id) {
    zui::CmdUI ui(id);
    pane.OnUpdateCommand(&ui);
    return ui.enabled();
  };
  const UINT entries[] = {msgmenu::EditorialCopy, msgmenu::EditorialCorrect, msgmenu::EditorialMetadata,
                          msgmenu::EditorialUpdate, msgcmd::ZorbAdd};
  IUnknown* shown = s_hits->Hits()[0].get();
  pane.SetTreffer(shown, true, 0, false, false);
  for (UINT id : entries) EXPECT_FALSE(enabled(id)) << "no hook: " << id;

  struct Call {
    IZavTreffer* hit;
    int kind;
    bool monitoring;
  };
  std::vector<Call> calls;
  pane.zorbExport = [&](IZavTreffer* hit, int kind, bool monitoring) {
    calls.push_back({hit, kind, monitoring});
    return true;
  };
  for (UINT id : entries) {
    ASSERT_TRUE(enabled(id)) << id;
    pane.OnCommandEx(id);
  }
  CComQIPtr<IZavTreffer> hit(shown);
  ASSERT_EQ(calls.size(), 5u);
  const int kinds[] = {0, 2, 3, 4, 0};
  for (std::size_t i = 0; i < calls.size(); ++i) {
    EXPECT_EQ(calls[i].hit, hit.get());
    EXPECT_EQ(calls[i].kind, kinds[i]);
    EXPECT_FALSE(calls[i].monitoring);
  }

  pane.SetTreffer(nullptr, true, 0, false, false);
  for (UINT id : entries) EXPECT_FALSE(enabled(id)) << "no hit: " << id;
  calls.clear();
  pane.OnCommandEx(msgmenu::EditorialCopy);
  pane.OnCommandEx(msgcmd::ZorbAdd);
  EXPECT_TRUE(calls.empty()) << "a shortcut without a hit does nothing";
}

} // namespace

namespace {

// The text pane's filing of its hit, as its worker runs it: a chosen folder
// takes the hit as it is; a name from "Neue Ablage" is made on the server
// first (the server files only into a folder it has); a name the server
// refuses files nothing, opens no tab and leaves the telling to the
// connection.
TEST_F(DlgTextTest, FilingTheHitMakesANewFolderFirstAndARefusalOpensNoTab) {
  CComQIPtr<IZavConnection> connection(s_hits->Connection());
  CComQIPtr<IZavSuche> search(s_hits->Search());
  CComQIPtr<IZavTreffer> hit(s_hits->Hits()[0].get());
  ASSERT_TRUE(connection && search && hit);
  const auto hitsOf = [&](const char16_t* name) -> LONG {
    CComPtr<IZavRechercheAblage> folder;
    LONG hidden = 0, count = -1;
    CComBSTR note;
    CComPtr<IZavSuche> list;
    if (connection->CreateRechercheAblage(CComBSTR(name), CComBSTR(u"4711"), &hidden, &note, &folder) != S_OK ||
        !folder || folder->DoSuche(1, &list) != S_OK || !list || list->get_m_NrOfTreffer(&count) != S_OK)
      return -1;
    return count;
  };
  struct Case {
    const char16_t* name;
    bool newFolder;
    bool added;
    QString tab;
  };
  const Case cases[] = {
      {u"Neu im Text", true, true, u"Neu im Text"_qs},
      {u"Neu im Text", false, true, u"Neu im Text"_qs}, // chosen now that it exists
      {u"Nie gemacht", false, true, QString()},        // unknown, not new: refused, told by the connection
      {u"\u202Egeheim", true, true, QString()},        // a name the server refuses to make
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString::fromStdU16String(c.name).toStdString());
    std::thread worker([&] {
      const FolderAdded result = FileHitIntoAblage(search, hit, QString::fromStdU16String(c.name),
                                                   c.newFolder ? connection.p : nullptr, u"4711"_qs);
      EXPECT_EQ(result.added, c.added);
      EXPECT_EQ(result.folder, c.tab);
      EXPECT_FALSE(result.removal);
    });
    worker.join();
  }
  EXPECT_EQ(hitsOf(u"Neu im Text"), 1) << "filed once, the second time into the same folder";
  EXPECT_EQ(FileHitIntoAblage(nullptr, hit, u"Neu im Text"_qs, nullptr, {}).added, false) << "no list: nothing filed";
}

} // namespace
