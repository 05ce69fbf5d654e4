// The station's folder tabs on the program's tab control: the groups keep
// their order (a drag moves nothing), only named folders are renamed in
// place, the strip offers a new folder, a long row keeps the selected tab in
// sight and lists every tab on its navigate button, and a flashing tab is
// painted red.
#include "MonitoringStation/NevoTabGroup.h"
#include "FrameManager/PaneLayoutReport.h"

#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <QMenu>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Tab = CNevoTabGroupDlg::Tab;

Tab Named(LONG folder, const QString& name) { return {{folder}, name + u" (0)"_qs, name}; }

struct Strip {
  explicit Strip(int width = 600) {
    zui::setLanguage(zui::Language::German);
    group.resize(width, 35);
    group.show();
  }
  void Fill(std::vector<Tab> named) {
    group.SetTabs({{{0, 1}, u"Eingang (2/1)"_qs, u"Eingang"_qs}}, std::move(named),
                  {{{2}, u"Erledigt (5)"_qs, u"Erledigt"_qs}});
    zuitest::pump(10);
  }
  QPoint Centre(int tab) const { return group.Control()->GetItem(tab).rect.toQRect().center(); }
  CNevoTabGroupDlg group{nullptr};
};

std::vector<QString> Texts(const CNevoTabGroupDlg& group) {
  std::vector<QString> texts;
  for (int i = 0; i < group.count(); ++i) texts.push_back(group.tabText(i));
  return texts;
}

TEST(NevoTabGroupTest, TheGroupsKeepTheirOrderAndOnlyNamedFoldersAreRenamedInPlace) {
  Strip s;
  s.Fill({Named(4, u"Sport"_qs), Named(3, u"Politik"_qs)});
  const std::vector<QString> order = {u"Eingang (2/1)"_qs, u"Politik (0)"_qs, u"Sport (0)"_qs, u"Erledigt (5)"_qs};
  ASSERT_EQ(Texts(s.group), order) << "inbox, named folders by name, completed";
  EXPECT_EQ(s.group.currentIndex(), 0);
  QSignalSpy changed(&s.group, &CNevoTabGroupDlg::currentChanged);

  // A drag from one named tab onto another only clicks the first: no reorder.
  zuitest::drag(s.group.Control(), s.Centre(1), s.Centre(2));
  zuitest::pump(10);
  EXPECT_EQ(Texts(s.group), order);
  EXPECT_TRUE(s.group.Control()->GetDropMarker().IsRectEmpty());
  EXPECT_EQ(s.group.currentIndex(), 1);
  EXPECT_EQ(changed.count(), 1);

  // Double-clicks: the fixed tabs offer no edit, a named folder's starts with its name.
  for (int fixed : {0, 3}) {
    zuitest::doubleClick(s.group.Control(), s.Centre(fixed));
    EXPECT_FALSE(s.group.Control()->RenameEdit()) << fixed;
  }
  QSignalSpy renamed(&s.group, &CNevoTabGroupDlg::renameRequested);
  zuitest::doubleClick(s.group.Control(), s.Centre(2));
  ASSERT_TRUE(s.group.Control()->RenameEdit());
  EXPECT_EQ(s.group.Control()->RenameEdit()->text(), u"Sport"_qs);
  s.group.Control()->RenameEdit()->setText(u"Sport/Ski"_qs);
  zuitest::pressKey(s.group.Control()->RenameEdit(), Qt::Key_Return);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return renamed.count() == 1; }));
  EXPECT_EQ(renamed.at(0).at(0).toInt(), 2);
  EXPECT_EQ(renamed.at(0).at(1).toString(), u"Sport/Ski"_qs);

  // The strip's menu: a new folder always, renaming only on a named folder.
  struct MenuCase {
    int tab;
    bool rename;
  };
  for (const MenuCase& c : std::vector<MenuCase>{{0, false}, {1, true}, {3, false}}) {
    QSignalSpy asked(&s.group, &CNevoTabGroupDlg::newFolderRequested);
    bool renameOn = !c.rename;
    const PopupTracker previous = SetPopupTracker([&](QMenu& menu, QPoint) -> UINT {
      for (QAction* action : menu.actions())
        if (action->data().toUInt() == ID_TAB_RENAME) renameOn = action->isEnabled();
      return ID_TAB_NEW;
    });
    zuitest::click(s.group.Control(), s.Centre(c.tab), Qt::RightButton);
    SetPopupTracker(previous);
    EXPECT_EQ(renameOn, c.rename) << c.tab;
    EXPECT_EQ(asked.count(), 1) << c.tab;
  }
  // Without a connection the strip offers neither.
  s.group.SetCanChange(false);
  EXPECT_FALSE(s.group.CanAddTab(1));
  EXPECT_FALSE(s.group.CanRename(1));
}

TEST(NevoTabGroupTest, ALongRowKeepsTheSelectedTabInSightAndListsEveryTab) {
  Strip s(500);
  std::vector<Tab> named;
  for (LONG i = 0; i < 200; ++i) named.push_back(Named(3 + i, QStringLiteral("Ablage %1").arg(i, 3, 10, QLatin1Char('0'))));
  s.Fill(std::move(named));
  ASSERT_EQ(s.group.count(), 202);
  const int far = s.group.TabOfFolder(3 + 150);
  ASSERT_EQ(far, 151);
  EXPECT_TRUE(s.group.tabRect(far).isEmpty()) << "out of sight at first";
  s.group.setCurrentIndex(far);
  const QRect shown = s.group.tabRect(far);
  EXPECT_FALSE(shown.isEmpty());
  EXPECT_LE(shown.right(), s.group.width() - CNavigateButtonArrowConfig::kWidth);

  // The navigate button's menu names every tab and selects the one chosen.
  int entries = 0;
  const PopupTracker previous = SetPopupTracker([&](QMenu& menu, QPoint) -> UINT {
    entries = static_cast<int>(menu.actions().size());
    return CNevoTabGroupDlg::kMenuTabBase + 201;
  });
  const zui::Rect button = s.group.Control()->GetNavigateButton()->GetRect();
  zuitest::click(s.group.Control(), button.toQRect().center());
  SetPopupTracker(previous);
  EXPECT_EQ(entries, 202);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return s.group.currentIndex() == 201; }));
  EXPECT_EQ(s.group.FoldersOf(201), std::vector<LONG>{2});
  EXPECT_FALSE(s.group.tabRect(201).isEmpty());

  // Fewer folders again: the row shrinks and the completed list stays selected.
  s.Fill({Named(3, u"Politik"_qs)});
  EXPECT_EQ(s.group.count(), 3);
  EXPECT_EQ(s.group.currentIndex(), 2);
}

TEST(NevoTabGroupTest, AFlashingTabIsPaintedRedAndLookingAtItEndsTheFlash) {
  Strip s;
  std::map<int, LONG> options = {{8, 5}};
  s.group.SetOptionReader([&](int id) { return options.count(id) ? options[id] : 0; });
  s.Fill({Named(3, u"Politik"_qs)});
  s.group.StartTabFlash(3, 3);
  EXPECT_EQ(s.group.FlashInterval(3), 1666);
  const QRect rect = s.group.tabRect(1);
  const QImage red = zuitest::grabWidget(s.group.Control());
  EXPECT_EQ(zuitest::pixel(red, rect.left() + 3, rect.center().y()), 0xFF0000u) << "red";
  // The program's state query finds the flashing tab where it is on the screen.
  const auto geometry = [](const QRect& r) {
    return std::to_string(r.x()) + ' ' + std::to_string(r.y()) + ' ' + std::to_string(r.width()) + ' ' +
           std::to_string(r.height());
  };
  EXPECT_EQ(ShownWidgetGeometry("part nevoTabs flashing"),
            geometry(QRect(s.group.mapToGlobal(rect.topLeft()), rect.size())));
  s.group.setCurrentIndex(2);
  EXPECT_TRUE(s.group.IsTabRed(1)) << "looking at another tab leaves it";
  s.group.Flag(1); // the inbox: arrivals in its folder 1 colour its tab
  EXPECT_TRUE(s.group.IsTabRed(0));
  s.group.Flag(2);
  EXPECT_FALSE(s.group.IsTabRed(2)) << "the tab on view is not flagged";
  s.group.setCurrentIndex(1);
  EXPECT_FALSE(s.group.IsTabRed(1));
  EXPECT_EQ(s.group.FlashInterval(3), 0);
  EXPECT_EQ(ShownWidgetGeometry("part nevoTabs flashing"), "") << "no tab flashes";
  const QImage plain = zuitest::grabWidget(s.group.Control());
  EXPECT_NE(zuitest::pixel(plain, rect.left() + 3, rect.center().y()), 0xFF0000u);
  s.group.setCurrentIndex(0);
  EXPECT_FALSE(s.group.IsTabRed(0)) << "both inbox folders looked at";
}

} // namespace
