// The full-text pane with hits of a search against zavserver over loopback:
// a hit handed to the pane shows its text fetched from the server, the same
// hit again keeps the caret, the message part of the view's output runs is
// written and printed; and the display's chain check asks the real hit on a
// worker thread and answers on the user-interface thread.
#include "LoopbackHits.h"
#include "Message/DlgText.h"
#include "Message/MessageServices.h"
#include "Message/RichEdit2Ctrl.h"
#include "Message/ShownMessageFromHit.h"
#include "Output/PrintJob.h"
#include "OutputTestSupport.h"
#include "support/UiTest.h"
#include "uikit/Color.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTextCursor>

#include <thread>

namespace {

using zuitest::pump;

// The application's services with a real worker thread per piece of work.
class ThreadServices : public IMessageServices {
 public:
  ~ThreadServices() override {
    for (std::thread& t : threads) t.join();
  }
  IZavConnection* Connection() override { return nullptr; }
  bool IsLoggedIn() override { return true; }
  bool IsKivEdition() override { return false; }
  DWORD Option(int id) override { return id == msgopt::HtmlZoomFactor ? 100 : id == msgopt::MessageFormat ? 5 : 1; }
  void PutOption(int, DWORD) override {}
  COLORREF Color(int id) override { return id == msgcolor::Fore ? textColour : CLR_NONE; }
  QString IniString(const QString&, const QString&, const QString& fallback) override { return fallback; }
  bool RunWorker(std::function<void()> work) override {
    threads.emplace_back(std::move(work));
    return true;
  }
  bool OpenUrl(const QString&) override { return true; }
  bool ZoomMessageFonts(bool) override { return false; }
  QString CostCentre() override { return {}; }
  std::vector<std::thread> threads;
  COLORREF textColour = CLR_NONE;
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

  // Another hit replaces it; none empties the pane.
  pane.SetTreffer(s_hits->Hits()[1].get(), true, 0, false, false);
  EXPECT_NE(text.document()->toPlainText(), shown);
  pane.SetTreffer(nullptr, true, 0, false, false);
  EXPECT_FALSE(pane.HasTreffer());
  EXPECT_FALSE(text.isVisible());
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

} // namespace
