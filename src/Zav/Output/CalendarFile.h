#pragma once
// Event hits as an iCalendar file (RFC 5545) that the desktop's calendar
// takes in: one VEVENT per event, its length and busy state from the
// user's options. Every text from a hit is escaped and folded, so no value
// can start a property or a component of its own.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <vector>

struct CalendarEvent {
  QString uid;      // stable per hit: the same event taken in twice is one event
  QString title;
  QString location;
  QString description;
  QDate date;
  QTime time;       // invalid: an event of the whole day
  bool allDay = false; // the whole day, whatever the time says
};

// busyStatus as the option stores it: 0 free, 1 tentative, 2 busy, 3 away.
QByteArray BuildCalendarFile(const std::vector<CalendarEvent>& events, int durationMinutes, int busyStatus,
                             const QDateTime& stampUtc);
// A text value with backslash, semicolon, comma and line breaks escaped.
QString EscapeCalendarText(const QString& text);
