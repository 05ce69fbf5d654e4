#include "uikit/AppMessage.h"

#include "support/UiTest.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <atomic>
#include <memory>
#include <thread>

namespace {

using zuitest::RecordingWindow;

struct Counted {
  explicit Counted(std::atomic<int>* freed) : freed(freed) {}
  Counted(Counted&& other) noexcept : freed(std::exchange(other.freed, nullptr)) {}
  ~Counted() {
    if (freed) ++*freed;
  }
  std::atomic<int>* freed;
};

std::unique_ptr<zui::Payload> CountedPayload(std::atomic<int>& freed) {
  return std::make_unique<zui::PayloadOf<Counted>>(Counted(&freed));
}

TEST(AppMessage, SendAnswersAtOncePostArrivesInOrder) {
  RecordingWindow window;
  window.reply = [](zui::AppMessage& m) { return static_cast<LRESULT>(m.wParam * 2); };
  const HWND id = zui::windowId(&window);
  EXPECT_EQ(zui::sendAppMessage(id, 0xA29C, 21, 0), 42);
  EXPECT_TRUE(zui::postAppMessage(id, 0xA29B, 1, -5));
  EXPECT_TRUE(zui::postAppMessage(&window, 0xA29C, 2, 7));
  ASSERT_EQ(window.records.size(), 1u); // posting never delivers at once
  zuitest::pump();
  ASSERT_EQ(window.records.size(), 3u);
  EXPECT_EQ(window.records[1].message, 0xA29Bu);
  EXPECT_EQ(window.records[1].lParam, -5);
  EXPECT_EQ(window.records[2].wParam, 2u);
  EXPECT_EQ(zui::windowId(&window), id); // stable
}

TEST(AppMessage, PayloadIsFreedWhenTheTargetDiesOrIsGone) {
  std::atomic<int> freed = 0;
  auto window = std::make_unique<RecordingWindow>();
  const HWND id = zui::windowId(window.get());
  ASSERT_TRUE(zui::postAppMessage(id, 0xA1D2, 0, 0, CountedPayload(freed)));
  window.reset();
  EXPECT_EQ(freed, 1);
  EXPECT_FALSE(zui::IsWindow(id));
  EXPECT_FALSE(zui::postAppMessage(id, 0xA1D2, 0, 0, CountedPayload(freed)));
  EXPECT_EQ(freed, 2);
  EXPECT_EQ(zui::sendAppMessage(id, 0xA1D2), 0);
  zuitest::pump();
  EXPECT_EQ(freed, 2);
}

TEST(AppMessage, HandlerMayTakeThePayloadOrLeaveItToTheEvent) {
  std::atomic<int> freed = 0;
  RecordingWindow window;
  std::unique_ptr<zui::Payload> kept;
  window.reply = [&](zui::AppMessage& m) {
    if (m.wParam == 1) kept = std::move(m.payload);
    return LRESULT(0);
  };
  zui::postAppMessage(&window, 0xA300, 1, 0, CountedPayload(freed));
  zui::postAppMessage(&window, 0xA300, 2, 0, CountedPayload(freed));
  zuitest::pump();
  EXPECT_EQ(freed, 1);
  kept.reset();
  EXPECT_EQ(freed, 2);
}

TEST(AppMessage, TakeAndPurgeKeepWhatDoesNotMatch) {
  std::atomic<int> freed = 0;
  RecordingWindow a, b;
  zui::postAppMessage(&a, 0xA100, 1);
  zui::postAppMessage(&a, 0xA200, 2, 0, CountedPayload(freed));
  zui::postAppMessage(&b, 0xA200, 3);
  zui::postAppMessage(&a, 0xA300, 4);
  zui::postAppMessage(&a, 0xA200, 5);
  EXPECT_EQ(zui::pendingAppMessages(zui::windowId(&a)), 4u);

  std::vector<zui::AppMessage> taken = zui::takeAppMessages(zui::windowId(&a), 0xA200, 0xA2FF);
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].wParam, 2u);
  EXPECT_EQ(taken[1].wParam, 5u);
  EXPECT_EQ(freed, 0); // the caller owns the payload now
  taken.clear();
  EXPECT_EQ(freed, 1);

  EXPECT_EQ(zui::purgeAppMessages(zui::windowId(&a), 0xA300, 0xA300), 1u);
  zuitest::pump();
  ASSERT_EQ(a.records.size(), 1u);
  EXPECT_EQ(a.records[0].wParam, 1u);
  ASSERT_EQ(b.records.size(), 1u);
  EXPECT_EQ(zui::pendingAppMessages(), 0u);
}

TEST(AppMessage, WorkerThreadsPostWhileTheWindowGoes) {
  std::atomic<int> freed = 0;
  std::atomic<int> posted = 0;
  auto window = std::make_unique<RecordingWindow>();
  const HWND id = zui::windowId(window.get());
  std::thread worker([&] {
    for (int i = 0; i < 2000; ++i)
      if (zui::postAppMessage(id, 0xA29C, i, 0, CountedPayload(freed))) ++posted;
  });
  // Let the worker get going (a loaded machine starts threads late), then
  // pull the window from under it.
  for (int waited = 0; posted == 0 && waited < 2000; ++waited) zuitest::pump(1);
  window.reset();
  worker.join();
  zuitest::pump();
  EXPECT_EQ(freed, 2000); // every payload freed: delivered, dropped with the window or refused
  EXPECT_GT(posted, 0);
}

} // namespace

namespace {
// A child that, as it is destroyed with its parent, asks for the parent's id
// (as a pane telling its frame that it goes).
class AsksParentOnDestruction : public QWidget {
 public:
  AsksParentOnDestruction(QWidget* parent, HWND* out) : QWidget(parent), m_out(out) {}
  ~AsksParentOnDestruction() override { *m_out = zui::windowId(parentWidget()); }

 private:
  HWND* m_out;
};
} // namespace

TEST(AppMessage, AnIdAskedForDuringDestructionNeverOutlivesTheWidget) {
  HWND asked = 0;
  auto parent = std::make_unique<RecordingWindow>();
  new AsksParentOnDestruction(parent.get(), &asked);
  parent.reset();
  EXPECT_FALSE(zui::IsWindow(asked));
  std::atomic<int> freed = 0;
  EXPECT_FALSE(zui::postAppMessage(asked, 0xA1D2, 0, 0, CountedPayload(freed)));
  EXPECT_EQ(freed, 1);
}

// The application's event filters are walked by every event sent on the
// user-interface thread; a worker's first post installing the dispatcher
// there raced with that walk and crashed now and then. It is in place from
// the application's start, so that a worker may also post to a window that
// never took an id on the user-interface thread.
TEST(AppMessage, TheDispatcherIsInPlaceFromTheApplicationsStart) {
  EXPECT_NE(qApp->findChild<QObject*>(QStringLiteral("zui-app-message-dispatcher"), Qt::FindDirectChildrenOnly),
            nullptr);
  RecordingWindow window;
  std::thread poster([&window] { EXPECT_TRUE(zui::postAppMessage(&window, 0xA29B, 3, 0)); });
  poster.join();
  EXPECT_TRUE(zuitest::pumpUntil([&] { return window.records.size() == 1; }));
}
