/*
 * Holds the template dialogs' rules and conversions as plain functions without widgets or
 * middleware calls, so each result depends on the arguments alone.
 */
#include "Templates/TemplateRules.h"

// A name of exactly kMaxTemplateNameLength characters is still accepted.
TemplateNameCheck CheckTemplateName(const QString& name) {
  if (name.isEmpty()) return TemplateNameCheck::Empty;
  if (name.size() > kMaxTemplateNameLength) return TemplateNameCheck::TooLong;
  return TemplateNameCheck::Ok;
}

// The alert outranks the other channels: alert with e-mail gives 'A', e-mail or SMS alone 'D',
// none 'N'.
char AlarmStatusFor(bool alertOn, bool emailOn, bool smsOn) {
  if (alertOn) return 'A';
  return emailOn || smsOn ? 'D' : 'N';
}

// A key other than the plain one, an empty one included, reads as HTML.
QString EmailFormatToText(const QString& key) {
  return key == QString::fromUtf16(kEmailFormatPlain) ? QStringLiteral("Nur Text") : QStringLiteral("HTML");
}

QString TextToEmailFormat(const QString& text) {
  return QString::fromUtf16(text == QStringLiteral("Nur Text") ? kEmailFormatPlain : kEmailFormatHtml);
}

// No value for an unknown code lets the caller keep its present interval.
std::optional<int> IntervalFromCode(LONG code) {
  switch (code) {
    case 'T': return 0;
    case 'W': return 1;
    case 'M': return 2;
    default: return std::nullopt;
  }
}

std::optional<LONG> CodeFromInterval(int interval) {
  switch (interval) {
    case 0: return 'T';
    case 1: return 'W';
    case 2: return 'M';
    default: return std::nullopt;
  }
}

QStringList DeliveryHourEntries() {
  QStringList hours;
  for (int h = 0; h < 24; ++h) hours << QString::asprintf("%.2d:%.2d", h, 0);
  return hours;
}

// "0800" becomes "08:00"; DisplayToZeit turns it back.
QString ZeitToDisplay(const QString& stored) {
  if (stored.size() < 2) return stored;
  return stored.left(2) + QLatin1Char(':') + stored.mid(2);
}

QString DisplayToZeit(const QString& shown) {
  QString text = shown;
  const qsizetype colon = text.indexOf(QLatin1Char(':'));
  if (colon >= 0) text.remove(colon, 1);
  return text;
}

// The first failing rule wins, so a missing start date hides missing times.
UINT CheckDigestSchedule(const DigestScheduleInput& input) {
  if (!input.startValid) return 801;
  if (!input.pauseFromValid) return 802;
  if (!input.pauseToValid) return 803;
  if (input.interval == 0 && input.checkedDailyTimes == 0) return 804;
  return 0;
}

FilteredNumber FilterSmsDigits(const QString& text, int start, int end) {
  FilteredNumber out;
  for (int i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9'))) continue;
    const int kept = static_cast<int>(out.text.size());
    if (i == start) out.start = kept;
    if (i == end) out.end = kept;
    out.text += c;
  }
  // The loop never reaches a cursor behind the last character. "12x" with the cursor at 3 gives
  // "12" with the cursor at 2.
  if (text.size() == start && text.size() == end) out.start = out.end = static_cast<int>(out.text.size());
  return out;
}
