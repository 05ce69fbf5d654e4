// The hit-list dialog's folder operations against a server of the test: the
// selected rows handed to the search as runs, saved into a folder whose
// list then holds them, and taken out of the folder a pane shows.
#include "HitList/DlgList.h"
#include "CommandBars/RightToolBar.h"
#include "Dialogs/PropertiesDlg.h"
#include "FrameManager/AppServices.h"
#include "HitList/Shared/HitListMessages.h"
#include "HitList/Control/HitListSettings.h"
#include "HitList/Shared/ListDialog/ClientSortMap.h"
#include "FrameManager/ListCommands.h"
#include "HitList/Shared/HitLoadProgress.h"
#include "HitList/Shared/ListDialog/TrefferSortMap.h"
#include "HitList/Control/TLHeader.h"
#include "TabStrip/TabStripTypes.h"
#include "Output/OutputOptions.h"
#include "Output/OutputServices.h"
#include "Output/PrintJob.h"
#include "HitList/Shared/SortKeys.h"
#include "HitList/Shared/SucheAccess.h"
#include "HitList/Shared/TrefferSortOrder.h"
#include "ServerSession.h"
#include "middleware/interfaces/IZavConnection.h"
#include "app/procedures/AppThreads.h"
#include "middleware/interfaces/IZavRechercheAblage.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScopeGuard>
#include <QToolButton>

#include <numeric>
#include <optional>

namespace {

using namespace zuitest;

QString Key(IZavSuche* suche, LONG index) {
  CComPtr<IZavTreffer> hit;
  EXPECT_EQ(suche->get_m_Treffer(index, 0, &hit), S_OK);
  CComBSTR key;
  if (hit) hit->get_m_MeldungsKey(&key);
  return QString::fromStdU16String(std::u16string(key.view()));
}

LONG Count(IZavSuche* suche) {
  LONG count = 0;
  EXPECT_EQ(suche->get_m_NrOfTreffer(&count), S_OK);
  return count;
}

class ListDialogFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    SetHitListSettings(&settings);
    ASSERT_TRUE(server->SignedIn());
    ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
    USHORT errorPos = 0;
    ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Die"), TitleOnly, Time, RTNormal, 0, &errorPos, &suche), S_OK);
    ASSERT_TRUE(suche);
    ASSERT_GT(Count(suche), 20);
    // The folder work runs on the table that logout and exit wait for.
    SetHitListThreads(&threads);
  }
  void TearDown() override {
    // No worker holds a search of the session once the test ends.
    EXPECT_TRUE(pumpUntil([&] { return !threads.IsKeyRunning(kThreadHitOutput); }, 30000));
    QCoreApplication::sendPostedEvents();
    SetHitListThreads(nullptr);
    SetHitListSettings(nullptr);
  }

  std::unique_ptr<CDlgList> Pane(int type, IZavSuche* search) {
    auto pane = std::make_unique<CDlgList>();
    pane->SetDisplayMode(type);
    pane->CreateDlg(nullptr);
    pane->resize(600, 400);
    pane->show();
    pane->SetSuche(search, nullptr, 0, nullptr, QString());
    pane->ListDialog().SetConnection(server->Connection());
    return pane;
  }
  CComPtr<IZavSuche> FolderList(const char16_t* name) {
    CComPtr<IZavRechercheAblage> folder;
    LONG hidden = 0;
    CComBSTR note;
    EXPECT_EQ(server->Connection()->CreateRechercheAblage(CComBSTR(name), CComBSTR(u"4711"), &hidden, &note, &folder), S_OK);
    CComPtr<IZavSuche> list;
    if (folder) {
      EXPECT_EQ(folder->DoSuche(1, &list), S_OK);
      folders.push_back(folder); // the folder's list hears of saved hits while its session lives
    }
    return list;
  }
  static void Select(CTLControl& list, std::initializer_list<int> rows) {
    for (int row : rows) list.SetSelected(row, true);
  }

  CDefaultHitListSettings settings;
  CSemaphore barrier{1, 1};
  CAppThreadHandler threads{&barrier, nullptr};
  std::unique_ptr<CServerSession> server = CServerSession::Start();
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche;
  std::vector<CComPtr<IZavRechercheAblage>> folders;
};

// "Neue Ablage": the server files only into a folder it has, so the folder
// the user names is made before the selection goes in; a name the server
// refuses makes nothing and is told once, by the connection.
TEST_F(ListDialogFolderTest, NeueAblageMakesItsFolderBeforeTheSelectionGoesIn) {
  struct Naming : CDefaultAppServices {
    bool AskAblageName(QWidget*, QString& name, const QString&, const std::vector<QString>*,
                       const QStringList*) override {
      name = answer;
      return true;
    }
    QString answer;
  } naming;
  SetAppServices(&naming);
  const auto restore = qScopeGuard([] { SetAppServices(nullptr); });
  auto pane = Pane(0, suche);
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  CTLControl* list = dialog.ActiveList();
  ASSERT_TRUE(list);
  const auto folderNames = [&] {
    std::vector<std::u16string> names;
    LONG count = 0;
    EXPECT_EQ(server->Connection()->get_m_NrOfAblageNamen(&count), S_OK);
    for (LONG i = 0; i < count; ++i) {
      CComBSTR name;
      if (SUCCEEDED(server->Connection()->get_m_AblageNamen(i, &name))) names.emplace_back(name.view());
    }
    return names;
  };

  naming.answer = u" Frisch "_qs;
  list->SetSelected(0, false);
  Select(*list, {2, 6});
  ASSERT_TRUE(dialog.onCommand(tlcmd::NewFolder));
  // The name is asked once the list's worker has read the names; the save follows.
  ASSERT_TRUE(pumpUntil([&] {
    const std::vector<std::u16string> names = folderNames();
    return !dialog.FolderWorkInFlight() && std::find(names.begin(), names.end(), u"Frisch") != names.end();
  }));
  const std::vector<std::u16string> made = folderNames();
  EXPECT_NE(std::find(made.begin(), made.end(), u"Frisch"), made.end()) << "the folder is made under the trimmed name";
  CComPtr<IZavSuche> folder = FolderList(u"Frisch");
  ASSERT_TRUE(folder);
  EXPECT_EQ(Count(folder), 2) << "the selection went into the new folder";

  // A name the server refuses (a writing-direction control): no folder, nothing filed, no box of the list's own.
  zuitest::ScriptedMessageBoxes boxes;
  naming.answer = u"\u202Egeheim"_qs;
  ASSERT_TRUE(pumpUntil([&] { return dialog.FolderNameCache().Names() && !dialog.FolderNameCache().IsReading(); }));
  ASSERT_TRUE(dialog.onCommand(tlcmd::NewFolder));
  ASSERT_TRUE(dialog.FolderWorkInFlight()) << "the names are known: the save starts at once";
  ASSERT_TRUE(pumpUntil([&] { return !dialog.FolderWorkInFlight(); }));
  pump(5);
  const std::vector<std::u16string> after = folderNames();
  EXPECT_EQ(after.size(), made.size()) << "the refused name made no folder";
  EXPECT_TRUE(boxes.shown().empty()) << "the connection tells the refusal; the list adds no second box";
}

TEST_F(ListDialogFolderTest, TheSelectionGoesToTheSearchAsRunsAndIntoTheFolder) {
  auto pane = Pane(0, suche);
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  CTLControl* list = dialog.ActiveList();
  ASSERT_TRUE(list);
  list->SetSelected(0, false);
  Select(*list, {7, 3, 4, 5, 9});
  EXPECT_EQ(dialog.FillSelectedTreffersToSuche(suche, nullptr, nullptr), 3);
  LONG selected = 0;
  ASSERT_EQ(suche->get_m_NrOfSelectedTL(&selected), S_OK);
  EXPECT_EQ(selected, 5);

  CComPtr<IZavSuche> folder = FolderList(u"Mappe");
  ASSERT_TRUE(folder);
  dialog.AddSelectionToAblage(u"Mappe"_qs);
  // The folder's list hears of the saved hits from the server; the save's answer frees the folder commands.
  ASSERT_TRUE(pumpUntil([&] { return Count(folder) == 5 && !dialog.FolderWorkInFlight(); }));
  std::set<QString> saved, chosen;
  for (LONG i = 0; i < 5; ++i) saved.insert(Key(folder, i));
  for (int row : {3, 4, 5, 7, 9}) chosen.insert(Key(suche, dialog.TrefferFromRow(row)));
  EXPECT_EQ(saved, chosen);

  // The folder menu offers the new folder (read again after the save); its command saves there too.
  ASSERT_TRUE(pumpUntil([&] {
    const std::optional<QStringList>& names = dialog.FolderNameCache().Names();
    return !dialog.FolderNameCache().IsReading() && names && names->contains(u"Mappe"_qs);
  }));
  const std::vector<TLFolderEntry> entries = dialog.FillAblageMenu();
  const auto mappe = std::find_if(entries.begin(), entries.end(), [](const TLFolderEntry& e) { return e.caption == u"Mappe"_qs; });
  ASSERT_NE(mappe, entries.end());
  dialog.SetSelection(-1, false);
  Select(*list, {12});
  EXPECT_TRUE(dialog.onCommand(mappe->id));
  EXPECT_TRUE(pumpUntil([&] { return Count(folder) == 6 && !dialog.FolderWorkInFlight(); }));

  // The tool bar's folder button drops the same folders down, read as it opens.
  dialog.ClearToolbar2();
  dialog.RebuildToolbar(false);
  QAction* button = nullptr;
  for (QAction* action : dialog.Toolbar2()->actions())
    if (action->menu()) button = action; // the folder button is the one that drops down
  ASSERT_TRUE(button && button->menu());
  auto* tool = qobject_cast<QToolButton*>(dialog.Toolbar2()->widgetForAction(button));
  ASSERT_TRUE(tool);
  EXPECT_EQ(tool->popupMode(), QToolButton::InstantPopup);
  emit button->menu()->aboutToShow();
  QStringList offered;
  for (QAction* entry : button->menu()->actions()) offered << entry->text();
  EXPECT_TRUE(offered.contains(u"Mappe"_qs)) << offered.join(u"|"_qs).toStdString();
  EXPECT_EQ(offered.size(), static_cast<int>(dialog.FillAblageMenu().size()) + 1) << "with the separator before the new folder";

  // Nothing selected: the search's selection is emptied and no row is named.
  dialog.SetSelection(-1, false);
  EXPECT_EQ(dialog.FillSelectedTreffersToSuche(suche, nullptr, nullptr), -1);
  ASSERT_EQ(suche->get_m_NrOfSelectedTL(&selected), S_OK);
  EXPECT_EQ(selected, 0);
}

TEST_F(ListDialogFolderTest, RemovingFromTheShownFolderTakesTheRowsOut) {
  CComPtr<IZavSuche> folder = FolderList(u"Ordner");
  ASSERT_EQ(suche->AddSelectedTL(0, 4), S_OK);
  ASSERT_EQ(suche->DoSaveAblageTrefferList(CComBSTR(u"Ordner")), S_OK);
  ASSERT_TRUE(pumpUntil([&] { return Count(folder) == 5; }));
  const QString kept = Key(folder, 2);
  auto pane = Pane(5, folder);
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  ASSERT_EQ(dialog.GetTrefferCount(), 5);
  // The pane names its kind of list with its colours, and the tool bar offers the folder's own commands
  // (built again: the test's connection came after the pane's set-up).
  dialog.RebuildToolbar(true);
  std::vector<UINT> tools;
  for (const TLToolbarItem& item : dialog.ToolbarItems()) tools.push_back(item.id);
  for (UINT id : {tlcmd::RemoveFromFolder, tlcmd::SendFolder})
    EXPECT_NE(std::find(tools.begin(), tools.end(), id), tools.end()) << id;
  CTLControl* list = dialog.ActiveList();
  ASSERT_TRUE(list);
  dialog.SetSelection(-1, false);
  Select(*list, {0, 1, 3, 4});
  // On once the folders' names have come from the worker.
  EXPECT_TRUE(pumpUntil([&] {
    zui::CmdUI state(tlcmd::RemoveFromFolder);
    return dialog.onUpdateCommand(state) && state.enabled();
  }));
  EXPECT_TRUE(dialog.onCommand(tlcmd::RemoveFromFolder)); // option 79 is off: no question
  ASSERT_TRUE(pumpUntil([&] { return dialog.GetTrefferCount() == 1 && !dialog.FolderWorkInFlight(); }));
  EXPECT_EQ(Count(folder), 1);
  EXPECT_EQ(Key(folder, 0), kept);
}

// The folder submenu of a row menu, its entries' texts and whether each is enabled.
struct MenuEntries {
  QMenu* menu = nullptr;
  QStringList texts;
  std::vector<bool> enabled;
};
MenuEntries FolderSubmenu(QMenu& rowMenu) {
  MenuEntries found;
  for (QAction* action : rowMenu.actions())
    if (action->menu() && action->text() == zui::loadString(tlcmd::AddToFolderMenu)) found.menu = action->menu();
  if (found.menu)
    for (QAction* entry : found.menu->actions())
      if (!entry->isSeparator()) {
        found.texts << entry->text();
        found.enabled.push_back(entry->isEnabled());
      }
  return found;
}

// The folders' names are read on a worker as the list gets its search: while
// the server holds that answer the row menu opens at once with a placeholder
// that does nothing, and the open menu fills with the folders when the answer
// comes; its folder entry then saves there.
TEST_F(ListDialogFolderTest, TheRowMenuOpensWhileTheNamesAreHeldAndFillsWhenTheyCome) {
  CComPtr<IZavSuche> folder = FolderList(u"Erste");
  ASSERT_TRUE(folder);
  const auto clear = qScopeGuard([&] { server->ClearFaults(); });
  server->SetFault("hold:r_GetAblageNamen");
  auto pane = Pane(0, suche);
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  ASSERT_TRUE(dialog.FolderNameCache().IsReading());
  dialog.SetSelection(-1, false);
  Select(*dialog.ActiveList(), {2});
  QElapsedTimer clock;
  clock.start();
  std::unique_ptr<QMenu> rowMenu = dialog.BuildContextMenu();
  MenuEntries held = FolderSubmenu(*rowMenu);
  EXPECT_LT(clock.elapsed(), 5000) << "the menu waited for the held answer";
  ASSERT_TRUE(held.menu);
  ASSERT_EQ(held.texts, (QStringList{QString(QChar(0x2026)), AblageMenuEntries({}, QString()).back().caption}));
  EXPECT_FALSE(held.enabled[0]) << "the placeholder does nothing";
  // The window goes on answering while the read is held.
  bool answered = false;
  QTimer::singleShot(0, [&] { answered = true; });
  EXPECT_TRUE(pumpUntil([&] { return answered; }));
  held.menu->popup(QPoint(10, 10));
  server->ClearFaults();
  ASSERT_TRUE(pumpUntil([&] { return FolderSubmenu(*rowMenu).texts.contains(u"Erste"_qs); }, 10000));
  const MenuEntries filled = FolderSubmenu(*rowMenu);
  EXPECT_FALSE(filled.texts.contains(QString(QChar(0x2026))));
  EXPECT_TRUE(filled.enabled[0]);
  QAction* erste = filled.menu->actions().front();
  held.menu->hide();
  erste->trigger();
  EXPECT_TRUE(pumpUntil([&] { return Count(folder) == 1; }));
}

// A read that fails is no empty list of folders, and it is tried again: in a
// folder tab "remove from folder" stays off after the failure and comes on
// once the next update of the commands has read the names.
TEST_F(ListDialogFolderTest, AFailedReadOfTheNamesIsTriedAgainAtTheNextOpeningNotAtEachUpdate) {
  CComPtr<IZavSuche> folder = FolderList(u"Ordner");
  ASSERT_EQ(suche->AddSelectedTL(0, 1), S_OK);
  ASSERT_EQ(suche->DoSaveAblageTrefferList(CComBSTR(u"Ordner")), S_OK);
  ASSERT_TRUE(pumpUntil([&] { return Count(folder) == 2; }));
  auto pane = Pane(5, folder);
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  CFolderNameCache& names = dialog.FolderNameCache();
  ASSERT_TRUE(pumpUntil([&] { return !names.IsReading(); }, 10000));
  names.Forget();
  names.Refresh(CFolderNameCache::Reader([] { return std::optional<QStringList>(); })); // the connection failed
  ASSERT_TRUE(pumpUntil([&] { return !names.IsReading(); }, 10000));
  EXPECT_TRUE(names.LastReadFailed());
  EXPECT_FALSE(names.Names()) << "a failure is no empty list of folders";
  dialog.SetSelection(-1, false);
  Select(*dialog.ActiveList(), {0});
  auto removeOn = [&] {
    zui::CmdUI state(tlcmd::RemoveFromFolder);
    return dialog.onUpdateCommand(state) && state.enabled();
  };
  // The update runs after every answer: were it to read again at once, a
  // connection that keeps failing would be asked without pause.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(removeOn()) << "off while the names are not known";
    EXPECT_FALSE(names.IsReading()) << "an update within the back-off reads nothing";
  }
  dialog.FillAblageMenu(); // the user opens the folder menu
  EXPECT_TRUE(pumpUntil(removeOn, 10000)) << "the opening read the names again";
  EXPECT_FALSE(names.LastReadFailed());
}

// A read of the names the server refuses is no empty list of folders kept by
// the connection: in a folder tab "remove from folder" stays off while the
// server refuses and comes back on once it answers again, with no folder
// changed in between.
TEST_F(ListDialogFolderTest, AfterARefusedReadOfTheNamesTheRemoveCommandComesBack) {
  CComPtr<IZavSuche> folder = FolderList(u"Ordner");
  ASSERT_EQ(suche->AddSelectedTL(0, 1), S_OK);
  ASSERT_EQ(suche->DoSaveAblageTrefferList(CComBSTR(u"Ordner")), S_OK);
  ASSERT_TRUE(pumpUntil([&] { return Count(folder) == 2; }));
  auto pane = Pane(5, folder);
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  CFolderNameCache& names = dialog.FolderNameCache();
  ASSERT_TRUE(pumpUntil([&] { return !names.IsReading(); }, 10000));
  dialog.SetSelection(-1, false);
  Select(*dialog.ActiveList(), {0});
  auto removeOn = [&] {
    zui::CmdUI state(tlcmd::RemoveFromFolder);
    return dialog.onUpdateCommand(state) && state.enabled();
  };
  ASSERT_TRUE(pumpUntil(removeOn, 10000));

  // A folder made elsewhere drops the connection's store, and the server refuses the next read.
  ASSERT_TRUE(FolderList(u"Zweite"));
  const auto clear = qScopeGuard([&] { server->ClearFaults(); });
  server->SetFault("status:r_GetAblageNamen:1:Ablagen nicht lesbar");
  const long long asked = server->ServerCalls("r_GetAblageNamen");
  names.Forget();
  names.Refresh(server->Connection());
  ASSERT_TRUE(pumpUntil([&] { return !names.IsReading(); }, 10000));
  EXPECT_GT(server->ServerCalls("r_GetAblageNamen"), asked);
  EXPECT_TRUE(names.LastReadFailed()) << "the refusal came back as a failure, not as no folders";
  EXPECT_FALSE(removeOn());

  server->ClearFaults();
  EXPECT_TRUE(pumpUntil(removeOn, 10000)) << "the next read asked the server again";
  ASSERT_TRUE(names.Names());
  EXPECT_EQ(*names.Names(), (QStringList{u"Ordner"_qs, u"Zweite"_qs}));
}

// "New folder" while the names are not known: the name is asked once the
// worker has read them, avoiding them; a read the server refuses is told and
// asks for no name.
TEST_F(ListDialogFolderTest, ANewFolderBeforeTheNamesAreKnownIsAskedOnceTheWorkerReadThem) {
  struct NameDialogs : CDefaultAppServices {
    bool AskAblageName(QWidget*, QString&, const QString&, const std::vector<QString>*,
                       const QStringList* ownFolders) override {
      asked.push_back(ownFolders ? std::optional<QStringList>(*ownFolders) : std::nullopt);
      return false; // cancelled: nothing is saved
    }
    std::vector<std::optional<QStringList>> asked;
  };
  auto pane = Pane(0, suche);
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  CFolderNameCache& names = dialog.FolderNameCache();
  ASSERT_TRUE(pumpUntil([&] { return !names.IsReading() && names.Names(); }, 10000));
  dialog.SetSelection(-1, false);
  Select(*dialog.ActiveList(), {2});
  const auto clear = qScopeGuard([&] { server->ClearFaults(); });
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "the read refused" : "the read answers");
    NameDialogs app;
    SetAppServices(&app);
    const auto restore = qScopeGuard([] { SetAppServices(nullptr); });
    zuitest::ScriptedMessageBoxes boxes;
    // A folder made elsewhere (the connection asks the server again), the names not known again.
    const char16_t* made = refused ? u"Neu 2" : u"Neu 1";
    ASSERT_TRUE(FolderList(made));
    names.Forget();
    const std::int64_t held = server->ServerCalls("held:r_GetAblageNamen");
    server->SetFault(refused ? "status:r_GetAblageNamen:1:Ablagen nicht lesbar" : "hold:r_GetAblageNamen");
    if (refused) boxes.answer(IDOK);
    EXPECT_TRUE(dialog.onCommand(tlcmd::NewFolder));
    EXPECT_TRUE(app.asked.empty()) << "the name was asked before the names came";
    if (!refused) {
      ASSERT_TRUE(pumpUntil([&] { return server->ServerCalls("held:r_GetAblageNamen") > held; }));
      EXPECT_TRUE(app.asked.empty()) << "the name was asked before the names came";
      server->ClearFaults();
    }
    ASSERT_TRUE(pumpUntil([&] { return !names.IsReading() && (!app.asked.empty() || !boxes.shown().empty()); }, 10000));
    pump(20);
    server->ClearFaults();
    if (refused) {
      EXPECT_TRUE(app.asked.empty()) << "a failed read is no empty list of folders";
      EXPECT_EQ(boxes.shown().size(), 1u);
    } else {
      ASSERT_EQ(app.asked.size(), 1u);
      ASSERT_TRUE(app.asked[0]);
      EXPECT_TRUE(app.asked[0]->contains(QString::fromStdU16String(made)));
    }
  }
}

// A folder made while the menu's names are known shows from the next opening
// on: each opening reads again, the window never waiting for it.
TEST_F(ListDialogFolderTest, AFolderMadeElsewhereShowsFromTheNextOpening) {
  ASSERT_TRUE(FolderList(u"Erste"));
  auto pane = Pane(0, suche);
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  ASSERT_TRUE(pumpUntil([&] { return dialog.FolderNameCache().Names().has_value(); }, 10000));
  auto offered = [&] {
    QStringList captions;
    for (const TLFolderEntry& entry : dialog.FillAblageMenu()) captions << entry.caption;
    return captions;
  };
  EXPECT_TRUE(offered().contains(u"Erste"_qs));
  ASSERT_TRUE(FolderList(u"Zweite")); // made by another window of the session
  EXPECT_FALSE(offered().contains(u"Zweite"_qs)) << "what is known shows at once";
  EXPECT_TRUE(pumpUntil([&] { return !dialog.FolderNameCache().IsReading() && offered().contains(u"Zweite"_qs); }, 10000));
}

// The folder commands whose server part runs on the list's worker: a save
// into a folder from a search list, and a removal from the folder a pane shows.
struct FolderWorkCase {
  const char16_t* folder;
  const char* name;
  const char* procedure;
  int paneType;
  LONG expectedAfter; // the folder's hits once the work is done
  std::function<void(CZavTrefferListeDlg&)> command;
};

class FolderWorkTest : public ListDialogFolderTest {
 protected:
  // A folder with five hits of the search in it.
  CComPtr<IZavSuche> FilledFolder(const char16_t* name) {
    CComPtr<IZavSuche> folder = FolderList(name);
    EXPECT_EQ(suche->ClearSelectedTL(), S_OK); // the last work's selection is still on the search
    EXPECT_EQ(suche->AddSelectedTL(0, 4), S_OK);
    EXPECT_EQ(suche->DoSaveAblageTrefferList(CComBSTR(name)), S_OK);
    EXPECT_TRUE(pumpUntil([&] { return Count(folder) == 5; }));
    EXPECT_EQ(suche->ClearSelectedTL(), S_OK);
    return folder;
  }
  std::vector<FolderWorkCase> Cases() {
    return {
        {u"Mappe", "save", "r_AddTrefferToAblage", 0, 7,
         [](CZavTrefferListeDlg& dialog) { dialog.AddSelectionToAblage(u"Mappe"_qs); }},
        {u"Ordner", "remove", "r_DeleteTrefferFromAblage", 5, 3,
         [](CZavTrefferListeDlg& dialog) { EXPECT_TRUE(dialog.onCommand(tlcmd::RemoveFromFolder)); }},
    };
  }
  // The folder as a fresh read of the server has it.
  LONG FreshCount(const char16_t* name) { return Count(FolderList(name)); }
};

// While the server holds the work the window goes on answering and the
// commands on the selection wait; the answer frees them. A refusal leaves
// the folder as it was and is told once, by the connection, in the server's words.
TEST_F(FolderWorkTest, HeldWorkLeavesTheWindowAnsweringWithItsFolderCommandsHeld) {
  settings.SetOption(kOptionAskFolderRemoval, 0);
  for (const FolderWorkCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    CComPtr<IZavSuche> folder = FilledFolder(c.folder);
    auto pane = Pane(c.paneType, c.paneType == 5 ? folder.p : suche.p);
    CZavTrefferListeDlg& dialog = pane->ListDialog();
    if (c.paneType == 5) dialog.SetShownFolder(QString::fromStdU16String(c.folder));
    CTLControl* list = dialog.ActiveList();
    ASSERT_TRUE(list);
    dialog.SetSelection(-1, false);
    Select(*list, {c.paneType == 5 ? 1 : 9, c.paneType == 5 ? 3 : 11});
    const auto enabled = [&](UINT id) {
      zui::CmdUI state(id);
      return dialog.onUpdateCommand(state) && state.enabled();
    };
    const std::vector<UINT> held = c.paneType == 5 ? std::vector<UINT>{tlcmd::RemoveFromFolder, tlcmd::NewFolder}
                                                   : std::vector<UINT>{tlcmd::NewFolder, tlcmd::FirstFolder};
    // On once the worker has read the folders' names.
    for (UINT id : held) ASSERT_TRUE(pumpUntil([&] { return enabled(id); })) << id;

    const auto clear = qScopeGuard([&] { server->ClearFaults(); });
    const std::string heldName = std::string("held:") + c.procedure;
    const std::int64_t heldBefore = server->ServerCalls(heldName.c_str());
    server->SetFault(std::string("hold:") + c.procedure);
    c.command(dialog); // returns while the server holds the work
    ASSERT_TRUE(pumpUntil([&] { return server->ServerCalls(heldName.c_str()) > heldBefore; }));
    EXPECT_TRUE(dialog.FolderWorkInFlight());
    for (UINT id : held) EXPECT_FALSE(enabled(id)) << id;
    EXPECT_EQ(Count(folder), 5) << "nothing changed before the server answered";
    server->ClearFaults();
    ASSERT_TRUE(pumpUntil([&] { return !dialog.FolderWorkInFlight() && Count(folder) == c.expectedAfter; }))
        << Count(folder);
    for (UINT id : held) EXPECT_TRUE(enabled(id)) << id;

    zuitest::ScriptedMessageBoxes boxes;
    server->SetFault(std::string("status:") + c.procedure + ":3:Ablage gesperrt");
    dialog.SetSelection(-1, false);
    Select(*list, {c.paneType == 5 ? 0 : 13});
    c.command(dialog);
    ASSERT_TRUE(pumpUntil([&] { return !dialog.FolderWorkInFlight(); }));
    server->ClearFaults();
    EXPECT_TRUE(boxes.shown().empty()) << "the connection tells it; the list adds no box of its own";
    CComBSTR told;
    ErrorLevel level = None;
    ASSERT_EQ(server->Connection()->get_m_Error(&told, &level), S_OK);
    EXPECT_TRUE(QString::fromStdU16String(std::u16string(told.view())).contains(u"Ablage gesperrt"_qs));
    EXPECT_EQ(FreshCount(c.folder), c.expectedAfter) << "the refused work changed nothing";
    for (UINT id : held) EXPECT_TRUE(enabled(id)) << id;
  }
}

// A save's folder tab opens once the server has filed the hits, the known
// folder's way: nobody asks the server whether the folder is there, and a
// refused save opens none. A drop onto a folder tab while the save is with the
// server is told, and the hits are filed once.
TEST_F(FolderWorkTest, ASavedFoldersTabOpensUnaskedAndADropMeanwhileIsToldAndFilesNothingTwice) {
  struct TabOpening : CDefaultAppServices {
    void OpenKnownAblageTab(const QString& name) override { opened << name; }
    QStringList opened;
  } services;
  SetAppServices(&services);
  const auto restore = qScopeGuard([] { SetAppServices(nullptr); });
  settings.SetOption(kOptionOpenFolderTab, 1);
  CComPtr<IZavSuche> folder = FilledFolder(u"Mappe");
  auto pane = Pane(0, suche);
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  CTLControl* list = dialog.ActiveList();
  ASSERT_TRUE(list);
  dialog.SetSelection(-1, false);
  Select(*list, {9});
  ASSERT_TRUE(pumpUntil([&] { return dialog.FolderNameCache().Names().has_value(); }));

  const auto clear = qScopeGuard([&] { server->ClearFaults(); });
  const std::int64_t held = server->ServerCalls("held:r_AddTrefferToAblage");
  const std::int64_t filed = server->ServerCalls("r_AddTrefferToAblage");
  server->SetFault("hold:r_AddTrefferToAblage");
  dialog.AddSelectionToAblage(u"Mappe"_qs);
  ASSERT_TRUE(pumpUntil([&] { return server->ServerCalls("held:r_AddTrefferToAblage") > held; }));
  EXPECT_TRUE(services.opened.isEmpty()) << "the tab opened before the server filed";
  {
    zuitest::ScriptedMessageBoxes boxes;
    boxes.answer(IDOK);
    const QString target = u"Mappe"_qs;
    // As the tab strip drops the dragged rows onto a folder's tab.
    EXPECT_EQ(zui::sendAppMessage(&dialog, TAB_MSG_DROP, reinterpret_cast<WPARAM>(&target), 5), 0);
    ASSERT_EQ(boxes.shown().size(), 1u) << "a drop while the save is out is lost without a word";
    EXPECT_EQ(boxes.shown()[0].text, zui::loadString(26201));
  }
  server->ClearFaults();
  ASSERT_TRUE(pumpUntil([&] { return !dialog.FolderWorkInFlight() && Count(folder) == 6; }));
  pump(20);
  EXPECT_EQ(server->ServerCalls("r_AddTrefferToAblage"), filed + 1) << "filed more than once";
  EXPECT_EQ(services.opened, QStringList{u"Mappe"_qs});

  // Refused: the connection tells why, and no tab opens (opening one would make an empty folder).
  server->SetFault("status:r_AddTrefferToAblage:3:Ablage gesperrt");
  dialog.SetSelection(-1, false);
  Select(*list, {13});
  dialog.AddSelectionToAblage(u"Mappe"_qs);
  ASSERT_TRUE(pumpUntil([&] { return !dialog.FolderWorkInFlight(); }));
  EXPECT_EQ(services.opened.size(), 1);
}

// The list closed while the server holds its work: the answer finds no
// window, and the work is done all the same.
TEST_F(FolderWorkTest, WorkGivenBeforeTheListClosesIsDoneAllTheSame) {
  settings.SetOption(kOptionAskFolderRemoval, 0);
  for (const FolderWorkCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    CComPtr<IZavSuche> folder = FilledFolder(c.folder);
    const auto clear = qScopeGuard([&] { server->ClearFaults(); });
    const std::string heldName = std::string("held:") + c.procedure;
    const std::int64_t heldBefore = server->ServerCalls(heldName.c_str());
    server->SetFault(std::string("hold:") + c.procedure);
    {
      auto pane = Pane(c.paneType, c.paneType == 5 ? folder.p : suche.p);
      CZavTrefferListeDlg& dialog = pane->ListDialog();
      if (c.paneType == 5) dialog.SetShownFolder(QString::fromStdU16String(c.folder));
      dialog.SetSelection(-1, false);
      Select(*dialog.ActiveList(), {c.paneType == 5 ? 1 : 9, c.paneType == 5 ? 3 : 11});
      c.command(dialog);
      ASSERT_TRUE(pumpUntil([&] { return server->ServerCalls(heldName.c_str()) > heldBefore; }));
    }
    server->ClearFaults();
    ASSERT_TRUE(pumpUntil([&] { return !threads.IsKeyRunning(kThreadHitOutput); }, 30000));
    EXPECT_EQ(FreshCount(c.folder), c.expectedAfter);
  }
}

// A sort map by title, kept as the list's sort order keeps its permutation.
class CTitleSortMap : public ITLClientSortMap {
 public:
  void SetSearchAndOrder(IZavSuche* suche, bool newestFirst) override {
    if (!suche || (m_suche.IsEqualObject(suche) && newestFirst == m_newestFirst)) return;
    m_suche = suche;
    m_newestFirst = newestFirst;
    if (m_mode <= 1) m_mode = newestFirst ? 1 : 0;
    Rebuild();
  }
  void SetSearch(IZavSuche* suche) override {
    m_suche = suche;
    Rebuild();
  }
  CComPtr<IZavSuche> GetSearch() override { return m_suche; }
  void Reset() override {
    m_mode = 0;
    m_direction = 0;
    Rebuild();
  }
  bool SetSort(int mode, int direction) override {
    if (mode == m_mode && direction == m_direction) return false;
    m_mode = mode;
    m_direction = direction;
    Rebuild();
    return true;
  }
  int GetMode() const override { return m_mode; }
  int GetSearchIndex(int row) const override { return row >= 0 && row < static_cast<int>(m_order.size()) ? m_order[row] : -1; }
  int GetRowIndex(int index) const override { return index >= 0 && index < static_cast<int>(m_inverse.size()) ? m_inverse[index] : -1; }
  int AddNewSearchIndex() override { return -1; }
  void SetRowCount(int rows) override {
    std::erase_if(m_order, [rows](int index) { return index >= rows; });
    for (int index = static_cast<int>(m_order.size()); index < rows; ++index) m_order.push_back(index);
    m_inverse.assign(m_order.size(), -1);
    for (std::size_t row = 0; row < m_order.size(); ++row) m_inverse[static_cast<std::size_t>(m_order[row])] = static_cast<int>(row);
  }
  void Remap(const std::vector<int>&, bool) override {}
  bool LoadAllTreffer(QWidget*) override {
    ++loads;
    return loadSucceeds;
  }
  int CriterionOf(const QString& key) const override { return key == u"Titel"_qs ? 8 : 0; }

  int loads = 0;
  bool loadSucceeds = true;

 private:
  void Rebuild() {
    const int count = m_suche ? static_cast<int>(Count(m_suche)) : 0;
    m_order.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) m_order[static_cast<std::size_t>(i)] = m_mode == 1 ? count - 1 - i : i;
    if (m_mode >= 2) {
      std::vector<QString> titles;
      for (int i = 0; i < count; ++i) titles.push_back(Title(i));
      std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
        const int order = QString::compare(titles[a], titles[b], Qt::CaseInsensitive);
        return m_direction == 1 ? order < 0 : order > 0;
      });
    }
    m_inverse.assign(m_order.size(), -1);
    for (std::size_t i = 0; i < m_order.size(); ++i) m_inverse[static_cast<std::size_t>(m_order[i])] = static_cast<int>(i);
  }
  QString Title(int index) {
    CComPtr<IZavTreffer> hit;
    CComBSTR title;
    if (SUCCEEDED(m_suche->get_m_Treffer(index, 0, &hit)) && hit) hit->get_m_Titel(&title);
    return QString::fromStdU16String(std::u16string(title.view()));
  }

  CComPtr<IZavSuche> m_suche;
  bool m_newestFirst = false;
  int m_mode = 0, m_direction = 0;
  std::vector<int> m_order, m_inverse;
};

TEST_F(ListDialogFolderTest, TheMonitoringListSortsInTheClientWithThePollerHeldBack) {
  auto inbox = Pane(0, suche);
  inbox->ListDialog().InstallSortMap(std::make_unique<CTitleSortMap>());
  EXPECT_EQ(inbox->ListDialog().TL_ColumnSort(u"Titel"_qs, 1), 0); // the server sorts the other lists

  auto pane = Pane(6, suche);
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  auto owned = std::make_unique<CTitleSortMap>();
  CTitleSortMap* map = owned.get();
  dialog.InstallSortMap(std::move(owned));
  std::vector<bool> locks;
  dialog.pollerLock = [&](bool lock) { locks.push_back(lock); };
  auto titles = [&] {
    std::vector<QString> shown;
    for (int row = 0; row < 5; ++row) {
      CComPtr<IZavTreffer> hit;
      CComBSTR title;
      if (SUCCEEDED(suche->get_m_Treffer(dialog.TrefferFromRow(row), 0, &hit)) && hit) hit->get_m_Titel(&title);
      shown.push_back(QString::fromStdU16String(std::u16string(title.view())));
    }
    return shown;
  };
  // The hits not loaded yet load first, off this thread; the sort runs when they are here.
  EXPECT_EQ(dialog.TL_ColumnSort(u"Titel"_qs, 1), 0);
  EXPECT_EQ(locks, (std::vector<bool>{true})) << "held from the start of the load";
  ASSERT_TRUE(pumpUntil([&] { return !dialog.TrefferLoadPending(); }, 30000));
  EXPECT_EQ(locks, (std::vector<bool>{true, false}));
  EXPECT_EQ(map->GetMode(), 8);
  EXPECT_EQ(dialog.ActiveList()->GetHeader()->SortKey(), u"Titel"_qs) << "the header marks the sorted column";
  const std::vector<QString> ascending = titles();
  EXPECT_TRUE(std::is_sorted(ascending.begin(), ascending.end(),
                             [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }));
  EXPECT_EQ(dialog.TL_ColumnSort(u"Titel"_qs, 1), 1); // every hit loaded: at once
  EXPECT_EQ(titles(), ascending); // the same sort again keeps the order
  EXPECT_EQ(dialog.TL_ColumnSort(u"Titel"_qs, 2), 1);
  const std::vector<QString> descending = titles();
  EXPECT_TRUE(std::is_sorted(descending.rbegin(), descending.rend(),
                             [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }));
  EXPECT_EQ(dialog.TL_ColumnSort(u"Titel"_qs, 0), 1);
  const int last = static_cast<int>(Count(suche)) - 1;
  EXPECT_EQ(dialog.TrefferFromRow(0), last); // the search's order again, the newest on top
  EXPECT_EQ(dialog.RowFromTreffer(3), last - 3);

  // A failed load ends the sort, and the poller's messages are released all the same.
  locks.clear();
  map->loadSucceeds = false;
  EXPECT_EQ(dialog.TL_ColumnSort(u"Titel"_qs, 1), 0);
  EXPECT_EQ(locks, (std::vector<bool>{true, false}));
}

// A row's follow-up (its properties, its similar documents) asked while a
// sort's load is under way does not drop the sort: one whose hit is here
// runs at once, one whose hit is not waits its turn. The sort runs to its
// end behind its progress window, then the follow-up's load runs.
TEST_F(ListDialogFolderTest, ARowsFollowUpDuringASortsLoadWaitsItsTurnAndTheSortStillRuns) {
  auto pane = Pane(6, suche);
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  dialog.InstallSortMap(std::make_unique<CTrefferSortMap>());
  CTLControl* list = dialog.ActiveList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(pumpUntil([&] {
    list->viewport()->repaint();
    return list->Rows().Has(0, kRowLoaded);
  }));
  LONG missing = 0;
  ASSERT_EQ(suche->get_m_NrOfTrefferNotInitialised(&missing), S_OK);
  ASSERT_GT(missing, CZavTrefferListeDlg::kLoadProgressAbove);
  const LONG hits = Count(suche);
  int notLoaded = -1; // the last to load
  for (int index = static_cast<int>(hits) - 1; index >= 0 && notLoaded < 0; --index)
    if (sucheaccess::IsTrefferLoaded(suche, index) == 0) notLoaded = index;
  ASSERT_GE(notLoaded, 0);
  server->SetFault("slow:200:r_GetTreffer"); // the sort's load is at the server a while
  const auto clear = qScopeGuard([&] { server->ClearFaults(); });
  ASSERT_EQ(dialog.TL_ColumnSort(u"Titel"_qs, 1), 0);
  ASSERT_NE(dialog.LoadProgressWindow(), nullptr);

  bool here = false;
  EXPECT_TRUE(dialog.LoadTrefferThen({dialog.TrefferFromRow(0)}, CZavTrefferListeDlg::LoadProgress::None,
                                     [&] { here = true; }));
  EXPECT_TRUE(here) << "its one hit is here: it runs at once";
  std::vector<std::string> events;
  dialog.sortLoadEnded = [&] { events.push_back("sort"); };
  EXPECT_TRUE(dialog.LoadTrefferThen({notLoaded}, CZavTrefferListeDlg::LoadProgress::None, [&] {
    events.push_back("follow-up");
    EXPECT_EQ(sucheaccess::IsTrefferLoaded(suche, notLoaded), 1);
  }));
  EXPECT_TRUE(dialog.TrefferLoadPending()) << "the sort's load goes on";
  EXPECT_NE(dialog.LoadProgressWindow(), nullptr) << "behind its progress window";
  EXPECT_EQ(dialog.QueuedTrefferLoads(), 1);
  server->ClearFaults();
  ASSERT_TRUE(pumpUntil([&] { return events.size() == 2; }, 60000));
  EXPECT_EQ(events, (std::vector<std::string>{"sort", "follow-up"}));
  EXPECT_FALSE(dialog.TrefferLoadPending());
  EXPECT_EQ(dialog.QueuedTrefferLoads(), 0);
  EXPECT_EQ(dialog.LoadProgressWindow(), nullptr);
  EXPECT_EQ(dialog.ActiveList()->GetHeader()->SortKey(), u"Titel"_qs) << "the sort ran";
  CTrefferSortOrder expected;
  expected.SetSearch(suche);
  expected.SetSort(GetSortCriterion(u"Titel"_qs), 1);
  for (int row = 0; row < hits; ++row) ASSERT_EQ(dialog.TrefferFromRow(row), expected.GetSearchIndex(row)) << row;
  dialog.sortLoadEnded = nullptr;
}

// The monitoring list's own sort over a search whose hits have not loaded:
// they load on a worker behind the progress window (more than 20 missing),
// the window answering; Cancel leaves the order as it was and releases the
// poller's messages; a sort run to its end orders the rows by the column.
TEST_F(ListDialogFolderTest, ASortOfHitsNotLoadedShowsItsProgressAndCancelLeavesTheOrder) {
  auto pane = Pane(6, suche);
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  dialog.InstallSortMap(std::make_unique<CTrefferSortMap>());
  std::vector<bool> locks;
  dialog.pollerLock = [&](bool lock) { locks.push_back(lock); };
  const LONG hits = Count(suche);
  // The rows in view have their hits first: no block of them is on its way while the sort starts.
  CTLControl* list = dialog.ActiveList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(pumpUntil([&] {
    list->viewport()->repaint();
    for (int row = 0; row <= list->LastVisibleIndex(); ++row)
      if (!list->Rows().Has(row, kRowLoaded)) return false;
    return true;
  }));
  LONG missing = 0;
  ASSERT_EQ(suche->get_m_NrOfTrefferNotInitialised(&missing), S_OK);
  ASSERT_GT(missing, CZavTrefferListeDlg::kLoadProgressAbove);
  std::vector<int> before;
  for (int row = 0; row < hits; ++row) before.push_back(dialog.TrefferFromRow(row));

  ASSERT_EQ(dialog.TL_ColumnSort(u"Titel"_qs, 1), 0);
  CHitLoadProgress* progress = dialog.LoadProgressWindow();
  ASSERT_NE(progress, nullptr);
  EXPECT_TRUE(progress->isVisible());
  EXPECT_TRUE(progress->findChildren<QLabel*>().front()->text().endsWith(u"% sortiert"_qs));
  // Drawn and cancelled before the loop runs again: the load is still under way.
  EXPECT_FALSE(saveArtefact(grabWidget(progress), QStringLiteral("hitlist-sort-progress")).isEmpty());
  progress->CancelButton()->click();
  EXPECT_FALSE(dialog.TrefferLoadPending());
  EXPECT_EQ(dialog.LoadProgressWindow(), nullptr);
  EXPECT_EQ(locks, (std::vector<bool>{true, false})) << "Cancel releases the poller's messages";
  for (int row = 0; row < hits; ++row) ASSERT_EQ(dialog.TrefferFromRow(row), before[static_cast<std::size_t>(row)]) << row;
  EXPECT_TRUE(dialog.ActiveList()->GetHeader()->SortKey().isEmpty()) << "no column is marked sorted";

  // Once more to the end: the rows run by title. (The rows drawn and the
  // hit the cancelled load was at may have loaded every hit meanwhile: the
  // sort then runs at once.)
  locks.clear();
  const bool loaded = dialog.TL_ColumnSort(u"Titel"_qs, 1) == 0;
  if (loaded) {
    ASSERT_TRUE(pumpUntil([&] { return !dialog.TrefferLoadPending(); }, 60000));
  }
  EXPECT_EQ(locks, (std::vector<bool>{true, false}));
  EXPECT_EQ(dialog.LoadProgressWindow(), nullptr);
  // The rows in the order a sort of the loaded search by title gives.
  CTrefferSortOrder expected;
  expected.SetSearch(suche);
  expected.SetSort(GetSortCriterion(u"Titel"_qs), 1);
  ASSERT_EQ(expected.Count(), hits);
  for (int row = 0; row < hits; ++row) {
    ASSERT_EQ(sucheaccess::IsTrefferLoaded(suche, dialog.TrefferFromRow(row)), 1) << row;
    ASSERT_EQ(dialog.TrefferFromRow(row), expected.GetSearchIndex(row)) << row;
  }
  // A sort that ran after its load marks its column itself (one that ran at once, the header that asked for it).
  if (loaded) {
    EXPECT_EQ(dialog.ActiveList()->GetHeader()->SortKey(), u"Titel"_qs);
  }
}

// A long list whose every hit is loaded reads its keys and sorts on the
// worker as well: the header's click returns at once, the rows move when the
// order is here, and a second click the other way round does the same.
TEST_F(ListDialogFolderTest, ALongLoadedListSortsOnTheWorkerAndTheRowsFollowTheOrder) {
  auto pane = Pane(6, suche);
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  dialog.InstallSortMap(std::make_unique<CTrefferSortMap>());
  dialog.pollerLock = [](bool) {};
  const LONG hits = Count(suche);
  for (LONG i = 0; i < hits; ++i) ASSERT_FALSE(Key(suche, i).isEmpty()); // every hit loaded
  LONG missing = -1;
  ASSERT_EQ(suche->get_m_NrOfTrefferNotInitialised(&missing), S_OK);
  ASSERT_EQ(missing, 0);
  dialog.sortOnWorkerFrom = 2; // stands for a list of thousands
  for (const int direction : {1, 2}) {
    ASSERT_EQ(dialog.TL_ColumnSort(u"Titel"_qs, direction), 0) << "the sort does not run on the window's thread";
    EXPECT_EQ(dialog.LoadProgressWindow(), nullptr) << "nothing to load: no progress window";
    ASSERT_TRUE(pumpUntil([&] { return !dialog.TrefferLoadPending(); }, 30000));
    CTrefferSortOrder expected;
    expected.SetSearch(suche);
    expected.SetSort(GetSortCriterion(u"Titel"_qs), direction);
    for (int row = 0; row < hits; ++row) ASSERT_EQ(dialog.TrefferFromRow(row), expected.GetSearchIndex(row)) << row;
    EXPECT_EQ(dialog.ActiveList()->GetHeader()->SortKey(), u"Titel"_qs);
  }
}

// A sorted list given another search (the station's inbox after its session
// changed) shows it in its own order at once, fetching nothing on the
// window's thread, and then sorts it by the same column as the header's
// click does: its hits load on the worker behind the progress window, and
// the column is marked again once the sort has run.
TEST_F(ListDialogFolderTest, ASortedListGivenAnotherSearchSortsItOnTheWorkerByTheSameColumn) {
  auto pane = Pane(6, suche);
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  dialog.InstallSortMap(std::make_unique<CTrefferSortMap>());
  dialog.pollerLock = [](bool) {};
  if (dialog.TL_ColumnSort(u"Titel"_qs, 2) == 0) {
    ASSERT_TRUE(pumpUntil([&] { return !dialog.TrefferLoadPending(); }, 60000));
  }
  ASSERT_EQ(dialog.ActiveList()->GetHeader()->SortKey(), u"Titel"_qs);

  CComPtr<IZavSuche> other;
  USHORT errorPos = 0;
  ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Die"), TitleOnly, Time, RTNormal, 0, &errorPos, &other), S_OK);
  const LONG hits = Count(other);
  LONG missingBefore = 0;
  ASSERT_EQ(other->get_m_NrOfTrefferNotInitialised(&missingBefore), S_OK);
  ASSERT_GT(missingBefore, CZavTrefferListeDlg::kLoadProgressAbove);
  pane->SetSuche(other, nullptr, 0, nullptr, QString());
  std::vector<int> rows;
  for (int row = 0; row < hits; ++row) rows.push_back(dialog.TrefferFromRow(row));
  LONG missingAfter = 0;
  ASSERT_EQ(other->get_m_NrOfTrefferNotInitialised(&missingAfter), S_OK);
  EXPECT_GT(missingAfter, CZavTrefferListeDlg::kLoadProgressAbove) << "nothing was fetched on the window's thread";
  std::vector<int> own(static_cast<std::size_t>(hits));
  std::iota(own.begin(), own.end(), 0);
  const std::vector<int> reverse(own.rbegin(), own.rend()); // newest first
  EXPECT_TRUE(rows == own || rows == reverse) << "the search's own order first";
  EXPECT_TRUE(dialog.ActiveList()->GetHeader()->SortKey().isEmpty()) << "not marked before it is sorted";

  // The sort of the new search then runs (its hits loading on the worker)
  // and marks the column once it has.
  ASSERT_TRUE(pumpUntil([&] {
    return !dialog.TrefferLoadPending() && dialog.ActiveList()->GetHeader()->SortKey() == u"Titel"_qs;
  }, 60000)) << "the column's sort runs for the new search";
  EXPECT_EQ(dialog.ActiveList()->GetHeader()->SortKey(), u"Titel"_qs);
  EXPECT_EQ(dialog.ActiveList()->GetHeader()->SortDirection(), 2);
  CTrefferSortOrder expected;
  expected.SetSearch(other);
  expected.SetSort(GetSortCriterion(u"Titel"_qs), 2);
  for (int row = 0; row < hits; ++row) ASSERT_EQ(dialog.TrefferFromRow(row), expected.GetSearchIndex(row)) << row;
}

// A list closed while its sort loads hits waits for none of them: the close
// cancels the load and returns while the server still holds the hit under
// way; the worker's late end finds no window.
TEST_F(ListDialogFolderTest, ClosingTheListWhileItsSortLoadsWaitsForNoHit) {
  auto pane = Pane(6, suche);
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  dialog.InstallSortMap(std::make_unique<CTrefferSortMap>());
  dialog.pollerLock = [](bool) {};
  CTLControl* list = dialog.ActiveList();
  ASSERT_NE(list, nullptr);
  // The rows in view have their hits first: only the sort's load fetches afterwards.
  ASSERT_TRUE(pumpUntil([&] {
    list->viewport()->repaint();
    for (int row = 0; row <= list->LastVisibleIndex(); ++row)
      if (!list->Rows().Has(row, kRowLoaded)) return false;
    return true;
  }));
  zuitest::pump(50);
  int first = -1;
  for (LONG index = 0; index < Count(suche) && first < 0; ++index)
    if (sucheaccess::IsTrefferLoaded(suche, index) != 1) first = static_cast<int>(index);
  ASSERT_GE(first, 0);
  const std::int64_t before = server->ServerCalls("r_GetTreffer");
  server->SetFault("slow:3000:r_GetTreffer");
  ASSERT_EQ(dialog.TL_ColumnSort(u"Titel"_qs, 1), 0);
  ASSERT_TRUE(pumpUntil([&] { return server->ServerCalls("r_GetTreffer") > before; }, 20000)) << "the load's fetch is at the server";
  pane.reset();
  EXPECT_NE(sucheaccess::IsTrefferLoaded(suche, first), 1) << "the list went without waiting for the hit under way";
  server->ClearFaults();
  ASSERT_TRUE(pumpUntil([&] { return sucheaccess::IsTrefferLoaded(suche, first) == 1; }, 20000));
  zuitest::pump(50); // its end and the search's release on this thread
}

// A sort and a find whose hits the server refuses tell the user that they
// did not run; the order stays, the poller's messages are released, and
// the list goes on.
TEST_F(ListDialogFolderTest, ASortOrFindWhoseHitsTheServerRefusesSaysSoAndTheListGoesOn) {
  auto pane = Pane(6, suche);
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  dialog.InstallSortMap(std::make_unique<CTrefferSortMap>());
  std::vector<bool> locks;
  dialog.pollerLock = [&](bool lock) { locks.push_back(lock); };
  CTLControl* list = dialog.ActiveList();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(pumpUntil([&] {
    list->viewport()->repaint();
    for (int row = 0; row <= list->LastVisibleIndex(); ++row)
      if (!list->Rows().Has(row, kRowLoaded)) return false;
    return true;
  }));
  zuitest::pump(50);
  const LONG hits = Count(suche);
  std::vector<int> before;
  for (int row = 0; row < hits; ++row) before.push_back(dialog.TrefferFromRow(row));
  server->SetFault("status:r_GetTreffer:1:Datenbank nicht erreichbar");
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  boxes.answer(IDOK);

  ASSERT_EQ(dialog.TL_ColumnSort(u"Titel"_qs, 1), 0);
  ASSERT_TRUE(pumpUntil([&] { return !dialog.TrefferLoadPending(); }, 30000));
  ASSERT_EQ(boxes.shown().size(), 1u) << "the user hears that the sort did not run";
  EXPECT_EQ(boxes.shown()[0].text, zui::loadString(26196));
  EXPECT_EQ(locks, (std::vector<bool>{true, false}));
  EXPECT_EQ(dialog.LoadProgressWindow(), nullptr);
  for (int row = 0; row < hits; ++row) ASSERT_EQ(dialog.TrefferFromRow(row), before[static_cast<std::size_t>(row)]) << row;
  EXPECT_TRUE(dialog.ActiveList()->GetHeader()->SortKey().isEmpty());

  // A find that must load the rows on its way: told the same, no "nothing found".
  pane->FindText(u"Ein Text, den keine Meldung hat"_qs, 1);
  ASSERT_TRUE(pumpUntil([&] { return !dialog.TrefferLoadPending(); }, 30000));
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].text, zui::loadString(26197));

  // Sorted again once the server answers: the stand-ins the refusals left
  // are loaded, but no hits to sort either.
  server->ClearFaults();
  boxes.answer(IDOK);
  ASSERT_EQ(dialog.TL_ColumnSort(u"Titel"_qs, 1), 0);
  ASSERT_TRUE(pumpUntil([&] { return !dialog.TrefferLoadPending(); }, 30000));
  ASSERT_EQ(boxes.shown().size(), 3u) << "the second sort did not run either, and says so";
  EXPECT_EQ(boxes.shown()[2].text, zui::loadString(26196));
  for (int row = 0; row < hits; ++row) ASSERT_EQ(dialog.TrefferFromRow(row), before[static_cast<std::size_t>(row)]) << row;
  EXPECT_TRUE(dialog.ActiveList()->GetHeader()->SortKey().isEmpty());

  // The list goes on: a sort by the rows it has runs as ever.
  EXPECT_TRUE(dialog.ActiveList()->isEnabled());
  EXPECT_EQ(dialog.TL_ColumnSort(u"Titel"_qs, 0), 1);
}

// A find loads its rows a stretch of 1,000 at a time: its progress runs once
// over the whole way and never starts again at a new stretch.
TEST(LoadProgressPercent, RunsOnceOverTheWholeWay) {
  struct Case {
    int before, stretch, done, total, range, percent;
  };
  const Case cases[] = {
      {0, 1000, 0, 800, 2500, 0},      {0, 1000, 400, 800, 2500, 20},   {0, 1000, 800, 800, 2500, 40},
      {1000, 1000, 0, 900, 2500, 40},  // the second stretch goes on where the first ended
      {1000, 1000, 450, 900, 2500, 60}, {2000, 500, 250, 500, 2500, 90}, {2000, 500, 500, 500, 2500, 100},
      {0, 20, 10, 10, 20, 100},          // one stretch: the load's own share
      {600, 400, 0, 0, 1000, 60},        // nothing to load in the stretch
      {0, 1000, 900, 800, 2500, 40},     // more done than asked: at most the stretch
      {0, 10, 5, 10, 0, 0},              // no way at all
  };
  for (const Case& c : cases)
    EXPECT_EQ(LoadProgressPercent(c.before, c.stretch, c.done, c.total, c.range), c.percent)
        << c.before << " " << c.stretch << " " << c.done << "/" << c.total << " of " << c.range;
}

// Copying a selection whose hits have not loaded returns at once: the hits
// load on a worker, the window answering all the while, and the clipboard
// then holds every selected hit. Cancel in the progress window copies
// nothing; a hit the server refuses is said as for a find.
class ListDialogOutputLoadTest : public ListDialogFolderTest {
 protected:
  // A pane of every row selected, the rows in view loaded and most others not.
  std::unique_ptr<CDlgList> SelectedPane() {
    auto pane = Pane(6, suche);
    CTLControl* list = pane->ListDialog().ActiveList();
    EXPECT_TRUE(pumpUntil([&] {
      list->viewport()->repaint();
      for (int row = 0; row <= list->LastVisibleIndex(); ++row)
        if (!list->Rows().Has(row, kRowLoaded)) return false;
      return true;
    }));
    zuitest::pump(50);
    for (int row = 0; row < list->GetTrefferCount(); ++row) list->SetSelected(row, true);
    return pane;
  }
  int NotLoaded() {
    int missing = 0;
    for (LONG index = 0; index < Count(suche); ++index) missing += sucheaccess::IsTrefferLoaded(suche, index) != 1;
    return missing;
  }
};

TEST_F(ListDialogOutputLoadTest, CopyReturnsAtOnceAndTheClipboardGetsEveryHitOnceLoaded) {
  auto pane = SelectedPane();
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  std::unique_ptr<QMimeData> copied;
  int copies = 0;
  dialog.clipboardSink = [&](std::unique_ptr<QMimeData> data) {
    copied = std::move(data);
    ++copies;
  };
  ASSERT_GT(NotLoaded(), CZavTrefferListeDlg::kLoadProgressAbove);

  // Cancelled: nothing goes to the clipboard, not even when the load's last hit comes.
  server->SetFault("slow:400:r_GetTreffer");
  dialog.CopySelection();
  EXPECT_EQ(copies, 0);
  ASSERT_TRUE(dialog.TrefferLoadPending());
  CHitLoadProgress* progress = dialog.LoadProgressWindow();
  ASSERT_NE(progress, nullptr);
  progress->CancelButton()->click();
  EXPECT_FALSE(dialog.TrefferLoadPending());
  ASSERT_GT(NotLoaded(), 0);

  // Copied again: the call returns with the hits still on their way, the
  // window's timer fires while they load, and the copy follows them.
  const std::int64_t calls = server->ServerCalls("r_GetTreffer");
  int ticks = 0, ticksWhileLoading = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    if (dialog.TrefferLoadPending()) ++ticksWhileLoading;
  });
  timer.start(5);
  dialog.CopySelection();
  EXPECT_EQ(copies, 0) << "the copy waits for its hits, not the window";
  ASSERT_TRUE(dialog.TrefferLoadPending());
  ASSERT_TRUE(pumpUntil([&] { return ticksWhileLoading >= 3; }, 20000)) << "the window answers while the hits load";
  ASSERT_TRUE(pumpUntil([&] { return server->ServerCalls("r_GetTreffer") > calls; }, 20000));
  server->ClearFaults();
  ASSERT_TRUE(pumpUntil([&] { return copies == 1; }, 60000));
  timer.stop();
  EXPECT_EQ(NotLoaded(), 0);
  EXPECT_EQ(dialog.LoadProgressWindow(), nullptr);
  ASSERT_TRUE(copied);
  EXPECT_TRUE(copied->hasFormat(u"text/rtf"_qs));
  const QString text = copied->text();
  EXPECT_GE(text.split(u"\r\n"_qs, Qt::SkipEmptyParts).size(), Count(suche)) << "a line at least per selected hit";
  // The same as a copy of the list with every hit at hand, which runs at once.
  dialog.CopySelection();
  ASSERT_EQ(copies, 2);
  EXPECT_EQ(copied->text(), text);
}

TEST_F(ListDialogOutputLoadTest, ACopyWhoseHitsTheServerRefusesSaysSoAndCopiesNothing) {
  auto pane = SelectedPane();
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  int copies = 0;
  dialog.clipboardSink = [&](std::unique_ptr<QMimeData>) { ++copies; };
  ASSERT_GT(NotLoaded(), 0);
  server->SetFault("status:r_GetTreffer:1:Datenbank nicht erreichbar");
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  dialog.CopySelection();
  ASSERT_TRUE(pumpUntil([&] { return !dialog.TrefferLoadPending(); }, 30000));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, zui::loadString(26197));
  EXPECT_EQ(copies, 0);
}

// A hit's Info asked while a copy's hits load waits its turn: the copy
// runs, then the hit's properties show, and nothing is refused.
TEST_F(ListDialogOutputLoadTest, InfoAskedWhileACopysHitsLoadShowsThePropertiesAfterTheCopy) {
  auto pane = SelectedPane();
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  int copies = 0;
  dialog.clipboardSink = [&](std::unique_ptr<QMimeData>) { ++copies; };
  ASSERT_GT(NotLoaded(), 0);
  zuitest::ScriptedMessageBoxes boxes;
  server->SetFault("slow:400:r_GetTreffer");
  dialog.CopySelection();
  ASSERT_TRUE(dialog.OutputLoadPending());
  int shown = 0, copiesWhenShown = -1;
  QTimer closer; // the properties dialog is modal: it is closed as soon as it shows
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* properties = dynamic_cast<CPropertiesDlg*>(QApplication::activeModalWidget())) {
      ++shown;
      copiesWhenShown = copies;
      properties->reject();
    }
  });
  closer.start(10);
  LONG unloaded = 0; // a hit the copy's load has still to bring
  while (unloaded < Count(suche) && sucheaccess::IsTrefferLoaded(suche, unloaded) == 1) ++unloaded;
  ASSERT_LT(unloaded, Count(suche));
  dialog.ShowHitPropertiesOf(static_cast<int>(unloaded));
  server->ClearFaults();
  ASSERT_TRUE(pumpUntil([&] { return shown == 1 && !dialog.TrefferLoadPending(); }, 60000));
  EXPECT_EQ(copiesWhenShown, 1) << "the copy asked first ran first";
  EXPECT_TRUE(boxes.shown().empty());
}

// The gather of all rows for an output holds them by the pane's search
// index: another search given to the pane while the progress window
// handles events ends it with nothing gathered, and the user hears why.
TEST_F(ListDialogFolderTest, AGatherWhosePaneGetsAnotherSearchMeanwhileGathersNothingAndSaysSo) {
  auto pane = Pane(6, suche);
  USHORT errorPos = 0;
  CComPtr<IZavSuche> other;
  ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Die"), TitleOnly, Time, RTNormal, 0, &errorPos, &other), S_OK);
  struct ReplacingProgress : IOutputProgress {
    bool IsCancelled() override { return false; }
    void SetTextAndPosition(const QString&, int) override {
      if (++steps == 2) replace(); // as a tab's new search handled by the progress window
    }
    std::function<void()> replace;
    int steps = 0;
  } progress;
  progress.replace = [&] { pane->SetSuche(other, nullptr, 0, nullptr, QString()); };
  struct Services : CDefaultAppServices {
    IOutputProgress* ShowProgress(const QString&, const QString&, const QString&, int) override { return shown; }
    IOutputProgress* shown = nullptr;
  } services;
  services.shown = &progress;
  SetAppServices(&services);
  const auto restore = qScopeGuard([] { SetAppServices(nullptr); });
  settings.SetOption(kOptionEditionChoice, 0);
  settings.SetOption(kOptionEditions, 0);
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  ASSERT_TRUE(pumpUntil([&] { return dialog.ActiveList() && dialog.ActiveList()->Rows().Has(0, kRowLoaded); }));
  EXPECT_EQ(dialog.CollectSelectedList(0, true, false, false, nullptr), 0);
  EXPECT_GE(progress.steps, 2);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, zui::loadString(26200));
  EXPECT_TRUE(dialog.CollectedTreffer().empty());
}

// The saves and prints of a selection load the missing hits before their
// run: on the worker, the window's timer firing all along, every selected
// hit in the output; Cancel in the progress window ends the run not ready,
// and it writes and prints nothing.
TEST_F(ListDialogOutputLoadTest, SavesAndPrintsLoadTheirHitsOnTheWorkerAndCancelWritesNothing) {
  const QString folder = QDir::tempPath() + u"/zav-output-load-"_qs + QString::number(QCoreApplication::applicationPid());
  QDir(folder).removeRecursively();
  ASSERT_TRUE(QDir().mkpath(folder));
  const auto cleanup = qScopeGuard([&] { QDir(folder).removeRecursively(); });
  COutputOptions run;
  run.TLSelection = 1;
  struct Output {
    const char* name;
    DWORD part;
    // Runs the output; whether it gave something.
    std::function<bool(CDlgList&, const QString& path)> produce;
  };
  const Output outputs[] = {
      {"title list", kPartTitleList, [&](CDlgList& pane, const QString& path) {
         return pane.WriteOutputRun(kPartTitleList, path + u".txt"_qs, run) == 0 && QFile::exists(path + u".txt"_qs);
       }},
      {"messages", kPartHitMessages, [&](CDlgList& pane, const QString& path) {
         return pane.WriteOutputRun(kPartHitMessages, path + u".rtf"_qs, run) == 0 && QFile::exists(path + u".rtf"_qs);
       }},
      {"print job", kPartTitleList, [&](CDlgList& pane, const QString&) { return pane.GetPrintJob(kPartTitleList, run) != nullptr; }},
      {"html print", kPartHitMessages, [&](CDlgList& pane, const QString&) {
         return static_cast<bool>(pane.GetDirectPrintGather(run, 1));
       }},
  };
  int n = 0;
  for (const Output& output : outputs) {
    SCOPED_TRACE(output.name);
    for (const bool cancel : {true, false}) {
      auto pane = SelectedPane();
      CZavTrefferListeDlg& dialog = pane->ListDialog();
      dialog.chooseEditions = [](TLChoiceList&) { return true; }; // every edition as offered
      ASSERT_GT(NotLoaded(), CZavTrefferListeDlg::kLoadProgressAbove);
      server->SetFault("slow:300:r_GetTreffer");
      int ticksWhileLoading = 0;
      QTimer timer;
      QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!dialog.TrefferLoadPending()) return;
        if (++ticksWhileLoading == 3) {
          if (cancel && dialog.LoadProgressWindow()) dialog.LoadProgressWindow()->CancelButton()->click();
          if (!cancel) server->ClearFaults();
        }
      });
      timer.start(5);
      std::optional<bool> ready;
      pane->PrepareOutput(output.part, run, [&](bool answer) { ready = answer; });
      EXPECT_FALSE(ready.has_value()) << "the run does not wait on this thread";
      ASSERT_TRUE(pumpUntil([&] { return ready.has_value(); }, 60000));
      timer.stop();
      server->ClearFaults();
      const QString path = folder + u"/out"_qs + QString::number(++n);
      const bool produced = *ready && output.produce(*pane, path);
      EXPECT_GE(ticksWhileLoading, 3) << "the window answers while the hits load";
      EXPECT_FALSE(dialog.TrefferLoadPending());
      EXPECT_EQ(dialog.LoadProgressWindow(), nullptr);
      if (cancel) {
        EXPECT_FALSE(produced) << "cancelled";
        EXPECT_GT(NotLoaded(), 0);
      } else {
        EXPECT_TRUE(produced);
        EXPECT_EQ(NotLoaded(), 0);
      }
      suche.Release(); // a fresh search of unloaded hits for the next round
      USHORT errorPos = 0;
      ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Die"), TitleOnly, Time, RTNormal, 0, &errorPos, &suche), S_OK);
    }
  }
}

// The monitoring list's sort while messages keep arriving (the poller's
// messages could not be held back): hits that the feed brings during the
// sort's load are sorted with the rest, every row with its hit.
class ListDialogSortArrivalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    SetHitListSettings(&settings);
    ASSERT_TRUE(server->SignedIn());
    ASSERT_EQ(server->Connection()->CreateRechercheAgentur(CComBSTR(u"4711"), &session), S_OK);
    NewSearch();
  }
  void TearDown() override { SetHitListSettings(nullptr); }
  void NewSearch() {
    suche.Release();
    USHORT errorPos = 0;
    ASSERT_EQ(session->DoSuche(server->AgencyTemplate(session, u"Die"), TitleOnly, Time, RTNormal, 0, &errorPos, &suche), S_OK);
    ASSERT_GT(Count(suche), CZavTrefferListeDlg::kLoadProgressAbove);
  }
  std::unique_ptr<CDlgList> SortPane() {
    auto pane = std::make_unique<CDlgList>();
    pane->SetDisplayMode(6);
    pane->CreateDlg(nullptr);
    pane->resize(600, 400);
    pane->show();
    pane->SetSuche(suche, nullptr, 0, nullptr, QString());
    pane->ListDialog().SetConnection(server->Connection());
    CZavTrefferListeDlg& dialog = pane->ListDialog();
    dialog.InstallSortMap(std::make_unique<CTrefferSortMap>());
    dialog.pollerLock = [](bool) {}; // the hold could not be had: hits arrive during the sort
    CTLControl* list = dialog.ActiveList();
    EXPECT_TRUE(pumpUntil([&] {
      list->viewport()->repaint();
      for (int row = 0; row <= list->LastVisibleIndex(); ++row)
        if (!list->Rows().Has(row, kRowLoaded)) return false;
      return true;
    }));
    zuitest::pump(50);
    return pane;
  }
  // Feeds messages and waits until the list has them, the sort's load still
  // under way. The monitoring list hears of its hits from the program, as the
  // station's list tells itself: the message is posted once the search has them.
  void FeedDuringTheLoad(CDlgList& pane, int count, int batch) {
    Feed(pane, count, batch);
    ASSERT_TRUE(pane.ListDialog().TrefferLoadPending()) << "the messages came while the sort's hits loaded";
  }
  void Feed(CDlgList& pane, int count, int batch) {
    CZavTrefferListeDlg& dialog = pane.ListDialog();
    const int before = dialog.ActiveList()->GetTrefferCount();
    const LONG had = Count(suche);
    std::vector<std::string> titles;
    for (int i = 1; i <= count; ++i) titles.push_back("Die Lieferung " + std::to_string(batch) + " Nummer " + std::to_string(i));
    server->AddMessages("dpa", titles);
    ASSERT_TRUE(pumpUntil([&] { return Count(suche) == had + count; }, 30000)) << "the poll brings the messages";
    USHORT rechercheId = 0;
    suche->get_m_RechercheId(&rechercheId);
    zui::postAppMessage(zui::windowId(&pane), WM_NEWTREFFER_RECEIVED, static_cast<WPARAM>(count), rechercheId);
    ASSERT_TRUE(pumpUntil([&] { return dialog.ActiveList()->GetTrefferCount() == before + count; }, 30000));
  }

  CDefaultHitListSettings settings;
  std::unique_ptr<CServerSession> server = CServerSession::StartPolledEverySecond();
  CComPtr<IZavRechercheAgentur> session;
  CComPtr<IZavSuche> suche;
};

// Hits arrive between the worker's order and its use, after the sort's load
// and after its retry's too: the user hears why the list keeps its order.
// A retry the user's next sort replaced counts for nothing: that sort, met
// by arrivals once, runs again and sorts.
TEST_F(ListDialogSortArrivalTest, ArrivalsAfterTheSortAndItsRetryGiveUpAndTheNextSortStartsAfresh) {
  auto pane = SortPane();
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  // Many more than the rows in view, which load at once: most of them are
  // not loaded when the sort looks.
  constexpr int kFed = 200;
  int ended = 0, feedUpTo = 2, batches = 0;
  dialog.sortLoadEnded = [&] {
    if (++ended <= feedUpTo) Feed(*pane, kFed, ++batches);
  };
  ASSERT_EQ(dialog.TL_ColumnSort(u"Titel"_qs, 1), 0);
  ASSERT_TRUE(pumpUntil([&] { return !boxes.shown().empty(); }, 90000))
      << ended << " ends, " << dialog.SortRetries() << " retries, pending " << dialog.TrefferLoadPending() << ", mark " << dialog.ActiveList()->GetHeader()->SortKey().toStdString();
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, zui::loadString(26198));
  EXPECT_EQ(ended, 2) << "the sort ran once more, then gave up";
  EXPECT_EQ(dialog.SortRetries(), 0);
  EXPECT_TRUE(dialog.ActiveList()->GetHeader()->SortKey().isEmpty());

  // A sort met by arrivals whose retry the user's next sort replaces.
  ended = 0;
  feedUpTo = 1;
  server->SetFault("slow:500:r_GetTreffer"); // the retry's load of the arrivals is at the server a while
  ASSERT_EQ(dialog.TL_ColumnSort(u"Titel"_qs, 1), 0);
  ASSERT_TRUE(pumpUntil([&] { return ended == 1 && dialog.TrefferLoadPending(); }, 90000));
  ASSERT_EQ(dialog.SortRetries(), 1);
  server->ClearFaults();
  ended = 0;
  ASSERT_EQ(dialog.TL_ColumnSort(u"Titel"_qs, 2), 0); // replaces the retry
  ASSERT_TRUE(pumpUntil([&] { return !dialog.TrefferLoadPending() && dialog.SortRetries() == 0 &&
                                     !dialog.ActiveList()->GetHeader()->SortKey().isEmpty(); }, 90000));
  EXPECT_EQ(ended, 2) << "met by arrivals, the new sort ran once more";
  EXPECT_EQ(boxes.shown().size(), 1u) << "and said nothing";
  dialog.sortLoadEnded = nullptr;
  const LONG hits = Count(suche);
  CTrefferSortOrder expected;
  expected.SetSearch(suche);
  expected.SetSort(GetSortCriterion(u"Titel"_qs), 2);
  ASSERT_EQ(dialog.ActiveList()->GetTrefferCount(), hits);
  for (int row = 0; row < hits; ++row) ASSERT_EQ(dialog.TrefferFromRow(row), expected.GetSearchIndex(row)) << row;
}

TEST_F(ListDialogSortArrivalTest, HitsFedDuringTheSortsLoadAreSortedWithTheRest) {
  constexpr int kFed = 200; // many more than the block the search loads with them
  auto pane = SortPane();
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  zuitest::ScriptedMessageBoxes boxes; // none expected
  server->SetFault("slow:300:r_GetTreffer");
  ASSERT_EQ(dialog.TL_ColumnSort(u"Titel"_qs, 1), 0);
  FeedDuringTheLoad(*pane, kFed, 1);
  server->ClearFaults();
  ASSERT_TRUE(pumpUntil([&] { return !dialog.TrefferLoadPending() && dialog.SortRetries() == 0 &&
                                     !dialog.ActiveList()->GetHeader()->SortKey().isEmpty(); }, 90000));
  EXPECT_TRUE(boxes.shown().empty());
  const LONG hits = Count(suche);
  ASSERT_EQ(dialog.ActiveList()->GetTrefferCount(), hits);
  CTrefferSortOrder expected;
  expected.SetSearch(suche);
  expected.SetSort(GetSortCriterion(u"Titel"_qs), 1);
  ASSERT_EQ(expected.Count(), hits);
  for (int row = 0; row < hits; ++row) {
    ASSERT_EQ(sucheaccess::IsTrefferLoaded(suche, dialog.TrefferFromRow(row)), 1) << row;
    ASSERT_EQ(dialog.TrefferFromRow(row), expected.GetSearchIndex(row)) << row;
  }
}

// A burst of more new hits than the pane fades in at once comes without the
// fade; as many as it animates still fade in, and the list's own setting
// stays as it was.
TEST_F(ListDialogSortArrivalTest, MoreArrivalsAtOnceThanThePaneAnimatesComeWithoutAnimation) {
  auto pane = std::make_unique<CDlgList>();
  pane->SetDisplayMode(8);
  pane->CreateDlg(nullptr);
  pane->resize(600, 400);
  pane->show();
  pane->SetSuche(suche, nullptr, 0, nullptr, QString());
  CZavTrefferListeDlg& dialog = pane->ListDialog();
  dialog.SetNewestFirst(true);
  dialog.SetJumpToNewest(true); // the new row stands at the top, in view
  dialog.SetAnimation(true);
  pane->SetMaxAnimatedRows(3);
  CTLControl* list = dialog.ActiveList();
  ASSERT_TRUE(list);
  ASSERT_TRUE(pumpUntil([&] {
    list->viewport()->repaint(); // the rows in view are laid out
    return list->LastVisibleIndex() > 0;
  }));
  USHORT rechercheId = 0;
  suche->get_m_RechercheId(&rechercheId);
  int batch = 0;
  // The search has the messages first; the pane hears of them at once.
  const auto arrive = [&](int count) {
    const LONG had = Count(suche);
    std::vector<std::string> titles;
    ++batch;
    for (int i = 1; i <= count; ++i) titles.push_back("Die Welle " + std::to_string(batch) + " Nummer " + std::to_string(i));
    server->AddMessages("dpa", titles);
    ASSERT_TRUE(pumpUntil([&] { return Count(suche) == had + count; }, 30000));
    ASSERT_TRUE(pumpUntil([&] { return list->AnimatedRow() < 0; }, 30000)) << "no fade of before is running";
    const int rows = list->GetTrefferCount();
    zui::sendAppMessage(pane.get(), WM_NEWTREFFER_RECEIVED, static_cast<WPARAM>(count), rechercheId);
    ASSERT_EQ(list->GetTrefferCount(), rows + count);
  };
  arrive(3);
  EXPECT_GE(list->AnimatedRow(), 0) << "as many as the pane animates fade in";
  arrive(4);
  EXPECT_LT(list->AnimatedRow(), 0) << "one more comes without the fade";
  EXPECT_TRUE(dialog.GetAnimation());
  pane->SetMaxAnimatedRows(0);
  arrive(1);
  EXPECT_LT(list->AnimatedRow(), 0) << "0 animates none";
}

} // namespace
