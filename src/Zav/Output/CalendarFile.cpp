/*
 * Turns a list of events into the bytes of one iCalendar text; nothing is written to disk here.
 * BuildCalendarFile composes one property at a time, passes the event's own texts through
 * EscapeCalendarText, and hands each line to AppendFolded, which encodes it as UTF-8, folds it and
 * ends it with CRLF. Escaping has to come before folding, because the line breaks that folding
 * adds must stay real ones.
 */
#include "Output/CalendarFile.h"

namespace {

// Lines longer than 75 octets continue on the next line after a blank; a
// line is never cut inside a character's UTF-8 sequence.
void AppendFolded(QByteArray& out, const QString& line) {
  const QByteArray utf8 = line.toUtf8();
  int start = 0;
  int limit = 75;
  while (utf8.size() - start > limit) {
    // 200 ASCII octets leave as pieces of 75, 74 and 51. When the octet at the cut is a
    // continuation byte (10xxxxxx), the cut moves back to the character's lead byte and the piece
    // gets shorter.
    int cut = start + limit;
    while (cut > start && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80) --cut;
    out += utf8.mid(start, cut - start);
    out += "\r\n ";
    start = cut;
    limit = 74; // the leading blank counts
  }
  out += utf8.mid(start);
  out += "\r\n";
}

QString DateText(const QDate& date) { return date.toString(QStringLiteral("yyyyMMdd")); }

} // namespace

QString EscapeCalendarText(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c == u'\\' || c == u';' || c == u',') {
      out += u'\\';
      out += c;
    } else if (c == u'\r') {
      // CR LF counts as one break: the LF is skipped here, or the pair would give two escapes.
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out += QStringLiteral("\\n");
    } else if (c == u'\n') {
      out += QStringLiteral("\\n");
    } else if ((c.unicode() < 0x20 && c != u'\t') || c.unicode() == 0x7F) {
      continue; // other control characters (DEL among them) have no place in a value
    } else {
      out += c;
    }
  }
  return out;
}

QByteArray BuildCalendarFile(const std::vector<CalendarEvent>& events, int durationMinutes, int busyStatus,
                             const QDateTime& stampUtc) {
  QByteArray out;
  AppendFolded(out, QStringLiteral("BEGIN:VCALENDAR"));
  AppendFolded(out, QStringLiteral("VERSION:2.0"));
  AppendFolded(out, QStringLiteral("PRODID:-//Zav//Termine//DE"));
  AppendFolded(out, QStringLiteral("METHOD:PUBLISH"));
  const QString stamp = stampUtc.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
  const int minutes = durationMinutes > 0 ? durationMinutes : 60;
  for (const CalendarEvent& event : events) {
    // The start is built from the date, so an event without a valid one is left out whole.
    if (!event.date.isValid()) continue;
    AppendFolded(out, QStringLiteral("BEGIN:VEVENT"));
    AppendFolded(out, QStringLiteral("UID:") + EscapeCalendarText(event.uid));
    AppendFolded(out, QStringLiteral("DTSTAMP:") + stamp);
    if (event.time.isValid() && !event.allDay) {
      // Local time of the event's place as the agency gives it (no zone).
      AppendFolded(out, QStringLiteral("DTSTART:") + DateText(event.date) + u'T' +
                            event.time.toString(QStringLiteral("HHmm")) + QStringLiteral("00"));
      AppendFolded(out, QStringLiteral("DURATION:PT%1M").arg(minutes));
    } else {
      AppendFolded(out, QStringLiteral("DTSTART;VALUE=DATE:") + DateText(event.date));
      // DTEND names the first day after the event: one on 20240131 ends at 20240201.
      AppendFolded(out, QStringLiteral("DTEND;VALUE=DATE:") + DateText(event.date.addDays(1)));
    }
    AppendFolded(out, QStringLiteral("SUMMARY:") + EscapeCalendarText(event.title));
    if (!event.location.isEmpty()) AppendFolded(out, QStringLiteral("LOCATION:") + EscapeCalendarText(event.location));
    if (!event.description.isEmpty())
      AppendFolded(out, QStringLiteral("DESCRIPTION:") + EscapeCalendarText(event.description));
    if (busyStatus == 1) AppendFolded(out, QStringLiteral("STATUS:TENTATIVE"));
    // Status 1 gives both TENTATIVE and OPAQUE; 2 and 3 give the same output.
    AppendFolded(out, busyStatus == 0 ? QStringLiteral("TRANSP:TRANSPARENT") : QStringLiteral("TRANSP:OPAQUE"));
    AppendFolded(out, QStringLiteral("END:VEVENT"));
  }
  AppendFolded(out, QStringLiteral("END:VCALENDAR"));
  return out;
}
