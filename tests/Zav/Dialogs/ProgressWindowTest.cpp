// The progress window: its sub-step row and the window's height, Cancel
// while running and in the done state, the bound check box, and a long run
// that stops within 200 ms of a Cancel pressed meanwhile.
#include "Dialogs/ProgressWnd.h"
#include "FrameManager/FrameServices.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <thread>

namespace {

TEST(ProgressWindowTest, SubStepRowShowsForTextOrPositionAndTheWindowFollows) {
  CProgressWnd window;
  window.Start(QStringLiteral("Speichern"), true, true);
  window.show();
  const int hidden = window.height();
  EXPECT_FALSE(window.SubBar()->isVisible());
  EXPECT_EQ(hidden, window.CancelButton()->geometry().bottom() + 1 + 14);
  struct Case {
    QString text;
    int pos;
    bool shown;
  } cases[] = {{QString(), 0, false}, {QString(), 30, true}, {QStringLiteral(" "), 0, true}};
  for (const Case& c : cases) {
    window.SetSubProgress(c.text, c.pos);
    EXPECT_EQ(window.SubBar()->isVisible(), c.shown) << c.pos;
    EXPECT_EQ(window.height() > hidden, c.shown) << c.pos;
  }
  // Without the buttons the window ends 14 pixels below the lowest bar.
  window.Start(QStringLiteral("x"), false, true);
  EXPECT_FALSE(window.CancelButton()->isVisible());
  EXPECT_EQ(window.height(), window.MainBar()->geometry().bottom() + 1 + 14);
  window.SetSubProgress(QStringLiteral("Schritt"), 0);
  EXPECT_EQ(window.height(), window.SubBar()->geometry().bottom() + 1 + 14);
  // Without layout adjustment hiding the row changes nothing.
  const int shown = window.height();
  window.m_bAdjustLayout = false;
  window.SetSubProgress(QString(), 0);
  EXPECT_EQ(window.height(), shown);
}

TEST(ProgressWindowTest, CancelWhileRunningMarksAndStopsTheOperationClosingDoesNot) {
  CProgressWnd window;
  int operationsCancelled = 0, hidden = 0;
  window.cancelOperation = [&] { ++operationsCancelled; };
  window.hideProgress = [&] {
    ++hidden;
    window.hide();
  };
  window.Start(QStringLiteral("Speichern"), true, true);
  window.show();
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_TRUE(window.IsCancelled(false));
  EXPECT_EQ(operationsCancelled, 1);
  EXPECT_EQ(hidden, 1);
  EXPECT_FALSE(window.isVisible()) << "only hidden";

  window.Start(QStringLiteral("Speichern"), true, false);
  EXPECT_FALSE(window.IsCancelled(false)) << "a new start clears the mark";
  EXPECT_FALSE(window.ShowsFile());
  window.show();
  // The file-copy display the application hands over for a written file.
  ProgressFileTexts display;
  display.lines[0] = u"Fertig";
  display.lines[1] = u"/tmp/x.rtf";
  display.lines[2] = u" ";
  display.lines[3] = u"/tmp";
  display.button = CString(zui::loadString(157).toStdU16String());
  window.ShowFile(display);
  EXPECT_EQ(window.Text()->text(), QStringLiteral("Fertig"));
  EXPECT_EQ(window.Text2()->text(), QStringLiteral("/tmp/x.rtf"));
  EXPECT_EQ(window.MainBar()->value(), 100);
  EXPECT_TRUE(window.SubBar()->isVisible()) << "a blank sub-step text shows the row";
  EXPECT_EQ(window.SubBar()->value(), 0);
  EXPECT_TRUE(window.OpenFileButton()->isEnabled());
  EXPECT_TRUE(window.OpenFolderButton()->isEnabled());
  EXPECT_EQ(window.m_strFilePath, QStringLiteral("/tmp/x.rtf"));
  EXPECT_EQ(window.m_strFolderPath, QStringLiteral("/tmp"));
  // A step told meanwhile goes to the file line; the file's own lines stay.
  ASSERT_TRUE(window.ShowsFile());
  window.SetFileTextAndPosition(QStringLiteral("Kopie läuft"), 40);
  EXPECT_EQ(window.SubText()->text(), QStringLiteral("Kopie läuft"));
  EXPECT_EQ(window.SubBar()->value(), 40);
  EXPECT_EQ(window.Text2()->text(), QStringLiteral("/tmp/x.rtf"));
  QTest::keyClick(&window, Qt::Key_Escape);
  EXPECT_FALSE(window.IsCancelled(false)) << "Close in the done state only hides";
  EXPECT_EQ(operationsCancelled, 1);
  window.SetCancelText(QString());
  EXPECT_EQ(window.CancelButton()->text(), zui::loadString(154));
}

TEST(ProgressWindowTest, CheckBoxWritesItsBoundOptionOnly) {
  CProgressWnd window;
  window.Start(QStringLiteral("x"), true, true);
  window.show();
  FrameServices().PutBool(kOptionAutomaticDownloadClose, true);
  window.SetAutoCloseOption(kOptionAutomaticDownloadClose, true);
  EXPECT_TRUE(window.AutoClose()->isVisible());
  EXPECT_TRUE(window.AutoClose()->isChecked());
  window.AutoClose()->click();
  EXPECT_FALSE(FrameServices().GetBool(kOptionAutomaticDownloadClose));
  window.SetAutoCloseOption(CProgressWnd::kNoOption, true);
  window.AutoClose()->click();
  EXPECT_FALSE(FrameServices().GetBool(kOptionAutomaticDownloadClose)) << "option 142 writes nothing";
}

TEST(ProgressWindowTest, ALongRunStopsAtTheItemAfterCancel) {
  CProgressWnd window;
  window.Start(QStringLiteral("Lange Arbeit"), true, true);
  window.show();
  int items = 0, itemsAtCancel = -1;
  // The click arrives while the run pumps the window's events.
  QTimer::singleShot(100, &window, [&] {
    itemsAtCancel = items;
    window.CancelButton()->click();
  });
  for (; items < 1000000; ++items) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5)); // one item of work
    window.SetPos(items % 100);
    if (window.IsCancelled(true)) break;
  }
  ASSERT_GE(itemsAtCancel, 0);
  EXPECT_LE(items - itemsAtCancel, 1) << "asked after each item";
}

} // namespace
