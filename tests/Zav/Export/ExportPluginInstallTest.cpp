// The sign-in's load of the export plug-in on a worker: a load that comes
// back after the sign-out served the session that ended, and is neither
// installed nor announced to the main frame.
#include "Output/TavexCaller.h"
#include "app/bridges/AppWorkers.h"
#include "app/startup/ExportPluginInstall.h"
#include "support/TempHome.h"
#include "uikit/AppMessage.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QWidget>

#include <sys/stat.h>

#include <vector>

namespace {

class CLoadWorkers : public IAppWorkers {
 public:
  CLoadWorkers() { SetAppWorkers(this); }
  ~CLoadWorkers() override {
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

class CFrameMessages : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& message) override {
    messages.push_back(message.message);
    return 1;
  }
  std::vector<UINT> messages;
};

class ExportPluginInstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = QString::fromStdString(home.Root().string()) + u"/program"_qs;
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + u"/zavexport-plugin.so"_qs;
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(ZAV_SAMPLE_EXPORT_PLUGIN), path));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);
  }
  void TearDown() override { CTavexCaller::DestroyTavexInst(); }
  // The load's worker has ended and what it posted has been handled.
  void LoadEnded() {
    workers.SearchThreads().WaitForAll();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents();
  }
  bool Announced() const {
    return std::find(frame.messages.begin(), frame.messages.end(), WM_TAVEX_INSTALLED) != frame.messages.end();
  }

  zavtest::TempHome home;
  QString folder;
  CLoadWorkers workers;
  CFrameMessages frame;
};

TEST_F(ExportPluginInstallTest, ALoadThatEndsAfterTheSignOutIsNeitherInstalledNorAnnounced) {
  InstallExportPlugin(zui::windowId(&frame), folder);
  LoadEnded();
  ASSERT_NE(CTavexCaller::GetInstance(), nullptr) << "the sign-in's own load is installed";
  EXPECT_TRUE(Announced());
  CTavexCaller::DestroyTavexInst();
  frame.messages.clear();

  InstallExportPlugin(zui::windowId(&frame), folder);
  ForgetExportPluginLoad(); // the sign-out, while the worker loads
  LoadEnded();
  EXPECT_EQ(CTavexCaller::GetInstance(), nullptr);
  EXPECT_FALSE(Announced());
}

} // namespace
