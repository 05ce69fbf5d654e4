// The titles of a time distribution's bars per interval, in German.
#include "HitList/Shared/TimeSliceTitle.h"
#include "uikit/Strings.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

TEST(TimeSliceTitle, EachIntervalHasItsLongAndShortForm) {
  zui::setLanguage(zui::Language::German);
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  const TLTimePoint begin{2026, 8, 3, 9, 15}, end{2026, 8, 9, 23, 45};
  struct Case {
    int interval;
    const char* longForm;
    const char* shortForm;
  } cases[] = {
      {Jahr, "Jahr 2026", "Jahr 2026"},
      {Halbjahr, "2. Halbjahr 2026", "2. Halbjahr 2026"},
      {Quartal, "3. Quartal 2026", "3. Quartal 2026"},
      {Monat, "August 2026", "August 2026"},
      {Woche, "Kalenderwoche 32, 03. August 2026", "09. August 2026"}, // the begin's week, the end's day
      {Tag, "Montag, 03. August 2026", "Montag, 03. August 2026"},
      {Stunde, "03. August 2026 09:15", "23:45"},
      {Viertelstunde, "03. August 2026 09:15", "23:45"},
      {0, "", ""},
      {9, "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TimeSliceText(c.interval, begin, end, true).toStdString(), c.longForm) << c.interval;
    EXPECT_EQ(TimeSliceText(c.interval, begin, end, false).toStdString(), c.shortForm) << c.interval;
  }
  // The first half-year ends with June, a quarter with its third month.
  EXPECT_EQ(TimeSliceText(Halbjahr, {2026, 6, 30}, {}, true), QStringLiteral("1. Halbjahr 2026"));
  EXPECT_EQ(TimeSliceText(Quartal, {2026, 4, 1}, {}, true), QStringLiteral("2. Quartal 2026"));
  EXPECT_EQ(TimeSliceTitle(nullptr, true), QString());
  QLocale::setDefault(before);
}

} // namespace
