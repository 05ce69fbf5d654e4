// The download progress of a dropped video: the dialog shows the counters,
// ends with OK once the worker has ended and with Cancel at once.
#include "DragDrop/DDDataObject.h"
#include "DragDrop/DDDownload.h"
#include "DragDrop/DDRender.h"
#include "DragDrop/DlgDDProgress.h"
#include "DragDropFakes.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QThreadPool>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>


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

} // namespace

namespace {

using namespace ddtest;

// The files of a drag whose content comes over the connection are written
// as the drag begins, by a worker with the progress in view, and the drop's
// target is handed the finished files: before and at the drop, with or
// without Ctrl. Ctrl held as the drag begins asks the drop menu first. A
// download the user gives up, or one that fails, starts no drag and says why.
class DragStartFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp.isValid());
    settings.ddOptions = 0x1000F;
    settings.userOptions = 0;
    settings.show.dialog = false;
    render = std::make_unique<CDDRender>(settings);
    render->SetDropFolder(temp.path() + u'/');
    render->downloadProgress = [this](DDDownloadState& state, int number, int count) {
      shown.emplace_back(number, count);
      if (giveUpAfterTheEnd) {
        EXPECT_TRUE(zuitest::pumpUntil([&] { return state.ended.load(); })) << "the worker ends";
        return false; // the user's give-up comes just after the worker finished
      }
      if (!userWaits) return false;
      EXPECT_TRUE(zuitest::pumpUntil([&] { return state.ended.load(); })) << "the worker ends";
      return true;
    };
    render->reportDownloadCancelled = [this] { ++cancelTold; };
    render->reportWriteError = [this](UINT id, const QString&) { writeErrors.push_back(id); };
  }
  void DragItems(std::vector<CComPtr<IZavAnhang>> attachments) {
    CComPtr<IZavTreffer> hit = CFakeHit::Make(u"Film"_qs, attachments);
    std::vector<CDDItem> items;
    for (const CComPtr<IZavAnhang>& a : attachments) items.push_back({a, hit, {}, {}});
    render->SetItems(std::move(items));
    CDDOptions options;
    options.optionWord = dd::kPicture;
    options.pictureFormat = dd::kSnapshot;
    options.mode = dd::kModeItems;
    render->SetOptions(options);
    render->SetTreffer(hit);
  }
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  // What a drop target receives from the drag's data at the drop.
  static QStringList Dropped(CDDDataObject& data) {
    data.SetDropped(true);
    QStringList paths;
    for (const QUrl& url : data.urls()) paths << url.toLocalFile();
    return paths;
  }

  QTemporaryDir temp;
  DDSettings settings;
  std::unique_ptr<CDDRender> render;
  std::vector<std::pair<int, int>> shown;
  bool userWaits = true;
  bool giveUpAfterTheEnd = false;
  int cancelTold = 0;
  std::vector<UINT> writeErrors;
};

TEST_F(DragStartFilesTest, AVideoAndAPictureAreWrittenAsTheDragBeginsAndTheTargetGetsThem) {
  DragItems({CFakeAnhang::Make(u"VIDEO"_qs, u"RMINP|MP4"_qs, "video bytes"),
             CFakeAnhang::Make(u"BILD"_qs, u"RMINP|SNAPS"_qs, "picture bytes")});
  auto data = render->BeginDrag();
  ASSERT_TRUE(data);
  EXPECT_EQ(shown.size(), 2u) << "both written by a worker before the drag";
  const QStringList peeked = [&] {
    QStringList paths;
    for (const QUrl& url : data->urls()) paths << url.toLocalFile();
    return paths;
  }();
  const QStringList files = Dropped(*data);
  ASSERT_EQ(files.size(), 2);
  EXPECT_EQ(files, peeked);
  EXPECT_EQ(Read(files[0]), QByteArray("video bytes"));
  EXPECT_EQ(Read(files[1]), QByteArray("picture bytes"));
  EXPECT_FALSE(data->IsAborted());
  EXPECT_EQ(shown.size(), 2u) << "the requests write nothing again";
}

TEST_F(DragStartFilesTest, CtrlAsTheDragBeginsAsksTheDropMenuBeforeTheDrag) {
  CComPtr<IZavAnhang> picture = CFakeAnhang::Make(u"BILD"_qs, u"RMINP|SNAPS|VOLLB"_qs, "picture bytes");
  DragItems({picture});
  std::vector<DWORD> asked;
  std::optional<CDDOptions> answer;
  render->dropMenu = [&](DWORD available) {
    asked.push_back(available);
    return answer;
  };
  EXPECT_FALSE(render->BeginDrag(true)) << "the menu closed without a choice: no drag";
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(shown.empty()) << "and nothing is written";

  CDDOptions full;
  full.optionWord = dd::kPicture;
  full.pictureFormat = dd::kFullPicture;
  full.mode = dd::kModeItems;
  answer = full;
  auto data = render->BeginDrag(true);
  ASSERT_TRUE(data);
  EXPECT_EQ(asked.size(), 2u);
  const QStringList files = Dropped(*data);
  ASSERT_EQ(files.size(), 1);
  EXPECT_TRUE(files[0].endsWith(u".jpg"_qs)) << files[0].toStdString();
  EXPECT_EQ(Read(files[0]), QByteArray("picture bytes"));
  EXPECT_EQ(static_cast<CFakeAnhang*>(picture.get())->saved.back(), u"VOLLB"_qs) << "the menu's size";
  EXPECT_EQ(asked.size(), 2u) << "the drop asks nothing";
}

TEST_F(DragStartFilesTest, AGivenUpOrFailedDownloadStartsNoDragAndSaysWhy) {
  CComPtr<IZavAnhang> video = CFakeAnhang::Make(u"VIDEO"_qs, u"RMINP|MP4"_qs, "video bytes");
  DragItems({video});
  userWaits = false;
  EXPECT_FALSE(render->BeginDrag());
  EXPECT_EQ(cancelTold, 1);
  EXPECT_TRUE(writeErrors.empty());

  // Another attachment: the given-up worker may still be at the first one.
  userWaits = true;
  CComPtr<IZavAnhang> failing = CFakeAnhang::Make(u"VIDEO"_qs, u"RMINP|MP4"_qs, "video bytes");
  static_cast<CFakeAnhang*>(failing.get())->failSave = true;
  DragItems({failing});
  EXPECT_FALSE(render->BeginDrag());
  EXPECT_EQ(writeErrors, std::vector<UINT>{704});
  EXPECT_EQ(cancelTold, 1) << "a failure is not a cancel";
  render.reset(); // the given-up worker ends with its renderer
  // It removes its partial file as it ends, which may be after the reset.
  QThreadPool::globalInstance()->waitForDone();
  int files = 0;
  for (QDirIterator it(temp.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next()) ++files;
  EXPECT_EQ(files, 0) << "no partial file is left";
}

// A give-up that comes just after the worker finished its file leaves no
// file either: nobody would take it or clean it away.
TEST_F(DragStartFilesTest, AGiveUpJustAfterTheDownloadEndedLeavesNoFile) {
  DragItems({CFakeAnhang::Make(u"VIDEO"_qs, u"RMINP|MP4"_qs, "video bytes")});
  giveUpAfterTheEnd = true;
  EXPECT_FALSE(render->BeginDrag());
  EXPECT_EQ(cancelTold, 1);
  render.reset();
  QThreadPool::globalInstance()->waitForDone();
  int files = 0;
  for (QDirIterator it(temp.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next()) ++files;
  EXPECT_EQ(files, 0) << "the finished file the user gave up is removed";
}

} // namespace
