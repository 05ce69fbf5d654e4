#pragma once
// The period of a search for documents similar to a hit, as a plain rule:
// the hit's day (or the time band's days, when the tab has a band) widened by
// 62 days either way, from 00:00 to 23:59, the start no earlier than the
// searched sources hold documents and the end no later than now. With a day
// count the period is the last days up to now instead.
#include "platform/WinTime.h"

#include <QString>
#include <QStringList>

#include <optional>

struct SimilarDay {
  int year = 0, month = 0, day = 0;
};

struct SimilarPeriodInput {
  std::optional<SimilarDay> hitDay;   // empty: no hit, or a hit without a time
  std::optional<SimilarDay> bandFrom; // both set when the tab's time band exists
  std::optional<SimilarDay> bandTo;
  QStringList availabilityStarts;     // "YYYYMMDD" of the searched sources; empty ones are skipped
  SYSTEMTIME now{};
  int dayCount = -1;                  // -1: around the hit; 0 or more: that many days back from now
};

// One end of the period: a relative keyword, or an absolute time.
struct SimilarPeriodEnd {
  QString keyword; // "BVMON", "JETZT"; empty for an absolute time
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  bool operator==(const SimilarPeriodEnd&) const = default;
};

struct SimilarPeriod {
  SimilarPeriodEnd from, to;
  bool operator==(const SimilarPeriod&) const = default;
};

SimilarPeriod ComputeSimilarPeriodRule(const SimilarPeriodInput& input);
