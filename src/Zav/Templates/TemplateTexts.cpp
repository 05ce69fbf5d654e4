/*
 * Turns a template and its digest filter into display text. Sources and search period are read
 * straight from the interfaces; the digest goes in two steps: ReadDigestDelivery copies the filter
 * into a plain DigestDelivery, and DigestSummaryText composes the sentence from that copy and the
 * times GetZustellzeiten picks, without touching the filter again. A null object gives empty text,
 * or a default delivery.
 */
#include "Templates/TemplateTexts.h"

#include "Templates/TemplateAccess.h"
#include "Templates/TemplateRules.h"
#include "uikit/Strings.h"

namespace {

using zav::com::Check;

constexpr UINT IDS_SUMMARY_DELIVERY = 42, IDS_SUMMARY_MONTHLY = 43, IDS_SUMMARY_WEEKLY = 44, IDS_SUMMARY_DAILY = 45;
constexpr UINT IDS_SUMMARY_STARTING = 46, IDS_SUMMARY_AT = 47, IDS_SUMMARY_AND = 48, IDS_SUMMARY_OCLOCK = 49;

QString TimeText(IZavSuchvorlage* suchvorlage, HRESULT (IZavSuchvorlage::*get)(IZavSuchzeit**)) {
  CComPtr<IZavSuchzeit> time;
  Check((suchvorlage->*get)(&time));
  return GetSuchzeitText(time);
}

// A text with one %s.
QString WithText(UINT id, const QString& text) { return zui::loadString(id).replace(QStringLiteral("%s"), text); }

} // namespace

QString GetQuellenText(IZavSuchvorlage* suchvorlage) {
  QStringList names;
  LONG count = 0;
  if (suchvorlage) Check(suchvorlage->get_m_NrOfQuellen(&count));
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IZavQuelle> quelle;
    Check(suchvorlage->get_m_Quelle(i, &quelle));
    CComBSTR name;
    // A source returned as null still adds an empty name, so its place shows between the commas:
    // with the second of three missing the text reads "A, , C".
    if (quelle) Check(quelle->get_m_Name(&name));
    names << QText(name);
  }
  return names.join(QStringLiteral(", "));
}

QString GetSuchzeitText(IZavSuchzeit* time) {
  if (!time) return {};
  LONG absolute = 0;
  Check(time->get_m_Absolut(&absolute));
  if (!absolute) {
    CComBSTR name;
    Check(time->get_m_Name(&name));
    return QText(name);
  }
  LONG day = 0, month = 0, year = 0;
  Check(time->get_m_Tag(&day));
  Check(time->get_m_Monat(&month));
  Check(time->get_m_Jahr(&year));
  return QString::asprintf("%2d.%2d.%4d", static_cast<int>(day), static_cast<int>(month), static_cast<int>(year));
}

QString GetSuchzeitraumText(IZavSuchvorlage* suchvorlage) {
  if (!suchvorlage) return {};
  return TimeText(suchvorlage, &IZavSuchvorlage::get_m_SuchzeitVon) + QStringLiteral(" - ") +
         TimeText(suchvorlage, &IZavSuchvorlage::get_m_SuchzeitBis);
}

DigestDelivery ReadDigestDelivery(IZavDigestfilter* filter) {
  DigestDelivery delivery;
  if (!filter) return delivery;
  DigestSuchintervall interval = DigestDaily;
  Check(filter->get_m_Suchintervall(&interval));
  delivery.interval = interval;
  CComPtr<IZavSuchzeit> start;
  Check(filter->get_m_SuchintervallVon(&start));
  // Without a start the three date fields stay 0, which a weekly or monthly summary prints as
  // 00.00.00.
  if (start) {
    LONG d = 0, m = 0, y = 0;
    Check(start->get_m_Tag(&d));
    Check(start->get_m_Monat(&m));
    Check(start->get_m_Jahr(&y));
    delivery.startDay = d;
    delivery.startMonth = m;
    delivery.startYear = y;
  }
  LONG count = 0;
  Check(filter->get_m_NrOfZeiten(&count));
  for (LONG i = 0; i < count; ++i) {
    CComBSTR zeit;
    Check(filter->get_m_Zeit(i, &zeit));
    delivery.times << QText(zeit);
  }
  return delivery;
}

QStringList GetZustellzeiten(const DigestDelivery& delivery) {
  QStringList shown;
  // For anything but daily at most one time is taken: 0800 and 1200 give 08:00 alone on a weekly
  // delivery. std::min keeps an empty list empty, so at(i) stays in range.
  const qsizetype count = delivery.interval == DigestDaily ? delivery.times.size()
                                                            : std::min<qsizetype>(delivery.times.size(), 1);
  for (qsizetype i = 0; i < count; ++i) shown << ZeitToDisplay(delivery.times.at(i));
  return shown;
}

QString DigestSummaryText(const DigestDelivery& delivery) {
  // An interval the program does not know is shown as daily.
  const bool monthly = delivery.interval == DigestMonthly, weekly = delivery.interval == DigestWeekly;
  QString text = WithText(IDS_SUMMARY_DELIVERY, zui::loadString(monthly ? IDS_SUMMARY_MONTHLY : weekly ? IDS_SUMMARY_WEEKLY : IDS_SUMMARY_DAILY));
  // The placeholder is replaced as plain text, so the string resource must hold exactly
  // %02d.%02d.%02d. Two is only the least width: 5, 3, 2024 becomes 05.03.2024.
  if (monthly || weekly)
    text += zui::loadString(IDS_SUMMARY_STARTING)
                .replace(QStringLiteral("%02d.%02d.%02d"),
                         QString::asprintf("%02d.%02d.%02d", delivery.startDay, delivery.startMonth, delivery.startYear));
  text += zui::loadString(IDS_SUMMARY_AT);
  const QStringList times = GetZustellzeiten(delivery);
  for (qsizetype i = 0; i < times.size(); ++i) {
    // The last time is joined with the IDS_SUMMARY_AND text, the earlier ones by commas: for 0800,
    // 1200, 1600 a comma precedes 12:00 and that text precedes 16:00. A single time gets neither.
    if (i > 0) text += i + 1 == times.size() ? zui::loadString(IDS_SUMMARY_AND) : QStringLiteral(", ");
    text += times.at(i);
  }
  return text + zui::loadString(IDS_SUMMARY_OCLOCK);
}
