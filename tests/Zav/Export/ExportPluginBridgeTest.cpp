// The export plug-in's conversation, driven against the sample plug-in:
// its targets as commands, the requests answered as texts and files on a
// worker, the state checks, cancel and recall.
#include "Export/ExportPluginBridge.h"
#include "Export/ExportStrings.h"
#include "Dialogs/ProgressWnd.h"
#include "Export/PluginLibraryUse.h"
#include "Export/PluginProgressWindow.h"
#include "Export/PluginRecords.h"
#include "Export/PluginResponses.h"
#include "FakeEventHit.h"
#include "FakePluginHit.h"
#include "ServerSession.h"
#include "app/procedures/StopAtLogout.h"
#include "middleware/interfaces/IZavConnection.h"
#include "support/TempHome.h"
#include "uikit/Commands.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMainWindow>
#include <QMetaObject>
#include <QToolBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>

#include "uikit/Strings.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>

#include <pthread.h>
#include <sys/stat.h>

namespace {

using Hits = std::vector<CComPtr<IZavTreffer>>;

Hits Of(std::initializer_list<IZavTreffer*> hits) { return Hits(hits.begin(), hits.end()); }

TEST(ExportPluginNames, TargetParamsStateCodesAndFileNames) {
  struct Split {
    QString param, profile, target;
  };
  for (const Split& c : {Split{u"Redaktion?Sport"_qs, u"Redaktion"_qs, u"Sport"_qs},
                         Split{u"Archiv?"_qs, u"Archiv"_qs, {}}, Split{u"Archiv??"_qs, u"Archiv"_qs, u"?"_qs},
                         Split{u"Archiv"_qs, u"Archiv"_qs, {}}, Split{u"?Sport"_qs, {}, {}}, Split{{}, {}, {}},
                         Split{u"A?b?c"_qs, u"A"_qs, u"b?c"_qs}}) {
    const auto [profile, target] = SplitTargetParam(c.param);
    EXPECT_EQ(profile, c.profile) << c.param.toStdString();
    EXPECT_EQ(target, c.target) << c.param.toStdString();
  }
  for (const auto& [code, taken] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {3, 3}, {4, 0}, {7, 0}, {-1, 0}})
    EXPECT_EQ(PluginStateCode(code), taken) << code;
  EXPECT_EQ(RequestFolder(u"/tmp/out\\\\"_qs), u"/tmp/out"_qs);
  EXPECT_EQ(RequestFolder(u"/tmp/out//"_qs), u"/tmp/out"_qs);
  EXPECT_EQ(RequestFolder(u"/"_qs), u"/"_qs);
  EXPECT_EQ(SafeFileNamePart(u"../a b/ü-1_2"_qs), u"___a_b__-1_2"_qs);
  EXPECT_EQ(DefaultExtensionOf(u"VOLLB"_qs), u"jpg"_qs);
  EXPECT_EQ(DefaultExtensionOf(u"AHIGH"_qs), u"mus"_qs);
  EXPECT_EQ(DefaultExtensionOf(u"XYZ"_qs), u"XYZ"_qs);
  EXPECT_EQ(PluginPriority(OxaNormal), 5);
  EXPECT_EQ(PluginPriority(Blitz), 1);
  EXPECT_EQ(PluginPriority(0), 5);
}

TEST(ExportPluginRecords, AttachmentFormatsByKindAndRight) {
  using F = std::array<QString, 4>;
  EXPECT_EQ(AttachmentFormatsOf(u"BILD"_qs, false), (F{u"RMINP"_qs, u"SNAPS"_qs, {}, {}}));
  EXPECT_EQ(AttachmentFormatsOf(u"JPG"_qs, true), (F{u"RMINP"_qs, u"SNAPS"_qs, u"VOLLB"_qs, {}}));
  EXPECT_EQ(AttachmentFormatsOf(u"GRAFIK"_qs, true), (F{u"RMINP"_qs, u"SNAPS"_qs, u"VOLLB"_qs, u"GRAPH"_qs}));
  EXPECT_EQ(AttachmentFormatsOf(u"AUDIO"_qs, false), (F{u"ALOW"_qs, {}, {}, {}}));
  EXPECT_EQ(AttachmentFormatsOf(u"AUDIO"_qs, true), (F{u"ALOW"_qs, u"AMID"_qs, u"AHIGH"_qs, u"DALET"_qs}));
  EXPECT_EQ(AttachmentFormatsOf(u"PDF"_qs, true), (F{u"PDF"_qs, {}, {}, {}}));
  EXPECT_EQ(AttachmentFormatsOf({}, true), (F{}));

  // A picture without full right still carries four entries, two of them empty;
  // a hit with no attachments has an empty list.
  auto picture = CFakePluginHit::Make(u"P1"_qs);
  picture->AddAttachment()->fullRight = 0;
  auto bare = CFakePluginHit::Make(u"P2"_qs);
  CPluginRecords records;
  records.AddArticles(Of({picture, bare}), true);
  ASSERT_EQ(records.ArticleCount(), 2u);
  const ZavExportArticle& first = records.Articles()[0];
  ASSERT_EQ(first.attachmentCount, 1u);
  EXPECT_STREQ(first.attachments[0].formats[1].format, "SNAPS");
  EXPECT_EQ(first.attachments[0].formats[2].format, nullptr);
  EXPECT_EQ(first.priority, 5);
  EXPECT_EQ(first.sourceType, ' ');
  EXPECT_EQ(records.Articles()[1].attachmentCount, 0u);
  CPluginRecords none;
  none.AddArticles(Of({nullptr, picture}), true);
  EXPECT_EQ(none.ArticleCount(), 0u) << "a list whose first element is empty counts as no hits";
}

// Runs each export on a thread of its own, as the search threads do; a closed
// gate holds the workers before they begin, so a test can ask meanwhile.
class CTestWorkers {
 public:
  ~CTestWorkers() {
    Open();
    for (std::thread& thread : m_threads) thread.join();
  }
  bool Run(std::function<void()> work) {
    if (refuse) return false;
    if (throwOnStart) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    ++started;
    m_threads.emplace_back([this, work = std::move(work)] {
      {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_open; });
        threads.push_back(static_cast<unsigned long>(::pthread_self()));
        maxAtOnce = std::max(maxAtOnce, ++m_atOnce);
      }
      work();
      {
        std::lock_guard lock(m_mutex);
        --m_atOnce;
        ++m_done;
      }
      m_changed.notify_all();
    });
    return true;
  }
  // Until n works have returned (the result posted), at most 20 s.
  bool WaitDone(int n) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_done >= n; });
  }
  void Close() {
    std::lock_guard lock(m_mutex);
    m_open = false;
  }
  void Open() {
    {
      std::lock_guard lock(m_mutex);
      m_open = true;
    }
    m_changed.notify_all();
  }

  bool refuse = false;
  bool throwOnStart = false;
  int started = 0;
  // Read once the exports' results arrived (their posting orders the writes before).
  std::vector<unsigned long> threads;
  int maxAtOnce = 0;

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_open = true;
  int m_atOnce = 0;
  int m_done = 0;
  std::vector<std::thread> m_threads;
};

// Where a worker waits inside the plug-in's conversation until the test lets it go.
class CHeldWorker {
 public:
  void Hold() {
    std::unique_lock lock(m_mutex);
    m_held = true;
    m_changed.notify_all();
    m_changed.wait(lock, [this] { return m_released; });
  }
  bool WaitHeld() {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_held; });
  }
  void Release() {
    {
      std::lock_guard lock(m_mutex);
      m_released = true;
    }
    m_changed.notify_all();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_held = false, m_released = false;
};

class ExportPluginBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString root = QString::fromStdString(home.Root().string());
    programFolder = root + u"/program"_qs;
    out = root + u"/out"_qs;
    log = root + u"/plugin.log"_qs;
    ASSERT_TRUE(QDir().mkpath(programFolder));
    ASSERT_TRUE(QDir().mkpath(out));
    for (const char* name : {"ZAV_SAMPLE_PLUGIN_PROFILES", "ZAV_SAMPLE_PLUGIN_SCENARIO", "ZAV_SAMPLE_PLUGIN_STATE",
                             "ZAV_SAMPLE_PLUGIN_ACTIVE", "ZAV_SAMPLE_PLUGIN_LEVEL", "ZAV_SAMPLE_PLUGIN_NO_PROGRESS",
                             "ZAV_SAMPLE_PLUGIN_SEND_RECALL"})
      ::unsetenv(name);
    ::setenv("ZAV_SAMPLE_PLUGIN_FOLDER", out.toUtf8().constData(), 1);
    ::setenv("ZAV_SAMPLE_PLUGIN_LOG", log.toUtf8().constData(), 1);
  }
  // A test that failed while a worker was held lets it go before the workers are joined.
  void TearDown() override {
    for (CHeldWorker& hold : holds) hold.Release();
  }

  // A fresh copy each time: a library loaded from a new path starts with its own state.
  QString CopyPlugin() {
    const QString path = programFolder + u"/plugin"_qs + QString::number(++copies) + u".so"_qs;
    EXPECT_TRUE(QFile::copy(QString::fromUtf8(ZAV_SAMPLE_EXPORT_PLUGIN), path));
    ::chmod(QFile::encodeName(path).constData(), 0755);
    return path;
  }
  std::unique_ptr<CExportPluginBridge> Bridge(bool tavexCustom = false) {
    const QString path = lastPath = CopyPlugin();
    QString reason;
    auto bridge = BridgeAt(path, std::chrono::milliseconds(0), reason, tavexCustom);
    EXPECT_TRUE(bridge) << reason.toStdString();
    return bridge;
  }
  // The plug-in at path and its bridge, as a sign-in's loader makes them (on any thread).
  std::unique_ptr<CExportPluginBridge> BridgeAt(const QString& path, std::chrono::milliseconds wait, QString& reason,
                                                bool tavexCustom = false) {
    auto plugin = CExportPlugin::Load(path, programFolder, reason, wait);
    if (!plugin) return nullptr;
    return std::make_unique<CExportPluginBridge>(std::move(plugin), MakeHost(tavexCustom));
  }
  CExportPluginBridge::Host MakeHost(bool tavexCustom) {
    CExportPluginBridge::Host host;
    host.showProgress = [this](const QString&) -> IOutputProgress* {
      if (onShow) onShow(); // a real window lets events through here
      return &progress;
    };
    host.hideProgress = [this] { ++hidden; };
    host.busyChanged = [this] { ++busyChanges; };
    host.warn = [this](const QString& text) { warnings << text; };
    host.postRecall = [this](LPARAM request, bool withoutHits) {
      {
        std::lock_guard lock(recallsMutex);
        recalls.emplace_back(request, withoutHits);
      }
      if (onRecall) onRecall(); // on the worker, within the plug-in's call
    };
    host.runWorker = [this](std::function<void()> work) { return workers.Run(std::move(work)); };
    host.stopAtLogout = [](const std::shared_ptr<std::atomic_bool>& stop) { RegisterStopAtLogout(stop); };
    host.tavexCustom = tavexCustom;
    host.pluginFolder = programFolder;
    return host;
  }
  // Lets the window's thread take the worker's messages until the condition holds.
  static bool PumpUntil(const std::function<bool()>& done) {
    QDeadlineTimer deadline(30000);
    while (!done() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }
  static bool Ended(const CExportPluginBridge& bridge) {
    return PumpUntil([&bridge] { return !bridge.Running(); });
  }
  QStringList Log() const {
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }
  bool Matches(const QRegularExpression& line) const { return !Log().filter(line).isEmpty(); }
  QStringList Responses() const { return Log().filter(QRegularExpression(u"^response "_qs)); }
  QStringList Sends() const { return Log().filter(QRegularExpression(u"^send "_qs)); }
  QStringList Starts() const { return Log().filter(QRegularExpression(u"^start "_qs)); }
  // The plug-in's own life and its sends, in order.
  QStringList LifeAndSends() const { return Log().filter(QRegularExpression(u"^(profiles|init|send|shutdown)"_qs)); }
  QStringList FilesOut() const { return QDir(out).entryList(QDir::Files, QDir::Name); }
  static Hits FiveHits(std::vector<CComPtr<CComObject<CFakePluginHit>>>* kept = nullptr) {
    Hits hits;
    for (int i = 0; i < 5; ++i) {
      auto hit = CFakePluginHit::Make(u"K"_qs + QString::number(i));
      if (kept) kept->push_back(hit);
      hits.emplace_back(hit);
    }
    return hits;
  }

  zavtest::TempHome home;
  QString programFolder, out, log;
  int copies = 0;
  QString lastPath;
  std::function<void()> onShow;
  CRecordingProgress progress;
  int hidden = 0;
  int busyChanges = 0;
  QStringList warnings;
  std::mutex recallsMutex;
  std::vector<std::pair<LPARAM, bool>> recalls;
  std::function<void()> onRecall;
  std::list<CHeldWorker> holds;
  CTestWorkers workers; // last: its threads end before what they use
};

TEST_F(ExportPluginBridgeTest, TargetsBecomeCommandsWithinTheirIds) {
  auto bridge = Bridge();
  ASSERT_TRUE(bridge);
  const auto commands = bridge->Commands();
  ASSERT_EQ(commands.size(), 4u);
  EXPECT_EQ(commands[0].id, 33600u);
  EXPECT_EQ(commands[3].id, 33603u);
  // The profile of three targets is a submenu under its first, holding the others.
  EXPECT_FALSE(commands[0].opensSubmenu);
  EXPECT_EQ(commands[0].inSubmenuOf, 0u);
  EXPECT_TRUE(commands[1].opensSubmenu);
  EXPECT_EQ(commands[2].inSubmenuOf, 33601u);
  EXPECT_EQ(commands[3].inSubmenuOf, 33601u);
  EXPECT_EQ(bridge->ParamOfCommand(33600), u"Archiv?"_qs);
  EXPECT_EQ(bridge->ParamOfCommand(33602), u"Redaktion?Sport"_qs);
  EXPECT_TRUE(bridge->ParamOfCommand(33604).isEmpty());
  EXPECT_TRUE(bridge->IsProfileCommand(33600));
  EXPECT_FALSE(bridge->IsProfileCommand(33601));
  EXPECT_FALSE(bridge->IsProfileCommand(33700));

  ::setenv("ZAV_SAMPLE_PLUGIN_PROFILES", "many", 1);
  auto many = Bridge();
  ASSERT_TRUE(many);
  const auto limited = many->Commands();
  ASSERT_EQ(limited.size(), 199u) << "250 targets, ids 33600 to 33798";
  EXPECT_EQ(limited.back().id, 33798u);
}

TEST_F(ExportPluginBridgeTest, WithoutProfilesOnlyTheFixedExportsRun) {
  ::setenv("ZAV_SAMPLE_PLUGIN_PROFILES", "none", 1);
  auto bridge = Bridge();
  ASSERT_TRUE(bridge);
  EXPECT_TRUE(bridge->Commands().empty());
  bridge->Export(7, FiveHits());
  ASSERT_TRUE(Ended(*bridge));
  EXPECT_TRUE(Matches(QRegularExpression(u"^start mode=1 .*hits=5"_qs))) << Log().join(u'\n').toStdString();
  EXPECT_TRUE(warnings.isEmpty());
  const qsizetype before = Log().size();
  int ended = 0;
  bridge->Recall(0, false, [&ended] { ++ended; });
  EXPECT_EQ(bridge->LastOutcome(), CExportPluginBridge::Outcome::NotInstalled);
  EXPECT_EQ(Log().size(), before) << "the plug-in was not started";
  EXPECT_EQ(ended, 1) << "a recall that never started is over";
  ASSERT_EQ(warnings.size(), 1);
}

TEST_F(ExportPluginBridgeTest, TextRequestsInlineAsFilesAndBeyondTheHits) {
  ::setenv("ZAV_SAMPLE_PLUGIN_SCENARIO", "texts", 1);
  auto bridge = Bridge(/*tavexCustom=*/true);
  ASSERT_TRUE(bridge);
  std::vector<CComPtr<CComObject<CFakePluginHit>>> kept;
  Hits hits = FiveHits(&kept);
  kept[0]->key = u"../K0"_qs;
  kept[0]->meta = 0;
  bridge->Export(2, hits);
  ASSERT_TRUE(Ended(*bridge));
  EXPECT_EQ(bridge->LastOutcome(), CExportPluginBridge::Outcome::Done);
  const QStringList responses = Responses();
  ASSERT_EQ(responses.size(), 4) << Log().join(u'\n').toStdString();
  EXPECT_EQ(responses[0], u"response 0|F1 Ein Text äöü|1||1|1"_qs);
  // The two trailing backslashes go; the key keeps to safe characters.
  const QStringList files = FilesOut();
  ASSERT_EQ(files.size(), 1);
  EXPECT_TRUE(files[0].startsWith(u"___K0_"_qs)) << files[0].toStdString();
  EXPECT_EQ(responses[1], u"response 0|"_qs + out + u'/' + files[0] + u"|4||0|1"_qs);
  QFile text(out + u'/' + files[0]);
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(text.readAll()), u"F4 Ein Text äöü"_qs);
  // The customer's form is read, the response names the plug-in's.
  EXPECT_EQ(responses[2], u"response 1|F8 Ein Text äöü|6||1|1"_qs);
  EXPECT_EQ(responses[3], u"response 0|(null)|0|(null)|0|0"_qs) << "article 7 of five hits stays all zero";
  // Read in the asked format with the hit's own meta flag; the hit's format is never switched.
  EXPECT_EQ(kept[0]->metaAsked, 0);
  EXPECT_EQ(kept[1]->metaAsked, 1);
  for (const auto& hit : kept) EXPECT_EQ(hit->formatPuts, 0);
  EXPECT_TRUE(warnings.isEmpty());
  EXPECT_EQ(hidden, 1);
}

TEST_F(ExportPluginBridgeTest, AttachmentsAsFilesAndTheirFailures) {
  ::setenv("ZAV_SAMPLE_PLUGIN_SCENARIO", "attachments", 1);
  auto hit = CFakePluginHit::Make(u"A1"_qs);
  hit->AddAttachment()->bytes = "PICTURE";
  hit->AddAttachment()->fail = true;
  auto bridge = Bridge();
  ASSERT_TRUE(bridge);
  bridge->Export(1, Of({hit}));
  ASSERT_TRUE(Ended(*bridge));
  const QStringList responses = Responses();
  ASSERT_EQ(responses.size(), 2) << Log().join(u'\n').toStdString();
  const QStringList files = FilesOut();
  ASSERT_EQ(files.size(), 2);
  EXPECT_TRUE(files[0].endsWith(u"VOLLB1.jpg"_qs)) << files[0].toStdString();
  EXPECT_EQ(responses[0], u"response 0|"_qs + out + u'/' + files[0] + u"|0|Wert BREITE|0|1"_qs);
  EXPECT_TRUE(responses[1].endsWith(u"VOLLB2.jpg|0||0|0"_qs)) << "a failed save is reported as not written";
  QFile picture(out + u'/' + files[0]);
  ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
  EXPECT_EQ(picture.readAll(), QByteArray("PICTURE"));
  EXPECT_EQ(warnings.size(), 1);

  // Asked for a second attachment the hit does not have: the batch fails, shown, nothing sent.
  QDir(out).removeRecursively();
  QDir().mkpath(out);
  QFile::remove(log);
  warnings.clear();
  hit->attachments.pop_back();
  bridge->Export(1, Of({hit}));
  ASSERT_TRUE(Ended(*bridge));
  EXPECT_EQ(bridge->LastOutcome(), CExportPluginBridge::Outcome::Failed);
  EXPECT_TRUE(Sends().isEmpty());
  EXPECT_EQ(warnings.size(), 1);
}

TEST_F(ExportPluginBridgeTest, TheConversationRunsOnTheWorkerAndTheResultOnTheWindowsThread) {
  ::setenv("ZAV_SAMPLE_PLUGIN_SCENARIO", "files", 1);
  auto bridge = Bridge();
  ASSERT_TRUE(bridge);
  std::vector<CComPtr<CComObject<CFakePluginHit>>> kept;
  workers.Close();
  bridge->Execute(33602, FiveHits(&kept));
  // The command returned with the plug-in not yet started: nothing waits on it here.
  EXPECT_TRUE(bridge->Running());
  EXPECT_TRUE(Starts().isEmpty());
  EXPECT_EQ(bridge->Enabling(33601), TavexEnabling::Never) << "no second export meanwhile";
  EXPECT_EQ(bridge->UpdateFor(33601, {}), 2);
  bridge->Execute(33601, FiveHits());
  workers.Open();
  ASSERT_TRUE(Ended(*bridge));
  EXPECT_EQ(workers.started, 1) << "the command given meanwhile started nothing";
  EXPECT_EQ(bridge->LastOutcome(), CExportPluginBridge::Outcome::Done);
  ASSERT_EQ(workers.threads.size(), 1u);
  const QString worker = QString::number(workers.threads[0]);
  EXPECT_EQ(Log().filter(QRegularExpression(u"^thread "_qs)),
            (QStringList{u"thread start "_qs + worker, u"thread send "_qs + worker}));
  EXPECT_NE(workers.threads[0], static_cast<unsigned long>(::pthread_self()));
  for (const auto& hit : kept) EXPECT_NE(hit->readOn, std::this_thread::get_id()) << "texts are fetched there too";
  EXPECT_EQ(FilesOut().size(), 5u);
  // The progress window stayed on this thread: shown, told the steps, hidden.
  EXPECT_EQ(hidden, 1);
  ASSERT_FALSE(progress.texts.isEmpty());
  // Steps that come meanwhile replace each other; the last one always shows.
  EXPECT_EQ(progress.texts.back(), zui::loadString(exportstrings::kPluginStep3).replace(u"%s"_qs, u"Redaktion"_qs));
  EXPECT_EQ(bridge->Enabling(33601), TavexEnabling::Ask);
}

TEST_F(ExportPluginBridgeTest, ACancelRemovesThisBatchsFilesAndEndsTheExport) {
  ::setenv("ZAV_SAMPLE_PLUGIN_SCENARIO", "files", 1);
  auto bridge = Bridge();
  ASSERT_TRUE(bridge);
  // The user presses Cancel while the second text is fetched; the fetch
  // returns once the window's thread has seen it, then no further request is answered.
  std::vector<CComPtr<CComObject<CFakePluginHit>>> kept;
  const Hits hits = FiveHits(&kept);
  bool seen = false;
  kept[1]->onRead = [this, &seen] {
    progress.pressed = true;
    seen = progress.WaitForPressedPolls(2);
  };
  bridge->Execute(33602, hits);
  ASSERT_TRUE(Ended(*bridge));
  EXPECT_TRUE(seen);
  EXPECT_EQ(bridge->LastOutcome(), CExportPluginBridge::Outcome::Cancelled);
  EXPECT_TRUE(FilesOut().isEmpty()) << FilesOut().join(u' ').toStdString();
  EXPECT_TRUE(Sends().isEmpty());
  EXPECT_EQ(kept[2]->readOn, std::thread::id()) << "the third text was never fetched";
  EXPECT_EQ(hidden, 1);

  // Without a cancel, a second batch writes its own files beside the first's.
  ::setenv("ZAV_SAMPLE_PLUGIN_SCENARIO", "twobatches", 1);
  progress.pressed = false;
  bridge->Execute(33602, FiveHits());
  ASSERT_TRUE(Ended(*bridge));
  EXPECT_EQ(bridge->LastOutcome(), CExportPluginBridge::Outcome::Done);
  EXPECT_EQ(Sends().size(), 2);
  EXPECT_EQ(Responses().size(), 10);
  EXPECT_EQ(FilesOut().size(), 10u) << "a key answered twice within a second gets a second name";
}

TEST_F(ExportPluginBridgeTest, AWorkerThatDoesNotStartIsToldAndThePluginNeverAsked) {
  auto bridge = Bridge();
  ASSERT_TRUE(bridge);
  for (const bool throws : {false, true}) {
    SCOPED_TRACE(throws ? "the runner throws" : "the runner refuses");
    workers.refuse = !throws;
    workers.throwOnStart = throws;
    warnings.clear();
    int ended = 0;
    bridge->Recall(3, false, [&ended] { ++ended; });
    bridge->Execute(33602, FiveHits());
    EXPECT_FALSE(bridge->Running());
    EXPECT_EQ(bridge->LastOutcome(), CExportPluginBridge::Outcome::Failed);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(Starts().isEmpty());
    EXPECT_EQ(warnings, QStringList(2, zui::loadString(exportstrings::kPluginNotStarted)));
    EXPECT_EQ(hidden, 0);
  }
  // The plug-in was given back each time: a worker that starts now runs the export.
  workers.refuse = workers.throwOnStart = false;
  bridge->Execute(33602, FiveHits());
  ASSERT_TRUE(Ended(*bridge));
  EXPECT_EQ(bridge->LastOutcome(), CExportPluginBridge::Outcome::Done);
  EXPECT_EQ(Starts().size(), 1);
}

TEST_F(ExportPluginBridgeTest, StateChecksActivityAndSelection) {
  auto bridge = Bridge();
  ASSERT_TRUE(bridge);
  auto hit = CFakePluginHit::Make(u"S1"_qs);
  hit->AddAttachment();
  for (const auto& [state, taken] : std::vector<std::pair<const char*, int>>{{"2", 2}, {"3", 3}, {"7", 0}, {"0", 0}}) {
    ::setenv("ZAV_SAMPLE_PLUGIN_STATE", state, 1);
    EXPECT_EQ(bridge->UpdateFor(33601, Of({hit})), taken) << state;
    EXPECT_EQ(bridge->CheckCommand(33601), taken) << state;
  }
  EXPECT_EQ(bridge->CheckCommand(33650), 0) << "no target";
  EXPECT_TRUE(Log().contains(u"check Redaktion?Politik hits=1 attachments=no"_qs));
  EXPECT_TRUE(Log().contains(u"check Redaktion?Politik hits=0 attachments=no"_qs));

  EXPECT_EQ(bridge->Enabling(33601), TavexEnabling::Ask);
  ::setenv("ZAV_SAMPLE_PLUGIN_ACTIVE", "Archiv", 1);
  EXPECT_EQ(bridge->Enabling(33601), TavexEnabling::Never) << "another profile is at work";
  EXPECT_EQ(bridge->Enabling(33600), TavexEnabling::Ask) << "its own profile";
  EXPECT_TRUE(bridge->EnabledWithoutHits(33600)) << "the whole profile";
  EXPECT_TRUE(bridge->EnabledWithoutHits(33603)) << "always enabled";
  EXPECT_FALSE(bridge->EnabledWithoutHits(33601));
  EXPECT_TRUE(bridge->NeedsSelection(33601, 0));
  EXPECT_FALSE(bridge->NeedsSelection(33603, 0));
}

// The window's command chain, which the bar's buttons run.
class CRecordingTarget : public zui::CommandTarget {
 public:
  bool onCommand(UINT id) override {
    ran.push_back(id);
    return true;
  }
  std::vector<UINT> ran;
};

TEST_F(ExportPluginBridgeTest, ItsBarButtonsStandBeforeTheBarsLastAndRunTheWindowsCommands) {
  QImage picture(16, 16, QImage::Format_ARGB32);
  picture.fill(Qt::darkGreen);
  ASSERT_TRUE(picture.save(programFolder + u"/politik.png"_qs));
  QMainWindow window;
  zui::CommandRouter router(&window);
  CRecordingTarget chain;
  router.setChain([&chain] { return std::vector<zui::CommandTarget*>{&chain}; });
  QToolBar* bar = window.addToolBar(u"Plugins"_qs);
  for (UINT id : {33213u, 33214u, 33215u}) bar->addAction(router.action(id));
  const auto ids = [bar] {
    std::vector<UINT> ids;
    for (QAction* action : bar->actions()) ids.push_back(action->isSeparator() ? 0 : action->data().toUInt());
    return ids;
  };

  auto bridge = Bridge();
  ASSERT_TRUE(bridge);
  bridge->SetupToolbar(bar);
  const std::vector<UINT> withPolitik{33213, 33214, 33601, 0, 33215};
  EXPECT_EQ(ids(), withPolitik) << "only the target with a picture, before the settings";
  QAction* politik = router.action(33601);
  EXPECT_EQ(politik->toolTip(), u"An die Politik"_qs);
  EXPECT_FALSE(politik->icon().isNull()) << "its picture beside the plug-in";
  bridge->SetupToolbar(bar);
  EXPECT_EQ(ids(), withPolitik) << "a second call adds nothing";
  politik->trigger();
  EXPECT_EQ(chain.ran, std::vector<UINT>{33601}) << "the button is the window's command";

  // The next sign-in's plug-in has other targets, none with a picture: the button goes.
  bridge.reset();
  ::setenv("ZAV_SAMPLE_PLUGIN_PROFILES", "many", 1);
  auto next = Bridge();
  ASSERT_TRUE(next);
  next->SetupToolbar(bar);
  EXPECT_EQ(ids(), (std::vector<UINT>{33213, 33214, 0, 33215}));
}

// The windows hear of an export's start and end: its commands in their bars
// go off and come on again with it, and so do the plug-in's settings.
TEST_F(ExportPluginBridgeTest, WhileAnExportRunsItsSettingsStayClosedAndTheWindowsHearOfItsStartAndEnd) {
  auto bridge = Bridge();
  ASSERT_TRUE(bridge);
  EXPECT_TRUE(bridge->CanConfigure());
  // The export is running until the window's thread has taken its result.
  bridge->Execute(33602, FiveHits());
  EXPECT_EQ(busyChanges, 1);
  EXPECT_FALSE(bridge->CanConfigure());
  bridge->Configure();
  ASSERT_TRUE(Ended(*bridge));
  EXPECT_EQ(busyChanges, 2);
  EXPECT_FALSE(Log().contains(u"configure"_qs));
  bridge->Configure();
  EXPECT_TRUE(Log().contains(u"configure"_qs));
  bridge->Shutdown();
  EXPECT_FALSE(bridge->CanConfigure()) << "nothing of the plug-in is called after its end";
}

// The plug-in's web-service calls: over the running export's connection, on
// its worker; a name that is no service's, or a call on the window's thread
// (a state check), is refused without reaching the server.
TEST_F(ExportPluginBridgeTest, ThePluginsWebServiceCallsGoOverTheExportsConnectionOnItsWorkerOnly) {
  auto server = CServerSession::Start();
  ASSERT_TRUE(server && server->SignedIn());
  ::setenv("ZAV_SAMPLE_PLUGIN_SCENARIO", "http", 1);
  QString reason;
  auto plugin = CExportPlugin::Load(CopyPlugin(), programFolder, reason);
  ASSERT_TRUE(plugin) << reason.toStdString();
  CExportPluginBridge::Host host = MakeHost(false);
  host.connection = [&server] { return CComPtr<IZavConnection>(server->Connection()); };
  auto bridge = std::make_unique<CExportPluginBridge>(std::move(plugin), std::move(host));
  bridge->Execute(33602, FiveHits());
  ASSERT_TRUE(Ended(*bridge));
  EXPECT_TRUE(Matches(QRegularExpression(u"^http damexport rc=0 status=200 body=.*Receiver"_qs)))
      << Log().join(u'\n').toStdString();
  EXPECT_TRUE(Log().contains(u"http ../x rc=1 status=0 body="_qs));
  const qsizetype before = Log().filter(u"rc=2"_qs).size();
  bridge->CheckCommand(33602);
  EXPECT_EQ(Log().filter(u"http damexport rc=2 status=0 body="_qs).size(), before + 1);

  CExportPluginBridge::Host without = MakeHost(false);
  without.connection = [] { return CComPtr<IZavConnection>(); };
  bridge = std::make_unique<CExportPluginBridge>(CExportPlugin::Load(CopyPlugin(), programFolder, reason),
                                                 std::move(without));
  bridge->Execute(33602, FiveHits());
  ASSERT_TRUE(Ended(*bridge));
  EXPECT_EQ(Log().filter(u"http damexport rc=2"_qs).size(), before + 2) << "no connection, no call";
}

TEST_F(ExportPluginBridgeTest, RecallRepeatsTheKeptHitsAndThePluginsRequestIsPosted) {
  ::setenv("ZAV_SAMPLE_PLUGIN_SCENARIO", "recall", 1);
  auto bridge = Bridge();
  ASSERT_TRUE(bridge);
  auto r1 = CFakePluginHit::Make(u"R1"_qs), r2 = CFakePluginHit::Make(u"R2"_qs);
  const Hits two = Of({r1, r2});
  bridge->Execute(33602, two);
  ASSERT_TRUE(Ended(*bridge));
  ASSERT_EQ(recalls.size(), 1u);
  EXPECT_EQ(recalls[0], (std::pair<LPARAM, bool>{42, true}));
  EXPECT_EQ(bridge->RecallProfile(), u"Redaktion"_qs);
  EXPECT_EQ(bridge->RecallHitCount(), 2u);

  int ended = 0;
  bridge->Recall(5, false, [&ended] { ++ended; });
  EXPECT_EQ(ended, 0) << "over only when its result arrived";
  ASSERT_TRUE(Ended(*bridge));
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(Matches(QRegularExpression(u"^start mode=0 profile=Redaktion target= request=5 hits=2"_qs)));
  bridge->Execute(33601, Of({CFakePluginHit::Make(u"X"_qs)}));
  ASSERT_TRUE(Ended(*bridge));
  EXPECT_EQ(bridge->RecallHitCount(), 1u) << "a user's export replaces the kept hits";
  bridge->Recall(6, true, [] {});
  ASSERT_TRUE(Ended(*bridge));
  EXPECT_TRUE(Matches(QRegularExpression(u"request=6 hits=0$"_qs)));
  EXPECT_EQ(bridge->RecallHitCount(), 1u) << "a recall leaves them";

  ::setenv("ZAV_SAMPLE_PLUGIN_LEVEL", "3", 1);
  bridge->Execute(33602, two);
  ASSERT_TRUE(Ended(*bridge));
  EXPECT_EQ(bridge->LastOutcome(), CExportPluginBridge::Outcome::PluginLevel);
  bridge->Shutdown();
  EXPECT_TRUE(Log().contains(u"shutdown"_qs));
}

TEST_F(ExportPluginBridgeTest, RecallsRunOneAtATimeAcrossTheirAsynchronousEnd) {
  auto owned = Bridge();
  ASSERT_TRUE(owned);
  CExportPluginBridge& bridge = *owned;
  CTavexCaller::SetInstance(std::move(owned));
  struct Ends {
    ~Ends() { CTavexCaller::DestroyTavexInst(); }
  } ends;

  // Asked for twice while the first runs: the newest starts once the first's result arrived.
  workers.Close();
  CTavexCaller::DoRecall(1, true);
  CTavexCaller::DoRecall(2, true);
  CTavexCaller::DoRecall(3, true);
  EXPECT_EQ(workers.started, 1);
  workers.Open();
  ASSERT_TRUE(PumpUntil([this, &bridge] { return Starts().size() == 2 && !bridge.Running(); }));
  EXPECT_EQ(workers.started, 2);
  EXPECT_EQ(workers.maxAtOnce, 1);
  const QStringList starts = Starts();
  EXPECT_TRUE(starts[0].endsWith(u"request=1 hits=0"_qs)) << starts[0].toStdString();
  EXPECT_TRUE(starts[1].endsWith(u"request=3 hits=0"_qs)) << starts[1].toStdString();

  // A recall that comes while the user's export runs waits for it, then repeats its hits.
  QFile::remove(log);
  workers.Close();
  bridge.Execute(33602, FiveHits());
  CTavexCaller::DoRecall(4, false);
  CTavexCaller::DoRecall(5, false);
  EXPECT_EQ(workers.started, 3);
  workers.Open();
  ASSERT_TRUE(PumpUntil([this, &bridge] { return Starts().size() == 3 && !bridge.Running(); }));
  EXPECT_EQ(workers.maxAtOnce, 1);
  const QStringList after = Starts();
  EXPECT_TRUE(after[0].startsWith(u"start mode=0 profile=Redaktion target=Sport request=0 hits=5"_qs));
  for (int i : {1, 2})
    EXPECT_TRUE(after[i].startsWith(u"start mode=0 profile=Redaktion target= request="_qs + QString::number(i + 3) +
                                    u" hits=5"_qs))
        << after[i].toStdString();
}

TEST_F(ExportPluginBridgeTest, AnExportThatEndsWhileItsProgressWindowOpensHidesIt) {
  ::setenv("ZAV_SAMPLE_PLUGIN_SCENARIO", "files", 1);
  auto bridge = Bridge();
  ASSERT_TRUE(bridge);
  // The first window's opening lets events through until the export's result
  // was handled (also one posted before the window's own message); the recall
  // kept meanwhile starts there, with its own window.
  int shown = 0;
  onShow = [&bridge, &shown] {
    if (++shown > 1) return;
    PumpUntil([&bridge] {
      QCoreApplication::sendPostedEvents();
      return bridge->RecallHitCount() == 5;
    });
  };
  bridge->Execute(33602, FiveHits());
  int recallEnded = 0;
  bridge->Recall(8, false, [&recallEnded] { ++recallEnded; });
  ASSERT_TRUE(PumpUntil([&] { return recallEnded == 1 && !bridge->Running(); }));
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(hidden, 2) << "the window opened after its export's end is hidden, and the recall's";
  EXPECT_EQ(Starts().size(), 2);
  ASSERT_FALSE(progress.texts.isEmpty()) << "the recall's steps reach its window";
  EXPECT_EQ(progress.texts.back(), zui::loadString(exportstrings::kPluginStep3).replace(u"%s"_qs, u"Redaktion"_qs));
}

TEST_F(ExportPluginBridgeTest, ProgressStepsOfAFastWorkerNeverNestInEachOthersEvents) {
  ::setenv("ZAV_SAMPLE_PLUGIN_SCENARIO", "files", 1);
  auto bridge = Bridge();
  ASSERT_TRUE(bridge);
  Hits hits;
  std::vector<CComPtr<CComObject<CFakePluginHit>>> kept;
  for (int i = 0; i < 60; ++i) {
    kept.push_back(CFakePluginHit::Make(u"N"_qs + QString::number(i)));
    hits.emplace_back(kept.back());
  }
  // The window's first update is slow: the worker answers the further
  // requests only once it began, and when it lets events through the worker
  // has answered every request and posted its result.
  std::promise<void> began;
  std::shared_future<void> beganSeen = began.get_future().share();
  kept[1]->onRead = [beganSeen] { beganSeen.wait_for(std::chrono::seconds(20)); };
  bool first = true;
  progress.onStep = [this, &first, &began] {
    if (std::exchange(first, false)) {
      began.set_value();
      EXPECT_TRUE(workers.WaitDone(1));
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  };
  bridge->Execute(33602, hits);
  ASSERT_TRUE(Ended(*bridge));
  EXPECT_EQ(bridge->LastOutcome(), CExportPluginBridge::Outcome::Done);
  EXPECT_EQ(progress.maxDepth, 1) << "a step handled inside another's update";
  EXPECT_LE(progress.texts.size(), 2) << "the steps meanwhile replaced each other";
  EXPECT_EQ(hidden, 1);
}

TEST_F(ExportPluginBridgeTest, ShutdownWaitsForTheRunningExportAndNothingIsAskedAfter) {
  ::setenv("ZAV_SAMPLE_PLUGIN_SCENARIO", "files", 1);
  auto bridge = Bridge();
  ASSERT_TRUE(bridge);
  workers.Close();
  bridge->Execute(33602, FiveHits());
  bridge->Shutdown();
  EXPECT_FALSE(Log().contains(u"shutdown"_qs)) << "not while the export may still call the plug-in";
  workers.Open();
  ASSERT_TRUE(Ended(*bridge));
  EXPECT_EQ(bridge->LastOutcome(), CExportPluginBridge::Outcome::Cancelled) << "stopped before it began";
  EXPECT_EQ(LifeAndSends(), (QStringList{u"profiles"_qs, u"init"_qs, u"shutdown"_qs}));
  // Ended: its targets are off and it is neither checked nor started again.
  EXPECT_EQ(bridge->Enabling(33601), TavexEnabling::Never);
  EXPECT_EQ(bridge->UpdateFor(33601, {}), 2);
  bridge->Execute(33601, FiveHits());
  EXPECT_FALSE(bridge->Running());
  EXPECT_EQ(warnings, QStringList{zui::loadString(exportstrings::kPluginNotStarted)});
  EXPECT_TRUE(Log().filter(QRegularExpression(u"^(check|start) "_qs)).isEmpty());
}

TEST_F(ExportPluginBridgeTest, SignOutOrTheBridgesEndStopsTheRunningExportAtItsNextStep) {
  enum class End { SignOut, BridgeGone, Shutdown };
  struct Case {
    const char* name;
    End end;
    bool inSend; // held within the plug-in's first send (two batches), else within the second text's fetch
    bool progress;
    QStringList life;
    qsizetype filesLeft;
  };
  const QString profiles = u"profiles"_qs, init = u"init"_qs, send = u"send 5"_qs, shutdown = u"shutdown"_qs;
  const Case cases[] = {
      {"sign-out within the send, no progress asked", End::SignOut, true, false, {profiles, init, send}, 5},
      {"sign-out within a text's fetch", End::SignOut, false, true, {profiles, init}, 0},
      {"the bridge goes within a text's fetch, no progress", End::BridgeGone, false, false,
       {profiles, init, shutdown}, 0},
      {"the plug-in is told to end within the send", End::Shutdown, true, true, {profiles, init, send, shutdown}, 5},
  };
  int runs = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(log);
    for (const QString& file : FilesOut()) QFile::remove(out + u'/' + file);
    warnings.clear();
    ::setenv("ZAV_SAMPLE_PLUGIN_SCENARIO", c.inSend ? "twobatches" : "files", 1);
    if (c.inSend) ::setenv("ZAV_SAMPLE_PLUGIN_SEND_RECALL", "1", 1);
    else ::unsetenv("ZAV_SAMPLE_PLUGIN_SEND_RECALL");
    if (c.progress) ::unsetenv("ZAV_SAMPLE_PLUGIN_NO_PROGRESS");
    else ::setenv("ZAV_SAMPLE_PLUGIN_NO_PROGRESS", "1", 1);
    auto bridge = Bridge();
    ASSERT_TRUE(bridge);
    CHeldWorker& held = holds.emplace_back();
    std::vector<CComPtr<CComObject<CFakePluginHit>>> kept;
    const Hits hits = FiveHits(&kept);
    if (c.inSend) onRecall = [&held] { held.Hold(); };
    else kept[1]->onRead = [&held] { held.Hold(); };
    bridge->Execute(33602, hits);
    ASSERT_TRUE(held.WaitHeld());
    if (c.end == End::SignOut) StopWorkAtLogout();
    else if (c.end == End::BridgeGone) bridge.reset();
    else bridge->Shutdown();
    held.Release();
    // As the sign-out does next: wait for the worker, which ends at its next step.
    ASSERT_TRUE(workers.WaitDone(++runs));
    onRecall = nullptr;
    EXPECT_EQ(LifeAndSends(), c.life) << Log().join(u'\n').toStdString();
    EXPECT_EQ(FilesOut().size(), c.filesLeft) << "the stopped batch's files go, a sent one's are the plug-in's";
    if (!c.inSend) {
      EXPECT_EQ(kept[2]->readOn, std::thread::id()) << "no text fetched after the stop";
    }
    if (bridge) {
      ASSERT_TRUE(Ended(*bridge));
      EXPECT_EQ(bridge->LastOutcome(), CExportPluginBridge::Outcome::Cancelled);
    }
    EXPECT_TRUE(warnings.isEmpty()) << "nobody is told of an export the sign-out stopped";
  }
}

// A recall the plug-in asks for within an export the sign-out stops starts
// nothing, then or later: the hits it keeps were the user's who went.
TEST_F(ExportPluginBridgeTest, ARecallAskedForWithinAStoppedExportNeverStarts) {
  ::setenv("ZAV_SAMPLE_PLUGIN_SCENARIO", "twobatches", 1);
  ::setenv("ZAV_SAMPLE_PLUGIN_SEND_RECALL", "1", 1);
  ::setenv("ZAV_SAMPLE_PLUGIN_NO_PROGRESS", "1", 1);
  auto bridge = Bridge();
  ASSERT_TRUE(bridge);
  CHeldWorker& held = holds.emplace_back();
  onRecall = [&held] { held.Hold(); };
  bridge->Execute(33602, FiveHits());
  ASSERT_TRUE(held.WaitHeld());
  StopWorkAtLogout();
  // The plug-in's request reaches the main frame before the export's result, as it was posted.
  int ended = 0;
  bridge->Recall(43, false, [&ended] { ++ended; });
  EXPECT_EQ(ended, 0) << "kept while the export runs";
  held.Release();
  ASSERT_TRUE(Ended(*bridge));
  ASSERT_TRUE(workers.WaitDone(1));
  onRecall = nullptr;
  EXPECT_EQ(ended, 1) << "over, unstarted";
  bridge->Recall(44, true, [&ended] { ++ended; });
  EXPECT_EQ(ended, 2);
  EXPECT_FALSE(bridge->Running());
  EXPECT_EQ(Starts().size(), 1) << Log().join(u'\n').toStdString();
  EXPECT_TRUE(warnings.isEmpty());
}

// The export's window opens when the window's thread takes the plug-in's
// request for it: after a sign-out in between it stays shut.
TEST_F(ExportPluginBridgeTest, AStoppedExportsProgressWindowNeverOpens) {
  ::setenv("ZAV_SAMPLE_PLUGIN_SCENARIO", "files", 1);
  auto bridge = Bridge();
  ASSERT_TRUE(bridge);
  int shown = 0;
  onShow = [&shown] { ++shown; };
  CHeldWorker& held = holds.emplace_back();
  std::vector<CComPtr<CComObject<CFakePluginHit>>> kept;
  const Hits hits = FiveHits(&kept);
  kept[0]->onRead = [&held] { held.Hold(); }; // the start has asked for the window
  bridge->Execute(33602, hits);
  ASSERT_TRUE(held.WaitHeld());
  StopWorkAtLogout();
  held.Release();
  ASSERT_TRUE(Ended(*bridge));
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(hidden, 0);
  EXPECT_EQ(bridge->LastOutcome(), CExportPluginBridge::Outcome::Cancelled);
}

// The sign-out ends the connection before it stops the export: a request
// that fails under the stop removes its batch's files, as nobody hears of it.
TEST_F(ExportPluginBridgeTest, ABatchThatFailsUnderTheStopLeavesNoFiles) {
  ::setenv("ZAV_SAMPLE_PLUGIN_SCENARIO", "attachments", 1);
  auto bridge = Bridge();
  ASSERT_TRUE(bridge);
  auto hit = CFakePluginHit::Make(u"A1"_qs);
  hit->AddAttachment();
  hit->AddAttachment();
  // The second is asked for by the articles' records, then by the plug-in's
  // request: the sign-out comes then, and the attachment has gone with the connection.
  int asked = 0;
  CFakePluginHit* raw = hit;
  hit->onAttachment = [&asked, raw](LONG index) {
    if (index != 1 || ++asked != 2) return;
    StopWorkAtLogout();
    raw->attachments.pop_back();
  };
  bridge->Execute(33602, Of({hit}));
  ASSERT_TRUE(Ended(*bridge));
  EXPECT_EQ(bridge->LastOutcome(), CExportPluginBridge::Outcome::Cancelled);
  EXPECT_TRUE(FilesOut().isEmpty()) << FilesOut().join(u' ').toStdString();
  EXPECT_TRUE(warnings.isEmpty());
  EXPECT_TRUE(Sends().isEmpty()) << "a stopped batch is not handed over";
}

TEST_F(ExportPluginBridgeTest, ANewSignInsLoaderWaitsUntilTheExportBeforeLeftTheLibrary) {
  ::setenv("ZAV_SAMPLE_PLUGIN_SCENARIO", "files", 1);
  auto bridge = Bridge();
  ASSERT_TRUE(bridge);
  const QString path = lastPath;
  workers.Close();
  bridge->Execute(33602, FiveHits());
  // The sign-in drops the bridge while its export is held: the library stays, its end waits.
  bridge.reset();
  EXPECT_FALSE(Log().contains(u"shutdown"_qs));

  // Opening the same library again hands out the same instance: refused without a wait...
  QString reason;
  EXPECT_FALSE(BridgeAt(path, std::chrono::milliseconds(0), reason));
  EXPECT_EQ(reason, CExportPlugin::StillOpenReason());
  // ...and waited for by the next sign-in's loader, off this thread.
  std::unique_ptr<CExportPluginBridge> second;
  QString secondReason;
  std::atomic<bool> loaded{false};
  std::thread loader([&] {
    second = BridgeAt(path, std::chrono::seconds(20), secondReason);
    loaded = true;
  });
  const bool waiting = PumpUntil([&] { return loaded || CPluginLibraryUse::Waiting(path) == 1; });
  workers.Open();
  ASSERT_TRUE(PumpUntil([&] { return loaded.load(); }));
  loader.join();
  EXPECT_TRUE(waiting);
  ASSERT_TRUE(second) << secondReason.toStdString();
  EXPECT_EQ(LifeAndSends(), (QStringList{u"profiles"_qs, u"init"_qs, u"shutdown"_qs, u"profiles"_qs, u"init"_qs}))
      << "the new plug-in is read and started only after the export before (stopped unbegun) and its end";
  EXPECT_TRUE(warnings.isEmpty()) << "the dropped bridge's result went nowhere";
  EXPECT_EQ(hidden, 0);

  second->Execute(33602, FiveHits());
  ASSERT_TRUE(Ended(*second));
  EXPECT_EQ(second->LastOutcome(), CExportPluginBridge::Outcome::Done);
}

TEST_F(ExportPluginBridgeTest, TheBridgeMayEndWithinItsProgressWindowsEvents) {
  ::setenv("ZAV_SAMPLE_PLUGIN_SCENARIO", "files", 1);
  for (const bool inStep : {false, true}) {
    SCOPED_TRACE(inStep ? "within a step" : "while the window opens");
    QFile::remove(log);
    for (const QString& file : FilesOut()) QFile::remove(out + u'/' + file);
    auto bridge = Bridge();
    ASSERT_TRUE(bridge);
    const auto end = [&bridge] { bridge.reset(); }; // a new sign-in delivered there
    if (inStep) progress.onStep = end;
    else onShow = end;
    bridge->Execute(33602, FiveHits());
    ASSERT_TRUE(PumpUntil([this] { return Log().contains(u"shutdown"_qs); }))
        << "the export ran to its end, then the plug-in ended";
    EXPECT_FALSE(bridge);
    // The bridge's end stops the export wherever the worker is by then.
    EXPECT_LE(Sends().size(), 1);
    EXPECT_EQ(FilesOut().size(), 5u * Sends().size()) << "the batch went whole to the plug-in, or none of it stays";
    progress.onStep = nullptr;
    onShow = nullptr;
  }

  // The export's own window, with a bridge that ends within its opening.
  QString reason;
  auto plugin = CExportPlugin::Load(CopyPlugin(), programFolder, reason);
  ASSERT_TRUE(plugin) << reason.toStdString();
  QFile::remove(log);
  auto window = std::make_shared<CPluginProgressWindow>(HWND{});
  const std::weak_ptr<CPluginProgressWindow> windowLeft = window;
  std::unique_ptr<CExportPluginBridge> bridge;
  CExportPluginBridge::Host host = MakeHost(false);
  host.showProgress = [window, &bridge](const QString& caption) {
    QMetaObject::invokeMethod(qApp, [&bridge] { bridge.reset(); }, Qt::QueuedConnection);
    return window->Show(caption);
  };
  host.hideProgress = [window] { window->Hide(); };
  window.reset();
  bridge = std::make_unique<CExportPluginBridge>(std::move(plugin), std::move(host));
  bridge->Execute(33602, FiveHits());
  ASSERT_TRUE(PumpUntil([&] { return !bridge && windowLeft.expired() && Log().contains(u"shutdown"_qs); }));
}

TEST(ExportPluginProgressWindow, ItsCancelAndItsHidingAreItsOwn) {
  auto own = std::make_shared<CPluginProgressWindow>(HWND{});
  CProgressWnd application; // the one other operations show meanwhile
  IOutputProgress* progress = own->Show(u"Export"_qs);
  ASSERT_TRUE(own->Window());
  own->Window()->CancelButton()->click();
  EXPECT_TRUE(progress->CancelPressed());
  EXPECT_FALSE(own->Window()->isVisible()) << "Cancel hides it";
  application.Start(u"Andere"_qs, true, true);
  application.show();
  EXPECT_TRUE(progress->CancelPressed()) << "another operation's start keeps the export's Cancel";
  own->Show(u"Export"_qs);
  EXPECT_FALSE(progress->CancelPressed()) << "the next export starts afresh";
  application.CancelButton()->click();
  EXPECT_FALSE(progress->CancelPressed()) << "another operation's Cancel leaves the export running";
  application.show();
  own->Hide();
  EXPECT_FALSE(own->Window()->isVisible());
  EXPECT_TRUE(application.isVisible()) << "the export's end hides its own window only";
}

} // namespace
