// The report field's size choice.
#include "Usage/UQEdit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Sizes the viewport, not the widget: the frame's share is measured first and added, so a frame of
// 4 and a width of 200 give a widget 204 wide. A failed assertion leaves this helper but not the
// calling test.
void ResizeViewportTo(CUQEdit& edit, int width) {
  const int frame = edit.width() - edit.viewport()->width();
  edit.resize(width + frame, 80);
  QApplication::processEvents();
  ASSERT_EQ(edit.viewport()->width(), width);
}

TEST(UQEdit, WidthsGrowWithTheSize) {
  CUQEdit edit(44);
  // Neighbouring sizes may come out equally wide, so the strict comparison is made between the two
  // ends alone.
  for (int i = 1; i < CUQEdit::kSizes; ++i) EXPECT_GE(edit.LineWidth(i), edit.LineWidth(i - 1));
  EXPECT_GT(edit.LineWidth(9), edit.LineWidth(0));
}

TEST(UQEdit, NarrowFieldTakesSixPointsWideFieldFifteen) {
  CUQEdit edit(44);
  edit.show();
  // One pixel less than index 1 needs, which leaves index 0.
  ResizeViewportTo(edit, edit.LineWidth(1) - 1);
  EXPECT_EQ(edit.GetFontIndex(), 0);
  EXPECT_EQ(QFontInfo(edit.font()).pointSize(), 6);
  ResizeViewportTo(edit, edit.LineWidth(9) + 5);
  EXPECT_EQ(edit.GetFontIndex(), 9);
  EXPECT_EQ(QFontInfo(edit.font()).pointSize(), 15);
  // Just wide enough for a size takes the largest size of that width.
  ResizeViewportTo(edit, edit.LineWidth(5));
  // Sizes above 5 may share its width, so the choice can lie higher, as long as the next size up
  // would no longer fit.
  const int chosen = edit.GetFontIndex();
  EXPECT_GE(chosen, 5);
  EXPECT_LE(edit.LineWidth(chosen), edit.LineWidth(5));
  if (chosen < 9) {
    EXPECT_GT(edit.LineWidth(chosen + 1), edit.LineWidth(5));
  }
}

TEST(UQEdit, FixedIndexKeptOnResizeWhileTheAutomaticChoiceIsReported) {
  CUQEdit edit(66);
  edit.show();
  ResizeViewportTo(edit, edit.LineWidth(9) + 5);
  edit.SetFixedFontIndex(3);
  EXPECT_EQ(edit.AppliedFontIndex(), 3);
  ResizeViewportTo(edit, edit.LineWidth(1) - 1);
  EXPECT_EQ(edit.AppliedFontIndex(), 3);
  EXPECT_EQ(edit.GetFontIndex(), 9); // the last automatic fit
  // -1 ends the fixed choice and fits again at once: the field is still too narrow for index 1, so
  // both indices become 0.
  edit.SetFixedFontIndex(-1);
  EXPECT_EQ(edit.AppliedFontIndex(), 0);
  EXPECT_EQ(edit.GetFontIndex(), 0);
}

TEST(UQEdit, TabStaysInTheField) {
  QWidget window;
  QVBoxLayout layout(&window);
  CUQEdit field(44, &window);
  // Gives the Tab key somewhere to move the focus; without a second field the check below would
  // prove nothing.
  QLineEdit next(&window);
  layout.addWidget(&field);
  layout.addWidget(&next);
  CUQEdit* edit = &field;
  window.show();
  window.activateWindow();
  QApplication::setActiveWindow(&window);
  edit->setFocus();
  QApplication::processEvents();
  ASSERT_TRUE(edit->hasFocus());
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QApplication::sendEvent(edit, &tab);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_TRUE(edit->isReadOnly());
  EXPECT_EQ(edit->lineWrapMode(), QPlainTextEdit::NoWrap);
}

} // namespace
