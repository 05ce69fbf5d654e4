// The automatic sign-out time: the stored seconds shown as hours and
// minutes, and OK taking only whole numbers within the installation's range.
#include "Dialogs/TimeoutDlg.h"
#include "FrameManager/FormatText.h"
#include "support/UiTest.h"
#include "uikit/Strings.h"

#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

TEST(TimeoutDialogTest, TheStoredSecondsShowAsHoursAndMinutes) {
  // 3660 is 3600 + 60, so both fields show 1. The 43259 used below is 12 * 3600 + 59, which leaves
  // no full minute, so its minutes field shows 0.
  CTimeoutDlg dialog(3660, 900, 46740);
  EXPECT_EQ(dialog.HoursEdit()->text(), QStringLiteral("1"));
  EXPECT_EQ(dialog.MinutesEdit()->text(), QStringLiteral("1"));
  CTimeoutDlg odd(43259, 900, 46740); // seconds below a minute are dropped
  EXPECT_EQ(odd.HoursEdit()->text(), QStringLiteral("12"));
  EXPECT_EQ(odd.MinutesEdit()->text(), QStringLiteral("0"));
}

// A refusal can be marked with 0 because the shortest accepted time is 900 seconds. notANumber
// only picks which of the two messages a refused entry must show.
struct EntryCase {
  const char* name;
  QString hours, minutes;
  int seconds; // accepted with this value, or 0: refused
  bool notANumber = false;
};

TEST(TimeoutDialogTest, OkTakesOnlyATimeWithinTheRangeAndKeepsARefusedEntry) {
  const int minimum = 15 * 60, maximum = 46740; // 12 hours 59 minutes
  // As totals, 0:60 (3600 s) and 1:-1 (3540 s) would lie within the range, so their refusal shows
  // that the minutes are checked on their own. 13:00 is 46800, just 60 above the maximum.
  // 999999999 hours come to about 3.6e12 seconds, more than a 32-bit int holds, and must not wrap
  // round into the range.
  const EntryCase cases[] = {
      {"59 minutes", QStringLiteral("0"), QStringLiteral("59"), 59 * 60},
      {"the shortest", QStringLiteral("0"), QStringLiteral("15"), minimum},
      {"the longest", QStringLiteral("12"), QStringLiteral("59"), maximum},
      {"60 minutes", QStringLiteral("0"), QStringLiteral("60"), 0},
      {"below the shortest", QStringLiteral("0"), QStringLiteral("14"), 0},
      {"above the longest", QStringLiteral("13"), QStringLiteral("0"), 0},
      {"negative hours", QStringLiteral("-1"), QStringLiteral("30"), 0},
      {"negative minutes", QStringLiteral("1"), QStringLiteral("-1"), 0},
      {"huge hours", QStringLiteral("999999999"), QStringLiteral("0"), 0},
      {"text", QStringLiteral("eins"), QStringLiteral("0"), 0, true},
      {"empty minutes", QStringLiteral("1"), QString(), 0, true},
  };
  // The figures repeat the minimum in minutes and the maximum in hours and minutes, so they have
  // to change together with the two constants.
  const QString range = zui::FormatText(zui::loadString(636), 15, 12, 59);
  for (const EntryCase& c : cases) {
    // No accepted case yields 3600, so a matching GetSeconds can only come from the entry, and
    // 3600 after a refusal means that nothing was taken over.
    CTimeoutDlg dialog(3600, minimum, maximum);
    dialog.show();
    dialog.HoursEdit()->setText(c.hours);
    dialog.MinutesEdit()->setText(c.minutes);
    zuitest::ScriptedMessageBoxes boxes;
    if (!c.seconds) boxes.answer(IDOK);
    dialog.accept();
    zuitest::pump();
    if (c.seconds) {
      EXPECT_EQ(dialog.result(), QDialog::Accepted) << c.name;
      EXPECT_EQ(dialog.GetSeconds(), c.seconds) << c.name;
      EXPECT_TRUE(boxes.shown().empty()) << c.name;
      continue;
    }
    EXPECT_TRUE(dialog.isVisible()) << c.name;
    EXPECT_EQ(dialog.GetSeconds(), 3600) << c.name << ": the value in stays";
    ASSERT_EQ(boxes.shown().size(), 1u) << c.name;
    EXPECT_EQ(boxes.shown()[0].text, c.notANumber ? zui::loadString(19124) : range) << c.name;
    EXPECT_EQ(dialog.HoursEdit()->text(), c.hours) << c.name << ": the entry is kept";
    EXPECT_EQ(dialog.MinutesEdit()->text(), c.minutes) << c.name;
  }
}

} // namespace
