// The dialog of deleted inbox articles against a server of the test: it lists
// the station's folder of deleted articles, restores the selection (button or
// double-click) into the inbox, keeps the list's delete and print commands
// off and stands for the main view's list pane while it is open; a restored
// article comes back into the inbox without an alarm.
#include "../Alarms/AlarmTestDoubles.h"
#include "Alarms/AlarmManager.h"
#include "HitList/DlgInboxComplete.h"
#include "HitList/Shared/HitListMessages.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Shared/ListDialog/ComText.h"
#include "FrameManager/ListCommands.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/Control/TLControl.h"
#include "ServerSession.h"
#include "StationSession.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavRechercheNevo.h"
#include "support/UiTest.h"
#include "uikit/Commands.h"
#include "uikit/Strings.h"

#include <QKeyEvent>
#include <QScopeGuard>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using namespace zuitest;

TEST(DlgInboxCompleteLayout, TheButtonsStandBesideTheCentreBelowTheList) {
  const QSize button(100, 24);
  struct Case {
    int width, height;
    QRect list, restore, close;
  } cases[] = {{600, 300, QRect(2, 2, 596, 266), QRect(190, 271, 100, 24), QRect(310, 271, 100, 24)},
               {461, 207, QRect(2, 2, 457, 173), QRect(120, 178, 100, 24), QRect(240, 178, 100, 24)},
               {20, 20, QRect(2, 2, 16, 0), QRect(-100, -9, 100, 24), QRect(20, -9, 100, 24)}};
  for (const Case& c : cases) {
    const CDlgInboxComplete::Layout layout = CDlgInboxComplete::LayoutFor(c.width, c.height, button, button);
    EXPECT_EQ(layout.list, c.list) << c.width;
    EXPECT_EQ(layout.restore, c.restore) << c.width;
    EXPECT_EQ(layout.close, c.close) << c.width;
  }
}

class DlgInboxCompleteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    SetHitListSettings(&settings);
    ASSERT_TRUE(server->SignedIn());
  }
  void TearDown() override { SetHitListSettings(nullptr); }

  CDefaultHitListSettings settings;
  std::unique_ptr<CServerSession> server = CServerSession::Start();
};

TEST_F(DlgInboxCompleteTest, ListsTheDeletedFolderKeepsDeleteAndPrintOffAndStandsForTheListWhileOpen) {
  LONG recherchen = 0;
  ASSERT_EQ(server->Connection()->get_m_NrOfRechercheNevo(&recherchen), S_OK);
  ASSERT_GT(recherchen, CDlgInboxComplete::kDeletedRecherche);
  CComPtr<IZavRechercheNevo> folder;
  CComPtr<IZavSuche> deleted;
  ASSERT_EQ(server->Connection()->get_m_RechercheNevo(CDlgInboxComplete::kDeletedRecherche, &folder), S_OK);
  ASSERT_EQ(folder->get_m_Suche(&deleted), S_OK);
  LONG count = -1;
  deleted->get_m_NrOfTreffer(&count);

  auto dialog = std::make_unique<CDlgInboxComplete>(server->Connection());
  ASSERT_TRUE(dialog->CreateDlg(nullptr));
  dialog->resize(690, 340);
  dialog->show();
  EXPECT_EQ(CDlgInboxComplete::Current(), dialog.get());
  CTLControl* list = dialog->ListDialog().ActiveList();
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->HasHeader());
  EXPECT_EQ(list->GetTrefferCount(), count);
  EXPECT_EQ(dialog->RestoreButton()->text(), u"Wiederherstellen"_qs);
  EXPECT_EQ(dialog->CloseButton()->text(), u"Schließen"_qs);

  const auto listId = static_cast<WPARAM>(zui::windowId(&dialog->ListDialog()));
  // A row of another list, or one past the end, is no row of this dialog.
  EXPECT_EQ(zui::sendAppMessage(dialog.get(), WM_TL_NEEDDATA, 0, 0), 0);
  EXPECT_EQ(zui::sendAppMessage(dialog.get(), WM_TL_NEEDDATA, listId, count), 1);
  EXPECT_EQ(zui::sendAppMessage(dialog.get(), WM_TL_PRINTRESULT, listId, 0), 1);
  zui::CmdUI remove(tlcmd::DeleteArticle);
  dialog->ListDialog().onUpdateCommand(remove);
  EXPECT_FALSE(remove.enabled());
  // Nothing selected: a restore (or a double-click) moves nothing.
  const std::int64_t moves = server->ServerCalls("r_NevoMoveTreffer");
  EXPECT_EQ(zui::sendAppMessage(dialog.get(), WM_TL_DOUBLECLICK, listId, 0), 1);
  EXPECT_EQ(server->ServerCalls("r_NevoMoveTreffer"), moves);

  // The letter A alone is the list's; with Ctrl it is the dialog's select-all.
  QKeyEvent plainA(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, u"a"_qs);
  EXPECT_FALSE(dialog->eventFilter(list->viewport(), &plainA));
  QKeyEvent ctrlA(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(dialog->eventFilter(list->viewport(), &ctrlA));

  dialog->OnCancel();
  EXPECT_EQ(CDlgInboxComplete::Current(), nullptr);
}

LONG HitsOf(IZavSuche* list) {
  LONG count = -1;
  if (list) list->get_m_NrOfTreffer(&count);
  return count;
}

// The user of the demo station deletes two inbox articles: the dialog lists
// them and restores one by the button and the other by a double-click.
TEST(DlgInboxCompleteRestoreTest, TheSelectedArticlesGoBackIntoTheInboxByButtonAndByDoubleClick) {
  zui::setLanguage(zui::Language::German);
  CDefaultHitListSettings settings;
  SetHitListSettings(&settings);
  const auto unset = qScopeGuard([] {
    SetHitListSettings(nullptr);
    SuppressedAlarms().clear(); // no inbox alarm takes the restored keys here
  });
  std::unique_ptr<CStationSession> station = CStationSession::Start();
  ASSERT_TRUE(station->StationConnected());
  ASSERT_TRUE(station->InboxWith(2));
  CComPtr<IZavSuche> inbox = station->UserStorage(0);
  CComPtr<IZavSuche> deleted = station->UserStorage(CDlgInboxComplete::kDeletedRecherche);
  ASSERT_TRUE(inbox && deleted);
  ASSERT_TRUE(pumpUntil([&] { return HitsOf(inbox) == 2; })) << "the user's inbox is the station's";
  ASSERT_EQ(inbox->AddSelectedTL(0, 1), S_OK);
  ASSERT_EQ(inbox->DoMoveNevoSelectedTLERI(CDlgInboxComplete::kDeletedRecherche, 0), S_OK);
  EXPECT_EQ(HitsOf(inbox), 0);
  ASSERT_EQ(station->StorageCount("COMPLETE"), 2);
  ASSERT_TRUE(pumpUntil([&] { return HitsOf(deleted) == 2; }));

  auto dialog = std::make_unique<CDlgInboxComplete>(station->User());
  ASSERT_TRUE(dialog->CreateDlg(nullptr));
  dialog->resize(690, 340);
  dialog->show();
  CZavTrefferListeDlg& list = dialog->ListDialog();
  ASSERT_EQ(list.GetTrefferCount(), 2);

  list.SetSelection(-1, false);
  ASSERT_GE(list.SelectTreffer(0, false), 0);
  dialog->RestoreButton()->click();
  // The move runs on the list's worker: its answer frees the list's commands.
  ASSERT_TRUE(pumpUntil([&] { return !list.FolderWorkInFlight(); }));
  EXPECT_EQ(station->StorageCount("COMPLETE"), 1);
  EXPECT_EQ(station->StorageCount("INBOX"), 1);
  EXPECT_TRUE(pumpUntil([&] { return list.GetTrefferCount() == 1; })) << "the restored row leaves the dialog";
  EXPECT_TRUE(pumpUntil([&] { return HitsOf(inbox) == 1; })) << "and arrives in the inbox";

  list.SetSelection(-1, false);
  ASSERT_GE(list.SelectTreffer(0, false), 0);
  const auto listId = static_cast<WPARAM>(zui::windowId(&list));
  EXPECT_EQ(zui::sendAppMessage(dialog.get(), WM_TL_DOUBLECLICK, listId, 0), 1);
  ASSERT_TRUE(pumpUntil([&] { return !list.FolderWorkInFlight(); }));
  EXPECT_EQ(station->StorageCount("COMPLETE"), 0);
  EXPECT_EQ(station->StorageCount("INBOX"), 2);
  EXPECT_TRUE(pumpUntil([&] { return list.GetTrefferCount() == 0; }));
  EXPECT_TRUE(pumpUntil([&] { return HitsOf(inbox) == 2; }));
  dialog->OnCancel();
}

// The inbox alarm watches the inbox while the user restores an article: the
// article arrives silently once, and its key is used up by that arrival.
TEST(DlgInboxCompleteRestoreTest, ARestoredArticleArrivesInTheInboxWithoutAnAlarm) {
  CDefaultHitListSettings settings;
  SetHitListSettings(&settings);
  SuppressedAlarms().clear();
  const auto unset = qScopeGuard([] {
    SetHitListSettings(nullptr);
    SuppressedAlarms().clear();
  });
  std::unique_ptr<CStationSession> station = CStationSession::Start();
  ASSERT_TRUE(station->StationConnected());
  ASSERT_TRUE(station->InboxWith(1));
  CComPtr<IZavSuche> inbox = station->UserStorage(0);
  CComPtr<IZavSuche> deleted = station->UserStorage(CDlgInboxComplete::kDeletedRecherche);
  ASSERT_TRUE(inbox && deleted);
  ASSERT_TRUE(pumpUntil([&] { return HitsOf(inbox) == 1; }));
  ASSERT_EQ(inbox->AddSelectedTL(0, 0), S_OK);
  ASSERT_EQ(inbox->DoMoveNevoSelectedTLERI(CDlgInboxComplete::kDeletedRecherche, 0), S_OK);
  ASSERT_TRUE(pumpUntil([&] { return HitsOf(deleted) == 1; }));

  alarmtest::CRecordingDisplays displays;
  alarmtest::CRecordingProgram program;
  CAlarmManager manager(displays, program);
  ASSERT_TRUE(manager.Start(std::make_unique<CSucheAlarmSource>(inbox, station->User(), true), 1, 0));

  auto dialog = std::make_unique<CDlgInboxComplete>(station->User());
  ASSERT_TRUE(dialog->CreateDlg(nullptr));
  dialog->resize(690, 340);
  dialog->show();
  CZavTrefferListeDlg& list = dialog->ListDialog();
  ASSERT_EQ(list.GetTrefferCount(), 1);
  CComBSTR key;
  ASSERT_EQ(list.ActiveList()->GetTreffer(0, true)->get_m_MeldungsKey(&key), S_OK);
  list.SetSelection(-1, false);
  ASSERT_GE(list.SelectTreffer(0, false), 0);
  dialog->RestoreButton()->click();
  ASSERT_TRUE(pumpUntil([&] { return !list.FolderWorkInFlight(); }));
  ASSERT_EQ(station->StorageCount("INBOX"), 1);
  EXPECT_EQ(SuppressedAlarms().count(TextOfBstr(key)), 1u) << "entered by the move";
  ASSERT_TRUE(pumpUntil([&] { return HitsOf(inbox) == 1; }));

  // The main window's handling of the inbox's arrival message.
  AnnounceBatch(manager, QString(), 1, 60);
  EXPECT_TRUE(displays.sounds.empty());
  EXPECT_TRUE(displays.popups.empty());
  EXPECT_TRUE(displays.tooltips.isEmpty());
  EXPECT_EQ(SuppressedAlarms().count(TextOfBstr(key)), 0u) << "silent once";
  dialog->OnCancel();
}

// Select-all in a list whose later blocks have not come yet: every selected
// article goes back, not only the rows already loaded.
TEST(DlgInboxCompleteRestoreTest, RestoringTheWholeSelectionTakesRowsNotYetLoaded) {
  CDefaultHitListSettings settings;
  SetHitListSettings(&settings);
  const auto unset = qScopeGuard([] {
    SetHitListSettings(nullptr);
    SuppressedAlarms().clear();
  });
  constexpr int kArticles = 50; // more than the control keeps hits for around the rows in view
  std::unique_ptr<CStationSession> station = CStationSession::Start();
  ASSERT_TRUE(station->StationConnected());
  ASSERT_TRUE(station->InboxWith(kArticles));
  CComPtr<IZavSuche> inbox = station->UserStorage(0);
  CComPtr<IZavSuche> deleted = station->UserStorage(CDlgInboxComplete::kDeletedRecherche);
  ASSERT_TRUE(inbox && deleted);
  ASSERT_TRUE(pumpUntil([&] { return HitsOf(inbox) == kArticles; }));
  ASSERT_EQ(inbox->AddSelectedTL(0, kArticles - 1), S_OK);
  ASSERT_EQ(inbox->DoMoveNevoSelectedTLERI(CDlgInboxComplete::kDeletedRecherche, 0), S_OK);
  ASSERT_TRUE(pumpUntil([&] { return HitsOf(deleted) == kArticles; }));

  auto dialog = std::make_unique<CDlgInboxComplete>(station->User());
  ASSERT_TRUE(dialog->CreateDlg(nullptr));
  dialog->resize(690, 90);
  dialog->show();
  CZavTrefferListeDlg& list = dialog->ListDialog();
  ASSERT_EQ(list.GetTrefferCount(), kArticles);
  // The rows out of view as before their block came: the control holds no hit for them.
  CTLControl* rows = list.ActiveList();
  ASSERT_NE(rows, nullptr);
  rows->Rows().SetAll(kRowLoaded, false);
  ASSERT_EQ(rows->GetTreffer(kArticles - 1, false), nullptr) << "the fixture needs a row whose block has not come";

  list.SetSelection(-1, true);
  dialog->RestoreButton()->click();
  ASSERT_TRUE(pumpUntil([&] { return !list.FolderWorkInFlight(); }));
  EXPECT_EQ(station->StorageCount("COMPLETE"), 0);
  EXPECT_EQ(station->StorageCount("INBOX"), kArticles);
  EXPECT_TRUE(pumpUntil([&] { return HitsOf(inbox) == kArticles; }));
  dialog->OnCancel();
}

} // namespace
