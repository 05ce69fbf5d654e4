// The pane command bars: the fading right-hand bar, the placeholder for an
// owner's commands, the wide button and the docking area's drop target.
#include "CommandBars/ControlButtonWide.h"
#include "CommandBars/DockingDropTarget.h"
#include "CommandBars/RightToolBar.h"
#include "CommandBars/ToolbarComboBox.h"
#include "FrameManager/FrameServices.h"
#include "support/UiTest.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QEnterEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QMimeData>
#include <QResizeEvent>
#include <QToolBar>

#include <functional>

namespace {

using zuitest::pump;
using zuitest::RecordingWindow;

// Runs the event loop until the condition holds (false after 10 s).
bool PumpUntil(const std::function<bool()>& condition) {
  // The condition is tested before the time, so one that already holds returns true without
  // running the event loop.
  QElapsedTimer clock;
  clock.start();
  while (!condition()) {
    if (clock.elapsed() > 10000) return false;
    pump(5);
  }
  return true;
}

// The ids keep the order of arrival. Tests compare the whole list, so an extra message fails them
// as well as a missing one.
std::vector<UINT> Messages(const RecordingWindow& window) {
  std::vector<UINT> ids;
  for (const auto& record : window.records) ids.push_back(record.message);
  return ids;
}

// Notes the widest size a widget took (every step, not only those a poll sees).
struct WidestSeen : QObject {
  int width = 0;
  // Returning false lets the event go on to the widget; the filter only watches.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Resize) width = std::max(width, static_cast<QResizeEvent*>(event)->size().width());
    return false;
  }
};

// The pane is the bar's parent and deletes it, so the raw pointer is never deleted here and is
// valid only after Build.
struct RightBarFixture : ::testing::Test {
  RecordingWindow pane;
  CRightToolBar* bar = nullptr;

  void Build(bool fadeout, const QString& widestText = QStringLiteral("Drucken")) {
    // The option is set before the bar exists, so the bar sees it whether it reads it on
    // construction or on layout.
    FrameServices().PutBool(kOptionToolbarFadeout, fadeout);
    pane.resize(400, 200);
    bar = new CRightToolBar(&pane);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(QStringLiteral("Kopieren"));
    bar->addAction(widestText);
    bar->RecalcLayout();
    const QSize hint = bar->sizeHint();
    // The bar is flush with the right edge: x plus width is the pane's 400, so both rectangles
    // have the same right(), 399.
    bar->setGeometry(pane.width() - hint.width(), 0, hint.width(), 150); // as the pane's layout places it
    pane.show();
    // The cursor is parked away from the bar, since its real position decides whether the bar may
    // close.
    QCursor::setPos(pane.mapToGlobal(QPoint(10, 10)));
  }
  // The option is kept outside the fixture and would carry over to later tests. TearDown also runs
  // after a failed assertion.
  void TearDown() override { FrameServices().PutBool(kOptionToolbarFadeout, false); }
  // The real cursor is moved as well as the event sent. The point lies one pixel inside the left
  // edge, so it also hits the collapsed strip. sendEvent delivers at once, so the state can be
  // checked straight after.
  void Enter() {
    QCursor::setPos(bar->mapToGlobal(QPoint(1, 5)));
    QEnterEvent enter(QPointF(1, 5), QPointF(1, 5), QPointF(bar->mapToGlobal(QPoint(1, 5))));
    QApplication::sendEvent(bar, &enter);
  }
  // The cursor moves first: a leave with the cursor still over the bar does not close it.
  void LeaveTo(QPoint panePoint) {
    QCursor::setPos(pane.mapToGlobal(panePoint));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bar, &leave);
  }
};

TEST_F(RightBarFixture, WithoutFadingHoverDoesNothing) {
  Build(false);
  const int width = bar->width();
  // Without fading there is no separate full width, which is reported as -1.
  EXPECT_EQ(bar->FullWidth(), -1);
  EXPECT_GT(width, kCollapsedToolbarWidth);
  Enter();
  pump(50);
  EXPECT_EQ(bar->CurrentOperation(), CRightToolBar::kCollapsed);
  EXPECT_EQ(bar->width(), width);
  EXPECT_TRUE(pane.records.empty());
}

TEST_F(RightBarFixture, HoverSlidesItOpenAtTheRightEdgeAndLeavingClosesItASecondLater) {
  Build(true);
  ASSERT_GT(bar->FullWidth(), 20);
  EXPECT_EQ(bar->sizeHint().width(), kCollapsedToolbarWidth);
  Enter();
  EXPECT_EQ(bar->CurrentOperation(), CRightToolBar::kOpening);
  EXPECT_EQ(Messages(pane), std::vector<UINT>{WM_RIGHTTOOLBAR_OPENED});
  // The message names its sender by window id.
  EXPECT_EQ(pane.records[0].wParam, static_cast<WPARAM>(zui::windowId(bar)));
  ASSERT_TRUE(PumpUntil([&] { return bar->width() == bar->FullWidth(); }));
  EXPECT_EQ(bar->geometry().right(), pane.rect().right()); // opened at the right edge
  // While the cursor stays over it, the hide timer only re-arms.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(bar, &leave);
  // This outlasts the hide delay of a second, so the timer has run out at least once with the
  // cursor over the bar.
  pump(1200);
  // A fully open bar has no state of its own; it stays in kOpening until it begins to close.
  EXPECT_EQ(bar->CurrentOperation(), CRightToolBar::kOpening);
  LeaveTo({10, 10});
  ASSERT_TRUE(PumpUntil([&] { return bar->CurrentOperation() == CRightToolBar::kClosing; }));
  EXPECT_EQ(Messages(pane).back(), WM_RIGHTTOOLBAR_CLOSING);
  ASSERT_TRUE(PumpUntil([&] { return bar->CurrentOperation() == CRightToolBar::kCollapsed; }));
  EXPECT_EQ(bar->width(), kCollapsedToolbarWidth);
  EXPECT_EQ(bar->geometry().right(), pane.rect().right());
  // The collapsed strip is plain button face.
  const QImage strip = bar->grab().toImage();
  // The point is halfway down the bar's 150 pixels.
  EXPECT_EQ(strip.pixelColor(1, 75), bar->palette().color(QPalette::Button));
}

TEST_F(RightBarFixture, ALeaveDuringTheOpeningSlideClosesOnlyAfterItHasFinished) {
  // Wide enough that opening (a pixel per 10 ms) outlasts the hide delay.
  Build(true, QStringLiteral("Ein sehr langer Befehl, der die Leiste breit macht"));
  // At a pixel per 10 ms the one-second delay covers 100 pixels, so a width over 150 leaves some
  // 50 to spare for the strip the slide starts from.
  ASSERT_GT(bar->FullWidth(), 150);
  Enter();
  LeaveTo({10, 10});
  ASSERT_TRUE(PumpUntil([&] { return bar->CurrentOperation() == CRightToolBar::kClosing; }));
  // The state already says closing while the bar is still growing.
  EXPECT_LT(bar->width(), bar->FullWidth());
  WidestSeen widest;
  bar->installEventFilter(&widest);
  ASSERT_TRUE(PumpUntil([&] { return bar->CurrentOperation() == CRightToolBar::kCollapsed; }));
  // The filter was installed below full width, so seeing the full width proves that the opening
  // slide ran to its end before the bar shrank.
  EXPECT_EQ(widest.width, bar->FullWidth());
  EXPECT_EQ(bar->width(), kCollapsedToolbarWidth);
}

// The allowed round is collapsed, opening, closing, collapsed. A step back, a skipped step and the
// current state again are all refused with false.
TEST(RightToolBarTest, TheFadeStateMovesOnlyForward) {
  CRightToolBar bar;
  EXPECT_FALSE(bar.SetCurrentOperation(CRightToolBar::kClosing));
  EXPECT_TRUE(bar.SetCurrentOperation(CRightToolBar::kOpening));
  EXPECT_FALSE(bar.SetCurrentOperation(CRightToolBar::kOpening));
  EXPECT_FALSE(bar.SetCurrentOperation(CRightToolBar::kCollapsed));
  EXPECT_TRUE(bar.SetCurrentOperation(CRightToolBar::kClosing));
  EXPECT_TRUE(bar.SetCurrentOperation(CRightToolBar::kCollapsed));
  EXPECT_EQ(CRightToolBar().sizeHint(), QSize(0, 0)); // no commands, no room
}

// Hidden actions are left out, so the placeholder is missing from the list while the owner's
// commands stand in for it.
QStringList MenuTexts(const QMenu& menu) {
  QStringList texts;
  for (QAction* action : menu.actions())
    if (action->isVisible()) texts << (action->isSeparator() ? QStringLiteral("--") : action->text());
  return texts;
}

TEST(ToolbarComboBoxTest, TheOwnersCommandsReplaceThePlaceholderAtEveryShowing) {
  RecordingWindow owner;
  // The last field asks for a separator before the entry, here only before Export. The one before
  // Drucken comes without it and divides the owner's commands from the menu's own.
  ToolbarComboEntries supply = {{QStringLiteral("Drucken"), 4001, false},
                                {QStringLiteral("Mailen"), 4002, false},
                                {QStringLiteral("Export"), 4003, true}};
  // The owner answers by filling the list that wParam points to. The lambda holds supply by
  // reference, so a later change to it alters the next answer.
  owner.reply = [&](zui::AppMessage& m) -> LRESULT {
    if (m.message == WM_TOOLBARCOMBO_GETENTRIES) *reinterpret_cast<ToolbarComboEntries*>(m.wParam) = supply;
    return 0;
  };
  QMenu menu;
  menu.addAction(QStringLiteral("Kopieren"));
  auto* placeholder = new CToolbarComboBox(&menu, QStringLiteral("[Befehle]"), &owner);
  const QStringList expected = {QStringLiteral("Kopieren"), QStringLiteral("--"), QStringLiteral("Drucken"),
                                QStringLiteral("Mailen"),   QStringLiteral("--"), QStringLiteral("Export")};
  placeholder->OnCalcDynamicSize();
  EXPECT_EQ(MenuTexts(menu), expected);
  placeholder->OnCalcDynamicSize(); // shown again: rebuilt, not doubled
  EXPECT_EQ(MenuTexts(menu), expected);
  // The action's data holds the command id of its entry.
  EXPECT_EQ(menu.actions().back()->data().toUInt(), 4003u);

  // In customize mode the entries inserted before are taken out again and the placeholder itself
  // is shown.
  placeholder->SetCustomizeMode(true);
  placeholder->OnCalcDynamicSize();
  EXPECT_EQ(MenuTexts(menu), (QStringList{QStringLiteral("Kopieren"), QStringLiteral("[Befehle]")}));

  supply.clear(); // an empty list leaves the menu as it is
  placeholder->OnCalcDynamicSize();
  EXPECT_EQ(MenuTexts(menu), (QStringList{QStringLiteral("Kopieren"), QStringLiteral("[Befehle]")}));

  QToolBar bar;
  EXPECT_TRUE(CToolbarComboBox::IsCustomizeDragOverAvail(&menu));
  EXPECT_FALSE(CToolbarComboBox::IsCustomizeDragOverAvail(&bar));
}

TEST(ControlButtonWideTest, ThePictureSitsLeftOnAHorizontalBarAndNearTheTopOnAnUprightOne) {
  // The picture is 42 by 16 in a button of 49 by 23: half of the spare 7 pixels, rounded down,
  // gives 3 on the left and at the top.
  EXPECT_EQ(CXTPControlButtonWide::ImageRect(QRect(0, 0, 49, 23), Qt::Horizontal), QRect(3, 3, 42, 16));
  // The offset follows the button's origin: 10 + 3 across, but 20 + 4 down, as the top margin on
  // an upright bar is 4.
  EXPECT_EQ(CXTPControlButtonWide::ImageRect(QRect(10, 20, 49, 23), Qt::Vertical), QRect(13, 24, 42, 16));
  QToolBar bar;
  QPixmap red(42, 16);
  red.fill(Qt::red);
  QAction command(QIcon(red), QStringLiteral("Produkt"), &bar);
  auto* button = new CXTPControlButtonWide(&command, &bar);
  bar.addWidget(button);
  bar.show();
  pump();
  EXPECT_EQ(button->size(), QSize(49, 23));
  const QImage image = button->grab().toImage();
  EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::red));
  // The last pixel of the picture: 3 + 42 - 1 = 44 and 3 + 16 - 1 = 18.
  EXPECT_EQ(image.pixelColor(44, 18), QColor(Qt::red));
  EXPECT_NE(image.pixelColor(1, 1), QColor(Qt::red));
}

TEST(ControlButtonWideTest, TheButtonShowsAndHidesWithItsCommand) {
  QToolBar bar;
  // The action is a child of the bar but lives on the stack. Declared after the bar it is
  // destroyed first and leaves the parent's list; in the other order the bar would delete it.
  QAction command(QStringLiteral("Pex"), &bar);
  QAction* holder = AddWideButton(&bar, &command);
  EXPECT_TRUE(holder->isVisible());
  command.setVisible(false);
  EXPECT_FALSE(holder->isVisible());
  command.setVisible(true);
  EXPECT_TRUE(holder->isVisible());
}

// accepted is the answer to the drag entering, told whether the dragged window gets the message on
// the drop. They differ when a button is still held.
struct DropCase {
  const char* name;
  bool withFormat;
  bool ownProcess;
  Qt::MouseButtons buttons;
  bool accepted;
  bool told;
};

TEST(DockingDropTargetTest, OnlyAWindowOfThisProgramIsAcceptedAndToldOnTheDrop) {
  const DropCase cases[] = {
      {"own window", true, true, Qt::NoButton, true, true},
      {"button still held", true, true, Qt::LeftButton, true, false},
      {"other data", false, true, Qt::NoButton, false, false},
      {"other process", true, false, Qt::NoButton, false, false},
  };
  for (const DropCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the manager, so the area outlives the target attached to it.
    QWidget area;
    CMyXTPDockingPaneManager target(&area);
    RecordingWindow dragged;
    QMimeData* data = c.withFormat ? CreateZavInternHwndData(&dragged) : new QMimeData;
    if (!c.withFormat) data->setText(QStringLiteral("Text"));
    if (!c.ownProcess) {
      QByteArray bytes = data->data(ZavInternHwndFormat());
      // XOR with a value other than zero always changes the byte, so the data keeps its format but
      // no longer matches what this process wrote.
      bytes[5] = static_cast<char>(bytes[5] ^ 0x5A);
      data->setData(ZavInternHwndFormat(), bytes);
    }
    // Both actions are offered, so the copy expected below is the target's own choice.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, data, c.buttons, {});
    QApplication::sendEvent(&area, &enter);
    EXPECT_EQ(enter.isAccepted(), c.accepted);
    if (c.accepted) {
      EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
    }
    // The drop is sent even after a refused enter, so the target has to hold back the message by
    // itself.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, c.buttons, {});
    QApplication::sendEvent(&area, &drop);
    EXPECT_EQ(Messages(dragged), c.told ? std::vector<UINT>{WM_ZAVINTERNHWND_DROPPED} : std::vector<UINT>{});
    // Drag and drop events do not own their data. Only EXPECT checks stand before this, so no
    // failure skips the delete.
    delete data;
  }
}

} // namespace
