/*
 * Stateless rules between the search center and its time band: the answers follow from the
 * arguments, except that the check for a future end also reads the current time.
 */
#include "SearchCenter/BandPeriod.h"

int BandModeForDisplayMode(int mode) { return mode == 2 ? 2 : 1; }

BandPeriod PeriodOfLoadedTemplate(const QString& requestKind, int messageYear, int messageMonth, int messageDay,
                                  IZavSuchzeit* templateFrom, IZavSuchzeit* templateTo) {
  if (!requestKind.isEmpty() && requestKind != QLatin1String("PARAMETERSV"))
    return {searchtimes::Absolute(messageYear, messageMonth, messageDay, 0, 0), searchtimes::Relative(u"ZULET")};
  return {searchtimes::Copy(templateFrom), searchtimes::Copy(templateTo)};
}

QString EarliestVerfuegbarkeit(const QStringList& dates) {
  QString earliest;
  // Dates written as YYYYMMDD sort as text just as they do as days: of "20240305", "" and
  // "20231231" the last one wins.
  for (const QString& date : dates)
    if (!date.isEmpty() && (earliest.isEmpty() || date < earliest)) earliest = date;
  return earliest;
}

PeriodVerdict CheckBandPeriod(bool consistent, IZavSuchzeit* from, IZavSuchzeit* to, int mode) {
  if (!consistent || !from || !to) return PeriodVerdict::Invalid;
  // These modes pass without a look at the end's time.
  if (mode == 1 || mode == 2) return PeriodVerdict::Ok;
  LONG absolute = 0;
  zav::com::Check(to->get_m_Absolut(&absolute));
  if (!absolute) return PeriodVerdict::Ok;
  LONG order = 0;
  zav::com::Check(to->Compare(searchtimes::Relative(u"JETZT"), &order));
  return order >= 1 ? PeriodVerdict::InFuture : PeriodVerdict::Ok;
}
