#pragma once
// How the template administration shows a template: its sources, its
// period and the delivery of its digest.
#include "middleware/interfaces/IZavSuchvorlage.h"

#include <QString>
#include <QStringList>

// The source names joined by ", ".
QString GetQuellenText(IZavSuchvorlage* suchvorlage);
// An absolute time as " 1. 3.2024" (day and month padded with a blank), a relative one by its name.
QString GetSuchzeitText(IZavSuchzeit* time);
QString GetSuchzeitraumText(IZavSuchvorlage* suchvorlage);

// A digest's delivery as the summary shows it.
struct DigestDelivery {
  LONG interval = 'T';
  int startDay = 0, startMonth = 0, startYear = 0;
  QStringList times; // "HHMM"
};
DigestDelivery ReadDigestDelivery(IZavDigestfilter* filter);
// The delivery times shown ("08:00"); weekly and monthly deliveries use the first only.
QStringList GetZustellzeiten(const DigestDelivery& delivery);
// "Zustellung: wöchentlich ab 05.03.2024 um 08:00 Uhr", without a full stop.
QString DigestSummaryText(const DigestDelivery& delivery);
