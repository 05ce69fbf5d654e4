// The customise dialog of the main frame's bars: showing bars, the command
// categories of the menu, adding and removing commands, the options, and
// all of it coming back with the user's arrangement after a restart.
#include "MainWindowFixture.h"

#include "CommandBars/CustomizeDialog.h"
#include "CommandBars/ToolbarListModel.h"
#include "MainFrame/ProgramResources.h"
#include "View/CommandIds.h"
#include "uikit/Strings.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QHelpEvent>
#include <set>

#include <gtest/gtest.h>

namespace mwtest {
namespace {

std::vector<UINT> BarCommands(QToolBar* bar) {
  std::vector<UINT> ids;
  for (QAction* action : bar->actions())
    if (!action->isSeparator() && action->isVisible()) {
      QWidget* widget = bar->widgetForAction(action);
      auto* button = qobject_cast<QToolButton*>(widget);
      ids.push_back(button && button->defaultAction() ? button->defaultAction()->data().toUInt() : action->data().toUInt());
    }
  return ids;
}

bool Holds(QToolBar* bar, UINT id) {
  const std::vector<UINT> ids = BarCommands(bar);
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

int RowOf(QAbstractItemModel* model, const QString& text) {
  for (int row = 0; row < model->rowCount(); ++row)
    if (model->index(row, 0).data().toString() == text) return row;
  return -1;
}

TEST(Customize, CategoriesFollowTheMenuThenAllCommandsBuiltInMenusAndNewMenu) {
  Services services;
  auto frame = MakeFrame();
  const auto categories = CCustomizeDialog::CategoriesOf(*frame, IDR_MAINFRAME);
  ASSERT_GE(categories.size(), 4u);
  EXPECT_EQ(categories[0].name, QStringLiteral("Datei")); // no mnemonic
  EXPECT_EQ(categories[categories.size() - 3].name, zui::loadString(9169));
  EXPECT_EQ(categories[categories.size() - 2].name, zui::loadString(9174));
  EXPECT_EQ(categories.back().name, zui::loadString(9162));
  const auto& all = categories[categories.size() - 3].commands;
  std::set<unsigned> unique;
  for (const auto& command : all) unique.insert(command.id);
  EXPECT_EQ(unique.size(), all.size()) << "each command once";
  for (std::size_t i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1].text.localeAwareCompare(all[i].text), 0);
  // The built-in menus are the menu bar's popups, as many as there are menu categories.
  EXPECT_EQ(categories[categories.size() - 2].commands.size(), categories.size() - 3);
  EXPECT_EQ(categories[categories.size() - 2].commands[0].id, 0u);
}

TEST(Customize, TheDialogShowsHidesFillsAndResetsBarsAndTheyComeBackAfterARestart) {
  Services services;
  {
    auto frame = MakeFrame();
    SignIn(services, *frame);
    QToolBar* standard = frame->Toolbar(QStringLiteral("Standard"));
    QToolBar* suche = frame->Toolbar(QStringLiteral("Suche"));
    const std::vector<UINT> asBuilt = BarCommands(standard);
    ASSERT_FALSE(Holds(standard, cmd::Options));

    CCustomizeDialog dialog(*frame, IDR_MAINFRAME, frame.get());
    // Toolbars page: a tick shows the bar.
    QAbstractItemModel* bars = dialog.Toolbars()->model();
    const int sucheRow = RowOf(bars, QStringLiteral("Suche"));
    ASSERT_GE(sucheRow, 0);
    EXPECT_EQ(bars->index(sucheRow, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    bars->setData(bars->index(sucheRow, 0), Qt::Checked, Qt::CheckStateRole);
    EXPECT_TRUE(frame->IsToolbarVisible(QStringLiteral("Suche")));

    // Commands page: the Extras category's Options command onto Standard.
    QAbstractItemModel* categories = dialog.CategoryList()->model();
    dialog.CategoryList()->setCurrentIndex(categories->index(RowOf(categories, QStringLiteral("Extras")), 0));
    QAbstractItemModel* commands = dialog.CommandList()->model();
    int optionsRow = -1;
    for (int row = 0; row < commands->rowCount(); ++row)
      if (commands->index(row, 0).data(CCommandListModel::IdRole).toUInt() == cmd::Options) optionsRow = row;
    ASSERT_GE(optionsRow, 0);
    dialog.CommandList()->setCurrentIndex(commands->index(optionsRow, 0));
    dialog.TargetBar()->setCurrentIndex(dialog.TargetBar()->findText(QStringLiteral("Standard")));
    ASSERT_TRUE(dialog.AddButton()->isEnabled());
    dialog.AddButton()->click();
    dialog.AddButton()->click(); // a bar holds a command once
    EXPECT_EQ(BarCommands(standard).size(), asBuilt.size() + 1);
    EXPECT_TRUE(Holds(standard, cmd::Options));
    // A command of the all-commands category onto another bar.
    dialog.TargetBar()->setCurrentIndex(dialog.TargetBar()->findText(QStringLiteral("Suche")));
    dialog.CategoryList()->setCurrentIndex(categories->index(RowOf(categories, zui::loadString(9169)), 0));
    for (int row = 0; row < commands->rowCount(); ++row)
      if (commands->index(row, 0).data(CCommandListModel::IdRole).toUInt() == cmd::NewestOnTop)
        dialog.CommandList()->setCurrentIndex(commands->index(row, 0));
    dialog.AddButton()->click();
    EXPECT_TRUE(Holds(suche, cmd::NewestOnTop));
    // A whole menu is not a button.
    dialog.CategoryList()->setCurrentIndex(categories->index(RowOf(categories, zui::loadString(9174)), 0));
    dialog.CommandList()->setCurrentIndex(commands->index(0, 0));
    EXPECT_FALSE(dialog.AddButton()->isEnabled());

    // Options page: large icons grow every bar's pictures.
    const QSize small = standard->iconSize();
    dialog.LargeIcons()->setChecked(true);
    EXPECT_GT(standard->iconSize().width(), small.width());
    EXPECT_TRUE(frame->Options().largeIcons);

    services.app.loggedIn = false;
    frame->ResetAfterLogout();
    // Before login: the general arrangement with the general options.
    EXPECT_FALSE(Holds(frame->Toolbar(QStringLiteral("Standard")), cmd::Options));
    EXPECT_FALSE(frame->Options().largeIcons);
    frame->close();
  }
  auto again = MakeFrame();
  SignIn(services, *again);
  QToolBar* standard = again->Toolbar(QStringLiteral("Standard"));
  EXPECT_TRUE(Holds(standard, cmd::Options));
  EXPECT_TRUE(Holds(again->Toolbar(QStringLiteral("Suche")), cmd::NewestOnTop));
  EXPECT_TRUE(again->IsToolbarVisible(QStringLiteral("Suche")));
  EXPECT_TRUE(again->Options().largeIcons);

  // Remove, then reset: the bar as its resource builds it.
  EXPECT_TRUE(again->RemoveCommandFromBar(standard, cmd::Home));
  EXPECT_FALSE(Holds(standard, cmd::Home));
  EXPECT_FALSE(again->RemoveCommandFromBar(standard, cmd::Home));
  again->ResetBar(standard);
  EXPECT_TRUE(Holds(standard, cmd::Home));
  EXPECT_FALSE(Holds(standard, cmd::Options));
}

// A sign-out (the inactivity timer, a lost connection) can rebuild the bars
// under the open dialog: its buttons must reach the bars as they are now.
TEST(Customize, TheDialogOutlivesTheBarsItWasOpenedWith) {
  Services services;
  auto frame = MakeFrame();
  SignIn(services, *frame);
  CCustomizeDialog dialog(*frame, IDR_MAINFRAME, frame.get());
  QAbstractItemModel* categories = dialog.CategoryList()->model();
  dialog.CategoryList()->setCurrentIndex(categories->index(RowOf(categories, zui::loadString(9169)), 0));
  QAbstractItemModel* commands = dialog.CommandList()->model();
  for (int row = 0; row < commands->rowCount(); ++row)
    if (commands->index(row, 0).data(CCommandListModel::IdRole).toUInt() == cmd::Options)
      dialog.CommandList()->setCurrentIndex(commands->index(row, 0));
  dialog.TargetBar()->setCurrentIndex(dialog.TargetBar()->findText(QStringLiteral("Suche")));

  services.app.loggedIn = false;
  frame->ResetAfterLogout();
  ASSERT_EQ(frame->Toolbar(QStringLiteral("Suche")), nullptr);
  dialog.AddButton()->click(); // the bar is gone: nothing happens
  dialog.RemoveButton()->click();
  dialog.TargetBar()->setCurrentIndex(dialog.TargetBar()->findText(QStringLiteral("Standard")));
  dialog.AddButton()->click();
  EXPECT_TRUE(Holds(frame->Toolbar(QStringLiteral("Standard")), cmd::Options));
  frame->close();
}

TEST(Customize, TheCommandOpensTheDialogModallyAndScreenTipsCanBeSwitchedOff) {
  Services services;
  auto frame = MakeFrame();
  bool shown = false;
  zuitest::whenModalShows([&](QWidget* modal) {
    auto* dialog = qobject_cast<CCustomizeDialog*>(modal);
    shown = dialog != nullptr;
    if (dialog) {
      dialog->ScreenTips()->setChecked(false);
      dialog->reject();
    }
  });
  frame->Router().execute(cmd::Customize);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(frame->Options().screenTips);
  // A tip asked for on a bar's button shows only while screen tips are on.
  QToolBar* standard = frame->Toolbar(QStringLiteral("Standard"));
  QWidget* button = standard->widgetForAction(frame->Router().action(cmd::Home));
  ASSERT_TRUE(button);
  auto askTip = [&] {
    QToolTip::hideText();
    zuitest::pump(2);
    QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(button, &tip);
    return QToolTip::isVisible();
  };
  EXPECT_FALSE(askTip());
  frame->SetOptions({});
  EXPECT_TRUE(frame->Options().screenTips);
  EXPECT_TRUE(askTip());
  QToolTip::hideText();
}

} // namespace
} // namespace mwtest
