#pragma once
// The message-key file of a period: the period's two ends as the user types
// them, one line per hit variant, and the file's bytes.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A minute as a sortable number: YYYYMMDDHHMM.
using KeyMinute = std::int64_t;

// One end of the period: twelve digits of a valid date and time, or empty
// for an open end. refused is set for anything else.
struct KeyPeriodEnd {
  std::optional<KeyMinute> minute; // none: open
  bool refused = false;
};
KeyPeriodEnd ParseKeyPeriodEnd(const QString& text);

struct KeyTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  KeyMinute Minute() const {
    return ((((KeyMinute(year) * 100 + month) * 100 + day) * 100 + hour) * 100) + minute;
  }
};

// "key\tnumber\tYYYYMMDD_HHMM"; control characters in key and number become blanks.
std::string MeldungskeyLine(const QString& key, const QString& number, const KeyTime& time);
// Sorted by bytes, equal lines once, each ended by CR LF.
QByteArray MeldungskeyFile(std::vector<std::string> lines);
