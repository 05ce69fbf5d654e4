#pragma once
// Time slices as the middleware would answer them, made from plain dates:
// the calendar week, quarter and half-year follow from the date.
#include "Visualisation/TimeSliceBarChart.h"

#include <QDate>
#include <QDateTime>

inline SliceTime At(int y, int m, int d, int h = 0, int min = 0) {
  SliceTime t{y, m, d, h, min};
  t.calendarWeek = QDate(y, m, d).weekNumber();
  t.quarter = (m - 1) / 3 + 1;
  t.halfyear = (m - 1) / 6 + 1;
  return t;
}

inline TimeSliceInfo Slice(TimeInterval interval, SliceTime begin, SliceTime end, unsigned count = 1) {
  return {interval, count, begin, end};
}

inline SliceTime FromQt(const QDateTime& t) {
  return At(t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute());
}

// Daily slices from first for days days, each with count hits.
inline TimeSliceList Days(QDate first, int days, unsigned count = 3) {
  TimeSliceList out;
  for (int i = 0; i < days; ++i) {
    const QDate d = first.addDays(i);
    out.push_back(Slice(Tag, At(d.year(), d.month(), d.day()), At(d.year(), d.month(), d.day(), 23, 59), count));
  }
  return out;
}

// Hourly slices from first for hours hours.
inline TimeSliceList Hours(QDateTime first, int hours) {
  TimeSliceList out;
  for (int i = 0; i < hours; ++i) {
    const QDateTime t = first.addSecs(3600LL * i);
    out.push_back(Slice(Stunde, FromQt(t), FromQt(t.addSecs(59 * 60)), 2));
  }
  return out;
}

// 7 pixels a character, 12 high: layouts that do not depend on the fonts installed.
inline zui::Size FixedMeasure(const QString& text, bool) { return {7 * static_cast<int>(text.size()), 12}; }
