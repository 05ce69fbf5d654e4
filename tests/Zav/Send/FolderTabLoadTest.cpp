// A storage tab's content over zavserver: a worker opens the folder, the
// result arrives as a posted message on the user-interface thread, a folder
// holding messages the user may not see warns with their number, and a load
// whose window went before its result takes nothing.
#include "SendSession.h"

#include "View/StorageTabLoad.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavSuche.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>

#include <future>
#include <thread>

namespace {

class FolderTabLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::English);
    ASSERT_TRUE(session->SignedIn());
  }
  void TearDown() override {
    for (std::thread& t : workers) t.join();
    zui::setLanguage(zui::Language::German);
  }
  // The worker is a thread of its own; the test's thread stays free for the posted result.
  CStorageTabLoad::Runner Runner(std::shared_future<void> go = {}) {
    return [this, go](std::function<void()> work) {
      workers.emplace_back([go, work = std::move(work)] {
        if (go.valid()) go.wait();
        work();
      });
      return true;
    };
  }
  template <typename Done>
  static bool PumpUntil(Done done) {
    QDeadlineTimer deadline(20000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
  }

  std::unique_ptr<CSendSession> session = CSendSession::Start();
  std::vector<std::thread> workers;
};

TEST_F(FolderTabLoadTest, TheFolderArrivesFromTheWorkerAndWarnsOfMessagesTheUserMayNotSee) {
  // Both before the connection first lists the user's folders.
  ASSERT_TRUE(session->PutFolder("demo", "Akte", {987654321, 987654322}));
  ASSERT_TRUE(session->PutFolder("demo", "Leer", {}));
  QWidget window;
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  QPointer<CStorageTabLoad> load = new CStorageTabLoad(&window);
  bool arrived = false;
  LONG hits = -1;
  load->searchArrived = [&](IZavSuche* search, const QString&) {
    arrived = true;
    if (search) search->get_m_NrOfTreffer(&hits);
  };
  ASSERT_TRUE(load->Start(CComPtr<IZavConnection>(session->Connection()), u"Akte"_qs, {}, Runner()));
  EXPECT_FALSE(arrived) << "nothing is waited for on this thread";
  ASSERT_TRUE(PumpUntil([&] { return arrived; }));
  EXPECT_EQ(hits, 0);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, u"Not authorised to display article 2."_qs);
  EXPECT_TRUE(PumpUntil([&] { return load.isNull(); })) << "the load goes once it has delivered";

  bool empty = false;
  auto* quiet = new CStorageTabLoad(&window);
  quiet->searchArrived = [&](IZavSuche*, const QString&) { empty = true; };
  ASSERT_TRUE(quiet->Start(CComPtr<IZavConnection>(session->Connection()), u"Leer"_qs, {}, Runner()));
  ASSERT_TRUE(PumpUntil([&] { return empty; }));
  EXPECT_EQ(boxes.shown().size(), 1u) << "no warning without hidden messages";
}

TEST_F(FolderTabLoadTest, ALoadWhoseWindowWentTakesNothing) {
  ASSERT_TRUE(session->PutFolder("demo", "Akte", {987654321}));
  std::promise<void> go;
  bool arrived = false;
  {
    QWidget window;
    auto* load = new CStorageTabLoad(&window);
    load->searchArrived = [&](IZavSuche*, const QString&) { arrived = true; };
    ASSERT_TRUE(load->Start(CComPtr<IZavConnection>(session->Connection()), u"Akte"_qs, {}, Runner(go.get_future().share())));
  }
  go.set_value();
  workers.back().join();
  workers.pop_back();
  QCoreApplication::processEvents();
  EXPECT_FALSE(arrived);
}

TEST_F(FolderTabLoadTest, ASignOutDropsTheLoadsAndTheResultsAlreadyPostedToThem) {
  ASSERT_TRUE(session->PutFolder("demo", "Akte", {987654321}));
  QWidget view;
  QPointer<QWidget> pane = new QWidget(&view); // the view's other children stay
  bool arrived = false;
  auto* load = new CStorageTabLoad(&view);
  load->searchArrived = [&](IZavSuche*, const QString&) { arrived = true; };
  const HWND id = zui::windowId(load);
  ASSERT_TRUE(load->Start(CComPtr<IZavConnection>(session->Connection()), u"Akte"_qs, {}, Runner()));
  workers.back().join(); // the result, holding the folder's session, waits in the queue
  workers.pop_back();
  ASSERT_EQ(zui::pendingAppMessages(id), 1u);

  CStorageTabLoad::DropAll(&view);
  EXPECT_EQ(zui::pendingAppMessages(id), 0u);
  EXPECT_EQ(view.findChildren<QWidget*>().size(), 1);
  EXPECT_TRUE(pane);
  QCoreApplication::processEvents();
  EXPECT_FALSE(arrived);
}

} // namespace
