/*
 * Turns typed period ends into sortable minutes and hit data into the lines of a key file. Text is
 * cleaned per field before the tabs are put in, so a tab or line break within a field can't split
 * a line.
 */
#include "Export/MeldungskeyLines.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cstdio>

KeyPeriodEnd ParseKeyPeriodEnd(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {};
  if (trimmed.size() != 12) return {std::nullopt, true};
  // Checked by character because toInt would also take a sign, such as "+1" for a month.
  for (const QChar c : trimmed)
    if (c < u'0' || c > u'9') return {std::nullopt, true};
  const auto at = [&](int from, int length) { return trimmed.mid(from, length).toInt(); };
  const QDate date(at(0, 4), at(4, 2), at(6, 2));
  const QTime time(at(8, 2), at(10, 2));
  if (!date.isValid() || !time.isValid() || at(8, 2) > 23) return {std::nullopt, true};
  return {trimmed.toLongLong(), false};
}

namespace {
std::string Cleaned(const QString& text) {
  std::string out = text.toUtf8().toStdString();
  // The cast keeps UTF-8 bytes from 0x80 up: as a signed char they would be negative and turn into
  // blanks.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return out;
}
} // namespace

std::string MeldungskeyLine(const QString& key, const QString& number, const KeyTime& time) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d_%02d%02d", time.year, time.month, time.day, time.hour, time.minute);
  return Cleaned(key) + '\t' + Cleaned(number) + '\t' + stamp;
}

QByteArray MeldungskeyFile(std::vector<std::string> lines) {
  // Sorting comes first, since unique drops only adjacent equals.
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  QByteArray out;
  for (const std::string& line : lines) {
    out.append(line.data(), static_cast<qsizetype>(line.size()));
    out.append("\r\n");
  }
  return out;
}
