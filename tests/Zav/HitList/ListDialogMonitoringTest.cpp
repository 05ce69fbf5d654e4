// A monitoring list against the demo station of a server of the test: the
// selected hits leave the list into the station's completed folder, with
// the status and recipient asked for, without the question a folder asks,
// and the inbox alarm learns the rows left.
#include "HitList/DlgList.h"
#include "HitList/Shared/HitListMessages.h"
#include "HitList/Control/HitListSettings.h"
#include "FrameManager/ListCommands.h"
#include "HitList/Shared/ListDialog/ZavTrefferListeDlg.h"
#include "HitList/Shared/ListPaneServices.h"
#include "HitList/Control/TLPaintManager.h"
#include "StationSession.h"
#include "app/procedures/SearchSelectionHold.h"
#include "middleware/interfaces/IZavTreffer.h"
#include "support/UiTest.h"
#include "uikit/AppMessage.h"
#include "uikit/Strings.h"


#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

namespace {

using namespace zuitest;

LONG HitsOf(IZavSuche* list) {
  LONG count = -1;
  list->get_m_NrOfTreffer(&count);
  return count;
}

// Stands for the main window, which hands the inbox alarm the rows left.
class CRowCountWindow : public QWidget, public zui::AppMessageHandler {
 public:
  LRESULT onAppMessage(zui::AppMessage& message) override {
    if (message.message == WM_INBOX_ROWCOUNT) rowCounts.push_back(static_cast<int>(message.lParam));
    return 0;
  }
  std::vector<int> rowCounts;
};

TEST(ListDialogMonitoringTest, TheSelectionMovesIntoTheCompletedFolderWithItsNewStatus) {
  zui::setLanguage(zui::Language::German);
  CDefaultHitListSettings settings;
  SetHitListSettings(&settings);
  settings.SetOption(kOptionAskFolderRemoval, 0);
  std::unique_ptr<CStationSession> station = CStationSession::Start();
  ASSERT_TRUE(station->StationConnected());
  CComPtr<IZavSuche> inbox = station->InboxWith(3);
  ASSERT_TRUE(inbox);
  const std::int64_t completed = station->CompletedCount();
  const std::string untouched = station->StatusOf(0);

  CRowCountWindow mainWindow;
  mainWindow.show();
  CDlgList pane;
  pane.SetDisplayMode(6);
  pane.CreateDlg(&mainWindow); // made a child of the main window, which it tells the rows left
  pane.resize(800, 400);
  pane.show();
  pane.SetSuche(inbox, nullptr, 0, nullptr, QString());
  CZavTrefferListeDlg& dialog = pane.ListDialog();
  ASSERT_EQ(dialog.GetTrefferCount(), 3);
  dialog.SetSelection(-1, false);
  ASSERT_GE(dialog.SelectTreffer(1, false), 0);
  ASSERT_EQ(dialog.GetSelectedCount(), 1);

  int asked = 0;
  dialog.closesTasksOnMove = [&] { return ++asked, false; };
  zui::CmdUI deleting(tlcmd::DeleteArticle);
  ASSERT_TRUE(dialog.onUpdateCommand(deleting));
  EXPECT_TRUE(deleting.enabled()) << "the monitoring list deletes by moving";
  const CZavTrefferListeDlg::TLNevoStatus status{ESVerschoben, u"NEVO2"_qs};
  ASSERT_TRUE(dialog.RemoveSelectedFromAblage(&status));
  EXPECT_EQ(asked, 1);
  // The move runs on a worker; its answer frees the list's folder commands.
  EXPECT_TRUE(pumpUntil([&] { return HitsOf(inbox) == 2 && !dialog.FolderWorkInFlight(); })) << HitsOf(inbox);
  EXPECT_TRUE(pumpUntil([&] { return station->CompletedCount() == completed + 1; })) << station->CompletedCount();
  EXPECT_NE(station->StatusOf(1), untouched) << "the moved hit got its status";
  EXPECT_EQ(station->StatusOf(0), untouched);
  EXPECT_TRUE(pumpUntil([&] { return dialog.GetTrefferCount() == 2; })) << "the row goes with the search's removal";
  EXPECT_EQ(mainWindow.rowCounts, std::vector<int>{2}) << "the inbox alarm counts on from the rows left";
  SetHitListSettings(nullptr);
}

// A delete given while another window's work holds the search waits behind
// it; that work moves a hit out of the list, and the rows after it move up.
// The delete still takes the hit the user chose, not the one now in its row.
TEST(ListDialogMonitoringTest, ADeleteWaitingBehindAnotherWorkOnTheSearchTakesTheHitChosen) {
  zui::setLanguage(zui::Language::German);
  CDefaultHitListSettings settings;
  SetHitListSettings(&settings);
  settings.SetOption(kOptionAskFolderRemoval, 0);
  std::unique_ptr<CStationSession> station = CStationSession::Start();
  ASSERT_TRUE(station->StationConnected());
  CComPtr<IZavSuche> inbox = station->InboxWith(3);
  ASSERT_TRUE(inbox);
  const auto keyAt = [&](LONG index) {
    CComPtr<IZavTreffer> hit;
    CComBSTR key;
    if (SUCCEEDED(inbox->get_m_Treffer(index, 0, &hit)) && hit) hit->get_m_MeldungsKey(&key);
    return std::u16string(key.view());
  };
  const std::u16string kept = keyAt(1);
  CComPtr<IZavTreffer> first;
  ASSERT_EQ(inbox->get_m_Treffer(0, 0, &first), S_OK);

  CDlgList pane;
  pane.SetDisplayMode(6);
  pane.CreateDlg(nullptr);
  pane.resize(800, 400);
  pane.show();
  pane.SetSuche(inbox, nullptr, 0, nullptr, QString());
  CZavTrefferListeDlg& dialog = pane.ListDialog();
  dialog.closesTasksOnMove = [] { return false; };
  ASSERT_EQ(dialog.GetTrefferCount(), 3);

  // Another window's work (as the text pane's send is) holds the search
  // until the test lets it move the first hit out.
  std::promise<void> go;
  std::shared_future<void> letGo = go.get_future().share();
  std::thread other;
  std::atomic<bool> otherDone = false;
  ASSERT_TRUE(selectionhold::Run(
      inbox.p,
      [&](std::function<void()> body) {
        other = std::thread(std::move(body));
        return true;
      },
      [&, inbox = CComPtr<IZavSuche>(inbox), first, letGo](bool run) {
        letGo.wait();
        if (run && SUCCEEDED(inbox->ClearSelectedTL()) && SUCCEEDED(inbox->AddTrefferSelectedTL(first)))
          inbox->DoMoveNevoSelectedTLERI(2, 0);
        inbox->ClearSelectedTL();
        otherDone = true;
      }));
  dialog.SetSelection(-1, false);
  ASSERT_GE(dialog.SelectTreffer(2, false), 0);
  const CZavTrefferListeDlg::TLNevoStatus status{ESVerschoben, u"NEVO2"_qs};
  ASSERT_TRUE(dialog.RemoveSelectedFromAblage(&status));
  go.set_value();
  EXPECT_TRUE(pumpUntil([&] { return otherDone && !dialog.FolderWorkInFlight(); }));
  other.join();
  ASSERT_TRUE(pumpUntil([&] { return HitsOf(inbox) == 1; })) << HitsOf(inbox);
  EXPECT_EQ(keyAt(0), kept) << "the hit between the two left stays: the delete took the third, as chosen";
  SetHitListSettings(nullptr);
}

TEST(ListDialogMonitoringTest, TheTaskListsFolderMenuMovesIntoTheStationsFolderOfThatName) {
  zui::setLanguage(zui::Language::German);
  CDefaultHitListSettings settings;
  SetHitListSettings(&settings);
  std::unique_ptr<CStationSession> station = CStationSession::Start();
  ASSERT_TRUE(station->StationConnected());
  CComPtr<IZavSuche> inbox = station->InboxWith(2);
  ASSERT_TRUE(inbox);
  CComPtr<IZavSuche> archive = station->NewFolder(u"Archiv");
  ASSERT_TRUE(archive);

  CDlgList pane;
  pane.SetDisplayMode(8);
  pane.CreateDlg(nullptr);
  pane.resize(800, 400);
  pane.show();
  pane.SetSuche(inbox, nullptr, 0, nullptr, QString());
  CZavTrefferListeDlg& dialog = pane.ListDialog();
  dialog.SetNevoConnection(station->Station());
  dialog.closesTasksOnMove = [] { return false; };
  const std::vector<TLFolderEntry> entries = dialog.FillNevoAblageMenu();
  ASSERT_EQ(entries.size(), 1u) << "the fixed lists are no targets";
  EXPECT_EQ(entries[0].caption, u"Archiv"_qs);
  dialog.SetSelection(-1, false);
  ASSERT_GE(dialog.SelectTreffer(0, false), 0);
  zui::CmdUI deleting(tlcmd::DeleteArticle);
  ASSERT_TRUE(dialog.onUpdateCommand(deleting));
  EXPECT_FALSE(deleting.enabled()) << "without the monitoring view's check of open tasks";
  EXPECT_TRUE(dialog.onCommand(entries[0].id));
  EXPECT_TRUE(pumpUntil([&] { return HitsOf(inbox) == 1 && !dialog.FolderWorkInFlight(); })) << HitsOf(inbox);
  EXPECT_TRUE(pumpUntil([&] { return HitsOf(archive) == 1; })) << HitsOf(archive);
  SetHitListSettings(nullptr);
}

// A station move nobody told of fails visibly, once: a folder the menu
// named but the station no longer has (renamed meanwhile) moves nothing and
// says so by name, and a place the station lacks fails with the code's text.
TEST(ListDialogMonitoringTest, AStationMoveThatCannotBeMadeIsToldOnceAndMovesNothing) {
  zui::setLanguage(zui::Language::German);
  CDefaultHitListSettings settings;
  SetHitListSettings(&settings);
  std::unique_ptr<CStationSession> station = CStationSession::Start();
  ASSERT_TRUE(station->StationConnected());
  CComPtr<IZavSuche> inbox = station->InboxWith(2);
  ASSERT_TRUE(inbox);
  ASSERT_TRUE(station->NewFolder(u"Archiv"));

  CDlgList pane;
  pane.SetDisplayMode(8);
  pane.CreateDlg(nullptr);
  pane.resize(800, 400);
  pane.show();
  pane.SetSuche(inbox, nullptr, 0, nullptr, QString());
  CZavTrefferListeDlg& dialog = pane.ListDialog();
  dialog.SetNevoConnection(station->Station());
  dialog.closesTasksOnMove = [] { return false; };
  struct Case {
    const char* name;
    std::function<void()> move;
    QString text; // empty: any text
  };
  const Case cases[] = {
      {"renamed folder", [&] { dialog.MoveSelectionToNevoAblage(u"Umbenannt"_qs); },
       zui::loadString(2290).arg(u"Umbenannt"_qs)},
      {"unknown place", [&] { dialog.MoveSelectionToNevoFolder(99, {}); }, QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zuitest::ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    dialog.SetSelection(-1, false);
    ASSERT_GE(dialog.SelectTreffer(0, false), 0);
    c.move();
    ASSERT_TRUE(pumpUntil([&] { return !boxes.shown().empty() && !dialog.FolderWorkInFlight(); }));
    ASSERT_EQ(boxes.shown().size(), 1u);
    if (c.text.isEmpty()) EXPECT_FALSE(boxes.shown()[0].text.isEmpty());
    else EXPECT_EQ(boxes.shown()[0].text.toStdString(), c.text.toStdString());
    EXPECT_EQ(HitsOf(inbox), 2);
  }
  SetHitListSettings(nullptr);
}

// What a list does by its kind: the program's inbox (6) and the station's
// lists (8) sort in the client, paint with the monitoring rules, delete
// from their tool bar and take no arrivals through the plain pane; a search
// list and a folder do none of it.
TEST(ListDialogMonitoringTest, TheMonitoringBehavioursFollowTheListKind) {
  CDefaultHitListSettings settings;
  SetHitListSettings(&settings);
  struct Case {
    int kind;
    bool monitoring;
  } cases[] = {{0, false}, {1, false}, {5, false}, {6, true}, {8, true}};
  for (const Case& c : cases) {
    CDlgList pane;
    pane.SetDisplayMode(c.kind);
    pane.CreateDlg(nullptr);
    CZavTrefferListeDlg& dialog = pane.ListDialog();
    EXPECT_EQ(dialog.SortMap() != nullptr, c.monitoring) << "kind " << c.kind << ": the sort in the client";
    EXPECT_EQ(dialog.IsColumnSortable(u"Datum"_qs), c.monitoring) << "kind " << c.kind;
    EXPECT_EQ(dynamic_cast<CNevoTLPaintManager*>(&dialog.GetPaintManager()) != nullptr, c.monitoring)
        << "kind " << c.kind << ": the painting";
    TLToolbarInputs in;
    in.paneType = c.kind;
    in.foldersAllowed = true;
    in.fullViewFlags = TLFullViewFlags(c.kind, false);
    const std::vector<TLToolbarItem> bar = RightToolbarCommands(in);
    const bool deletes =
        std::any_of(bar.begin(), bar.end(), [](const TLToolbarItem& item) { return item.id == tlcmd::DeleteArticle; });
    EXPECT_EQ(deletes, c.monitoring) << "kind " << c.kind << ": the tool bar's delete";
  }
  SetHitListSettings(nullptr);
}

} // namespace
