/*
 * Turns the stored locale id into a Qt locale and writes dates in its short form.
 */
#include "SearchControls/SearchLocale.h"

#include "Controls/common/ControlServices.h"

QLocale BandLocale() {
  // The low ten bits of a Windows locale id are the primary language: 0x0407 and 0x0C07 both give
  // 7, German.
  switch (ControlServices().GetProfileLong(QStringLiteral("LANGUAGE"), QStringLiteral("LOCALE"), 7) & 0x3FF) {
    case 9: return QLocale(QLocale::English, QLocale::UnitedKingdom);
    case 12: return QLocale(QLocale::French, QLocale::France);
    case 16: return QLocale(QLocale::Italian, QLocale::Italy);
    default: return QLocale(QLocale::German, QLocale::Germany);
  }
}

QString BandDateText(const QDate& date) {
  const QLocale locale = BandLocale();
  QString format = locale.dateFormat(QLocale::ShortFormat);
  // Without the test a yyyy format would become yyyyyyyy.
  if (!format.contains(QLatin1String("yyyy"))) format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  return locale.toString(date, format);
}
