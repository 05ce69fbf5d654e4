// The gallery inside the hit-list dialog against a server of the test: the
// pane's gallery command shows it, its cells fill with the thumbnails of
// the hits that have pictures, and the way back to the titles keeps the
// focus hit.
#include "HitList/DlgList.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Shared/ListDialog/TrefferListeDragData.h"
#include "HitList/Shared/ListDialog/TrefferPictures.h"
#include "HitList/Shared/PictureList/VollbildView.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/Shared/PictureList/PictureListbox.h"
#include "HitList/Control/TLTreffer.h"
#include "HitList/Control/TLTrefferItemPicture.h"
#include "HitList/Shared/TrefferSource.h"
#include "ServerSession.h"
#include "app/helpers/AttachmentSave.h"
#include "middleware/interfaces/IZavAnhang.h"
#include "middleware/interfaces/IZavConnection.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QImage>
#include <QMimeData>
#include <QThreadPool>

namespace {

using namespace zuitest;

constexpr UINT kGalleryTitleView = 32773;
constexpr UINT kFilmView = 32774;
constexpr UINT kGalleryView = 32775;

class ListDialogGalleryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    SetHitListSettings(&settings);
    ASSERT_TRUE(server->SignedIn());
    server->AddPictureStories();
    ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
    USHORT errorPos = 0;
    ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Gletscherbahn"), TitleOnly, Time, RTNormal, 0,
                               &errorPos, &suche),
              S_OK);
    ASSERT_TRUE(suche);
    LONG count = 0;
    ASSERT_EQ(suche->get_m_NrOfTreffer(&count), S_OK);
    ASSERT_EQ(count, 6);
  }
  void TearDown() override { SetHitListSettings(nullptr); }

  // An archive pane, which keeps the gallery whatever its sources, showing the search.
  CZavTrefferListeDlg& ShowArchivePane(CDlgList& pane) {
    pane.SetDisplayMode(1);
    pane.CreateDlg(nullptr);
    pane.resize(600, 400);
    pane.show();
    pane.SetSuche(suche, nullptr, 0, nullptr, QString());
    return pane.ListDialog();
  }
  CPictureListbox* ShownGallery(CZavTrefferListeDlg& dialog) {
    return dialog.Active() ? qobject_cast<CPictureListbox*>(dialog.Active()->GetWnd()) : nullptr;
  }
  // The hit indexes of the pictures laid out, with whether their thumbnail came.
  static std::vector<std::pair<int, bool>> Cells(CPictureListbox& gallery) {
    std::vector<std::pair<int, bool>> cells;
    for (int r = 0; r < gallery.ItemCount(); ++r)
      for (int p = 0; p < gallery.Row(r)->GetCount(); ++p)
        if (picturelist::CAttachment* entry = gallery.Row(r)->GetAt(p))
          cells.emplace_back(entry->GetTrefferIndex(), !entry->m_thumbnail.isNull());
    return cells;
  }

  CDefaultHitListSettings settings;
  std::unique_ptr<CServerSession> server = CServerSession::Start();
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche;
};

TEST_F(ListDialogGalleryTest, TheGalleryShowsThePicturesOfTheHitsAndTheTitlesComeBackWhereTheyWere) {
  // An archive pane keeps the gallery whatever its sources.
  CDlgList pane;
  CZavTrefferListeDlg& dialog = ShowArchivePane(pane);
  dialog.SetConnection(server->Connection());
  ASSERT_TRUE(dialog.ActiveList());
  dialog.SelectTreffer(2, true); // a hit with a picture
  ASSERT_EQ(dialog.GetCurTrefferIndex(), 2);

  zui::CmdUI gallery(kGalleryView);
  pane.OnUpdateCommand(&gallery);
  EXPECT_TRUE(gallery.enabled());
  ASSERT_TRUE(pane.OnCommandEx(kGalleryView));
  CPictureListbox* shown = ShownGallery(dialog);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->isVisible());
  EXPECT_FALSE(dialog.ActiveList());
  EXPECT_EQ(shown->GetTrefferCount(), 6);
  zui::CmdUI checked(kGalleryView);
  pane.OnUpdateCommand(&checked);
  EXPECT_EQ(checked.check(), 1);

  // Of the six hits two have a picture: the others drop out as they load.
  ASSERT_TRUE(pumpUntil([&] {
    const auto cells = Cells(*shown);
    return cells.size() == 2 && cells[0].second && cells[1].second;
  })) << Cells(*shown).size();
  // A request of the gallery's pictures shows its loading animation until the worker has fetched them.
  ASSERT_TRUE(pumpUntil([&] { return !shown->IsAnimationActive(); }));
  dialog.RequestPictures(0, 6, u"RMINP"_qs);
  EXPECT_TRUE(shown->IsAnimationActive()) << "the gallery shows that its pictures are loading";
  ASSERT_TRUE(pumpUntil([&] { return !shown->IsAnimationActive(); }));
  for (const auto& [hitIndex, thumbnail] : Cells(*shown)) {
    CComPtr<IZavTreffer> hit;
    ASSERT_EQ(suche->get_m_Treffer(hitIndex, 0, &hit), S_OK);
    LONG attachments = 0;
    hit->get_m_NrOfAttachments(&attachments);
    EXPECT_GE(attachments, 1) << hitIndex;
  }
  EXPECT_EQ(shown->GetFocusTrefferIndex(), 2) << "the gallery starts at the list's focus hit";
  shown->SetFocusIndex(5);

  ASSERT_TRUE(pane.OnCommandEx(kGalleryTitleView));
  ASSERT_TRUE(dialog.ActiveList());
  EXPECT_FALSE(shown->isVisible());
  EXPECT_EQ(dialog.GetCurTrefferIndex(), 5) << "the titles come back at the gallery's focus hit";

  // The dialog's own view buttons are the pane's: its state, and its switch once the button is done.
  zui::CmdUI fromToolbar(kGalleryView);
  ASSERT_TRUE(dialog.onUpdateCommand(fromToolbar));
  EXPECT_TRUE(fromToolbar.enabled());
  EXPECT_EQ(fromToolbar.check(), 0);
  ASSERT_TRUE(dialog.onCommand(kGalleryView));
  EXPECT_TRUE(dialog.ActiveList()) << "not while the button sends";
  ASSERT_TRUE(pumpUntil([&] { return ShownGallery(dialog) != nullptr; }));
}

// Copying where the list shows a hit's pictures (the attachment pane's
// picture list, the dialog's copy command, Ctrl+C) puts the focus picture
// on the clipboard, not the titles of the selection: the very picture the
// server sent, as its own bytes decode.
TEST_F(ListDialogGalleryTest, CopyingAmongTheAttachmentsPutsTheServersPictureNotTheTitlesOnTheClipboard) {
  CDlgList pane;
  CZavTrefferListeDlg& dialog = ShowArchivePane(pane);
  dialog.SetConnection(server->Connection());
  dialog.SelectTreffer(2, true); // a hit with a picture
  dialog.SwitchTrefferListenView(2, 3);
  CPictureListbox* shown = ShownGallery(dialog);
  ASSERT_TRUE(shown);
  ASSERT_EQ(dialog.GetDisplayMode(), 3);
  ASSERT_TRUE(pumpUntil([&] {
    const auto cells = Cells(*shown);
    return !cells.empty() && std::all_of(cells.begin(), cells.end(), [](const auto& cell) { return cell.second; });
  })) << Cells(*shown).size();
  ASSERT_TRUE(shown->FocusPicture());
  const int hitIndex = shown->FocusPicture()->GetTrefferIndex();

  // What the server holds for the focus picture, fetched here on its own.
  CComPtr<IZavTreffer> hit;
  ASSERT_EQ(suche->get_m_Treffer(hitIndex, 0, &hit), S_OK);
  CComPtr<IZavAnhang> attachment;
  ASSERT_EQ(hit->get_m_Attachment(shown->FocusPicture()->m_attachmentIndex, &attachment), S_OK);
  QByteArray bytes;
  ASSERT_TRUE(SaveAttachmentThrough(attachment, u"RMINP", [&](const void* data, std::size_t size) {
    bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    return true;
  }));
  const QImage sent = QImage::fromData(bytes);
  ASSERT_FALSE(sent.isNull());

  QApplication::clipboard()->setText(u"vorher"_qs);
  ASSERT_TRUE(dialog.onCommand(57634)); // Ctrl+C
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_TRUE(data && data->hasImage());
  const QImage copied = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(copied.size(), sent.size());
  EXPECT_EQ(copied, sent.convertToFormat(QImage::Format_RGB32)) << "the server's picture, pixel for pixel";
  EXPECT_FALSE(data->hasText() && data->text() != u"vorher"_qs) << "no titles: " << data->text().toStdString();
}

TEST_F(ListDialogGalleryTest, TheFilmRowsShowThePictureOfTheirHit) {
  CDlgList pane;
  CZavTrefferListeDlg& dialog = ShowArchivePane(pane);
  ASSERT_TRUE(pane.OnCommandEx(kFilmView));
  ASSERT_EQ(dialog.ActiveList(), &dialog.List2());
  // The rows near the view whose hit has a picture get it from the worker; the others keep none.
  auto pictured = [&] {
    std::vector<int> rows;
    for (int row = 0; row < dialog.List2().GetTrefferCount(); ++row)
      if (CTLTreffer* entry = dialog.List2().GetTrefferEntry(row))
        if (auto* cell = dynamic_cast<CTLTrefferItemPicture*>(entry->FindItem(u"Bild"_qs)); cell && cell->HasPicture())
          rows.push_back(row);
    return rows;
  };
  ASSERT_TRUE(pumpUntil([&] { return pictured().size() == 2; })) << pictured().size();
  for (int row : pictured()) {
    LONG attachments = 0;
    dialog.List2().GetTrefferEntry(row)->GetTreffer()->get_m_NrOfAttachments(&attachments);
    EXPECT_GE(attachments, 1) << row;
  }
}

TEST(ListDialogViewButtons, WithoutAPaneOfViewsTheButtonsStayOff) {
  QWidget plain;
  CZavTrefferListeDlg dialog(&plain);
  dialog.SwitchTrefferListenView(2, 1);
  zui::CmdUI ui(kGalleryView);
  ASSERT_TRUE(dialog.onUpdateCommand(ui));
  EXPECT_FALSE(ui.enabled());
  EXPECT_FALSE(dialog.onCommand(kGalleryView));
}

// The list closed while the gallery's pictures are at the server: it goes at
// once, and the fetch ends alone afterwards, on the table of the lists'
// threads that logout waits for before the connection ends.
TEST_F(ListDialogGalleryTest, TheGalleryShowsItsLoadingAnimationWhileItsPicturesAreAtTheServer) {
  // The server keeps every picture answer until the test lets it go, so none
  // is at hand when the gallery opens and the window must not wait for one.
  const std::int64_t heldBefore = server->ServerCalls("held:r_GetImage");
  server->SetFault("hold:r_GetImage");
  struct Release { // a failed check lets the held answers go all the same
    CServerSession* server;
    ~Release() { server->ClearFaults(); }
  } release{server.get()};
  CDlgList pane;
  CZavTrefferListeDlg& dialog = ShowArchivePane(pane);
  dialog.SetConnection(server->Connection());
  ASSERT_TRUE(pane.OnCommandEx(kGalleryView));
  CPictureListbox* shown = ShownGallery(dialog);
  ASSERT_TRUE(shown);
  ASSERT_TRUE(pumpUntil([&] { return server->ServerCalls("held:r_GetImage") > heldBefore; }))
      << "the gallery's cells ask for their pictures";
  ASSERT_TRUE(pumpUntil([&] { return Cells(*shown).size() == 2; })) << Cells(*shown).size();
  EXPECT_TRUE(shown->IsAnimationActive()) << "the gallery shows that its pictures are loading";
  for (const auto& [hitIndex, thumbnail] : Cells(*shown)) EXPECT_FALSE(thumbnail) << hitIndex;

  server->ClearFaults();
  ASSERT_TRUE(pumpUntil([&] {
    const auto cells = Cells(*shown);
    return !shown->IsAnimationActive() && cells.size() == 2 && cells[0].second && cells[1].second;
  })) << "the animation stops and the pictures are shown";
}

// No thread to be had for the gallery's fetch (logout under way, the table
// full): the fetch that is not coming stops no more than it started, so
// the animation ends, and the cells ask again when next drawn, once a
// thread can be had.
TEST_F(ListDialogGalleryTest, AFetchThatFindsNoThreadEndsTheAnimationAndIsAskedAgainWhenDrawn) {
  CDlgList pane;
  CZavTrefferListeDlg& dialog = ShowArchivePane(pane);
  dialog.SetConnection(server->Connection());
  std::atomic<int> refused = 0;
  dialog.PictureJobs().SetLauncher([&](std::function<void()>) {
    ++refused;
    return false;
  });
  ASSERT_TRUE(pane.OnCommandEx(kGalleryView));
  CPictureListbox* shown = ShownGallery(dialog);
  ASSERT_TRUE(shown);
  ASSERT_TRUE(pumpUntil([&] { return refused > 0 && Cells(*shown).size() == 2; }));
  pump(50);
  EXPECT_FALSE(shown->IsAnimationActive()) << "no fetch is out";
  for (const auto& [hitIndex, thumbnail] : Cells(*shown)) EXPECT_FALSE(thumbnail) << hitIndex;
  const int refusedOnce = refused;
  pump(100);
  EXPECT_EQ(refused, refusedOnce) << "the refused cells do not ask again into the refusing table at once";

  dialog.PictureJobs().SetLauncher([](std::function<void()> drain) {
    QThreadPool::globalInstance()->start(std::move(drain));
    return true;
  });
  shown->viewport()->update(); // drawn again, as a scroll or a new hit would
  ASSERT_TRUE(pumpUntil([&] {
    const auto cells = Cells(*shown);
    return !shown->IsAnimationActive() && cells.size() == 2 && cells[0].second && cells[1].second;
  })) << "asked again, the pictures come";
}

TEST_F(ListDialogGalleryTest, ClosingTheListWaitsForNoPictureAtTheServer) {
  CSemaphore barrier{1, 1};
  CAppThreadHandler table{&barrier, nullptr};
  struct Loaders { // the lists' threads on the test's table, as on the application's
    explicit Loaders(CAppThreadHandler* t) { SetHitListThreads(t); }
    ~Loaders() { SetHitListThreads(nullptr); }
  } loaders{&table};
  auto pane = std::make_unique<CDlgList>();
  pane->SetDisplayMode(1);
  pane->CreateDlg(nullptr);
  pane->resize(600, 400);
  pane->show();
  pane->SetSuche(suche, nullptr, 0, nullptr, QString());
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  dialog.SetConnection(server->Connection());
  ASSERT_TRUE(pane->OnCommandEx(kGalleryView));
  CPictureListbox* shown = ShownGallery(dialog);
  ASSERT_TRUE(shown);
  ASSERT_TRUE(pumpUntil([&] {
    const auto cells = Cells(*shown);
    return cells.size() == 2 && cells[0].second && cells[1].second;
  }));
  ASSERT_TRUE(pumpUntil([&] { return !shown->IsAnimationActive(); }));
  const std::int64_t before = server->ServerCalls("r_GetImage");
  server->SetFault("slow:1000:r_GetImage");
  dialog.RequestPictures(0, 6, u"SNAPS"_qs);
  ASSERT_TRUE(pumpUntil([&] { return server->ServerCalls("r_GetImage") > before; })) << "the fetch is at the server";
  EXPECT_TRUE(table.IsKeyRunning(kThreadHitPictures)) << "the fetch runs on the table";
  QElapsedTimer closing;
  closing.start();
  pane.reset();
  EXPECT_LT(closing.elapsed(), 500) << "closing the list waited for the pictures";
  server->ClearFaults();
  EXPECT_TRUE(table.WaitForAll()) << "the fetch ended alone";
  pump();
}

} // namespace

namespace {

// A drag while the list shows pictures gives the shown picture for the
// drag's title texts, as the server sent it: the focus thumbnail among one
// hit's attachments (3) and the picture of the full view (5); no rows of titles come.
TEST_F(ListDialogGalleryTest, ADragInThePictureModesCopiesTheShownPicture) {
  CDlgList pane;
  CZavTrefferListeDlg& dialog = ShowArchivePane(pane);
  dialog.SetConnection(server->Connection());
  dialog.SelectTreffer(2, true); // a hit with a picture
  CTrefferListeDragData drag(dialog);
  for (const int mode : {3, 5}) {
    dialog.SwitchTrefferListenView(2, mode);
    ASSERT_EQ(dialog.GetDisplayMode(), mode);
    QImage shown;
    ASSERT_TRUE(pumpUntil([&] {
      QWidget* w = dialog.Active() ? dialog.Active()->GetWnd() : nullptr;
      if (auto* gallery = qobject_cast<CPictureListbox*>(w))
        shown = gallery->FocusPicture() ? gallery->FocusPicture()->m_thumbnail : QImage();
      else if (auto* full = qobject_cast<CVollbildView*>(w))
        shown = full->Picture();
      return !shown.isNull();
    })) << "mode " << mode << ": no picture shown";
    QApplication::clipboard()->setText(u"vorher"_qs);
    DDTexts texts;
    ASSERT_TRUE(drag.GetListText(texts)) << mode;
    EXPECT_TRUE(texts.plain.isEmpty() && texts.rtf.isEmpty()) << mode << ": " << texts.plain.toStdString();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasImage()) << mode;
    EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32),
              shown.convertToFormat(QImage::Format_RGB32))
        << mode;
  }
}

} // namespace
