// The gallery as a widget, offscreen: hits without pictures dropped as
// their rows are prepared, the hint of an empty gallery, removal and
// stepping, arrivals, selection of pictures by mouse and keys, Enter and
// Escape (also with an owner that empties the list as it shows the hit),
// the wheel, the tooltip, the loading animation and the clipboard.
#include "DragDrop/DDDataObject.h"
#include "DragDrop/DDRender.h"
#include "DragDrop/DDSettings.h"
#include "HitList/Shared/PictureList/PictureListbox.h"
#include "PictureListFixture.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QDir>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <thread>

#include <sys/stat.h>

#include <climits>

namespace {

using picturetest::CFakeGalleryHit;
using picturetest::CFakePictureOwner;
using namespace zuitest;

// Sends a press and a release with the given modifiers straight to the widget, then lets queued
// events run. Qt reports the buttons held after the event, hence left for the press and none for
// the release.
void GalleryClick(QWidget* w, QPoint pos, Qt::KeyboardModifiers mods) {
  const QPointF global = w->mapToGlobal(QPointF(pos));
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), global, Qt::LeftButton, Qt::LeftButton, mods);
  QApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pos), global, Qt::LeftButton, Qt::NoButton, mods);
  QApplication::sendEvent(w, &release);
  pump();
}

// The order of the members matters: owner is declared before list and so destroyed after it, which
// keeps the pointer given to SetOwner valid until the list is gone.
class PictureListControlTest : public ::testing::Test {
 protected:
  // Builds a gallery in which entry i is the number of pictures of hit i. It may be called again
  // within a test: the list is then a new one, while the owner keeps its options and what it
  // recorded.
  void Make(const std::vector<int>& pictures, QSize size = {520, 420}) {
    zui::setLanguage(zui::Language::German);
    list = std::make_unique<CPictureListbox>();
    owner.Bind(list.get());
    list->SetOwner(&owner);
    owner.MakeHits(pictures);
    list->resize(size);
    list->show();
    pump();
    // The count comes last, when the owner, its hits and the widget's size are in place, because
    // the list asks the owner for hits and lays out rows by its width. The painting then prepares
    // the rows in view, which is when hits without pictures drop out.
    list->SetTrefferCount(static_cast<int>(pictures.size()));
    Paint();
  }
  // repaint() paints at once instead of queueing, and the pump then delivers what the painting
  // posted.
  void Paint() {
    list->viewport()->repaint();
    pump();
  }
  // Hit index and attachment index of every picture in reading order.
  std::vector<std::pair<int, int>> Pictures() const {
    std::vector<std::pair<int, int>> out;
    for (int r = 0; r < list->ItemCount(); ++r)
      for (int p = 0; p < list->Row(r)->GetCount(); ++p)
        out.emplace_back(list->Row(r)->GetAt(p)->GetTrefferIndex(), list->Row(r)->GetAt(p)->m_attachmentIndex);
    return out;
  }
  // Gives the centre of a cell in viewport coordinates. The row counts from the start of the
  // gallery, so the top row is subtracted: with cells of 130 pixels and row 2 on top, row 3 at
  // position 0 is at (65, 195).
  QPoint Cell(int row, int position) const {
    const int c = list->CellSize();
    return {position * c + c / 2, (row - list->TopRow()) * c + c / 2};
  }
  picturelist::CAttachment* At(int row, int position) const { return list->Row(row)->GetAt(position); }

  CFakePictureOwner owner;
  std::unique_ptr<CPictureListbox> list;
};

TEST_F(PictureListControlTest, HitsWithoutPicturesAreDroppedAndRowsHoldNPicturesInReadingOrder) {
  Make({2, 0, 3, 0, 1});
  const int n = list->PicturesPerRow();
  ASSERT_EQ(n, 4) << "a viewport a little over 480 pixels wide";
  EXPECT_EQ(list->CellSize(), list->viewport()->width() / 4);
  // Two, three and one pictures make six: four fill the first row and two are left for the second.
  // The pictures of hit 2 stay together although hit 1 before it dropped out.
  EXPECT_EQ(Pictures(), (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {2, 0}, {2, 1}, {2, 2}, {4, 0}}));
  EXPECT_EQ(list->ItemCount(), 2);
  EXPECT_EQ(list->Row(0)->GetCount(), 4);
  EXPECT_EQ(list->TrefferMapCount(), 3) << "hits 1 and 3 had nothing to show";
  EXPECT_EQ(list->GetTrefferCount(), 5) << "the hit count stays the search's";
  EXPECT_EQ(list->GetFocusTrefferIndex(), 0);
  EXPECT_EQ(list->GetTrefferIndex(1), 2) << "the nearest hit: index + 1 before index - 1";
  EXPECT_EQ(list->GetTrefferIndex(3), 4);
  // Dropping a hit pulls later pictures forward, possibly into another row, so each picture's link
  // must name the row that holds it now.
  for (int r = 0; r < list->ItemCount(); ++r)
    for (int p = 0; p < list->Row(r)->GetCount(); ++p) EXPECT_EQ(At(r, p)->GetRow(), list->Row(r));
}

TEST_F(PictureListControlTest, AGalleryWithoutPicturesShowsTheHintOnlyWhileTheSearchHasHits) {
  // Looks at one pixel in nine, every third across and down, which is enough to tell a hint
  // picture from a blank view and keeps the scan short.
  auto nonWhite = [](const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); y += 3)
      for (int x = 0; x < image.width(); x += 3) count += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF ? 1 : 0;
    return count;
  };
  Make({0, 0, 0}, {700, 420});
  EXPECT_EQ(list->ItemCount(), 0);
  EXPECT_GT(nonWhite(grabWidget(list->viewport())), 100) << "the hint picture";
  // Neither case has rows. The hint depends on the number of hits instead: three hits without
  // pictures show it, no hits leave the view white.
  list->SetTrefferCount(0);
  Paint();
  EXPECT_EQ(nonWhite(grabWidget(list->viewport())), 0) << "white only";
}

TEST_F(PictureListControlTest, RemovingAHitRenumbersTheLaterOnesAndStepsStayInDisplayOrder) {
  // Hit 1 gets two pictures, so its removal has to take both, and the indexes of hits and of
  // pictures do not run in step.
  std::vector<int> pictures(60, 1);
  pictures[1] = 2;
  Make(pictures);
  // Hit 59 lies far below the view and was not loaded, so the removal is refused and the entry
  // stays. Index 77 does not exist and is refused as well.
  EXPECT_FALSE(list->RemoveTrefferAt(59)) << "never loaded: its rows were never shown";
  ASSERT_NE(list->FindTreffer(59), nullptr);
  EXPECT_FALSE(list->RemoveTrefferAt(77));
  ASSERT_TRUE(list->RemoveTrefferAt(1));
  EXPECT_EQ(list->GetTrefferCount(), 59);
  ASSERT_NE(list->FindTreffer(1), nullptr);
  // The owner's vector is left as it was, so from here on list index i means owner.hits[i + 1] for
  // the hits after the removed one.
  EXPECT_EQ(list->FindTreffer(1)->GetTreffer(), owner.hits[2].get());
  EXPECT_EQ(list->FindTreffer(58)->GetTrefferIndex(), 58);
  EXPECT_EQ(list->FindTreffer(59), nullptr);
  EXPECT_EQ(Pictures()[1], (std::pair<int, int>{1, 0}));

  list->SetCurSel(3, false);
  CComPtr<IZavTreffer> hit;
  int position = -1;
  ASSERT_TRUE(list->NavigateTreffer(0, 0, false, &hit, &position)) << "step 0: the current hit itself";
  EXPECT_EQ(hit.get(), owner.hits[4].get());
  EXPECT_EQ(position, 3);
  // With true as the third argument the hit is also shown, which the owner records as an action;
  // the calls with false merely look it up.
  ASSERT_TRUE(list->NavigateTreffer(0, 1, true, &hit, &position));
  EXPECT_EQ(position, 4);
  EXPECT_EQ(owner.actions.back(), 4);
  // INT_MAX asks for the last hit, position 58 of 59, and must not overflow when added to the
  // current position. An ordinary step that is too large, such as the 1000 below, fails instead.
  EXPECT_TRUE(list->NavigateTreffer(0, INT_MAX, false, nullptr, &position));
  EXPECT_EQ(position, 58);
  // With 1 as the first argument the count does not start at the current hit: step 0 gives
  // position 0, though the current one is further down.
  EXPECT_TRUE(list->NavigateTreffer(1, 0, false, nullptr, &position));
  EXPECT_EQ(position, 0);
  // A failed step also resets its outputs: hit still held the one from the shown step and must
  // come back null, and the position as -1.
  EXPECT_FALSE(list->NavigateTreffer(0, 1000, false, &hit, &position)) << "beyond the last hit";
  EXPECT_EQ(hit, nullptr);
  EXPECT_EQ(position, -1);

  // Newest first: display order is the hit order reversed.
  owner.newestFirst = true;
  // The position counts in display order. Hit 3 is current and stands at 58 - 3 = 55 when
  // reversed; one step leads to 56, which is hit 2.
  ASSERT_TRUE(list->NavigateTreffer(0, 1, false, nullptr, &position));
  EXPECT_EQ(position, 59 - 1 - 2) << "one step on screen is one hit back";
}

TEST_F(PictureListControlTest, SelectionCountsPicturesNotHits) {
  Make({3, 1, 2});
  GalleryClick(list->viewport(), Cell(0, 0), Qt::NoModifier);
  // The range covers the three pictures of hit 0, all in the first row, so one hit accounts for a
  // selection of three.
  GalleryClick(list->viewport(), Cell(0, 2), Qt::ShiftModifier);
  EXPECT_EQ(list->GetSelectedCount(), 3);
  // The argument counts selected pictures, so 0, 1 and 2 lead to the same hit, and 3 is past the
  // end and gives null.
  for (int n = 0; n < 3; ++n) EXPECT_EQ(list->GetSelectedTreffer(n, false, true, nullptr).get(), owner.hits[0].get()) << n;
  EXPECT_EQ(list->GetSelectedTreffer(3, false, true, nullptr), nullptr);
  EXPECT_EQ(list->GetSelectedIndex(2, false), 0);
  EXPECT_EQ(list->GetFocusTrefferIndex(), 0) << "Shift does not move the focus";
  list->SelectAll(true);
  EXPECT_EQ(list->GetSelectedCount(), 6);
}

TEST_F(PictureListControlTest, ClicksWithCtrlAndShiftFollowTheirRules) {
  Make({2, 2, 2});
  const int n = list->PicturesPerRow();
  // Ctrl on the empty rest of the last row does nothing.
  GalleryClick(list->viewport(), Cell(1, n - 1), Qt::ControlModifier);
  EXPECT_EQ(list->GetSelectedCount(), 0);
  // The first Ctrl click selects the picture and the second takes it out again. Neither moves the
  // focus from the first picture, where the filled gallery put it.
  GalleryClick(list->viewport(), Cell(0, 1), Qt::ControlModifier);
  EXPECT_TRUE(At(0, 1)->m_selected);
  EXPECT_EQ(list->FocusPicture(), At(0, 0)) << "Ctrl toggles without moving the focus";
  GalleryClick(list->viewport(), Cell(0, 1), Qt::ControlModifier);
  EXPECT_FALSE(At(0, 1)->m_selected);

  // Without a focus there is no anchor from which a Shift range could start.
  list->SetFocusIndex(-1);
  GalleryClick(list->viewport(), Cell(0, 3), Qt::ShiftModifier);
  EXPECT_EQ(list->GetSelectedCount(), 0) << "Shift without focus changes nothing";

  // Pressing on a picture of a multiple selection and releasing leaves it alone selected.
  list->SelectAll(true);
  // Press and release are sent apart because the selection is reduced only at the release. At the
  // press the list cannot know yet whether a drag follows.
  mousePress(list->viewport(), Cell(0, 2));
  EXPECT_EQ(list->GetSelectedCount(), 6) << "kept until the release: a drag would take them all";
  mouseRelease(list->viewport(), Cell(0, 2));
  EXPECT_EQ(list->GetSelectedCount(), 1);
  EXPECT_TRUE(At(0, 2)->m_selected);
  EXPECT_EQ(list->FocusPicture(), At(0, 2));
  EXPECT_EQ(owner.selections.back(), 1);
}

TEST_F(PictureListControlTest, KeysMoveTheFocusThroughTheRowsAndShiftSelectsARange) {
  // Twelve pictures, four to a row, make three full rows, so each position used below exists.
  Make({3, 3, 3, 3});
  const int n = list->PicturesPerRow();
  list->setFocus();
  for (int i = 0; i < n; ++i) pressKey(list.get(), Qt::Key_Right);
  EXPECT_EQ(list->FocusPicture(), At(1, 0)) << "Right at the row's end goes on to the next row";
  pressKey(list.get(), Qt::Key_Left);
  EXPECT_EQ(list->FocusPicture(), At(0, n - 1));
  pressKey(list.get(), Qt::Key_Down);
  EXPECT_EQ(list->FocusPicture(), At(1, n - 1));
  // The range starts at the focus, the last picture of row 1, and grows over the first two of row
  // 2: three pictures. With the keys the focus moves along, unlike with a Shift click.
  pressKey(list.get(), Qt::Key_Right, Qt::ShiftModifier);
  pressKey(list.get(), Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(list->GetSelectedCount(), 3);
  EXPECT_EQ(list->FocusPicture(), At(2, 1));
  // Without Shift the move drops the range and leaves just the new focus picture selected.
  pressKey(list.get(), Qt::Key_Home);
  EXPECT_EQ(list->FocusPicture(), At(0, 0));
  EXPECT_EQ(list->GetSelectedCount(), 1);
  const int escapes = owner.escapes;
  auto* focus = list->FocusPicture();
  pressKey(list.get(), Qt::Key_Escape);
  EXPECT_EQ(owner.escapes, escapes + 1) << "Escape goes on to the dialog";
  EXPECT_EQ(list->FocusPicture(), focus);
  EXPECT_EQ(list->GetSelectedCount(), 1);
}

TEST_F(PictureListControlTest, EnterShowsTheHitAndOpensThePictureWhenTheOptionsSayAlso) {
  // One row holds all three pictures: attachments 0 and 1 of hit 0, then attachment 0 of hit 1.
  Make({2, 1});
  list->setFocus();
  pressKey(list.get(), Qt::Key_Right); // attachment 1 of hit 0
  pressKey(list.get(), Qt::Key_Return);
  EXPECT_EQ(owner.actions, (std::vector<int>{0}));
  ASSERT_EQ(owner.opened.size(), 1u);
  // The record begins with the hit index and the attachment index: hit 0, and attachment 1 because
  // of the step to the right.
  EXPECT_EQ(owner.opened[0], (std::array<int, 3>{0, 1, 0}));
  EXPECT_EQ(list->OpenedPicture(), list->FocusPicture());

  owner.openWithHit = false;
  pressKey(list.get(), Qt::Key_Return);
  EXPECT_EQ(owner.actions.size(), 2u);
  EXPECT_EQ(owner.opened.size(), 1u) << "with the option off it only shows the hit";

  // openWithHit is still off, so in this mode the picture opens regardless of that option, and no
  // further action shows the hit.
  owner.displayMode = 3;
  pressKey(list.get(), Qt::Key_Return);
  EXPECT_EQ(owner.actions.size(), 2u) << "the attachment view opens the attachment only";
  EXPECT_EQ(owner.opened.back(), (std::array<int, 3>{0, 1, 0}));

  doubleClick(list->viewport(), Cell(0, 2));
  EXPECT_EQ(owner.opened.back(), (std::array<int, 3>{1, 0, 1}));
  // Opening by double click also sets the attachment on the hit itself, not just in what the owner
  // recorded.
  EXPECT_EQ(static_cast<CFakeGalleryHit*>(owner.hits[1].get())->selectedAttachment, 0);
}

TEST_F(PictureListControlTest, AnOwnerThatEmptiesTheListAsItShowsTheHitLeavesNoPictureOpened) {
  // Enter and double click both show the hit first and open the picture second, so both are run
  // against an owner that interferes in between.
  for (const bool enter : {true, false}) {
    Make({2, 1});
    list->setFocus();
    pressKey(list.get(), Qt::Key_Right); // attachment 1 of hit 0
    // The owner outlives the rebuilt list and keeps its records, so those of the first round are
    // cleared. For the same reason the actions are checked by the last entry and not by their
    // number.
    owner.opened.clear();
    // Runs while the list is still handling the key or the click and destroys the very picture it
    // was about to open. After the owner returns, the list must find out that the picture is gone
    // instead of using its pointer. The callback reaches the list through the fixture, so in the
    // second round it means the new one.
    owner.onAction = [&] { list->SetTrefferCount(0); };
    if (enter) pressKey(list.get(), Qt::Key_Return);
    else doubleClick(list->viewport(), Cell(0, 1));
    EXPECT_EQ(owner.actions.back(), 0) << enter;
    EXPECT_TRUE(owner.opened.empty()) << enter << ": the picture went with the list";
    EXPECT_EQ(list->OpenedPicture(), nullptr) << enter;
    EXPECT_EQ(list->GetTrefferCount(), 0) << enter;
    // One more painting after the list was emptied from inside its own handler; it has to cope
    // with no rows.
    Paint();
  }
}

TEST_F(PictureListControlTest, TheFirstWheelNotchDownScrollsTwoRowsThenOneEach) {
  Make(std::vector<int>(80, 1));
  // One notch is 120 units, positive away from the user, so -120 scrolls down. Painting after each
  // event prepares the rows that came into view.
  auto wheel = [&](int delta) {
    QWheelEvent event(QPointF(50, 50), list->viewport()->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list->viewport(), &event);
    Paint();
  };
  // The first notch in a direction moves two rows and the next one moves one: 0 to 2, then to 3.
  // Turning round counts as a first notch again, hence 3 - 2 = 1.
  wheel(-120);
  EXPECT_EQ(list->TopRow(), 2);
  wheel(-120);
  EXPECT_EQ(list->TopRow(), 3);
  wheel(120);
  EXPECT_EQ(list->TopRow(), 1) << "a change of direction adds a row";
  // The rows scrolled into view were prepared: every picture is loaded and N to a row.
  for (int r = list->TopRow(); r < list->TopRow() + list->VisibleRowCount(); ++r) {
    EXPECT_EQ(list->Row(r)->GetCount(), list->PicturesPerRow()) << r;
    for (int p = 0; p < list->Row(r)->GetCount(); ++p) EXPECT_TRUE(At(r, p)->m_loaded);
  }
}

TEST_F(PictureListControlTest, ArrivingHitsGoToTheirEndAndNewestFirstKeepsTheViewStill) {
  Make(std::vector<int>(40, 1));
  // The hit joins the owner's vector before the list is told, because the list gets its hits from
  // the owner. The returned 40 is the index of the new hit after hits 0 to 39.
  owner.hits.push_back(CFakeGalleryHit::Make(u"Neu"_qs, {u"BILD"_qs}));
  EXPECT_EQ(list->InsertTreffer(false), 40);
  EXPECT_EQ(list->GetTrefferCount(), 41);
  // In the usual order the newcomer is the very last picture of the last row.
  EXPECT_EQ(list->Row(list->ItemCount() - 1)->GetAt(list->Row(list->ItemCount() - 1)->GetCount() - 1)->GetTrefferIndex(), 40);
  owner.acceptNew = false;
  EXPECT_EQ(list->InsertTreffer(false), -1) << "the dialog did not want it";
  owner.acceptNew = true;

  // Newest first with full rows: a new row goes in above and the view moves with it.
  owner.newestFirst = true;
  Make(std::vector<int>(40, 1));
  // Moves the view off the top; otherwise a row put in above could not show whether the view
  // follows.
  list->VScroll(CPictureListbox::kLineDown);
  list->VScroll(CPictureListbox::kLineDown);
  Paint();
  const int top = list->TopRow();
  // The pointer is kept to compare the picture itself. A matching row number alone would not prove
  // that the user still sees the same pictures.
  auto* topPicture = At(top, 0);
  // With four pictures to a row, 40 hits fill ten rows exactly. The arrival therefore opens a new
  // row on top, which is what shifts the view by one.
  ASSERT_EQ(40 % list->PicturesPerRow(), 0) << "the first row is full";
  list->InsertTreffer(true);
  Paint();
  EXPECT_EQ(list->TopRow(), top + 1);
  EXPECT_EQ(At(list->TopRow(), 0), topPicture) << "the pictures in view stay in view";
  // Starts at 1 because one picture is already in the new row. The others fill it up without
  // adding a row, so the view must not move again.
  for (int i = 1; i < list->PicturesPerRow(); ++i) list->InsertTreffer(true);
  Paint();
  EXPECT_EQ(list->TopRow(), top + 1) << "the new row fills up above the view";
  EXPECT_EQ(At(list->TopRow(), 0), topPicture);
  EXPECT_EQ(At(0, 0)->GetTrefferIndex(), 40 + list->PicturesPerRow() - 1) << "the newest first";
}

// The focus picture of a filled gallery is the newest hit's with select-last,
// else the first hit's, and the view starts where that picture stands.
TEST_F(PictureListControlTest, TheFocusStartsOnTheNewestHitWithSelectLastAndTheViewShowsIt) {
  // Newest first reverses the display, so hit 0 stands at the bottom and hit 39 on top. The focus
  // picture is therefore at the bottom when exactly one of the two options is on, and the view has
  // to be scrolled there.
  struct Case {
    bool selectLast, newestFirst;
    int focus;
    bool atBottom;
  } cases[] = {{false, false, 0, false}, {true, false, 39, true}, {false, true, 0, true}, {true, true, 39, false}};
  for (const Case& c : cases) {
    // The options are set before Make, since the focus is chosen as the gallery fills.
    owner.selectLast = c.selectLast;
    owner.newestFirst = c.newestFirst;
    Make(std::vector<int>(40, 1));
    EXPECT_EQ(list->GetFocusTrefferIndex(), c.focus) << c.selectLast << c.newestFirst;
    EXPECT_EQ(list->TopRow() > 0, c.atBottom) << c.selectLast << c.newestFirst;
  }
}

TEST_F(PictureListControlTest, TheTooltipNamesTheHitAndThePicture) {
  Make({1, 0});
  const QString text = list->BuildToolTipText(At(0, 0));
  EXPECT_EQ(text.split(u'\n'), (QStringList{u"Meldung 0"_qs, u"M1"_qs, u"Meldung 0 Bild 0"_qs})) << "a picture with a preview is captioned by its description";
  // A picture that belongs to no hit has neither title nor source to name.
  picturelist::CAttachment loose;
  EXPECT_TRUE(list->BuildToolTipText(&loose).isEmpty()) << "no hit held: no tip";
}

TEST_F(PictureListControlTest, TheLoadingAnimationRunsUntilItsEventIsSet) {
  Make({1});
  // List and test share ownership of the flag, so it lives as long as either needs it; being
  // atomic, it may be set from another thread.
  auto event = std::make_shared<std::atomic_bool>(false);
  list->StartAnimation(event, nullptr);
  EXPECT_TRUE(list->IsAnimationActive());
  const QSize area = list->viewport()->size();
  // A frame of 48 by 48 pixels in the middle of the viewport: a width of 500 gives a left edge of
  // (500 - 48) / 2 = 226.
  EXPECT_EQ(list->Animation().GetFrameRect(),
            QRect((area.width() - 48) / 2, (area.height() - 48) / 2, 48, 48)) << "the strip's frame over the centre";
  // Time alone must not end the animation; only the flag does. The list notices the flag a little
  // later, hence the waiting below.
  pump(200);
  EXPECT_TRUE(list->IsAnimationActive());
  event->store(true);
  EXPECT_TRUE(pumpUntil([&] { return !list->IsAnimationActive(); }));
}

// The PDF is written on a worker while the list goes on answering; its file
// reaches the clipboard when it has come.
TEST_F(PictureListControlTest, CopyingAPdfPutsAPrivateFileOnTheClipboard) {
  // The gallery is first built with a hit without pictures, which is then replaced by one with a
  // PDF. Setting the count again makes the list fetch the new hit.
  Make({0});
  owner.hits[0] = CFakeGalleryHit::Make(u"../../Akte"_qs, {u"pdf"_qs});
  list->SetTrefferCount(1);
  Paint();
  ASSERT_NE(list->FocusPicture(), nullptr);
  // Known content beforehand, so whatever is found later was put there by the copy.
  QApplication::clipboard()->setText(u"vorher"_qs);
  ASSERT_TRUE(list->CopyPictureToClipboard());
  // The call returns while the file is still being written, and the event loop has to run before
  // the result can arrive.
  EXPECT_TRUE(list->IsCopyingFile());
  ASSERT_TRUE(pumpUntil([&] { return !list->IsCopyingFile(); }));
  auto* pdf = static_cast<picturetest::CFakeAnhang*>(
      static_cast<CFakeGalleryHit*>(owner.hits[0].p)->attachments[0].p);
  EXPECT_NE(pdf->savedOn, std::this_thread::get_id()) << "the download runs on a worker";
  const QMimeData* data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->urls().size(), 1);
  const QString path = data->urls().front().toLocalFile();
  EXPECT_TRUE(path.endsWith(u".pdf"_qs));
  EXPECT_TRUE(QFileInfo(path).fileName().startsWith(u"Uvo"_qs));
  struct stat st {};
  ASSERT_EQ(::stat(path.toUtf8().constData(), &st), 0);
  // The mask leaves just the permission bits. Mode 0600 lets the owner read and write and shuts
  // out other accounts, which matters in a temporary folder others may share.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("picture bytes"));
  // The file lies outside the folders a test cleans up by itself, so it is removed by hand.
  file.remove();

  list->SelectAll(true);
  // Unlike the clipboard's file, whose name starts with Uvo, this one is named after the hit's
  // title. The title contains path steps, and the result must be a plain file name without a
  // separator.
  const QStringList files = list->GetSelectedPictureFiles();
  ASSERT_EQ(files.size(), 1);
  EXPECT_EQ(QFileInfo(files.front()).fileName(), u"_._Akte.pdf"_qs) << "the title cannot leave the folder";
  QFile::remove(files.front());
}

// A video whose file cannot be had: the user is told which file could not
// be written (its name filled into the text), and the clipboard keeps the
// thumbnail the copy put there at once, with no file.
TEST_F(PictureListControlTest, AVideoThatCannotBeWrittenIsToldWithTheFilesName) {
  Make({0});
  owner.hits[0] = CFakeGalleryHit::Make(u"Film"_qs, {u"VIDEO"_qs});
  auto* video = static_cast<picturetest::CFakeAnhang*>(
      static_cast<CFakeGalleryHit*>(owner.hits[0].p)->attachments[0].p);
  // Must be set before the copy starts, since the worker reads it when it tries to write the file.
  video->failSave = true;
  list->SetTrefferCount(1);
  Paint();
  QStringList told;
  // Collects the message in the test instead of showing it to a user, so that its number and
  // wording can be checked.
  list->notify = [&](const QString& text) { told << text; };
  QApplication::clipboard()->setText(u"vorher"_qs);
  ASSERT_TRUE(list->CopyPictureToClipboard());
  ASSERT_TRUE(pumpUntil([&] { return !list->IsCopyingFile(); }));
  ASSERT_EQ(told.size(), 1);
  EXPECT_FALSE(told.front().contains(u"%s"_qs)) << told.front().toStdString();
  // Compares with the text in front of the placeholder in the string table, so the test does not
  // repeat the wording.
  EXPECT_TRUE(told.front().startsWith(zui::loadString(648).section(u"%s"_qs, 0, 0))) << told.front().toStdString();
  // The file name is taken as the second word of the message, which works as long as the path
  // contains no blank.
  const QString path = told.front().section(u' ', 1, 1);
  EXPECT_TRUE(path.contains(u"/Uvo"_qs) && path.endsWith(u".html"_qs)) << told.front().toStdString();
  EXPECT_FALSE(QFile::exists(path)) << "no half file stays";
  // With the file missing, no link to it may reach the clipboard, or a paste would point to
  // nothing.
  EXPECT_TRUE(QApplication::clipboard()->mimeData()->urls().isEmpty());
}

// A drag of pictures goes through the renderer, as the hit list's does: the
// selected pictures as items, the picture formats, and the size of the
// user's options. A press alone gathers nothing; the drag's settings are
// read once and again only after the options changed them. The drop file is
// written only when asked for, under the extension of the format written,
// never the kind word.
TEST_F(PictureListControlTest, APictureDragGoesThroughTheRendererWithTheRealExtension) {
  Make({2});
  Paint();
  CDDRender& render = list->DragRenderer();
  int drags = 0;
  QString prefixAtDrag;
  // Takes the place of the drag itself, so no drag loop of the system runs. It is called once per
  // drag with the renderer as prepared, which makes this the moment to note the prefix in use.
  list->dragExec = [&](CDDRender& started) {
    ++drags;
    prefixAtDrag = started.Settings().prefix;
    EXPECT_EQ(started.Options().mode, dd::kModeItems);
    EXPECT_EQ(started.Options().optionWord, dd::kPicture);
    EXPECT_TRUE(started.IsSameTreffer(owner.hits[0]));
  };
  const QPoint first = Cell(0, 0), second = Cell(0, 1);
  // The last argument is the set of buttons held after the event: left for the press and the move,
  // none for the release.
  const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), list->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &event);
  };
  // A press, moved out of the drag box onto a picture of the same hit, starts one drag.
  const auto drag = [&] {
    mouse(QEvent::MouseButtonPress, first, Qt::LeftButton);
    EXPECT_FALSE(render.IsSameTreffer(owner.hits[0])) << "a press alone gathers nothing";
    mouse(QEvent::MouseMove, second, Qt::LeftButton);
    pump();
  };
  drag();
  ASSERT_EQ(drags, 1);
  const QString loaded = prefixAtDrag;
  mouse(QEvent::MouseButtonRelease, second, Qt::NoButton);
  // Plants a prefix that the stored options do not have. If the next drag read them again it would
  // be overwritten, so finding it proves that the settings were kept.
  DDSettings marked = render.Settings();
  marked.prefix = u"GEHALTEN"_qs;
  render.SetSettings(marked);
  drag();
  ASSERT_EQ(drags, 2);
  EXPECT_EQ(prefixAtDrag, u"GEHALTEN"_qs) << "the settings are not read again at every drag";
  mouse(QEvent::MouseButtonRelease, second, Qt::NoButton);
  // Tells the users of the settings that the options are out of date; the next drag has to replace
  // the planted prefix with the one first loaded.
  DDSettingsChanged(); // the options page saved
  drag();
  ASSERT_EQ(drags, 3);
  EXPECT_EQ(prefixAtDrag, loaded) << "read again once the options changed";

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Drop files go into the test's own temporary folder, which QTemporaryDir removes with its
  // contents at the end.
  render.SetDropFolder(folder.path());
  EXPECT_TRUE(QDir(folder.path()).isEmpty()) << "nothing is written before a drop asks for it";

  // The cases differ in the picture size alone: the full picture is written as .jpg and the
  // thumbnail as .bmp.
  struct Case {
    DWORD userOptions;
    const char* suffix;
  } cases[] = {{dd::kFullText | dd::kFullPicture, ".jpg"}, {dd::kFullText | dd::kThumbnail, ".bmp"}};
  for (const Case& c : cases) {
    const std::unique_ptr<CDDDataObject> data = render.CreateDataObject(); // a drag of its own
    DDSettings settings = render.Settings();
    settings.userOptions = c.userOptions;
    render.SetSettings(settings);
    QByteArray bytes;
    QImage image;
    ASSERT_TRUE(render.Render(DDFormat::FileList, true, bytes, image));
    // The file list is text with one encoded URL per line. Trimming removes the final line end,
    // which would otherwise count as a second, empty entry.
    const QList<QByteArray> lines = bytes.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1) << bytes.toStdString();
    const QString path = QUrl::fromEncoded(lines.front().trimmed()).toLocalFile();
    EXPECT_TRUE(path.endsWith(QLatin1String(c.suffix))) << path.toStdString();
    EXPECT_FALSE(path.contains(u".bild"_qs, Qt::CaseInsensitive));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    // Both cases deliver the same bytes here, so it is the extension above that tells them apart;
    // this line shows that the file was really written.
    EXPECT_EQ(file.readAll(), QByteArray("picture bytes"));
  }
  // The third drag was not released above, so the renderer still held the hit until this event.
  mouse(QEvent::MouseButtonRelease, second, Qt::NoButton);
  EXPECT_FALSE(render.IsSameTreffer(owner.hits[0])) << "the button going up disarms the drag";
}

} // namespace
