#pragma once
// A reader of our own for the calendar files the exports write: lines
// unfolded, each event's properties by name with their values unescaped.
// It refuses what RFC 5545 does not allow (bare LF, long lines, a component
// left open), so a test that reads a file back also checks its form.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

struct ReadCalendar {
  bool valid = false;
  QString error;
  std::vector<QMap<QString, QString>> events; // "NAME;PARAMS" -> unescaped value
};

inline QString UnescapeCalendarValue(const QString& value) {
  QString out;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] != u'\\' || i + 1 == value.size()) {
      out += value[i];
      continue;
    }
    const QChar next = value[++i];
    out += (next == u'n' || next == u'N') ? QChar(u'\n') : next;
  }
  return out;
}

inline ReadCalendar ReadCalendarFile(const QByteArray& bytes) {
  ReadCalendar r;
  QStringList lines;
  qsizetype at = 0;
  while (at < bytes.size()) {
    const qsizetype end = bytes.indexOf("\r\n", at);
    if (end < 0) return r.error = QStringLiteral("no CRLF at the end"), r;
    const QByteArray line = bytes.mid(at, end - at);
    if (line.contains('\n') || line.contains('\r')) return r.error = QStringLiteral("bare line break"), r;
    if (line.size() > 75) return r.error = QStringLiteral("line longer than 75 octets"), r;
    for (char c : line)
      if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F) return r.error = QStringLiteral("control character"), r;
    if (line.startsWith(' ') && !lines.isEmpty()) lines.back() += QString::fromUtf8(line.mid(1));
    else lines << QString::fromUtf8(line);
    at = end + 2;
  }
  if (lines.value(0) != QStringLiteral("BEGIN:VCALENDAR") || lines.value(lines.size() - 1) != QStringLiteral("END:VCALENDAR"))
    return r.error = QStringLiteral("not one calendar"), r;
  QMap<QString, QString>* open = nullptr;
  for (const QString& line : lines) {
    const qsizetype colon = line.indexOf(u':');
    if (colon <= 0) return r.error = QStringLiteral("line without a name: ") + line, r;
    const QString name = line.left(colon), value = line.mid(colon + 1);
    if (name == QStringLiteral("BEGIN") && value == QStringLiteral("VEVENT")) {
      if (open) return r.error = QStringLiteral("nested event"), r;
      r.events.emplace_back();
      open = &r.events.back();
    } else if (name == QStringLiteral("END") && value == QStringLiteral("VEVENT")) {
      if (!open) return r.error = QStringLiteral("END without BEGIN"), r;
      open = nullptr;
    } else if (name == QStringLiteral("BEGIN") && value != QStringLiteral("VCALENDAR")) {
      return r.error = QStringLiteral("unexpected component ") + value, r;
    } else if (open) {
      if (open->contains(name)) return r.error = QStringLiteral("property twice: ") + name, r;
      (*open)[name] = UnescapeCalendarValue(value);
    }
  }
  r.valid = !open;
  return r;
}
