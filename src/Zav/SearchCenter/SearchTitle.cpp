/*
 * Builds the display title of a search from plain values and shares no state between calls.
 * SearchTitleWithTime takes the template's name or puts together term and sources, then appends
 * what SearchTimeText makes of the two ends. SearchTimeText picks one of three forms: a single
 * day, whole days from and to, or both ends with their times of day.
 */
#include "SearchCenter/SearchTitle.h"
#include "SearchCenter/SearchCenterTexts.h"

#include "FrameManager/FormatText.h"
#include "uikit/Strings.h"

namespace {

constexpr UINT IDS_SEARCH_FOR = 317;
constexpr UINT IDS_SEARCH_IN = 318;
constexpr UINT IDS_SEARCH_FOR_IN = 268;
constexpr UINT IDS_FROM_TO = 397;
constexpr UINT IDS_ON_DAY = 398;
constexpr int kSourcesTitleLimit = 25;

QString Day(const TitleTime& t) { return zui::FormatText(QStringLiteral("%02d.%02d.%4d"), t.day, t.month, t.year); }

// An unset hour or minute of -1 prints as 00, so day 3.5.2024 with -1 and -1 gives "03.05.2024,
// 00:00".
QString DayAndTime(const TitleTime& t) {
  return zui::FormatText(QStringLiteral("%02d.%02d.%4d, %02d:%02d"), t.day, t.month, t.year, std::max(0, t.hour),
                         std::max(0, t.minute));
}

bool WholeDayEnd(const TitleTime& t) {
  if (!t.absolute) return t.keyword == QLatin1String("ZULET");
  // A time without a time of day (hour and minute -1) stands for its whole day.
  return (t.hour == 23 && t.minute == 59) || (t.hour <= 0 && t.minute <= 0);
}

} // namespace

QString SearchTimeText(const TitleTime& from, const TitleTime& to) {
  if (!from.exists || !to.exists) return {};
  const bool midnight = from.hour <= 0 && from.minute <= 0;
  const bool wholeDays = midnight && WholeDayEnd(to);
  const bool sameDay = from.day == to.day && from.month == to.month && from.year == to.year;
  // For example, 03.05.2024 00:00 to 03.05.2024 23:59 names the one day; an end at 14:30 falls
  // through to the form with times.
  if (sameDay && wholeDays) return zui::FormatText(zui::loadString(IDS_ON_DAY), Day(from));
  if (wholeDays) return zui::FormatText(zui::loadString(IDS_FROM_TO), Day(from), Day(to));
  return zui::FormatText(zui::loadString(IDS_FROM_TO), DayAndTime(from), DayAndTime(to));
}

QString SearchTitleWithTime(const QString& templateName, const QString& term, const QString* sources,
                            const TitleTime& from, const TitleTime& to) {
  QString title = templateName;
  if (title.isEmpty()) {
    const QString shown = term.isEmpty() && !sources ? zui::loadString(IDS_NO_TERM) : term;
    // A non-null sources pointer selects the source wording even if its text is empty; the text is
    // cut to 25 characters.
    if (sources && term.isEmpty()) title = zui::FormatText(zui::loadString(IDS_SEARCH_IN), sources->left(kSourcesTitleLimit));
    else if (sources) title = zui::FormatText(zui::loadString(IDS_SEARCH_FOR_IN), shown, sources->left(kSourcesTitleLimit));
    else title = zui::FormatText(zui::loadString(IDS_SEARCH_FOR), shown);
  }
  const QString time = SearchTimeText(from, to);
  if (!time.isEmpty()) title += QLatin1Char(' ') + time;
  return title;
}
