// The storage folder manager over stand-in services: the folders in the
// server's order, commands only with a selected folder (sending only once it
// is offered), and the list read anew after each change, the selection
// following a renamed folder.
#include "Folders/DlgAblageManager.h"
#include "platform/com/ComError.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <map>
#include <thread>

namespace {

class AblageManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zui::setLanguage(zui::Language::German);
    s.names = [this] { return folders; };
    s.create = [this] {
      folders << u"Persönliche Ablage 1"_qs;
      return true;
    };
    s.askName = [this](const QString& name, const QString&) -> std::optional<QString> {
      asked << name;
      return answer;
    };
    s.confirmReplace = [this](const QString& name) {
      confirmed << name;
      return replace;
    };
    s.rename = [this](const QString& from, const QString& to) {
      folders.replace(folders.indexOf(from), to);
      return true;
    };
    s.remove = [this](const QString& name) { return folders.removeOne(name); };
  }

  QStringList folders{u"Zürich"_qs, u"Agenda"_qs, u"Wahl"_qs}, asked, confirmed;
  std::optional<QString> answer;
  bool replace = true;
  AblageManagerServices s;
};

TEST_F(AblageManagerTest, CommandsNeedAFolderAndSendingNeedsItsDialog) {
  CDlgAblageManager dialog(s);
  ASSERT_EQ(dialog.List()->count(), 3);
  EXPECT_EQ(dialog.List()->item(0)->text(), u"Zürich"_qs) << "the server's order";
  for (int id : {CDlgAblageManager::kOpen, CDlgAblageManager::kRename, CDlgAblageManager::kDelete, CDlgAblageManager::kSend})
    EXPECT_FALSE(dialog.Button(id)->isEnabled()) << id;
  EXPECT_TRUE(dialog.Button(CDlgAblageManager::kNew)->isEnabled());
  dialog.Select(u"Wahl"_qs);
  EXPECT_TRUE(dialog.Button(CDlgAblageManager::kOpen)->isEnabled());
  EXPECT_TRUE(dialog.Button(CDlgAblageManager::kRename)->isEnabled());
  EXPECT_FALSE(dialog.Button(CDlgAblageManager::kSend)->isEnabled());
  std::vector<QString> sent;
  s.send = [&](const QString& name) {
    sent.push_back(name);
    return true;
  };
  CDlgAblageManager withSend(s);
  withSend.Select(u"Agenda"_qs);
  ASSERT_TRUE(withSend.Button(CDlgAblageManager::kSend)->isEnabled());
  withSend.Button(CDlgAblageManager::kSend)->click();
  EXPECT_EQ(sent, std::vector<QString>{u"Agenda"_qs});
  withSend.Button(CDlgAblageManager::kOpen)->click();
  EXPECT_EQ(withSend.GetSelectedNames(), QStringList{u"Agenda"_qs});
  EXPECT_EQ(withSend.result(), QDialog::Accepted);
}

TEST_F(AblageManagerTest, RenameDeleteAndNewReadTheListAgain) {
  CDlgAblageManager dialog(s);
  dialog.Select(u"Wahl"_qs);
  answer = u"Wahl"_qs; // the same name: nothing happens
  dialog.OnRename();
  EXPECT_TRUE(confirmed.isEmpty());
  answer = std::nullopt; // cancelled
  dialog.OnRename();
  EXPECT_EQ(folders.at(2), u"Wahl"_qs);
  answer = u"Wahl 2026"_qs;
  replace = false; // the user keeps the folder of that name
  dialog.OnRename();
  EXPECT_EQ(folders.at(2), u"Wahl"_qs);
  replace = true;
  dialog.OnRename();
  EXPECT_EQ(asked.back(), u"Wahl"_qs);
  EXPECT_EQ(folders.at(2), u"Wahl 2026"_qs);
  EXPECT_EQ(dialog.SelectedName(), u"Wahl 2026"_qs);
  EXPECT_EQ(dialog.List()->item(2)->text(), u"Wahl 2026"_qs);

  dialog.Select(u"Agenda"_qs);
  dialog.Button(CDlgAblageManager::kDelete)->click();
  EXPECT_EQ(dialog.List()->count(), 2);
  EXPECT_FALSE(dialog.Button(CDlgAblageManager::kDelete)->isEnabled());

  dialog.Button(CDlgAblageManager::kNew)->click();
  EXPECT_EQ(dialog.List()->count(), 3);
  EXPECT_EQ(dialog.List()->item(2)->text(), u"Persönliche Ablage 1"_qs);
}

// The server refusing a command (or the connection gone) shows its reason
// in a box; the error does not leave the button's slot and the list stays
// as the server has it.
TEST_F(AblageManagerTest, ARefusedCommandShowsTheServersReason) {
  const auto refuse = [] { throw _com_error(E_FAIL, CString(u"Ablage gesperrt")); };
  zuitest::ScriptedMessageBoxes boxes;
  {
    CDlgAblageManager dialog(s);
    s.rename = [&](const QString&, const QString&) -> bool { refuse(); return true; };
    s.remove = [&](const QString&) -> bool { refuse(); return true; };
    s.create = [&]() -> bool { refuse(); return true; };
    s.send = [&](const QString&) -> bool { refuse(); return true; };
    CDlgAblageManager refusing(s);
    refusing.Select(u"Wahl"_qs);
    answer = u"Wahl 2026"_qs;
    for (int id : {CDlgAblageManager::kRename, CDlgAblageManager::kDelete, CDlgAblageManager::kNew,
                   CDlgAblageManager::kSend}) {
      boxes.answer(IDOK);
      EXPECT_NO_THROW(refusing.Button(id)->click()) << id;
      ASSERT_FALSE(boxes.shown().empty()) << id;
      EXPECT_EQ(boxes.shown().back().text, u"Ablage gesperrt"_qs) << id;
      EXPECT_NE(boxes.shown().back().type & MB_ICONERROR, 0u) << id;
      EXPECT_EQ(refusing.SelectedName(), u"Wahl"_qs) << id;
    }
    EXPECT_EQ(boxes.shown().size(), 4u);
    EXPECT_EQ(folders, (QStringList{u"Zürich"_qs, u"Agenda"_qs, u"Wahl"_qs}));
  }
  // The list itself unreadable (logged out meanwhile): an empty list and the reason.
  s.names = [&]() -> QStringList { refuse(); return {}; };
  boxes.answer(IDOK);
  CDlgAblageManager unreadable(s);
  EXPECT_EQ(unreadable.List()->count(), 0);
  EXPECT_EQ(boxes.shown().size(), 5u);
}

// A name too wide for the info box keeps the longest prefix that fits with
// ".." after it, narrower than the box; one unit wide per character here.
TEST(AblageManagerInfo, ANameTooWideKeepsTheLongestPrefixThatFits) {
  const auto width = [](const QString& text) { return static_cast<int>(text.size()); };
  struct Case {
    const char16_t* name;
    int width;
    const char16_t* shown;
  } const cases[] = {{u"Wahl", 5, u"Wahl"}, {u"Wahlkampf", 9, u"Wahlka.."}, {u"Wahlkampf", 10, u"Wahlkampf"},
                     {u"Wahlkampf", 3, u"Wahlkampf"}, {u"", 4, u""}};
  for (const Case& c : cases)
    EXPECT_EQ(FolderInfoCaption(QString::fromUtf16(c.name), c.width, width), QString::fromUtf16(c.shown))
        << QString::fromUtf16(c.name).toStdString() << " in " << c.width;
}

// The selected folder's messages are counted by a worker and shown when the
// count arrives; a count for a folder the selection left is dropped.
TEST_F(AblageManagerTest, TheSelectedFoldersMessagesAreCountedByAWorker) {
  const std::map<QString, int> counts{{u"Zürich"_qs, 4}, {u"Agenda"_qs, 0}, {u"Wahl"_qs, 12}};
  std::vector<std::thread> workers;
  s.messageCount = [&](const QString& name) { return counts.at(name); };
  s.runWorker = [&](std::function<void()> work) {
    workers.emplace_back(std::move(work));
    return true;
  };
  {
    CDlgAblageManager dialog(s);
    dialog.show();
    // With a worker the names come from it as well; the commands wait for them.
    EXPECT_FALSE(dialog.Button(CDlgAblageManager::kNew)->isEnabled());
    ASSERT_TRUE(zuitest::pumpUntil([&] { return dialog.List()->count() == 3; }));
    EXPECT_TRUE(dialog.Button(CDlgAblageManager::kNew)->isEnabled());
    EXPECT_EQ(dialog.MessageCount()->text(), u"0"_qs);
    dialog.Select(u"Wahl"_qs);
    EXPECT_EQ(dialog.Info()->title(), u"Wahl"_qs);
    EXPECT_TRUE(zuitest::pumpUntil([&] { return dialog.MessageCount()->text() == u"12"_qs; }));
    // Two selections in a row: only the last one's count is shown.
    dialog.Select(u"Zürich"_qs);
    dialog.Select(u"Agenda"_qs);
    for (std::thread& worker : workers) worker.join();
    workers.clear();
    zuitest::pumpUntil([] { return false; }, 200);
    EXPECT_EQ(dialog.MessageCount()->text(), u"0"_qs);
    EXPECT_EQ(dialog.Info()->title(), u"Agenda"_qs);
    // A count still on its way when the dialog goes reaches nothing.
    dialog.Select(u"Wahl"_qs);
  }
  for (std::thread& worker : workers) worker.join();
  zuitest::pumpUntil([] { return false; }, 100);
}

} // namespace
