#pragma once
// The rules a search template's settings obey before they are saved: the
// name, the alarm status, the digest's e-mail format and schedule, and how
// a delivery time of day is shown and stored. Pure functions: the dialogs
// and the tests share them.
#include "platform/WinTypes.h"

#include <QString>
#include <QStringList>

#include <optional>

constexpr int kMaxTemplateNameLength = 100;

// A name is taken as typed: neither trimmed nor restricted in its characters.
enum class TemplateNameCheck { Ok, Empty, TooLong };
TemplateNameCheck CheckTemplateName(const QString& name);

// 'A' active in the program, 'D' an e-mail or SMS alarm only, 'N' none.
char AlarmStatusFor(bool alertOn, bool emailOn, bool smsOn);

// The digest's e-mail format as stored and as the format list shows it.
inline constexpr const char16_t* kEmailFormatHtml = u"TITEL_HTML";
inline constexpr const char16_t* kEmailFormatPlain = u"TITEL_PLAIN";
QString EmailFormatToText(const QString& key); // "TITEL_PLAIN" → "Nur Text", any other → "HTML"
QString TextToEmailFormat(const QString& text); // "Nur Text" → "TITEL_PLAIN", any other → "TITEL_HTML"

// The schedule's interval as the radio group numbers it (0 daily, 1 weekly,
// 2 monthly) and as the filter stores it ('T', 'W', 'M').
std::optional<int> IntervalFromCode(LONG code);
std::optional<LONG> CodeFromInterval(int interval);

// The hours a delivery may start at, "00:00" to "23:00".
QStringList DeliveryHourEntries();
// A stored time "HHMM" as shown ("HH:MM"): a colon after the second character.
QString ZeitToDisplay(const QString& stored);
// A shown time back to its stored form: the first colon taken out.
QString DisplayToZeit(const QString& shown);

// What stops a digest schedule from being saved: the string of its message,
// or 0 when it may be saved.
struct DigestScheduleInput {
  bool startValid = true;
  bool pauseFromValid = true;
  bool pauseToValid = true;
  int interval = 0;
  int checkedDailyTimes = 0;
};
UINT CheckDigestSchedule(const DigestScheduleInput& input);

// An SMS number keeps its digits only; the selection follows the characters
// it sat on (a caret at the end stays at the end).
struct FilteredNumber {
  QString text;
  int start = 0;
  int end = 0;
};
FilteredNumber FilterSmsDigits(const QString& text, int start, int end);
