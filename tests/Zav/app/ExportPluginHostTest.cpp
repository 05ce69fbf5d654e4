// What the program gives the export plug-in's bridge: the export's progress
// in a window of its own, never the application's, which other operations
// show meanwhile; its recalls and its start and end posted to the main frame.
#include "Export/PluginProgressWindow.h"
#include "FrameManager/AppServices.h"
#include "Output/TavexCaller.h"
#include "app/startup/ExportPluginInstall.h"
#include "support/UiTest.h"
#include "uikit/AppMessage.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <tuple>
#include <vector>

namespace {

// The application's progress window as the rest of the program reaches it.
class CountingAppServices : public CDefaultAppServices {
 public:
  IOutputProgress* ShowProgress(const QString&, const QString&, const QString&, int) override {
    ++shown;
    return nullptr;
  }
  void HideProgress() override { ++hidden; }
  int shown = 0, hidden = 0;
};

// The main frame's messages.
class CRecordingFrame : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& message) override {
    messages.emplace_back(message.message, message.lParam);
    return 1;
  }
  std::vector<std::tuple<UINT, LPARAM>> messages;
};

TEST(ExportPluginHost, TheExportsProgressIsItsOwnAndItsRecallsAndBusyStateGoToTheMainFrame) {
  CountingAppServices app;
  SetAppServices(&app);
  CRecordingFrame frame;
  {
    CExportPluginBridge::Host host = ExportPluginHost(zui::windowId(&frame));
    IOutputProgress* progress = host.showProgress(QStringLiteral("Export"));
    ASSERT_TRUE(progress);
    EXPECT_TRUE(dynamic_cast<CPluginProgressWindow*>(progress)) << "the export's own window";
    host.hideProgress();
    EXPECT_EQ(app.shown, 0);
    EXPECT_EQ(app.hidden, 0) << "the application's progress is left to the operation that shows it";

    host.postRecall(7, true);
    host.postRecall(8, false);
    host.busyChanged();
    ASSERT_TRUE(host.stopAtLogout);
  }
  zuitest::pump(10);
  EXPECT_EQ(frame.messages, (std::vector<std::tuple<UINT, LPARAM>>{
                                {WM_TAVEX_RESTART_RECALL, 7}, {WM_TAVEX_RECALL, 8}, {WM_TAVEX_BUSY_CHANGED, 0}}));
  SetAppServices(nullptr);
}

} // namespace
