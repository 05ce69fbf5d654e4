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
#include "FrameManager/AppServices.h"
#include "TabStrip/TabGroupDlg.h"
#include "middleware/interfaces/IZavConnection.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include <future>
#include <thread>

namespace {

// The application's folder services over the test's connection.
class ServerFolderNames : public CDefaultAppServices {
 public:
  explicit ServerFolderNames(IZavConnection* connection) : m_connection(connection) {}
  std::vector<QString> AblageNames() override {
    std::vector<QString> names;
    LONG count = 0;
    if (FAILED(m_connection->get_m_NrOfAblageNamen(&count))) return names;
    for (LONG i = 0; i < count; ++i) {
      CComBSTR name;
      if (SUCCEEDED(m_connection->get_m_AblageNamen(i, &name))) names.push_back(QString::fromStdU16String(name.ToString().str()));
    }
    return names;
  }
  // The tab strip reads the names as a job for its worker: here run where asked, the answer posted all the same.
  std::function<std::vector<QString>()> AblageNamesJob() override {
    return [this] { return AblageNames(); };
  }
  bool RunFolderWork(std::function<void()> job) override {
    job();
    return true;
  }
  bool AskAblageName(QWidget*, QString& name, const QString&, const std::vector<QString>*) override {
    name = answer;
    return true;
  }
  void OnNewAblage(const std::vector<QString>& knownNames) override {
    if (newAblage) newAblage(knownNames);
  }
  QString answer;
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

} // namespace
