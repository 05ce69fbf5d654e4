// Attachments of a zavserver hit dragged out of the program: the files are
// downloaded as the drag begins, and a drop target receives the finished
// files in the drag's data; with Ctrl held the drop menu is asked first. A
// slow download shows its progress, whose Cancel starts no drag.
#include "DragDrop/DDDataObject.h"
#include "DragDrop/DDDownload.h"
#include "DragDrop/DDRender.h"
#include "DragDrop/DlgDDProgress.h"
#include "ServerSession.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavRecherche.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <chrono>

namespace {

// A window of another program that takes file drops.
class CDropTarget : public QWidget {
 public:
  CDropTarget() { setAcceptDrops(true); }
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
  }
  void dropEvent(QDropEvent* event) override {
    for (const QUrl& url : event->mimeData()->urls()) files << url.toLocalFile();
    event->acceptProposedAction();
  }
  QStringList files;
};

class ServerDropFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    ASSERT_TRUE(temp.isValid());
    ASSERT_TRUE(server->SignedIn());
    ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
    USHORT errorPos = 0;
    ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Konzern"), TitleOnly, Time, RTNormal, 0, &errorPos,
                               &suche),
              S_OK);
    ASSERT_EQ(suche->get_m_Treffer(0, 0, &hit), S_OK);
    ASSERT_TRUE(hit);
    LONG count = 0;
    ASSERT_EQ(hit->get_m_NrOfAttachments(&count), S_OK);
    ASSERT_EQ(count, 1);
    CComPtr<IZavAnhang> pdf;
    ASSERT_EQ(hit->get_m_Attachment(0, &pdf), S_OK);
    DDSettings settings;
    settings.ddOptions = 0x10008;
    settings.userOptions = 0;
    settings.show.dialog = false;
    render = std::make_unique<CDDRender>(settings);
    render->SetDropFolder(temp.path() + u'/');
    render->SetItems({{pdf, hit, {}, {}}});
    CDDOptions options;
    options.optionWord = dd::kPicture;
    options.mode = dd::kModeItems;
    render->SetOptions(options);
    render->SetTreffer(hit);
    render->reportDownloadCancelled = [this] { ++cancelTold; };
    target.resize(200, 100);
  }
  void Drop(CDDDataObject& data) {
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    data.SetDropped(true); // the button went up over the target
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
  }
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir temp;
  std::unique_ptr<CServerSession> server = CServerSession::StartWithDemoStories();
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche;
  CComPtr<IZavTreffer> hit;
  std::unique_ptr<CDDRender> render;
  CDropTarget target;
  int cancelTold = 0;
};

TEST_F(ServerDropFilesTest, TheTargetGetsTheDownloadedFilesWithAndWithoutCtrl) {
  auto data = render->BeginDrag();
  ASSERT_TRUE(data);
  EXPECT_EQ(data->RenderCount(), 0) << "written before any request";
  Drop(*data);
  ASSERT_EQ(target.files.size(), 1) ;
  EXPECT_TRUE(target.files[0].endsWith(u".pdf"_qs)) << target.files[0].toStdString();
  EXPECT_TRUE(Read(target.files[0]).startsWith("%PDF"));

  int asked = 0;
  render->dropMenu = [&](DWORD) {
    ++asked;
    CDDOptions choice;
    choice.optionWord = dd::kPicture;
    choice.mode = dd::kModeItems;
    return std::optional(choice);
  };
  target.files.clear();
  auto ctrl = render->BeginDrag(true);
  ASSERT_TRUE(ctrl);
  EXPECT_EQ(asked, 1) << "asked as the drag began";
  Drop(*ctrl);
  ASSERT_EQ(target.files.size(), 1) << "a Ctrl drag delivers to its target";
  EXPECT_TRUE(Read(target.files[0]).startsWith("%PDF"));
  EXPECT_EQ(asked, 1);
}

TEST_F(ServerDropFilesTest, ASlowDownloadShowsItsProgressAndItsCancelStartsNoDrag) {
  server->SetFault("slow:1500:r_GetImage");
  bool clicked = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* progress = qobject_cast<CDlgDDProgress*>(w); progress && progress->isVisible() && !clicked) {
        clicked = true;
        progress->findChild<QDialogButtonBox*>()->buttons().front()->click();
      }
  });
  poll.start(20);
  EXPECT_FALSE(render->BeginDrag());
  EXPECT_TRUE(clicked) << "the progress showed";
  EXPECT_EQ(cancelTold, 1);
  server->ClearFaults();
}

// A download given up while the server still holds its read runs on in the
// program's thread table: the renderer (the list closing) goes at once and
// the user-interface thread keeps turning; the table's wait at the end
// takes the worker, and no partial file stays behind.
TEST_F(ServerDropFilesTest, AGivenUpDownloadTheServerHoldsNeitherBlocksTheCloseNorOutlivesTheTable) {
  CSemaphore barrier;
  CAppThreadHandler table(&barrier, nullptr);
  SetDragDownloadThreads(&table);
  server->SetFault("slow:2500:r_GetImage");
  render->downloadProgress = [&](DDDownloadState&, int, int) {
    return !zuitest::pumpUntil([&] { return table.IsKeyRunning(kThreadDragDownload); }); // Cancel at once
  };
  EXPECT_FALSE(render->BeginDrag());
  EXPECT_EQ(cancelTold, 1);
  int turns = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
  ticker.start(0);
  const auto before = std::chrono::steady_clock::now();
  render.reset(); // the list closes
  EXPECT_TRUE(zuitest::pumpUntil([&] { return turns > 3; }));
  EXPECT_TRUE(table.IsKeyRunning(kThreadDragDownload)) << "the close did not wait for the held read";
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(2000));
  EXPECT_TRUE(table.WaitForAll());
  SetDragDownloadThreads(nullptr);
  server->ClearFaults();
  int files = 0;
  for (QDirIterator it(temp.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next()) ++files;
  EXPECT_EQ(files, 0) << "no partial file stays";
}

} // namespace
