// The download progress of a dropped video: the dialog shows the counters,
// ends with OK once the worker has ended and with Cancel at once; a drop
// writes a video through a worker and gives up when the user does.
#include "DragDrop/DDDataObject.h"
#include "DragDrop/DDDownload.h"
#include "DragDrop/DDRender.h"
#include "DragDrop/DlgDDProgress.h"
#include "DragDropFakes.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <thread>

namespace {

using namespace ddtest;

TEST(DlgDDProgress, ShowsTheCountersAndEndsWithTheWorkerOrAtOnceOnCancel) {
  zui::setLanguage(zui::Language::German);
  EXPECT_EQ(DDProgressCaption(1, 1), u"Herunterladen"_qs);
  EXPECT_EQ(DDProgressCaption(2, 3), u"Herunterladen (2/3) ..."_qs);

  DDDownloadState running;
  running.received = 3 * CDlgDDProgress::kMegabyte;
  running.total = 10 * CDlgDDProgress::kMegabyte;
  CDlgDDProgress shown(&running, 1, 1);
  shown.OnTimer();
  EXPECT_EQ(shown.Text()->text(), u"3 MB von 10 MB erhalten"_qs);
  EXPECT_EQ(shown.Bar()->value(), 30);

  // Cancel answers while the worker still runs.
  CDlgDDProgress cancelled(&running, 1, 1);
  QTimer::singleShot(0, &cancelled, [&] { cancelled.findChild<QDialogButtonBox*>()->buttons().front()->click(); });
  EXPECT_EQ(cancelled.exec(), QDialog::Rejected);

  DDDownloadState ended;
  ended.ended = true;
  CDlgDDProgress done(&ended, 1, 1);
  EXPECT_EQ(done.exec(), QDialog::Accepted);
  CDlgDDProgress noWorker(nullptr, 1, 1);
  EXPECT_EQ(noWorker.exec(), QDialog::Accepted);
}

TEST(DDVideoDrop, AVideoIsWrittenByAWorkerAndTheUsersCancelGivesUpTheDrop) {
  QTemporaryDir temp;
  DDSettings settings;
  settings.ddOptions = 0x10008;
  settings.userOptions = 0;
  CDDRender render(settings);
  render.SetDropFolder(temp.path() + u'/');
  CComPtr<IZavAnhang> video = CFakeAnhang::Make(u"VIDEO"_qs, u"RMINP|MP4"_qs, "video bytes");
  CComPtr<IZavTreffer> hit = CFakeHit::Make(u"Film"_qs, {video});
  render.SetItems({{video, hit, {}, {}}});
  CDDOptions options;
  options.optionWord = dd::kPicture;
  options.mode = dd::kModeItems;
  render.SetOptions(options);
  render.SetTreffer(hit);
  std::vector<std::pair<int, int>> shown;
  bool userWaits = true;
  render.downloadProgress = [&](DDDownloadState& state, int number, int count) {
    shown.emplace_back(number, count);
    if (!userWaits) return false;
    while (!state.ended) std::this_thread::yield(); // the dialog's end: the worker has ended
    return true;
  };
  std::vector<QStringList> delivered;
  render.deliverDeferredDrop = [&](const QStringList& paths) { delivered.push_back(paths); };
  // The target's request is answered before the download and its progress start.
  auto data = render.CreateDataObject();
  data->SetDropped(true);
  EXPECT_TRUE(data->urls().isEmpty());
  EXPECT_TRUE(shown.empty());
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !delivered.empty(); }));
  ASSERT_EQ(delivered[0].size(), 1);
  QFile file(delivered[0][0]);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("video bytes"));
  EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{1, 1}}));

  userWaits = false;
  auto cancelled = render.CreateDataObject();
  cancelled->SetDropped(true);
  EXPECT_TRUE(cancelled->urls().isEmpty());
  EXPECT_TRUE(cancelled->IsAborted());
  ASSERT_TRUE(zuitest::pumpUntil([&] { return shown.size() == 2; }));
  zuitest::pump(5);
  EXPECT_EQ(delivered.size(), 1u) << "a download given up delivers nothing";
}

} // namespace
