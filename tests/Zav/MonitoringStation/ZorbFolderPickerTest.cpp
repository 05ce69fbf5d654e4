// The editorial folder picker offscreen: the tree pane's filter, grey
// read-only folders, choices by Enter and by a double click that opened no
// branch; the folder list's loads (a late answer of an older load is
// dropped), its recent entries, and the drag over it: resting on a closed
// folder opens it, a drop chooses the folder or the recent entry under it.
#include "CommandBars/DockingDropTarget.h"
#include "Controls/buttons/Buttons.h"
#include "Controls/common/ControlMessages.h"
#include "Controls/edits/SmallWidgets.h"
#include "MonitoringStation/Editorial/DlgZorbFolders.h"
#include "MonitoringStation/Editorial/DlgZorbFoldersPopup.h"
#include "MonitoringStation/StationJobs.h"

#include "support/UiTest.h"
#include "uikit/AppMessage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QProxyStyle>
#include <QScopeGuard>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

namespace zorb_folder_picker {
namespace {

// Inland > Politik > Bundestag; Inland > Wirtschaft; Archiv (read-only) > 2025 (read-only).
std::vector<ZorbFolderEntry> Demo() {
  // Fields by position: id, name, read-only flag, index of the parent within this same list (-1
  // for a top-level folder), and the path. The tests name folders by their index here, so 3 means
  // Wirtschaft and 5 means 2025. Inserting or reordering an entry shifts both the parent numbers
  // and the expected choices below.
  return {{u"Z1"_qs, u"Inland"_qs, false, -1, u"Inland"_qs},
          {u"Z2"_qs, u"Politik"_qs, false, 0, u"Inland/Politik"_qs},
          {u"Z3"_qs, u"Bundestag"_qs, false, 1, u"Inland/Politik/Bundestag"_qs},
          {u"Z4"_qs, u"Wirtschaft"_qs, false, 0, u"Inland/Wirtschaft"_qs},
          {u"Z5"_qs, u"Archiv"_qs, true, -1, u"Archiv"_qs},
          {u"Z6"_qs, u"2025"_qs, true, 4, u"Archiv/2025"_qs}};
}

// The pane's parent: records the choices it is sent.
class Host : public QWidget, public zui::AppMessageHandler {
 public:
  // wParam carries the index of the chosen folder. Other messages are answered with 1 as well but
  // leave no trace, so an empty list means that no choice was sent.
  LRESULT onAppMessage(zui::AppMessage& message) override {
    if (message.message == WM_ZORBFOLDER_SELECTED) chosen.push_back(static_cast<int>(message.wParam));
    return 1;
  }
  std::vector<int> chosen;
};

// The iterator has no filter flags, so it also visits hidden items and those under closed
// branches, depth first with each parent before its children. A folder missing from the result is
// therefore really absent from the tree, not just out of sight.
QStringList ShownNames(const CDlgZorbFolders& pane) {
  QStringList names;
  for (QTreeWidgetItemIterator it(pane.Tree()); *it; ++it) names << (*it)->text(0);
  return names;
}

// RGB(1, 2, 3) is a marker: if the pane leaves the colour alone, the marker comes back, which
// tells "not coloured" apart from any colour the pane sets. The message is sent, not posted,
// because lParam points at a local variable.
COLORREF TextColour(CDlgZorbFolders& pane, int index) {
  COLORREF colour = RGB(1, 2, 3);
  zui::sendAppMessage(&pane, WM_GET_ITEM_TEXTCOLOR, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&colour));
  return colour;
}

// A double click as the window system delivers it: press, release, double click, release.
void DoubleClickAt(QWidget* target, const QPoint& at) {
  const QPointF local(at), global(target->mapToGlobal(at));
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                            QEvent::MouseButtonRelease}) {
    // The buttons argument describes the state after the event, so a release reports no button
    // held, while a press and a double click report the left one.
    const bool down = type != QEvent::MouseButtonRelease;
    QMouseEvent event(type, local, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
  // Runs whatever the clicks left in the event queue, so the caller can check the outcome at once.
  zuitest::pump(5);
}

// An item view takes its mouse input on the viewport, and visualItemRect gives viewport
// coordinates, so both the target and the point refer to that widget and not to the tree itself.
void DoubleClick(CDlgZorbFolders& pane, QTreeWidgetItem* item) {
  DoubleClickAt(pane.Tree()->viewport(), pane.Tree()->visualItemRect(item).center());
}

TEST(ZorbFolderPane, FiltersTheKeptTreeAndGreysReadOnlyFolders) {
  Host host;
  CDlgZorbFolders pane(&host);
  EXPECT_FALSE(pane.Search(u""_qs)) << "before any load nothing is shown";
  EXPECT_EQ(pane.GetSelectedFolder(), -1);
  EXPECT_TRUE(pane.GetSelectedFolderPath().isEmpty());

  pane.SetFolders(Demo());
  EXPECT_EQ(ShownNames(pane), QStringList({u"Inland"_qs, u"Politik"_qs, u"Bundestag"_qs, u"Wirtschaft"_qs, u"Archiv"_qs,
                                           u"2025"_qs}));
  for (QTreeWidgetItemIterator it(pane.Tree()); *it; ++it) {
    if ((*it)->childCount() > 0) {
      EXPECT_TRUE((*it)->isExpanded()) << "the tree shows expanded";
    }
  }
  // Index 4 is Archiv, whose entry in Demo is marked read-only; index 1 below is Politik, which is
  // not.
  EXPECT_EQ(TextColour(pane, 4), RGB(160, 160, 160)) << "read-only folder";
  EXPECT_EQ(TextColour(pane, 1), RGB(1, 2, 3)) << "a writable folder keeps its colour";
  EXPECT_EQ(TextColour(pane, 99), RGB(1, 2, 3)) << "a stale index changes nothing";

  // The match in the second level brings its parent Inland and its child Bundestag, and leaves out
  // the sibling Wirtschaft. The return value says whether anything matched.
  EXPECT_TRUE(pane.Search(u"politik"_qs));
  EXPECT_EQ(ShownNames(pane), QStringList({u"Inland"_qs, u"Politik"_qs, u"Bundestag"_qs}));
  EXPECT_FALSE(pane.Search(u"nirgends"_qs));
  EXPECT_TRUE(ShownNames(pane).isEmpty());
  pane.SetFolders(Demo()); // a reload keeps the filter
  EXPECT_TRUE(ShownNames(pane).isEmpty());

  // The reload left the tree empty because "nirgends" still applied. Clearing the filter brings
  // the folders back, so that Z3 has an item to select.
  pane.Search(u""_qs);
  pane.SelectFolderId(u"Z3"_qs);
  EXPECT_EQ(pane.GetSelectedFolder(), 2);
  EXPECT_EQ(pane.GetSelectedFolderPath(), u"Inland/Politik/Bundestag"_qs);
  pane.SelectFolderId(u"unbekannt"_qs);
  EXPECT_EQ(pane.GetSelectedFolder(), 2) << "an unknown id changes nothing";
  EXPECT_TRUE(host.chosen.empty()) << "selecting is no choice";
}

TEST(ZorbFolderPane, EnterAndADoubleClickThatOpensNoBranchChoose) {
  Host host;
  host.resize(300, 400);
  // The pane is made before the host is shown: Qt shows the existing children along with their
  // parent, but not those added later. The clicks below need a visible, laid out tree to hit.
  CDlgZorbFolders pane(&host);
  pane.resize(300, 400);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  pane.SetFolders(Demo());

  pane.SelectFolderId(u"Z4"_qs);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(pane.Tree(), &enter);
  EXPECT_EQ(host.chosen, std::vector<int>({3})) << "Enter on the tree chooses its caret item";

  host.chosen.clear();
  DoubleClick(pane, pane.ItemOf(2)); // Bundestag: a leaf
  EXPECT_EQ(host.chosen, std::vector<int>({2}));

  host.chosen.clear();
  // The tree starts expanded, so the first double click closes Politik and the second opens it
  // again; neither counts as a choice. The same item pointer serves for both, which holds only as
  // long as a double click does not rebuild the tree.
  QTreeWidgetItem* politik = pane.ItemOf(1);
  DoubleClick(pane, politik);
  EXPECT_FALSE(politik->isExpanded()) << "the double click closed the branch";
  EXPECT_TRUE(host.chosen.empty()) << "and chose nothing";
  DoubleClick(pane, politik);
  EXPECT_TRUE(politik->isExpanded());
  EXPECT_TRUE(host.chosen.empty());
}

// A loader that answers as the runner does, by a posted result; each ask is kept.
struct ScriptedLoader {
  struct Ask {
    HWND window;
    UINT message;
    unsigned generation;
    bool refresh;
  };
  std::vector<Ask> asks;
  // The returned function keeps a pointer to this loader, so the loader must outlive the popup it
  // is given to. The test declares it first for that reason. Returning true tells the popup that
  // the load has started.
  ZorbFolderLoader Make() {
    return [this](HWND window, UINT message, unsigned generation, bool refresh) {
      asks.push_back({window, message, generation, refresh});
      return true;
    };
  }
  // The answer carries the generation of the load it belongs to, both in the result and in wParam,
  // and arrives only when the event loop next runs. Passing an older Ask therefore plays a late
  // answer.
  static void Answer(const Ask& ask, ZorbFolderList list, QString error = {}) {
    StationResult<ZorbFolderList> result;
    result.generation = ask.generation;
    result.value = std::move(list);
    result.error = std::move(error);
    zui::postAppMessage(ask.window, ask.message, ask.generation, 0,
                        std::make_unique<zui::PayloadOf<StationResult<ZorbFolderList>>>(std::move(result)));
  }
};

TEST(ZorbFoldersPopup, LoadsOnTheRunnerAndDropsAnOvertakenAnswer) {
  ScriptedLoader loader;
  CDlgZorbFoldersPopup popup(nullptr, loader.Make());
  int loads = 0;
  popup.onLoaded = [&] { ++loads; };
  ASSERT_TRUE(popup.Load(false));
  ASSERT_TRUE(popup.Load(true)); // the refresh button's load
  ASSERT_EQ(loader.asks.size(), 2u);
  EXPECT_FALSE(loader.asks[0].refresh);
  EXPECT_TRUE(loader.asks[1].refresh);
  EXPECT_FALSE(popup.RefreshButton().isEnabled()) << "no second refresh while one is out";

  std::vector<ZorbFolderEntry> stale = {{u"ALT"_qs, u"Alt"_qs, false, -1, u"Alt"_qs}};
  // The old answer is posted first. Were it accepted, loads would reach 1 with the single folder
  // "Alt" shown, and the extra pump below would raise it to 2. The count of 1 and the six names
  // together rule that out.
  ScriptedLoader::Answer(loader.asks[0], {true, stale});
  ScriptedLoader::Answer(loader.asks[1], {true, Demo()});
  ASSERT_TRUE(zuitest::pumpUntil([&] { return loads == 1; }));
  zuitest::pump(5);
  EXPECT_EQ(loads, 1) << "the older answer is dropped";
  EXPECT_EQ(ShownNames(popup.Folders()).size(), 6);
  EXPECT_TRUE(popup.RefreshButton().isEnabled());

  // Signed out meanwhile, or a failed load: the tree stays, the failure is kept.
  popup.Load(true);
  // The first field says whether the answer comes with a signed-in session. onLoaded runs for this
  // answer and for the failed one below too, which is why loads goes on to 2 and then 3 while the
  // six folders stay.
  ScriptedLoader::Answer(loader.asks.back(), {false, {}});
  ASSERT_TRUE(zuitest::pumpUntil([&] { return loads == 2; }));
  EXPECT_EQ(ShownNames(popup.Folders()).size(), 6);
  popup.Load(true);
  ScriptedLoader::Answer(loader.asks.back(), {}, u"Der Server antwortet nicht."_qs);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return loads == 3; }));
  EXPECT_EQ(popup.LoadError(), u"Der Server antwortet nicht."_qs);
  EXPECT_EQ(ShownNames(popup.Folders()).size(), 6);

  // The refresh button asks the server again.
  popup.RefreshButton().click();
  // click() does nothing on a disabled button, so this also shows that a failed load enables it
  // again. Five asks in all: two at the start, one signed out, one failed, and this one.
  EXPECT_TRUE(loader.asks.back().refresh);
  EXPECT_EQ(loader.asks.size(), 5u);
}

// A style whose reload picture is a red square.
class RedReloadStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  // Only the reload picture is replaced, so any pure red found on the button's face can be put
  // down to it; the other icons still come from the base style.
  QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override {
    if (which != SP_BrowserReload) return QProxyStyle::standardIcon(which, option, widget);
    QPixmap red(16, 16);
    red.fill(Qt::red);
    return QIcon(red);
  }
};

// The refresh button shows the style's reload picture on its face, not an empty square.
TEST(ZorbFoldersPopup, TheRefreshButtonShowsItsPicture) {
  // The style is remembered by name, not by pointer, because QApplication::setStyle deletes the
  // style it replaces.
  const QString previous = QApplication::style()->name();
  QApplication::setStyle(new RedReloadStyle(QStyleFactory::create(previous)));
  // Declared before the popup, so the popup is gone before the style changes back. The guard also
  // runs when an ASSERT leaves the test early.
  const auto restore = qScopeGuard([&] { QApplication::setStyle(previous); });
  CDlgZorbFoldersPopup popup(nullptr, {});
  popup.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
  const QImage face = popup.RefreshButton().grab().toImage();
  ASSERT_FALSE(face.isNull());
  int red = 0;
  for (int y = 0; y < face.height(); ++y)
    for (int x = 0; x < face.width(); ++x) red += face.pixelColor(x, y) == QColor(Qt::red) ? 1 : 0;
  // The full picture has 16 x 16 = 256 red pixels. The limit of 100 leaves room for a smaller
  // drawing: 12 x 12 gives 144 and passes, while a few stray pixels do not.
  EXPECT_GT(red, 100) << "the picture is not on the button's face";
}

class PopupDrag : public ::testing::Test {
 protected:
  // The folders are set directly, so no loader is needed. The popup must be on screen before a
  // test asks for item positions, and a failed ASSERT here keeps the test body from running.
  void SetUp() override {
    popup.onFolderSelected = [this](int index) { chosen.push_back(index); };
    popup.Folders().SetFolders(Demo());
    popup.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&popup));
  }
  QPoint Global(QTreeWidgetItem* item) {
    CItemColorTreeCtrl* tree = popup.Folders().Tree();
    return tree->viewport()->mapToGlobal(tree->visualItemRect(item).center());
  }
  CDlgZorbFoldersPopup popup{nullptr, {}};
  std::vector<int> chosen;
};

TEST_F(PopupDrag, TheRecentListNamesKnownFoldersByPathAndForgetsTheOthers) {
  // Z4 and Z2 become Inland/Wirtschaft and Inland/Politik, and sorting by path puts Z2 first
  // although it was given last. The id without a folder is handed back, so the caller can forget
  // it.
  const std::vector<QString> unknown = popup.SetRecent({u"Z4"_qs, u"weg"_qs, u"Z2"_qs});
  EXPECT_EQ(unknown, std::vector<QString>({u"weg"_qs}));
  CExListBox& recent = popup.Recent();
  ASSERT_EQ(recent.count(), 2);
  EXPECT_EQ(recent.item(0)->text(), u"Inland/Politik"_qs) << "the list is sorted";
  EXPECT_EQ(recent.item(1)->text(), u"Inland/Wirtschaft"_qs);

  // A row in this list is not a folder index: row 1 is Inland/Wirtschaft, folder 3, and row 0 is
  // Inland/Politik, folder 1. The popup has to translate between the two.
  recent.setCurrentRow(1);
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(&recent, &enter);
  EXPECT_EQ(chosen, std::vector<int>({3})) << "Enter chooses the entry's folder";
  EXPECT_TRUE(popup.isVisible()) << "and the list stays";

  chosen.clear();
  DoubleClickAt(recent.viewport(), recent.visualItemRect(recent.item(0)).center());
  EXPECT_EQ(chosen, std::vector<int>({1}));
  EXPECT_FALSE(popup.isVisible()) << "a double click closes the list";
}

TEST_F(PopupDrag, RestingOnAClosedFolderOpensItAndADropChoosesWhatIsUnderIt) {
  QTreeWidgetItem* inland = popup.Folders().ItemOf(0);
  inland->setExpanded(false);
  // Closing the branch moves the rows below it, so the layout is allowed to settle before a screen
  // position is taken.
  zuitest::pump(5);
  const QPoint onInland = Global(inland);
  popup.DragMoveAt(onInland);
  EXPECT_EQ(popup.HoverItem(), inland);
  EXPECT_TRUE(popup.AutoExpandPending()) << "a second's wait begins";
  EXPECT_EQ(popup.Folders().GetSelectedFolder(), 0) << "the folder under the drag is selected";
  // Calls the timer's handler directly instead of waiting out the second. It opens the folder and
  // forgets the hover item.
  popup.OnAutoExpand();
  EXPECT_TRUE(inland->isExpanded());
  EXPECT_EQ(popup.HoverItem(), nullptr);

  // Moves within 2 pixels change nothing; a real move selects the folder under it.
  QTreeWidgetItem* wirtschaft = popup.Folders().ItemOf(3);
  popup.DragMoveAt(Global(wirtschaft));
  EXPECT_EQ(popup.Folders().GetSelectedFolder(), 3);
  // Puts the selection back on Inland without a drag move. If the small move that follows were
  // taken as a real one, it would select Wirtschaft again and give 3 instead of 0. An offset of
  // exactly 2 pixels still counts as no move.
  popup.Folders().SelectFolderId(u"Z1"_qs);
  popup.DragMoveAt(Global(wirtschaft) + QPoint(2, -2));
  EXPECT_EQ(popup.Folders().GetSelectedFolder(), 0) << "within 2 pixels nothing happens";

  // The drop point lies on Wirtschaft, yet folder 0 is chosen: what counts is the selected folder,
  // set to Inland just above, and not the item at the point.
  EXPECT_TRUE(popup.DropAt(Global(wirtschaft)));
  EXPECT_EQ(chosen, std::vector<int>({0})) << "a drop on the tree chooses its caret folder";
  EXPECT_TRUE(popup.isVisible());

  // On the recent list the entry 10 pixels above the drop point is chosen.
  chosen.clear();
  popup.SetRecent({u"Z2"_qs, u"Z4"_qs});
  CExListBox& recent = popup.Recent();
  const QRect second = recent.visualItemRect(recent.item(1));
  // The point lies 5 pixels below the top of the second row. Ten pixels higher is 5 above that
  // top, which falls in the first row, Inland/Politik, folder 1. A drop here also closes the
  // popup, unlike one on the tree.
  EXPECT_TRUE(popup.DropAt(recent.viewport()->mapToGlobal(QPoint(second.center().x(), second.top() + 5))));
  EXPECT_EQ(chosen, std::vector<int>({1})) << "the first entry, above the point";
  EXPECT_FALSE(popup.isVisible());
}

TEST_F(PopupDrag, OnlyThisProgramsDragsAreTaken) {
  const QPoint inside = popup.Folders().geometry().center();
  QMimeData foreign;
  // The right format alone is not enough: this data has the program's own format, but its bytes
  // were not made by CreateZavInternHwndData.
  foreign.setData(ZavInternHwndFormat(), QByteArray(12, '\x01'));
  QDragEnterEvent refused(inside, Qt::CopyAction, &foreign, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&popup, &refused);
  EXPECT_FALSE(refused.isAccepted()) << "a drag of another process";

  QWidget source;
  // No QDrag takes this data over, so the test owns it, and it must live until the enter event has
  // been handled. The source widget stands for a window of this process.
  std::unique_ptr<QMimeData> own(CreateZavInternHwndData(&source));
  QDragEnterEvent taken(inside, Qt::CopyAction, own.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&popup, &taken);
  EXPECT_TRUE(taken.isAccepted());
  EXPECT_TRUE(popup.AutoScrolling()) << "the tree scrolls near its edges during the drag";
  QDragLeaveEvent leave;
  QApplication::sendEvent(&popup, &leave);
  EXPECT_FALSE(popup.AutoScrolling());
}

} // namespace
} // namespace zorb_folder_picker
