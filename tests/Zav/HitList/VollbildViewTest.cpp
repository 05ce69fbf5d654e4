// The full-screen view, offscreen: the picture fetched only when the shown
// attachment changes, ignored calls, the text of a missing picture, turning,
// the player for a video, Escape, saving, stepping through the attachments,
// the drag's offer, mailing and the FTP upload against a loopback server;
// saving while the server is slow, its Cancel, and a view closed meanwhile;
// mailing and uploading a picture of zavserver while it holds the download.
#include "DragDrop/DDRender.h"
#include "FrameManager/AppServices.h"
#include "HitList/Shared/PictureList/VollbildView.h"
#include "app/procedures/StopAtLogout.h"
#include "HitList/Control/TLPaintManager.h"
#include "HitList/Shared/TrefferSource.h"
#include "Output/OutputServices.h"
#include "PictureListFixture.h"
#include "ServerSession.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "support/UiTest.h"
#include "uikit/AppMessage.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QKeyEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QScopeGuard>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "../../utility/LoopbackFtpServer.h"
#include "../../server/ServerTestSupport.h"
#include "app/startup/ZavApp.h"
#include "support/AppAgainstServer.h"
#include "support/TempHome.h"
#include "utility/Registry.h"

namespace {

using picturetest::CFakeAnhang;
using picturetest::CFakeGalleryHit;
using namespace zuitest;

// The server's side of the pictures the cache has not got: each attachment's
// picture is handed out once the gate opens, on whichever thread reads it.
class CPictureGate {
 public:
  // Records the read before it waits, so a test can see a read that is still held. Once the gate
  // is open, later reads pass straight through; nothing closes it again.
  QImage Read(int attachment) {
    std::unique_lock lock(m_mutex);
    ++m_reads;
    m_read.push_back(attachment);
    m_mostAtOnce = std::max(m_mostAtOnce, ++m_atOnce);
    if (std::this_thread::get_id() == m_windowThread) ++m_readsOnWindowThread;
    m_changed.notify_all();
    // The wait gives the mutex up, so Open, the counting methods and further readers get in while
    // this read is held. It has no time limit: a test that leaves the gate shut leaves the reading
    // thread stuck.
    m_changed.wait(lock, [&] { return m_open; });
    --m_atOnce;
    if (m_none) return {};
    // Attachment 0 is wide and red, the others tall and blue, so a test can tell from size or
    // colour which answer the view took.
    QImage picture(attachment == 0 ? QSize(400, 200) : QSize(200, 400), QImage::Format_RGB32);
    picture.fill(attachment == 0 ? Qt::red : Qt::blue);
    return picture;
  }
  // none: the server has no picture either.
  void Open(bool none = false) {
    std::lock_guard lock(m_mutex);
    m_open = true;
    m_none = none;
    m_changed.notify_all();
  }
  int Reads() {
    std::lock_guard lock(m_mutex);
    return m_reads;
  }
  int ReadsOnWindowThread() {
    std::lock_guard lock(m_mutex);
    return m_readsOnWindowThread;
  }
  // The attachments read, in order, and the most reads held at once.
  std::vector<int> Read() {
    std::lock_guard lock(m_mutex);
    return m_read;
  }
  int MostAtOnce() {
    std::lock_guard lock(m_mutex);
    return m_mostAtOnce;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_open = false;
  bool m_none = false;
  int m_reads = 0, m_readsOnWindowThread = 0, m_atOnce = 0, m_mostAtOnce = 0;
  std::vector<int> m_read;
  // Taken when the gate is built, which happens on the test's thread, the one that also runs the
  // window.
  const std::thread::id m_windowThread = std::this_thread::get_id();
};

// The view's surroundings in these tests. It answers from plain members that a test changes
// beforehand, and records the view's calls for checking afterwards. With cached set, the picture
// comes at once; without it the view gets a null image and has to use the reader.
class CFakeVollbildOwner : public IVollbildOwner {
 public:
  CTLPaintManager& GetPaintManager() override { return TLPaintManager(0); }
  QImage GetCachedAttachmentPicture(IZavTreffer*, int, const QString& format) override {
    formats.push_back(format);
    return cached ? picture : QImage();
  }
  VollbildPictureReader PictureReader() override {
    // The reader holds its own share of the gate and nothing of the owner, so a read that outlives
    // the owner still has a gate to wait at.
    return [gate = gate](IZavTreffer*, int attachment, const QString&) { return gate->Read(attachment); };
  }
  // The same answer for a picture as for a video, so the difference the video test sees between
  // the two kinds is made by the view.
  bool IsPlayableVideo(IZavTreffer*, int) override { return true; }
  void NotifyTrefferSelected(int index) override { asked.push_back(index); }
  void LeaveFullScreen() override { ++left; }
  bool ShowContextMenu(QPoint) override { return false; }
  int GetRechercheType() override { return 0; }
  void OpenAttachment(int row, int attachment, int flag) override { opened.push_back({row, attachment, flag}); }
  VollbildFtpSettings GetFtpSettings() override { return ftp; }

  std::vector<std::vector<int>> opened;
  VollbildFtpSettings ftp;
  QImage picture = QImage(400, 200, QImage::Format_RGB32);
  bool cached = true; // the picture is at hand: no worker reads it
  std::shared_ptr<CPictureGate> gate = std::make_shared<CPictureGate>();
  std::vector<QString> formats;
  std::vector<int> asked;
  int left = 0;
};

// Records the application's progress window.
class CProgressRecorder : public CDefaultAppServices {
 public:
  // Null means there is no window whose Cancel could be asked. CCancelRecorder returns one
  // instead.
  IOutputProgress* ShowProgress(const QString& caption, const QString& text, const QString& text2, int) override {
    shown.push_back({caption, text, text2});
    return nullptr;
  }
  void HideProgress() override { ++hidden; }
  void ShowProgressFile(const QString& file) override { finished.push_back(file); }
  std::vector<QStringList> shown;
  std::vector<QString> finished;
  int hidden = 0;
};

// Shows a view of 600 x 600, the size that the rectangles expected in the tests are worked out
// from.
class VollbildViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    // A QImage made from a size alone has undefined pixels, so it is filled before the view can
    // draw it.
    owner.picture.fill(Qt::darkCyan);
    view.SetOwner(&owner);
    view.resize(600, 600);
    view.show();
    pump();
  }
  void Paint() {
    // The view asks for its picture when it paints, not when the attachment is set. A test
    // therefore has to paint before it can expect a request, a wait or an animation.
    view.repaint();
    pump();
  }
  // Declared before the view, so it is destroyed after it and the pointer given to SetOwner stays
  // valid for the view's whole life.
  CFakeVollbildOwner owner;
  CVollbildView view;
};

TEST_F(VollbildViewTest, ThePictureIsFetchedOnlyWhenTheShownAttachmentChanges) {
  view.SetTrefferCount(1);
  EXPECT_EQ(owner.asked, (std::vector<int>{0})) << "the view asks for row 0";
  CComPtr<IZavTreffer> hit = CFakeGalleryHit::Make(u"Bild"_qs, {u"BILD"_qs, u"BILD"_qs});
  view.SetShownAttachment(hit, 1, 0);
  view.SetShownAttachment(hit, 0, -1);
  Paint();
  EXPECT_EQ(view.PictureRequests(), 0) << "row 1 and attachment -1 are ignored";
  view.SetShownAttachment(hit, 0, 0);
  Paint();
  // The second painting must use the picture already fetched, hence a single request below.
  Paint();
  EXPECT_EQ(view.PictureRequests(), 1);
  EXPECT_EQ(owner.formats, (std::vector<QString>{u"SNAPS"_qs}));
  view.SetShownAttachment(hit, 0, 0);
  Paint();
  EXPECT_EQ(view.PictureRequests(), 1) << "the same again changes nothing";
  // The 400 x 200 picture is enlarged 1.5 times to the full width, giving 600 x 300, and centred:
  // (600 - 300) / 2 = 150 above it.
  EXPECT_EQ(view.PictureRect(), QRect(0, 150, 600, 300));
  view.Rotate(true);
  // Turned, the picture measures 200 x 400 and fits by its height: 300 x 600, with (600 - 300) / 2
  // = 150 to the left.
  EXPECT_EQ(view.PictureRect(), QRect(150, 0, 300, 600)) << "fitted again with its new width and height";
  view.SetShownAttachment(hit, 0, 1);
  Paint();
  EXPECT_EQ(view.PictureRequests(), 2);
}

// A picture the cache has not got is read on the view's worker: the view
// runs its loading animation (timer 18, driven but not drawn) meanwhile, and
// an answer for an attachment shown before, or for a view gone, is dropped.
TEST_F(VollbildViewTest, APictureNotAtHandIsReadOnTheWorkerWhileTheAnimationRuns) {
  owner.cached = false;
  // Opens the gate on every way out, a failed ASSERT included, since the held read would otherwise
  // never end.
  const auto open = qScopeGuard([&] { owner.gate->Open(); });
  CComPtr<IZavTreffer> hit = CFakeGalleryHit::Make(u"Bild"_qs, {u"BILD"_qs, u"BILD"_qs});
  view.SetShownAttachment(hit, 0, 0);
  Paint();
  EXPECT_TRUE(view.IsWaitingForPicture());
  EXPECT_TRUE(view.IsAnimationRunning());
  EXPECT_TRUE(view.Animation().m_bShow);
  // (600 - 48) / 2 = 276 on both axes.
  EXPECT_EQ(view.Animation().GetFrameRect(), QRect(276, 276, 48, 48)) << "centred in the 600 x 600 view";
  const QImage waiting = grabWidget(&view);
  int ink = 0;
  // Row 300 runs through the animation's rectangle, which covers rows 276 to 323, and through the
  // middle where the missing-picture text would stand. A pixel unlike the corner's means that
  // something was drawn.
  for (int x = 0; x < waiting.width(); ++x) ink += waiting.pixel(x, 300) != waiting.pixel(5, 5) ? 1 : 0;
  EXPECT_EQ(ink, 0) << "no frame and no 'cannot be shown' while the picture comes";
  const int frame = view.Animation().m_nCurFrame;
  pump(200);
  EXPECT_NE(view.Animation().m_nCurFrame, frame) << "the ticks go on while the server holds the picture";

  // Another attachment meanwhile: the first answer is left, the new one
  // waited for (its read follows the one under way, on the same worker).
  view.SetShownAttachment(hit, 0, 1);
  // Changing the attachment ends the old wait at once. The next painting asks for the new picture
  // and starts the animation again.
  EXPECT_FALSE(view.IsAnimationRunning());
  Paint();
  EXPECT_TRUE(view.IsAnimationRunning());
  // One read only: the request for attachment 1 is queued behind the read of attachment 0 that the
  // gate holds.
  ASSERT_TRUE(pumpUntil([&] { return owner.gate->Reads() == 1; })) << "the first held at the server";
  {
    // A view that goes while its picture is on its way: no answer finds it.
    CVollbildView gone;
    gone.SetOwner(&owner);
    gone.resize(100, 100);
    gone.show();
    gone.SetShownAttachment(hit, 0, 0);
    (void)gone.grab(); // painted as the screen would
    // Makes sure the view goes with a request outstanding; without one, its destruction here would
    // test nothing.
    ASSERT_TRUE(gone.IsWaitingForPicture());
  }
  // Releases the read of attachment 0 first and then lets that of attachment 1 run, so the
  // outdated answer is produced as well and has to be dropped.
  owner.gate->Open();
  ASSERT_TRUE(pumpUntil([&] { return !view.IsWaitingForPicture(); }));
  pump(50); // the earlier answer, had it come last
  EXPECT_FALSE(view.IsAnimationRunning());
  EXPECT_FALSE(view.Animation().m_bShow);
  EXPECT_EQ(owner.gate->ReadsOnWindowThread(), 0) << "the window's thread never reads";
  ASSERT_FALSE(view.Picture().isNull());
  // Red would be the picture of attachment 0, the answer that was overtaken.
  EXPECT_EQ(view.Picture().pixelColor(0, 0), QColor(Qt::blue)) << "the picture of the attachment shown";
  // 200 x 400 enlarged 1.5 times is 300 x 600, centred with 150 on the left.
  EXPECT_EQ(view.PictureRect(), QRect(150, 0, 300, 600));
}

// Stepping quickly through a hit's attachments while the server holds the
// first picture: the reads run one at a time on the view's worker, those
// the next step replaced before they began are never asked, and the last
// attachment stepped to is the one shown.
TEST_F(VollbildViewTest, QuickStepsReadOnePictureAtATimeAndSkipTheReplacedOnes) {
  owner.cached = false;
  const auto open = qScopeGuard([&] { owner.gate->Open(); });
  CComPtr<IZavTreffer> hit = CFakeGalleryHit::Make(u"Bild"_qs, {u"BILD"_qs, u"BILD"_qs, u"BILD"_qs, u"BILD"_qs});
  view.SetShownAttachment(hit, 0, 0);
  Paint();
  // The first read must have begun before the steps follow. Were it still queued, it could be
  // replaced too, and the expected order of 0 and 3 would not hold.
  ASSERT_TRUE(pumpUntil([&] { return owner.gate->Reads() == 1; }));
  for (int attachment : {1, 2, 3}) {
    view.SetShownAttachment(hit, 0, attachment);
    // Each step is painted so that it really makes a request. Without this the view would ask only
    // for the last attachment and there would be nothing to replace.
    Paint();
  }
  EXPECT_EQ(owner.gate->Reads(), 1) << "the next reads wait for the one under way";
  owner.gate->Open();
  ASSERT_TRUE(pumpUntil([&] { return !view.IsWaitingForPicture(); }));
  EXPECT_EQ(owner.gate->Read(), (std::vector<int>{0, 3})) << "the steps in between were replaced before they began";
  EXPECT_EQ(owner.gate->MostAtOnce(), 1);
  ASSERT_FALSE(view.Picture().isNull());
  EXPECT_EQ(view.Picture().size(), QSize(200, 400)) << "the picture of the last step";
  // Requests count what the view asked for, reads what reached the server: four steps, two reads.
  EXPECT_EQ(view.PictureRequests(), 4);
}

// No thread to be had for the read: the view says the picture cannot be
// shown rather than wait for good, and the next request reads it.
TEST_F(VollbildViewTest, AReadThatFindsNoThreadEndsTheWaitAndTheNextRequestReads) {
  owner.cached = false;
  // Open from the start, so a read that did begin would finish and be counted. The zero expected
  // below then means that none was begun.
  owner.gate->Open();
  // The launcher's result tells whether a thread took the work. This one refuses and drops the
  // function without running it.
  view.PictureJobs().SetLauncher([](std::function<void()>) { return false; });
  CComPtr<IZavTreffer> hit = CFakeGalleryHit::Make(u"Bild"_qs, {u"BILD"_qs, u"BILD"_qs});
  view.SetShownAttachment(hit, 0, 0);
  Paint();
  ASSERT_TRUE(pumpUntil([&] { return !view.IsWaitingForPicture(); }));
  EXPECT_FALSE(view.IsAnimationRunning());
  EXPECT_TRUE(view.Picture().isNull());
  EXPECT_EQ(owner.gate->Reads(), 0);
  // A launcher that works again, handing the queue's work to Qt's global pool. The earlier refusal
  // must not leave the queue believing that a worker is still running.
  view.PictureJobs().SetLauncher([](std::function<void()> drain) {
    QThreadPool::globalInstance()->start(std::move(drain));
    return true;
  });
  view.SetShownAttachment(hit, 0, 1);
  Paint();
  ASSERT_TRUE(pumpUntil([&] { return !view.IsWaitingForPicture(); }));
  EXPECT_FALSE(view.Picture().isNull());
  // One read in all: the request that found no thread is not made up for later.
  EXPECT_EQ(owner.gate->Reads(), 1);
}

TEST_F(VollbildViewTest, AnAttachmentWithoutAScreenPictureSaysSo) {
  // Neither the cache nor the server has one.
  owner.cached = false;
  // The reader now returns a null image, which ends the wait like any other answer but leaves the
  // view without a picture.
  owner.gate->Open(true);
  view.SetShownAttachment(CFakeGalleryHit::Make(u"Bild"_qs, {u"BILD"_qs}), 0, 0);
  Paint();
  ASSERT_TRUE(pumpUntil([&] { return !view.IsWaitingForPicture(); }));
  EXPECT_TRUE(view.Picture().isNull());
  EXPECT_TRUE(view.PictureRect().isEmpty());
  const QImage shot = grabWidget(&view);
  int ink = 0;
  const QRgb back = shot.pixel(5, 5);
  // Counts pixels of the middle row that differ from the background. How many depends on the font,
  // so the test asks only for more than none.
  for (int x = 100; x < 500; ++x) ink += shot.pixel(x, 300) != back ? 1 : 0;
  EXPECT_GT(ink, 0) << "the text across the middle";
}

TEST_F(VollbildViewTest, AVideoPlaysInThePlayerAndAPictureClosesIt) {
  CComPtr<IZavTreffer> hit = CFakeGalleryHit::Make(u"Film"_qs, {u"VIDEO"_qs, u"BILD"_qs});
  // No painting is needed here: the player is shown or hidden as soon as the attachment is set.
  view.SetShownAttachment(hit, 0, 0);
  EXPECT_TRUE(view.IsVideo());
  EXPECT_TRUE(view.IsPlayerShown());
  // Stepping to a picture must hide the player, yet leave it fit to be shown again for the next
  // video.
  view.SetShownAttachment(hit, 0, 1);
  EXPECT_FALSE(view.IsVideo());
  EXPECT_FALSE(view.IsPlayerShown());
  view.SetShownAttachment(hit, 0, 0);
  EXPECT_TRUE(view.IsPlayerShown()) << "shown again for the next video";
}

TEST_F(VollbildViewTest, EscapeLeavesFullScreen) {
  view.setFocus();
  // Another key first, to show that it is Escape and not just any key that leaves the full screen.
  pressKey(&view, Qt::Key_A);
  EXPECT_EQ(owner.left, 0);
  pressKey(&view, Qt::Key_Escape);
  EXPECT_EQ(owner.left, 1);
  // This test sets no attachment, so the view has neither a picture to turn nor one to send, and
  // both commands must be off.
  zui::CmdUI rotate(CVollbildView::kCmdRotateLeft), send(CVollbildView::kCmdSendPicture);
  view.OnUpdateCmdUI(rotate);
  view.OnUpdateCmdUI(send);
  EXPECT_FALSE(rotate.enabled()) << "nothing to turn yet";
  EXPECT_FALSE(send.enabled()) << "no attachment to send";
}

TEST_F(VollbildViewTest, SavingWritesTheFullPicture) {
  QTemporaryDir dir;
  CComPtr<IZavTreffer> hit = CFakeGalleryHit::Make(u"Bild"_qs, {u"BILD"_qs});
  view.SetShownAttachment(hit, 0, 0);
  const QString path = dir.filePath(u"bild.jpg"_qs);
  CProgressRecorder progress;
  SetAppServices(&progress);
  const bool saved = view.SavePictureTo(path);
  ASSERT_TRUE(saved);
  // SavePictureTo only starts the save. The file may be read once the view has taken in the
  // result, which needs the event loop to run.
  ASSERT_TRUE(pumpUntil([&] { return !view.IsDownloading(); }));
  SetAppServices(nullptr);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("picture bytes"));
  ASSERT_EQ(progress.shown.size(), 1u);
  EXPECT_EQ(progress.shown[0], (QStringList{u"Bild speichern"_qs, u"Bild-Anhang "_qs + path + u" wird gespeichert"_qs, QString()}));
  EXPECT_EQ(progress.finished, (std::vector<QString>{path})) << "the progress window ends on the saved file";

  // A file that cannot be made names itself in the box; nothing was under way.
  const QString nowhere = dir.filePath(u"fehlt/bild.jpg"_qs);
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  SetAppServices(&progress);
  EXPECT_FALSE(view.SavePictureTo(nowhere));
  SetAppServices(nullptr);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, u"Datei "_qs + nowhere + u" konnte nicht geschrieben werden"_qs);
  EXPECT_EQ(progress.shown.size(), 1u);
}

// Asks the view for a command's state through a fresh CmdUI, so that no earlier answer carries
// over.
bool Enabled(CVollbildView& view, UINT id) {
  zui::CmdUI ui(id);
  view.OnUpdateCmdUI(ui);
  return ui.enabled();
}

// An attachment whose download waits at the server until the test lets it
// go on (a watchdog ends the wait, so a window that waits for it fails
// instead of hanging).
class CSlowAnhang : public CFakeAnhang {
 public:
  // Waits in an inner scope so that the mutex is free again before the base class delivers the
  // bytes. finished is set when the wait ends, whether by LetGo or by the watchdog; from then on
  // Held() is false although the bytes are still to be written.
  HRESULT Save(BSTR format, IStream* stream, UINT* length, UINT* received, LONG* success) override {
    {
      std::unique_lock lock(mutex);
      started = true;
      // The predicate is checked before waiting, so a LetGo that came earlier is not lost and the
      // save goes through without a stop.
      changed.wait_for(lock, std::chrono::seconds(20), [&] { return released; });
      finished = true;
    }
    return CFakeAnhang::Save(format, stream, length, received, success);
  }
  void LetGo() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
  bool Started() {
    std::lock_guard lock(mutex);
    return started;
  }
  // Started and not yet let go on.
  bool Held() {
    // Lets a test tell time spent during the hold from time before or after it, which Started()
    // alone cannot.
    std::lock_guard lock(mutex);
    return started && !finished;
  }
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false, started = false, finished = false;
};

// The application's progress window whose Cancel the test presses.
class CCancelProgress : public IOutputProgress {
 public:
  bool IsCancelled() override {
    // Counts only the questions answered with yes, so a test can wait until the press has been
    // noticed before it lets the download go on.
    if (pressed) ++answeredCancelled;
    return pressed;
  }
  void SetTextAndPosition(const QString&, int) override {}
  bool pressed = false;
  int answeredCancelled = 0;
};

// Records like its base class but hands out a progress window, so that the view has a Cancel to
// ask about. The window is a member and lives as long as the recorder.
class CCancelRecorder : public CProgressRecorder {
 public:
  IOutputProgress* ShowProgress(const QString& caption, const QString& text, const QString& text2, int option) override {
    CProgressRecorder::ShowProgress(caption, text, text2, option);
    return &window;
  }
  CCancelProgress window;
};

// A view showing a hit whose only attachment is held at the server, with the progress window
// recorded. Tests start a save, look at the view during the hold, and then call LetGo.
class VollbildDownloadTest : public VollbildViewTest {
 protected:
  void SetUp() override {
    VollbildViewTest::SetUp();
    zav::com::MakeObject<CSlowAnhang>(slow);
    slow->kind = u"BILD"_qs;
    hit = CFakeGalleryHit::Make(u"Bild"_qs, {});
    // The hit is made without attachments, and the slow one is added by hand, so it is attachment
    // 0, the one shown next.
    static_cast<CFakeGalleryHit*>(hit.p)->attachments.push_back(CComPtr<IZavAnhang>(slow.get()));
    view.SetShownAttachment(hit, 0, 0);
    SetAppServices(&progress);
  }
  void TearDown() override {
    // The order matters. A held download has to be let go before the pool is waited for, or the
    // wait would last until the watchdog, and the recorder is withdrawn only when no worker is
    // left. Calling LetGo a second time does no harm.
    slow->LetGo();
    QThreadPool::globalInstance()->waitForDone();
    SetAppServices(nullptr);
  }
  QTemporaryDir dir;
  CComPtr<CComObject<CSlowAnhang>> slow;
  CComPtr<IZavTreffer> hit;
  CCancelRecorder progress;
};

TEST_F(VollbildDownloadTest, TheWindowAnswersWhileASlowSaveRunsAndTheFileComesAfterIt) {
  const QString path = dir.filePath(u"bild.jpg"_qs);
  ASSERT_TRUE(view.SavePictureTo(path)) << "started, not waited for";
  EXPECT_TRUE(view.IsDownloading());
  ASSERT_EQ(progress.shown.size(), 1u);
  EXPECT_EQ(progress.shown[0][1], u"Bild-Anhang "_qs + path + u" wird gespeichert"_qs);
  int ticks = 0;
  QTimer timer;
  // A tick counts only while the download is held, so five of them prove that events were handled
  // during the hold and not just before or after it.
  QObject::connect(&timer, &QTimer::timeout, [&] { ticks += slow->Held() ? 1 : 0; });
  timer.start(5);
  ASSERT_TRUE(pumpUntil([&] { return ticks >= 5; })) << "the window's events go on while the server holds the picture";
  EXPECT_TRUE(view.IsDownloading());
  EXPECT_FALSE(Enabled(view, CVollbildView::kCmdSavePicture)) << "one save at a time";
  // Refused while the first save runs. Only the first path turns up among the finished files
  // below, so the refusal leaves the running save alone.
  EXPECT_FALSE(view.SavePictureTo(dir.filePath(u"zwei.jpg"_qs)));
  EXPECT_TRUE(progress.finished.empty());
  slow->LetGo();
  ASSERT_TRUE(pumpUntil([&] { return !view.IsDownloading(); }));
  EXPECT_EQ(progress.finished, (std::vector<QString>{path}));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("picture bytes"));
  EXPECT_TRUE(Enabled(view, CVollbildView::kCmdSavePicture));
}

TEST_F(VollbildDownloadTest, CancelInTheProgressWindowStopsTheSaveAndLeavesNoHalfFile) {
  const QString path = dir.filePath(u"bild.jpg"_qs);
  zuitest::ScriptedMessageBoxes boxes;
  ASSERT_TRUE(view.SavePictureTo(path));
  // Cancel is pressed only once the download has begun; otherwise the test might cancel a save
  // that had not yet reached the server.
  ASSERT_TRUE(pumpUntil([&] { return slow->Started(); }));
  progress.window.pressed = true;
  // The press must be noticed before the download is let go, or the save could finish first and
  // rightly leave its file.
  ASSERT_TRUE(pumpUntil([&] { return progress.window.answeredCancelled > 0; }));
  slow->LetGo();
  ASSERT_TRUE(pumpUntil([&] { return !view.IsDownloading(); }));
  EXPECT_FALSE(QFileInfo::exists(path));
  // A cancelled save closes the progress window through HideProgress, whereas a finished one ends
  // it with the file's name in ShowProgressFile.
  EXPECT_EQ(progress.hidden, 1);
  EXPECT_TRUE(progress.finished.empty());
  EXPECT_TRUE(boxes.shown().empty()) << "a cancel is no failure";
}

// Without the fixture, because the view has to go in the middle of the test while the owner, the
// hit and the held attachment live on.
TEST(VollbildDownloadGone, AViewClosedDuringTheSaveDropsTheResultAndTheHalfFile) {
  zui::setLanguage(zui::Language::German);
  CFakeVollbildOwner owner;
  CComPtr<CComObject<CSlowAnhang>> slow;
  zav::com::MakeObject<CSlowAnhang>(slow);
  slow->kind = u"BILD"_qs;
  CComPtr<IZavTreffer> hit = CFakeGalleryHit::Make(u"Bild"_qs, {});
  static_cast<CFakeGalleryHit*>(hit.p)->attachments.push_back(CComPtr<IZavAnhang>(slow.get()));
  QTemporaryDir dir;
  const QString path = dir.filePath(u"bild.jpg"_qs);
  {
    CVollbildView view;
    view.SetOwner(&owner);
    view.SetShownAttachment(hit, 0, 0);
    ASSERT_TRUE(view.SavePictureTo(path));
    ASSERT_TRUE(pumpUntil([&] { return slow->Started(); }));
  } // gone without waiting for the server
  // The download ends only now, with its view already gone. Waiting for the pool lets the worker
  // finish, and pump then delivers whatever it had queued for the window, so the file is checked
  // after the last chance to write it.
  slow->LetGo();
  QThreadPool::globalInstance()->waitForDone();
  pump();
  EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(VollbildViewTest, PreviousAndNextStepThroughTheHitsAttachments) {
  CComPtr<IZavTreffer> hit = CFakeGalleryHit::Make(u"Bild"_qs, {u"BILD"_qs, u"BILD"_qs, u"BILD"_qs});
  view.SetShownAttachment(hit, 0, 0);
  EXPECT_FALSE(Enabled(view, CVollbildView::kCmdPreviousPicture));
  EXPECT_TRUE(Enabled(view, CVollbildView::kCmdNextPicture));
  view.onCommand(CVollbildView::kCmdNextPicture);
  view.onCommand(CVollbildView::kCmdNextPicture);
  EXPECT_EQ(view.ShownAttachment(), 2);
  // Each entry is row, attachment and flag: the two steps opened attachments 1 and 2 of row 0.
  EXPECT_EQ(owner.opened, (std::vector<std::vector<int>>{{0, 1, 0}, {0, 2, 0}}));
  EXPECT_FALSE(Enabled(view, CVollbildView::kCmdNextPicture)) << "the last one";
  // The command is sent although it is switched off, since the view must hold its bounds itself:
  // attachment 2 is the last of three.
  view.onCommand(CVollbildView::kCmdNextPicture);
  EXPECT_EQ(view.ShownAttachment(), 2);
  view.onCommand(CVollbildView::kCmdPreviousPicture);
  EXPECT_EQ(view.ShownAttachment(), 1);
  Paint();
  // The steps passed without a painting between them, so only the attachment shown at the end,
  // number 1, was asked for.
  EXPECT_EQ(owner.formats.size(), 1u) << "the new attachment's picture, fetched once";
}

TEST(VollbildDrag, TheAttachmentsFormatsChooseTheOffer) {
  struct Case {
    QStringList formats;
    bool withItem;
    DWORD optionWord, pictureFormat;
    int mode;
  };
  // Three outcomes. HTML with SNAPS offers the item with no picture options. AI, RMINP or VOLLB
  // offers the item together with a snapshot picture. MPG or no format at all keeps the picture
  // options but offers no item, so the mode is none.
  const Case cases[] = {
      {{u"HTML"_qs, u"SNAPS"_qs}, true, 0, 0, dd::kModeItems},
      {{u"AI"_qs}, true, dd::kPicture, dd::kSnapshot, dd::kModeItems},
      {{u"RMINP"_qs}, true, dd::kPicture, dd::kSnapshot, dd::kModeItems},
      {{u"VOLLB"_qs}, true, dd::kPicture, dd::kSnapshot, dd::kModeItems},
      {{u"MPG"_qs}, false, dd::kPicture, dd::kSnapshot, dd::kModeNone},
      {{}, false, dd::kPicture, dd::kSnapshot, dd::kModeNone},
  };
  for (const Case& c : cases) {
    const VollbildDrag drag = VollbildDragSetup(c.formats);
    EXPECT_EQ(drag.withItem, c.withItem) << c.formats.join(u'|').toStdString();
    EXPECT_EQ(drag.options.optionWord, c.optionWord) << c.formats.join(u'|').toStdString();
    EXPECT_EQ(drag.options.pictureFormat, c.pictureFormat) << c.formats.join(u'|').toStdString();
    EXPECT_EQ(drag.options.mode, c.mode) << c.formats.join(u'|').toStdString();
  }
}

TEST_F(VollbildViewTest, APressPreparesTheDragOfTheShownHitAndTheReleaseDisarmsIt) {
  CComPtr<IZavTreffer> hit = CFakeGalleryHit::Make(u"Bild"_qs, {u"BILD"_qs});
  view.SetShownAttachment(hit, 0, 0);
  mousePress(&view, QPoint(50, 50));
  // Pressing alone ties the renderer to the hit, before any movement has made a drag of it.
  EXPECT_TRUE(view.DragRenderer().IsSameTreffer(hit));
  EXPECT_EQ(view.DragRenderer().Options().mode, dd::kModeItems);
  // Released on the same spot, so no drag began. The renderer must also let go of the hit, or a
  // later movement could drag an old one.
  mouseRelease(&view, QPoint(50, 50));
  EXPECT_FALSE(view.DragRenderer().IsDragPending());
  EXPECT_FALSE(view.DragRenderer().GetTreffer());
}

TEST_F(VollbildViewTest, SendMailsTheFullPictureAsAPrivateFileWithTitleAndText) {
  CComPtr<IZavTreffer> hit = CFakeGalleryHit::Make(u"Hafen bei Nacht"_qs, {u"BILD"_qs});
  auto* fake = static_cast<CFakeGalleryHit*>(hit.p);
  // The key holds a step up in the path and a line break. The checks below make sure that the file
  // name formed for the attachment has no slash and does not begin with a dot.
  fake->key = u"../A1\r\n"_qs;
  fake->text = u"¿F1Lichter¿F0 am Kai"_qs;
  view.SetShownAttachment(hit, 0, 0);
  QStringList arguments;
  // Takes the place of the mail program and keeps the arguments it would have been started with.
  // Returning true reports that it was started.
  view.mailComposer = [&](const QStringList& a) {
    arguments = a;
    return true;
  };
  ASSERT_TRUE(Enabled(view, CVollbildView::kCmdSendPicture));
  ASSERT_TRUE(view.SendPicture());
  ASSERT_TRUE(pumpUntil([&] { return !arguments.isEmpty(); })) << "the composer opens once the picture is here";
  // indexOf gives -1 for a missing option, and -1 + 1 would quietly read argument 0. Each position
  // is therefore asserted before the value behind it is used.
  const qsizetype subject = arguments.indexOf(u"--subject"_qs), body = arguments.indexOf(u"--body"_qs),
                  attach = arguments.indexOf(u"--attach"_qs);
  ASSERT_GE(subject, 0);
  ASSERT_GE(attach, 0);
  EXPECT_EQ(arguments[subject + 1], u"Hafen bei Nacht"_qs);
  ASSERT_GE(body, 0);
  EXPECT_EQ(arguments[body + 1], u"Lichter am Kai"_qs) << "the markup turned into plain text";
  const QFileInfo file(arguments[attach + 1]);
  EXPECT_FALSE(file.fileName().contains(u'/'));
  EXPECT_FALSE(file.fileName().startsWith(u'.'));
  // Neither the group nor others may read or write the file that holds the picture.
  EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
  QFile picture(file.filePath());
  ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
  EXPECT_EQ(picture.readAll(), QByteArray("picture bytes"));
  // The file is still there after the composer has returned, so the test removes it itself.
  QFile::remove(file.filePath());

  // Without the full picture there is nothing to send: off, and nothing written.
  CComPtr<IZavTreffer> snapshotOnly = CFakeGalleryHit::Make(u"Bild"_qs, {u"BILD"_qs});
  // With SNAPS as its only format the attachment still has a screen picture, but not the full one
  // that mailing needs.
  static_cast<CFakeAnhang*>(static_cast<CFakeGalleryHit*>(snapshotOnly.p)->attachments[0].p)->formats = u"SNAPS"_qs;
  view.SetShownAttachment(snapshotOnly, 0, 0);
  // Emptied first, because the arguments of the mail above would otherwise hide whether the
  // composer was called again.
  arguments.clear();
  EXPECT_FALSE(Enabled(view, CVollbildView::kCmdSendPicture));
  EXPECT_FALSE(view.SendPicture());
  EXPECT_TRUE(arguments.isEmpty());
}

// Gives the view an FTP server on the local machine and collects message box texts in place of
// showing them. An upload reports its end with a box, which is what the tests wait for.
class VollbildFtpTest : public VollbildViewTest {
 protected:
  void SetUp() override {
    VollbildViewTest::SetUp();
    // The handler holds for the whole program, so the one before it is kept and put back in
    // TearDown; this one refers to the fixture and must not outlive it.
    previous = zui::setMessageBoxHandler([this](const zui::MessageBoxRequest& request) {
      boxes.push_back(request.text);
      return IDOK;
    });
    owner.ftp.server = u"127.0.0.1:"_qs + QString::number(server.Port());
    owner.ftp.user = u"fotograf"_qs;
    owner.ftp.password = u"geheim"_qs;
    owner.ftp.directory = u"bilder"_qs;
  }
  void TearDown() override { zui::setMessageBoxHandler(previous); }
  // Waits for the upload's message box.
  void WaitForBoxes(std::size_t count) { pumpUntil([&] { return boxes.size() >= count; }, 20000); }

  // The seeded file gives the server a directory "bilder" to upload into. The failure test names a
  // directory without such a file.
  LoopbackFtpServer server{{{"/bilder/.keep", ""}}};
  zui::MessageBoxHandler previous;
  std::vector<QString> boxes;
};

TEST_F(VollbildFtpTest, ThePictureAndItsMetaInformationGoUpUnderTheSafeMessageKey) {
  CComPtr<IZavTreffer> hit = CFakeGalleryHit::Make(u"Bild"_qs, {u"BILD"_qs});
  auto* fake = static_cast<CFakeGalleryHit*>(hit.p);
  // This key would leave the directory and start a new command line if it were used as it stands.
  // The uploaded names are checked for both: they stay below /bilder/, without "..", and have no
  // line break.
  fake->key = u"../etc/A1\r\nDELE x"_qs;
  fake->metaText = u"<m>Ä"_qs;
  owner.ftp.withMetaInfo = true;
  view.SetShownAttachment(hit, 0, 0);
  ASSERT_TRUE(view.StartFtpUpload());
  EXPECT_FALSE(Enabled(view, CVollbildView::kCmdFtpUpload)) << "one upload at a time";
  WaitForBoxes(1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], zui::loadString(206));
  const auto uploads = server.Uploads();
  ASSERT_EQ(uploads.size(), 2u);
  for (const auto& [path, bytes] : uploads) {
    EXPECT_EQ(path.rfind("/bilder/", 0), 0u) << path;
    EXPECT_EQ(path.find("..", 1), std::string::npos) << path;
    EXPECT_EQ(path.find_first_of("\r\n", 0), std::string::npos) << path;
  }
  // Looked up by ending, so the test does not depend on the order in which the two files are
  // listed.
  const auto picture = std::find_if(uploads.begin(), uploads.end(), [](const auto& u) { return u.first.ends_with(".jpg"); });
  const auto meta = std::find_if(uploads.begin(), uploads.end(), [](const auto& u) { return u.first.ends_with(".xml"); });
  ASSERT_NE(picture, uploads.end());
  ASSERT_NE(meta, uploads.end());
  EXPECT_EQ(picture->second, "picture bytes");
  // The length is given because the text contains zero bytes, which would end a plain C string
  // after the first character. Four characters of two bytes each make 8, with Ä as C4 00.
  EXPECT_EQ(meta->second, std::string("<\0m\0>\0\xC4\0", 8)) << "UTF-16, low byte first, no mark";
  EXPECT_EQ(fake->formatChanges, 0) << "the worker changed the shared hit's format";
  for (const std::string& line : server.Commands()) {
    // The password may appear in the sign-in command and in no other line the server received.
    if (line.find("geheim") != std::string::npos) {
      EXPECT_EQ(line, "PASS geheim");
    }
  }
}

TEST_F(VollbildFtpTest, WithoutMetaInformationOnlyThePictureGoesAndAFailureSaysSo) {
  CComPtr<IZavTreffer> hit = CFakeGalleryHit::Make(u"Bild"_qs, {u"BILD"_qs});
  static_cast<CFakeGalleryHit*>(hit.p)->metaText = u"<meta/>"_qs;
  view.SetShownAttachment(hit, 0, 0);
  ASSERT_TRUE(view.StartFtpUpload());
  WaitForBoxes(1);
  EXPECT_EQ(server.Uploads().size(), 1u) << "no meta-information file without its format";

  owner.ftp.directory = u"fehlt"_qs;
  // Emptied so that the box waited for next can only come from the second upload.
  boxes.clear();
  ASSERT_TRUE(view.StartFtpUpload());
  WaitForBoxes(1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], zui::loadString(205));
  // Still the one file from the first upload: the failed one left nothing on the server.
  EXPECT_EQ(server.Uploads().size(), 1u);
}
// In the program the download runs on the lists' thread table, which logout
// and the program's end wait for before the connection goes.
TEST_F(VollbildDownloadTest, TheDownloadRunsOnTheTableLogoutWaitsFor) {
  CSemaphore barrier{1, 1};
  CAppThreadHandler table{&barrier, nullptr};
  // Registers the table for as long as this object lives and takes it back on every way out. It is
  // declared after the table, so it goes first and no one is left with a pointer to a table that
  // has gone.
  struct Loaders {
    explicit Loaders(CAppThreadHandler* t) { SetHitListThreads(t); }
    ~Loaders() { SetHitListThreads(nullptr); }
  } loaders{&table};
  const QString path = dir.filePath(u"bild.jpg"_qs);
  ASSERT_TRUE(view.SavePictureTo(path));
  ASSERT_TRUE(pumpUntil([&] { return slow->Started(); }));
  EXPECT_TRUE(table.IsKeyRunning(kThreadHitPictures)) << "the download is on the table";
  // WaitForAll blocks this thread, so the download has to be let go from another one. Otherwise
  // the wait would end only with the attachment's watchdog.
  std::thread letGo([&] { slow->LetGo(); }); // while the table is waited for, as at logout
  EXPECT_TRUE(table.WaitForAll());
  letGo.join();
  EXPECT_FALSE(slow->Held()) << "the wait covered the download";
  // The table is finished, but the view learns of the result through its event loop, which stood
  // still during the wait.
  ASSERT_TRUE(pumpUntil([&] { return !view.IsDownloading(); }));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("picture bytes"));
}


// The view closed while its upload waits for a server that never answers
// (the uploader gives it two minutes): the window goes at once, the upload
// ends alone at its flag, and its late result finds no window.
TEST(VollbildFtpGone, ClosingTheViewDuringAnUploadWaitsForNoServer) {
  zui::setLanguage(zui::Language::German);
  // The second argument makes the server accept the upload's connection without ever answering.
  LoopbackFtpServer silent{{}, true};
  CFakeVollbildOwner owner;
  owner.ftp.server = u"127.0.0.1:"_qs + QString::number(silent.Port());
  owner.ftp.directory = u"bilder"_qs;
  zuitest::ScriptedMessageBoxes boxes;
  CComPtr<IZavTreffer> hit = CFakeGalleryHit::Make(u"Bild"_qs, {u"BILD"_qs});
  // On the heap, so the test can destroy the view at a chosen moment and measure how long that
  // takes.
  auto view = std::make_unique<CVollbildView>();
  view->SetOwner(&owner);
  view->SetShownAttachment(hit, 0, 0);
  ASSERT_TRUE(view->StartFtpUpload());
  // An upload has two stages: the picture is fetched first and then sent. When the first is over
  // and IsUploading still holds, the view is closed while the worker is waiting for the FTP
  // server.
  ASSERT_TRUE(pumpUntil([&] { return !view->IsDownloading(); })) << "the picture is here, the upload under way";
  ASSERT_TRUE(view->IsUploading());
  QElapsedTimer closing;
  closing.start();
  view.reset();
  EXPECT_LT(closing.elapsed(), 2000) << "closing the view waited for the server";
  // waitForDone returns false on a time-out, so true means that the worker ended within 20
  // seconds, far below the uploader's two minutes.
  EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(20000)) << "the upload ended at its flag";
  // Runs anything the worker queued for the window. A result that still found the view would now
  // show a box.
  pump();
  EXPECT_TRUE(boxes.shown().empty()) << "the late result found no window";
}

// In the program the upload runs on the lists' thread table as well, which
// logout and the program's end wait for: they stop it first, so a server
// that never answers does not hold them for the uploader's two minutes.
TEST(VollbildFtpGone, TheUploadRunsOnTheTableAndLogoutStopsItBeforeWaiting) {
  zui::setLanguage(zui::Language::German);
  CSemaphore barrier{1, 1};
  CAppThreadHandler table{&barrier, nullptr};
  struct Loaders {
    explicit Loaders(CAppThreadHandler* t) { SetHitListThreads(t); }
    ~Loaders() { SetHitListThreads(nullptr); }
  } loaders{&table};
  LoopbackFtpServer silent{{}, true};
  CFakeVollbildOwner owner;
  owner.ftp.server = u"127.0.0.1:"_qs + QString::number(silent.Port());
  owner.ftp.directory = u"bilder"_qs;
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  CComPtr<IZavTreffer> hit = CFakeGalleryHit::Make(u"Bild"_qs, {u"BILD"_qs});
  CVollbildView view;
  view.SetOwner(&owner);
  view.SetShownAttachment(hit, 0, 0);
  ASSERT_TRUE(view.StartFtpUpload());
  ASSERT_TRUE(pumpUntil([&] { return !view.IsDownloading(); })) << "the picture is here, the upload under way";
  ASSERT_TRUE(view.IsUploading());
  ASSERT_TRUE(pumpUntil([&] { return table.IsKeyRunning(kThreadHitPictures); })) << "the upload is on the table";
  QElapsedTimer waited;
  waited.start();
  // Must come before WaitForAll. It raises the flag that the upload watches; without it the wait
  // would last as long as the uploader's own time-out.
  StopWorkAtLogout(); // as logout does, the view still open
  EXPECT_TRUE(table.WaitForAll());
  EXPECT_LT(waited.elapsed(), 20000) << "the wait ended at the upload's flag, not at its time-out";
  ASSERT_TRUE(pumpUntil([&] { return !view.IsUploading(); })) << "the stopped upload is told";
  // Unlike a closed view, an open one tells the user that the upload was broken off, and does so
  // once.
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, zui::loadString(205)) << "as a failed upload";
}

// The same through the program's own logout: the upload runs on the
// program's table, and the logout stops it before it waits for the table.
TEST(VollbildFtpGone, TheProgramsLogoutStopsAnUploadToASilentServer) {
  zui::setLanguage(zui::Language::German);
  zavtest::CTestServer zav;
  zavtest::TempHome home;
  zuitest::PrepareAppAgainstServer(home, zav.Server().MainPort());
  CZavApp app;
  app.OpenSettingsRoot();
  ASSERT_TRUE(app.CreateConnection());
  ASSERT_EQ(HitListThreads(), &app.SearchThreads()) << "the lists' work runs on the program's table";
  LoopbackFtpServer silent{{}, true};
  CFakeVollbildOwner owner;
  owner.ftp.server = u"127.0.0.1:"_qs + QString::number(silent.Port());
  owner.ftp.directory = u"bilder"_qs;
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  CComPtr<IZavTreffer> hit = CFakeGalleryHit::Make(u"Bild"_qs, {u"BILD"_qs});
  CVollbildView view;
  view.SetOwner(&owner);
  view.SetShownAttachment(hit, 0, 0);
  ASSERT_TRUE(view.StartFtpUpload());
  ASSERT_TRUE(pumpUntil([&] { return !view.IsDownloading(); })) << "the picture is here, the upload under way";
  ASSERT_TRUE(view.IsUploading());
  // The upload must be on the program's table before logout; a table with nothing to wait for
  // would let the time check pass without testing anything.
  ASSERT_TRUE(pumpUntil([&] { return app.SearchThreads().IsKeyRunning(kThreadHitPictures); }));
  QElapsedTimer waited;
  waited.start();
  // Blocks this thread until the table is empty, as the check after it shows. The view hears of
  // the stopped upload only when events are pumped again.
  app.Logout(TRUE);
  EXPECT_LT(waited.elapsed(), 20000) << "the logout's wait ended at the upload's flag, not at its time-out";
  EXPECT_FALSE(app.SearchThreads().IsKeyRunning(kThreadHitPictures));
  ASSERT_TRUE(pumpUntil([&] { return !view.IsUploading(); })) << "the stopped upload is told";
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, zui::loadString(205)) << "as a failed upload";
  app.ExitInstance();
  CRegistry::SetIniFile(u"Zav.ini");
}

// A picture of zavserver, mailed and uploaded from the full view: each
// command returns at once, the window's events go on while the server holds
// the download, and the mail opens and the upload ends once it is here.
class VollbildServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    ASSERT_TRUE(server->SignedIn());
    server->AddPictureStories();
    ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
    USHORT errorPos = 0;
    ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Gletscherbahn"), TitleOnly, Time, RTNormal, 0,
                               &errorPos, &suche),
              S_OK);
    LONG count = 0;
    ASSERT_EQ(suche->get_m_NrOfTreffer(&count), S_OK);
    // Takes the first hit found that has an attachment. A hit that cannot be fetched or asked is
    // passed over, and the loop stops as soon as one is set.
    for (LONG index = 0; index < count && !hit; ++index) {
      CComPtr<IZavTreffer> candidate;
      LONG attachments = 0;
      if (SUCCEEDED(suche->get_m_Treffer(index, 0, &candidate)) && candidate &&
          SUCCEEDED(candidate->get_m_NrOfAttachments(&attachments)) && attachments > 0)
        hit = candidate;
    }
    ASSERT_TRUE(hit);
    view.SetOwner(&owner);
    view.resize(400, 400);
    view.SetShownAttachment(hit, 0, 0);
    SetAppServices(&progress);
    previous = zui::setMessageBoxHandler([this](const zui::MessageBoxRequest& request) {
      boxes.push_back(request.text);
      return IDOK;
    });
  }
  void TearDown() override {
    // The faults go first so that downloads still running are no longer slowed, then the pool is
    // waited for while the view, the owner and the recorder still exist.
    server->ClearFaults();
    zui::setMessageBoxHandler(previous);
    QThreadPool::globalInstance()->waitForDone();
    SetAppServices(nullptr);
  }
  // Runs the command while the server holds the picture; the window's timer
  // ticks counted until done() holds.
  int TicksUntil(UINT command, const std::function<bool()>& done) {
    server->SetFault("slow:400:r_GetImage");
    int ticks = 0;
    QTimer timer;
    // Counts a tick only while the work is unfinished, so a result above zero shows that the
    // window handled events before the command's outcome arrived.
    QObject::connect(&timer, &QTimer::timeout, [&] { ticks += done() ? 0 : 1; });
    timer.start(5);
    EXPECT_TRUE(view.onCommand(command));
    // Checked right after the command returns and before any event is pumped: an outcome already
    // there would mean that the command had waited for the server.
    EXPECT_FALSE(done()) << "the command did not wait for the download";
    EXPECT_TRUE(pumpUntil(done, 20000));
    server->ClearFaults();
    return ticks;
  }

  // Declared first and so destroyed last, after the hit, the search and the session that were
  // obtained through its connection.
  std::unique_ptr<CServerSession> server = CServerSession::Start();
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche;
  CComPtr<IZavTreffer> hit;
  CFakeVollbildOwner owner;
  CVollbildView view;
  CProgressRecorder progress;
  zui::MessageBoxHandler previous;
  std::vector<QString> boxes;
};

TEST_F(VollbildServerTest, MailAndUploadDownloadOffTheWindowsThread) {
  ASSERT_TRUE(Enabled(view, CVollbildView::kCmdSendPicture)) << "the hit's picture is there in full";
  QStringList arguments;
  view.mailComposer = [&](const QStringList& a) {
    arguments = a;
    return true;
  };
  EXPECT_GT(TicksUntil(CVollbildView::kCmdSendPicture, [&] { return !arguments.isEmpty(); }), 0)
      << "the window answered while the server held the picture";
  EXPECT_EQ(progress.shown.size(), 1u);
  EXPECT_EQ(progress.hidden, 1) << "the progress window goes when the picture is here";
  const qsizetype attach = arguments.indexOf(u"--attach"_qs);
  ASSERT_GE(attach, 0);
  QFile picture(arguments[attach + 1]);
  ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
  // Kept to compare with the upload further down, which has to deliver the same picture.
  const QByteArray bytes = picture.readAll();
  // The bytes must start with the signature of a PNG or GIF file, so the full picture arrived and
  // not an error text or an empty file.
  EXPECT_TRUE(bytes.startsWith("\x89PNG") || bytes.startsWith("GIF8")) << bytes.left(8).toHex().toStdString();
  picture.remove();
  const qsizetype subject = arguments.indexOf(u"--subject"_qs);
  ASSERT_GE(subject, 0);
  EXPECT_TRUE(arguments[subject + 1].startsWith(u"Gletscherbahn"_qs));

  LoopbackFtpServer ftp{{{"/bilder/.keep", ""}}};
  owner.ftp.server = u"127.0.0.1:"_qs + QString::number(ftp.Port());
  owner.ftp.user = u"fotograf"_qs;
  owner.ftp.password = u"geheim"_qs;
  owner.ftp.directory = u"bilder"_qs;
  owner.ftp.withMetaInfo = true;
  EXPECT_GT(TicksUntil(CVollbildView::kCmdFtpUpload, [&] { return !boxes.empty(); }), 0)
      << "the window answered while the server held the picture";
  EXPECT_EQ(boxes, (std::vector<QString>{zui::loadString(206)}));
  const auto uploads = ftp.Uploads();
  ASSERT_EQ(uploads.size(), 2u) << "the picture and its meta information";
  for (const auto& [path, content] : uploads) {
    if (path.ends_with(".jpg")) {
      EXPECT_EQ(QByteArray::fromStdString(content), bytes);
    }
  }
  // Nothing is pumped after the box was seen, so the view must have ended the upload by then for
  // the command to be on again.
  EXPECT_FALSE(view.IsUploading());
  EXPECT_TRUE(Enabled(view, CVollbildView::kCmdFtpUpload));
}

} // namespace
