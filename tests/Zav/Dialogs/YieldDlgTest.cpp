// The wait dialog after Cancel: it no longer asks whether the work has ended
// and closes only when the work or the connection says so.
#include "Dialogs/YieldDlg.h"
#include "platform/Semaphore.h"
#include "support/UiTest.h"
#include "uikit/AppMessage.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

TEST(YieldDialogTest, AfterCancelItStopsAskingAndClosesWhenTheWorkSaysItEnded) {
  CSemaphore barrier;
  ASSERT_TRUE(barrier.Lock(0)); // the caller holds it while the dialog opens
  bool ended = false;
  int asked = 0, cancels = 0;
  YieldEnvironment environment;
  environment.barrier = &barrier;
  environment.cancel = [&] { ++cancels; };
  environment.finished = [&] {
    ++asked;
    return ended;
  };
  CYieldDlg dialog(true, environment);
  dialog.show();
  ASSERT_TRUE(zuitest::pumpUntil([&] { return dialog.CancelButton()->isEnabled(); }, 5000));
  ASSERT_TRUE(dialog.IsPolling());
  dialog.CancelButton()->click();
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(dialog.CancelButton()->isEnabled());
  EXPECT_FALSE(dialog.IsPolling());
  ended = true;
  const int askedBefore = asked;
  zuitest::pump(3 * CYieldDlg::kPollMs);
  EXPECT_EQ(asked, askedBefore) << "no tick asks after Cancel";
  EXPECT_TRUE(dialog.isVisible());
  zui::postAppMessage(&dialog, WM_YIELD_WORK_ENDED);
  ASSERT_TRUE(zuitest::pumpUntil([&] { return !dialog.isVisible(); }, 5000));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(barrier.Lock(0)) << "the barrier was given back";
}

} // namespace
