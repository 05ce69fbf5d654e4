#include "HitList/Shared/TimeSliceTitle.h"

#include "uikit/Strings.h"

#include <QDateTime>
#include <QLocale>

namespace {

constexpr UINT kStringCalendarWeek = 454; // "Kalenderwoche %d"

QDate DateOf(const TLTimePoint& point) { return QDate(point.year, point.month, point.day); }
QDateTime DateTimeOf(const TLTimePoint& point) { return QDateTime(DateOf(point), QTime(point.hour, point.minute)); }

bool Read(IZavSuchzeit* time, TLTimePoint& out) {
  LONG year = 0, month = 0, day = 0, hour = 0, minute = 0;
  if (!time || FAILED(time->get_m_Jahr(&year)) || FAILED(time->get_m_Monat(&month)) || FAILED(time->get_m_Tag(&day)) ||
      FAILED(time->get_m_Stunde(&hour)) || FAILED(time->get_m_Minute(&minute)))
    return false;
  out = {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), static_cast<int>(hour),
         static_cast<int>(minute)};
  return true;
}

} // namespace

QString TimeSliceText(int interval, const TLTimePoint& begin, const TLTimePoint& end, bool longForm) {
  const QLocale locale;
  const QString year = QString::number(begin.year);
  switch (interval) {
    case Jahr: return QStringLiteral("Jahr ") + year;
    case Halbjahr: return QStringLiteral("%1. Halbjahr %2").arg(begin.month <= 6 ? 1 : 2).arg(year);
    case Quartal: return QStringLiteral("%1. Quartal %2").arg((begin.month - 1) / 3 + 1).arg(year);
    case Monat: return locale.toString(DateOf(begin), QStringLiteral("MMMM yyyy"));
    case Woche:
      if (!longForm) return locale.toString(DateOf(end), QStringLiteral("dd. MMMM yyyy"));
      return zui::loadString(kStringCalendarWeek).replace(QStringLiteral("%d"), QString::number(DateOf(begin).weekNumber())) +
             QStringLiteral(", ") + locale.toString(DateOf(begin), QStringLiteral("dd. MMMM yyyy"));
    case Tag: return locale.toString(DateOf(begin), QStringLiteral("dddd, dd. MMMM yyyy"));
    case Stunde:
    case Viertelstunde:
      if (!longForm) return locale.toString(DateTimeOf(end), QStringLiteral("HH:mm"));
      return locale.toString(DateTimeOf(begin), QStringLiteral("dd. MMMM yyyy HH:mm"));
    default: return {};
  }
}

QString TimeSliceTitle(IZavTimeSlice* slice, bool longForm) {
  if (!slice) return {};
  TimeInterval interval{};
  CComPtr<IZavSuchzeit> from, to;
  TLTimePoint begin, end;
  if (FAILED(slice->get_m_TimeInterval(&interval)) || FAILED(slice->get_m_BeginnZeit(&from)) ||
      FAILED(slice->get_m_EndZeit(&to)) || !Read(from, begin) || !Read(to, end))
    return {};
  return TimeSliceText(interval, begin, end, longForm);
}
