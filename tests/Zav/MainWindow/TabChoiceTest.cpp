// A search that needs a tab of a kind whose tabs are all open and busy: the
// user picks the tab in the tab-selection dialog, or cancels.
#include "MainWindowFixture.h"

#include "Dialogs/DlgTabSelection.h"
#include "TabStrip/DlgHeader.h"
#include "uikit/Strings.h"

#include <QListWidget>

#include <gtest/gtest.h>

namespace mwtest {
namespace {

// Five archive tabs (the most there may be), none of them ready for a search.
std::map<QString, int> FillArchiveTabs(CMainFrame& frame) {
  std::map<QString, int> numbers;
  for (const char* title : {"Zoll", "Bahn", "Hafen", "Wahl", "Messe"}) {
    const int number = frame.Document().OpenSearchTab(1, -1, QLatin1String(title), false, false);
    EXPECT_GE(number, 0) << title;
    numbers[QLatin1String(title)] = number;
  }
  for (const auto& [title, number] : numbers) frame.Document().FindSearchTab(1, number)->SetWorkflowState(0);
  return numbers;
}

TEST(TabChoice, WithEveryTabOfTheKindBusyTheUserPicksTheTabOrCancels) {
  Services services;
  auto frame = MakeFrame();
  SignIn(services, *frame);
  const std::map<QString, int> numbers = FillArchiveTabs(*frame);

  zuitest::ScriptedMessageBoxes boxes;
  boxes.answer(IDOK); // "The maximum number of windows has been opened for this type of search."
  boxes.answer(IDOK); // "Select a target tab." for an OK without a choice
  QStringList listed;
  zuitest::whenModalShows([&](QWidget* modal) {
    auto* dialog = qobject_cast<CDlgTabSelection*>(modal);
    ASSERT_NE(dialog, nullptr);
    for (int i = 0; i < dialog->List()->count(); ++i) listed << dialog->List()->item(i)->text();
    dialog->accept(); // nothing chosen yet: it stays open
    EXPECT_TRUE(dialog->isVisible());
    dialog->List()->setCurrentItem(dialog->List()->findItems(QStringLiteral("Hafen"), Qt::MatchExactly).front());
    dialog->accept();
  });
  const int chosen = frame->ChooseSearchTab(1, 0);
  EXPECT_EQ(chosen, numbers.at(QStringLiteral("Hafen")));
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[1].text, zui::loadString(702));
  // In German the names are listed sorted; the choice is the tab of that name all the same.
  EXPECT_EQ(listed, (QStringList{QStringLiteral("Bahn"), QStringLiteral("Hafen"), QStringLiteral("Messe"),
                                 QStringLiteral("Wahl"), QStringLiteral("Zoll")}));
  int type = -1, number = -1;
  CDlgHeader::GetInstance()->GetSelectedTab(type, number);
  EXPECT_EQ(type, 1);
  EXPECT_EQ(number, chosen);

  // Cancelled: no tab.
  boxes.answer(IDOK);
  zuitest::whenModalShows([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
  EXPECT_EQ(frame->ChooseSearchTab(1, 0), -1);
}

TEST(TabChoice, InEnglishTheNamesKeepTheirOrder) {
  const zui::Language before = zui::language();
  zui::setLanguage(zui::Language::English);
  CDlgTabSelection dialog({QStringLiteral("Zoll"), QStringLiteral("Bahn")});
  zui::setLanguage(before);
  ASSERT_EQ(dialog.List()->count(), 2);
  EXPECT_EQ(dialog.List()->item(0)->text(), QStringLiteral("Zoll"));
  dialog.List()->setCurrentRow(1);
  dialog.accept();
  EXPECT_EQ(dialog.ChosenIndex(), 1);
}

} // namespace
} // namespace mwtest
