// The storage folder manager over the user's folders on zavserver: the list,
// a rename, a deletion and a new folder go to the server on a worker while
// the dialog waits (and takes no command), the list is read anew on the
// worker after each answer, and a rename the server refuses leaves the
// folder as it was, its reason told once. The tab strip's "new folder"
// entry makes its folder on a worker the same way.
#include "SendSession.h"

#include "Document/SearchTab.h"
#include "Document/ZavDoc.h"
#include "Folders/DlgAblageManager.h"
#include "Folders/NewAblage.h"
#include "Send/SendData.h"
#include "FrameManager/AppServices.h"
#include "TabStrip/DlgHeader.h"
#include "Send/DlgAblageSend.h"
#include "Send/SendData.h"
#include "Send/SendRecipientCombo.h"
#include "TabStrip/TabGroupDlg.h"
#include "app/startup/ZavApp.h"
#include "middleware/interfaces/IZavUser.h"
#include "support/AppAgainstServer.h"
#include "support/TempHome.h"
#include "utility/Registry.h"
#include "middleware/interfaces/IZavConnection.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <future>
#include <optional>
#include <thread>

namespace {

// The application's folder services over the test's connection.
class ServerFolderNames : public CDefaultAppServices {
 public:
  explicit ServerFolderNames(IZavConnection* connection) : m_connection(connection) {}
  // As the application's: a failed read raises, it is never "no folders".
  std::vector<QString> AblageNames() override {
    std::vector<QString> names;
    LONG count = 0;
    zav::com::Check(m_connection->get_m_NrOfAblageNamen(&count));
    for (LONG i = 0; i < count; ++i) {
      CComBSTR name;
      zav::com::Check(m_connection->get_m_AblageNamen(i, &name));
      names.push_back(QString::fromStdU16String(name.ToString().str()));
    }
    return names;
  }
  // Notes the folders each name dialog was given to avoid (none: null).
  bool AskAblageName(QWidget*, QString& name, const QString&, const std::vector<QString>*,
                     const QStringList* ownFolders) override {
    askedWith.push_back(ownFolders ? std::optional<QStringList>(*ownFolders) : std::nullopt);
    name = answer;
    return accept;
  }
  std::vector<std::optional<QStringList>> askedWith;
  bool accept = true;
  void OnNewAblage(const std::vector<QString>& knownNames) override {
    if (newAblage) newAblage(knownNames);
  }
  // The tab strip reads the names its menu lists on a worker.
  std::function<std::vector<QString>()> AblageNamesJob() override {
    return [this] { return AblageNames(); };
  }
  bool RunFolderWork(std::function<void()> job) override {
    readers.emplace_back(std::move(job));
    return true;
  }
  void JoinReaders() {
    for (std::thread& reader : readers) reader.join();
    readers.clear();
  }
  QString answer;
  std::vector<std::thread> readers;
  std::function<void(const std::vector<QString>&)> newAblage;

 private:
  IZavConnection* m_connection;
};

class FolderManagerServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    ASSERT_TRUE(session->SignedIn());
    SetAppServices(&app);
  }
  void TearDown() override {
    try {
      gate.set_value();
    } catch (const std::future_error&) {
      // already let go
    }
    for (std::thread& t : workers) t.join();
    app.JoinReaders();
    SetAppServices(nullptr);
  }
  // Each change waits on the gate: the test sees the dialog waiting before the server is asked.
  AblageWorker Runner() {
    return [this](std::function<void()> work) {
      // The gate of the change that asks: the next change has a gate of its own.
      workers.emplace_back([go = go, work = std::move(work)] {
        go.wait();
        work();
      });
      return true;
    };
  }
  void Open() {
    gate = std::promise<void>();
    go = gate.get_future().share();
  }
  static QStringList Shown(const CDlgAblageManager& dialog) {
    QStringList names;
    for (int i = 0; i < dialog.List()->count(); ++i) names << dialog.List()->item(i)->text();
    return names;
  }

  std::unique_ptr<CSendSession> session = CSendSession::Start();
  ServerFolderNames app{session->Connection()};
  std::promise<void> gate;
  std::shared_future<void> go = gate.get_future().share();
  std::vector<std::thread> workers;
};

TEST_F(FolderManagerServerTest, RenameAndDeleteRunOnAWorkerAndARefusalIsToldOnce) {
  ASSERT_TRUE(session->PutFolder("demo", "Akte", {}));
  ASSERT_TRUE(session->PutFolder("demo", "Wahl", {}));
  CZavDoc doc;
  QWidget parent;
  zuitest::ScriptedMessageBoxes boxes;
  CDlgAblageManager dialog(UserAblageServices(doc, &parent, session->Connection(), Runner()), &parent);
  // The list is read on the worker as well: the dialog takes no command until it came.
  EXPECT_TRUE(dialog.Waiting());
  EXPECT_TRUE(Shown(dialog).isEmpty());
  EXPECT_FALSE(dialog.Button(CDlgAblageManager::kNew)->isEnabled());
  gate.set_value();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.Waiting(); }));
  ASSERT_EQ(Shown(dialog), (QStringList{u"Akte"_qs, u"Wahl"_qs}));
  EXPECT_TRUE(dialog.Button(CDlgAblageManager::kNew)->isEnabled());
  Open();

  // The rename: asked of the worker, nothing on this thread; the dialog waits
  // and cannot be closed meanwhile.
  const long long renames = session->ServerCalls("r_RenameAblage");
  dialog.Select(u"Akte"_qs);
  app.answer = u"Akte 2026"_qs;
  dialog.Button(CDlgAblageManager::kRename)->click();
  EXPECT_EQ(session->ServerCalls("r_RenameAblage"), renames) << "the rename ran on the user-interface thread";
  // The name dialog avoids the folders the worker read: this thread asked the server for none.
  EXPECT_EQ(app.askedWith.back(), (QStringList{u"Akte"_qs, u"Wahl"_qs}));
  EXPECT_TRUE(dialog.Waiting());
  EXPECT_FALSE(dialog.isEnabled());
  dialog.reject();
  EXPECT_EQ(dialog.result(), 0) << "not closed while the change is on its way";
  gate.set_value();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.Waiting(); }));
  EXPECT_EQ(session->ServerCalls("r_RenameAblage"), renames + 1);
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(Shown(dialog), (QStringList{u"Akte 2026"_qs, u"Wahl"_qs}));
  EXPECT_EQ(dialog.SelectedName(), u"Akte 2026"_qs);
  EXPECT_TRUE(dialog.isEnabled());

  // Another session made a folder of the new name meanwhile: the server
  // refuses, the connection reports its reason (the program shows that box
  // once), the dialog adds none of its own, and the folder keeps its name.
  Open();
  ASSERT_TRUE(session->PutFolder("demo", "Agenda", {}));
  dialog.Select(u"Wahl"_qs);
  app.answer = u"Agenda"_qs;
  dialog.Button(CDlgAblageManager::kRename)->click();
  gate.set_value();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.Waiting(); }));
  CComBSTR reason;
  ErrorLevel level = None;
  ASSERT_EQ(session->Connection()->get_m_Error(&reason, &level), S_OK);
  EXPECT_EQ(QString::fromStdU16String(reason.ToString().str()), u"Eine Ablage dieses Namens existiert bereits."_qs);
  EXPECT_TRUE(boxes.shown().empty()) << "told once, by the connection";
  EXPECT_TRUE(Shown(dialog).contains(u"Wahl"_qs));
  EXPECT_EQ(dialog.SelectedName(), u"Wahl"_qs);
  EXPECT_TRUE(dialog.isEnabled());

  // The deletion, asked once confirmed, goes on the worker as well.
  Open();
  const long long deletions = session->ServerCalls("r_DeleteAblage");
  dialog.Select(u"Wahl"_qs);
  boxes.answer(IDOK);
  dialog.Button(CDlgAblageManager::kDelete)->click();
  EXPECT_EQ(session->ServerCalls("r_DeleteAblage"), deletions);
  EXPECT_TRUE(dialog.Waiting());
  gate.set_value();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.Waiting(); }));
  EXPECT_EQ(session->ServerCalls("r_DeleteAblage"), deletions + 1);
  EXPECT_FALSE(Shown(dialog).contains(u"Wahl"_qs));
  EXPECT_EQ(boxes.shown().size(), 1u) << "only the question";

  // A new folder: named here, made on the server by the worker, its tab opened once it is there.
  Open();
  const long long creations = session->ServerCalls("r_CreateAblage");
  app.answer = u"Neu"_qs;
  dialog.Button(CDlgAblageManager::kNew)->click();
  EXPECT_TRUE(dialog.Waiting());
  EXPECT_EQ(session->ServerCalls("r_CreateAblage"), creations) << "the folder was made on the user-interface thread";
  gate.set_value();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.Waiting(); }));
  EXPECT_EQ(session->ServerCalls("r_CreateAblage"), creations + 1);
  EXPECT_TRUE(Shown(dialog).contains(u"Neu"_qs));
  EXPECT_NE(doc.FindSearchTabByTitle(u"Neu"_qs, 5), nullptr) << "its tab opened";
  EXPECT_EQ(boxes.shown().size(), 1u);
}

// "Verschicken": the recipients named stay chosen until the worker has the
// send; when none could start, the error is told and they are still named.
// A started send lets them go and reaches the server.
TEST_F(FolderManagerServerTest, AFolderSendKeepsItsRecipientsUntilItsWorkerHasIt) {
  ASSERT_TRUE(session->PutFolder("demo", "Akte", {}));
  CZavDoc doc;
  QWidget parent;
  zuitest::ScriptedMessageBoxes boxes;
  bool refuse = false;
  AblageWorker runner = Runner();
  int asked = 0;
  CDlgAblageManager dialog(
      UserAblageServices(
          doc, &parent, session->Connection(), [&](std::function<void()> work) { return !refuse && runner(std::move(work)); },
          [&](CSendData& record) {
            ++asked;
            record.SetEntries({u"kollege"_qs}, kTargetZav, 0);
            return true;
          }),
      &parent);
  gate.set_value();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.Waiting(); }));
  CSendData& record = AppSendData();
  record.Clear();
  dialog.Select(u"Akte"_qs);

  refuse = true;
  boxes.answer(IDOK);
  dialog.Button(CDlgAblageManager::kSend)->click();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(boxes.shown().size(), 1u) << "the send that could not start is told";
  EXPECT_FALSE(dialog.Waiting());
  EXPECT_EQ(record.GetEntries(kTargetZav, 0), QStringList{u"kollege"_qs}) << "still chosen";

  refuse = false;
  Open();
  const long long sends = session->ServerCalls("r_SendAblage");
  dialog.Button(CDlgAblageManager::kSend)->click();
  EXPECT_TRUE(dialog.Waiting());
  EXPECT_TRUE(record.GetEntries(kTargetZav, 0).isEmpty()) << "the worker has them now";
  gate.set_value();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.Waiting(); }));
  EXPECT_EQ(session->ServerCalls("r_SendAblage"), sends + 1);
  EXPECT_EQ(boxes.shown().size(), 1u);
}

// "Verschicken": the send dialog (over the program's own connection, here a
// colleague's) names the users on this thread; the folder goes to them from the worker, nothing is asked
// of the server on this thread, and the dialog waits for the answer.
TEST_F(FolderManagerServerTest, TheFolderIsSentToTheNamedUsersOnAWorker) {
  ASSERT_TRUE(session->PutFolder("demo", "Akte", {}));
  zavtest::TempHome home;
  zuitest::PrepareAppAgainstServer(home, session->Port());
  CZavApp program;
  program.OpenSettingsRoot();
  ASSERT_TRUE(program.CreateConnection());
  struct SignedOut {
    CZavApp& program;
    ~SignedOut() {
      ErrorLevel level = None;
      if (program.Connection()) program.Connection()->DisConnect(&level);
      program.ExitInstance();
      CRegistry::SetIniFile(u"Zav.ini");
    }
  } signedOut{program};
  LONG doUpdate = 0;
  BSTR url = nullptr;
  CComPtr<IZavUser> account;
  ErrorLevel level = None;
  // A colleague of the demo user's customer: the dialog offers the same users.
  ASSERT_EQ(program.Connection()->Connect(CComBSTR(u"kathrin"), CComBSTR(u"passwort"), CComBSTR(u"test"), 0, 1,
                                          CComBSTR(u"6.8.2.0"), CComBSTR(u"de"), &doUpdate, &url, &account, &level),
            S_OK);
  SysFreeString(url);
  ASSERT_EQ(level, None);

  CZavDoc doc;
  QWidget parent;
  zuitest::ScriptedMessageBoxes boxes;
  CDlgAblageManager dialog(UserAblageServices(doc, &parent, session->Connection(), Runner()), &parent);
  gate.set_value();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.Waiting(); }));
  Open();
  dialog.Select(u"Akte"_qs);
  int asked = 0;
  zuitest::whenModalShows([&](QWidget* modal) {
    ++asked;
    auto* recipients = qobject_cast<CDlgAblageSend*>(modal);
    ASSERT_TRUE(recipients);
    recipients->Combo()->setEditText(u"kollege"_qs);
    recipients->accept();
  });
  const long long sends = session->ServerCalls("r_SendAblage");
  dialog.Button(CDlgAblageManager::kSend)->click();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(session->ServerCalls("r_SendAblage"), sends) << "the folder was sent on the user-interface thread";
  EXPECT_TRUE(dialog.Waiting());
  EXPECT_FALSE(dialog.isEnabled());
  EXPECT_EQ(AppSendData().GetEntryCount(kTargetZav, 0), 0) << "the worker has its own copy of the record";
  gate.set_value();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.Waiting(); }));
  EXPECT_EQ(session->ServerCalls("r_SendAblage"), sends + 1);
  EXPECT_TRUE(dialog.isEnabled());
  EXPECT_TRUE(boxes.shown().empty());
  IZavConnection* colleague = session->Colleague(u"kollege");
  ASSERT_TRUE(colleague);
  LONG count = 0;
  ASSERT_EQ(colleague->get_m_NrOfAblageNamen(&count), S_OK);
  QStringList received;
  for (LONG i = 0; i < count; ++i) {
    CComBSTR name;
    if (SUCCEEDED(colleague->get_m_AblageNamen(i, &name))) received << QString::fromStdU16String(name.ToString().str());
  }
  EXPECT_EQ(received, QStringList{u"Akte"_qs});
}

// A failed read of the names leaves the list empty, but that is no "no
// folders": a new folder's name is asked only once a read on the worker has
// brought them.
TEST_F(FolderManagerServerTest, AfterAFailedReadANewFoldersNameWaitsForTheNamesReadAgain) {
  ASSERT_TRUE(session->PutFolder("demo", "Akte", {}));
  session->Fault("status:r_GetAblageNamen:1:Ablagen nicht lesbar");
  CZavDoc doc;
  QWidget parent;
  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK);
  CDlgAblageManager dialog(UserAblageServices(doc, &parent, session->Connection(), Runner()), &parent);
  gate.set_value();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.Waiting(); }));
  ASSERT_EQ(boxes.shown().size(), 1u) << "the failed read is told";
  EXPECT_TRUE(Shown(dialog).isEmpty());

  session->Fault("");
  Open();
  app.accept = false; // the name dialog cancelled: nothing is made
  const long long reads = session->ServerCalls("r_GetAblageNamen");
  dialog.Button(CDlgAblageManager::kNew)->click();
  EXPECT_TRUE(app.askedWith.empty()) << "the name was asked before the names came";
  EXPECT_TRUE(dialog.Waiting());
  EXPECT_EQ(session->ServerCalls("r_GetAblageNamen"), reads) << "read on the user-interface thread";
  gate.set_value();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !app.askedWith.empty() && !dialog.Waiting(); }));
  EXPECT_EQ(app.askedWith.front(), QStringList{u"Akte"_qs});
  EXPECT_EQ(Shown(dialog), QStringList{u"Akte"_qs});
  EXPECT_EQ(boxes.shown().size(), 1u);
}

// The tab strip's "new folder" entry with the folders its menu has listed.
QAction* NewFolderEntry(CTabGroupDlg& strip, QMenu& menu) {
  strip.BuildNewTabMenu(menu);
  for (QAction* action : menu.findChildren<QAction*>())
    if (action->data().toInt() == static_cast<int>(ID_NEW_ABLAGE)) return action;
  return nullptr;
}

TEST_F(FolderManagerServerTest, TheTabStripsNewFolderIsMadeOnAWorkerAndOpensItsTab) {
  ASSERT_TRUE(session->PutFolder("demo", "Presse", {}));
  CZavDoc doc;
  QWidget owner;
  auto* strip = new CTabGroupDlg(&owner);
  for (int type = 0; type <= 6; ++type) strip->SetGroup(QStringLiteral("G%1").arg(type), type, 0x808080, 5, false);
  strip->SetDocument(&doc);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return strip->FolderNames().Names().has_value(); }));
  app.newAblage = [&](const std::vector<QString>& known) {
    StartNewAblage(doc, &owner, known, session->Connection(), Runner());
  };
  zuitest::ScriptedMessageBoxes boxes;
  const auto choose = [&](const QString& name, const std::function<void()>& meanwhile = {}) {
    {
      // The first opening reads the names; the menu opened next lists them.
      QMenu first;
      ASSERT_NE(NewFolderEntry(*strip, first), nullptr);
      app.JoinReaders();
      zuitest::pumpUntil([] { return zui::pendingAppMessages() == 0; });
    }
    QMenu menu;
    QAction* entry = NewFolderEntry(*strip, menu);
    ASSERT_NE(entry, nullptr);
    if (meanwhile) meanwhile();
    app.answer = name;
    strip->OnCommand(static_cast<UINT>(entry->data().toInt()));
  };

  // A new name: nothing asked of the server on this thread, the tab opens with the worker's answer.
  const long long creations = session->ServerCalls("r_CreateAblage");
  choose(u"Wahl"_qs);
  EXPECT_EQ(session->ServerCalls("r_CreateAblage"), creations) << "the folder was made on the user-interface thread";
  EXPECT_EQ(app.askedWith.back(), QStringList{u"Presse"_qs}) << "the name dialog avoids the names the menu's worker read";
  EXPECT_EQ(doc.FindSearchTabByTitle(u"Wahl"_qs, 5), nullptr);
  gate.set_value();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return doc.FindSearchTabByTitle(u"Wahl"_qs, 5) != nullptr; }));
  EXPECT_EQ(session->ServerCalls("r_CreateAblage"), creations + 1);
  EXPECT_TRUE(boxes.shown().empty());

  // A name the menu listed: declined, nothing goes to the server; accepted,
  // the worker deletes the old folder and makes the new one.
  Open();
  const std::size_t started = workers.size();
  const long long deletions = session->ServerCalls("r_DeleteAblage");
  boxes.answer(IDNO);
  choose(u"Presse"_qs);
  EXPECT_EQ(workers.size(), started) << "declined, yet the server was asked";
  boxes.answer(IDYES);
  choose(u"Presse"_qs);
  EXPECT_EQ(session->ServerCalls("r_DeleteAblage"), deletions);
  gate.set_value();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return doc.FindSearchTabByTitle(u"Presse"_qs, 5) != nullptr; }));
  EXPECT_EQ(session->ServerCalls("r_DeleteAblage"), deletions + 1);
  EXPECT_EQ(boxes.shown().size(), 2u) << "only the two questions";

  // Made elsewhere after the menu read the names: the server refuses, the
  // connection reports its reason (the program shows that box once), the
  // entry adds none of its own, and no tab opens.
  Open();
  choose(u"Agenda"_qs, [&] { ASSERT_TRUE(session->PutFolder("demo", "Agenda", {})); });
  const std::size_t shown = boxes.shown().size();
  gate.set_value();
  for (std::thread& t : workers) t.join();
  workers.clear();
  zuitest::pumpUntil([] { return zui::pendingAppMessages() == 0; });
  EXPECT_EQ(doc.FindSearchTabByTitle(u"Agenda"_qs, 5), nullptr);
  EXPECT_EQ(boxes.shown().size(), shown) << "told once, by the connection";
  CComBSTR reason;
  ErrorLevel level = None;
  ASSERT_EQ(session->Connection()->get_m_Error(&reason, &level), S_OK);
  EXPECT_EQ(QString::fromStdU16String(reason.ToString().str()),
            u"Die Ablage existiert bereits, oder es können keine weiteren angelegt werden."_qs);
}

// The tab of a folder being replaced stays while the server works: only
// an agreed replacement closes it for the new folder's tab, and one that
// fails (the connection gone meanwhile) keeps it with the folder.
TEST_F(FolderManagerServerTest, AReplacedFoldersTabClosesOnlyWhenTheServerAgreed) {
  ASSERT_TRUE(session->PutFolder("demo", "Presse", {}));
  CZavDoc doc;
  QWidget owner;
  CDlgHeader& header = *CDlgHeader::GetInstance();
  const int first = doc.OpenSearchTab(5, -1, u"Presse"_qs, false, false);
  ASSERT_GE(first, 0);
  const auto shown = [&] { return header.GetTabNumbers(5); };
  ASSERT_EQ(shown(), std::vector<int>{first});
  zuitest::ScriptedMessageBoxes boxes;
  app.answer = u"Presse"_qs;
  const auto replaceAndAnswer = [&](const std::function<void()>& meanwhile) {
    const std::vector<int> before = shown();
    boxes.answer(IDYES);
    ASSERT_TRUE(StartNewAblage(doc, &owner, {u"Presse"_qs}, session->Connection(), Runner()));
    EXPECT_EQ(shown(), before) << "the tab went before the server was asked";
    meanwhile();
    gate.set_value();
    for (std::thread& t : workers) t.join();
    workers.clear();
    zuitest::pumpUntil([] { return zui::pendingAppMessages() == 0; });
  };

  replaceAndAnswer([] {});
  const std::vector<int> replaced = shown();
  ASSERT_EQ(replaced.size(), 1u) << "the new folder's tab, and only that";
  EXPECT_NE(replaced.front(), first);

  Open();
  replaceAndAnswer([&] {
    ErrorLevel level = None;
    session->Connection()->DisConnect(&level);
    boxes.answer(IDOK); // the failure, told
  });
  EXPECT_EQ(shown(), replaced) << "a failed replacement took the folder's tab";
  EXPECT_EQ(boxes.shown().size(), 3u) << "the two questions and the failure";
  doc.CloseAllSearchTabs();
}

} // namespace
