#pragma once
// The language of the band's dates (the tip, the calendar): the settings'
// locale id ([LANGUAGE] LOCALE, German by default).
#include <QDate>
#include <QLocale>
#include <QString>

QLocale BandLocale();
// The date as the locale writes it, with the year in four digits.
QString BandDateText(const QDate& date);
