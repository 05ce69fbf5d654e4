/*
 * Turns hits into what an output prints. EditionsToGather picks the edition indexes of a hit,
 * OutputColumnsOfLayout reads the wanted columns from a layout string, and ColumnText fills one of
 * those columns from the hit's fields, matching by the column's name. HeaderFieldGroups cuts the
 * header line into threes. The functions keep no state and report odd input by empty results, not
 * by errors.
 */
#include "HitList/Shared/ListDialog/SelectedTreffer.h"

#include "HitList/Control/TrefferFields.h"
#include "uikit/Strings.h"

namespace {
constexpr UINT kStringFreeOfCharge = 1719;
constexpr int kKostenEuro = 1, kKostenFree = 2;

QString Star(int flag) { return flag ? u"*"_qs : QString(); }
QString Char(QChar c) { return c.isNull() ? QString() : QString(c); }
} // namespace

// With keys {"a", "b", "c"} and "b" chosen, mode 2 gives {1}, mode 0 {0} and any other mode {0, 1,
// 2}. In mode 2 a chosen key that no edition has gives an empty result, and a key held twice gives
// both indexes.
std::vector<int> EditionsToGather(int mode, const std::vector<QString>& editionKeys, const QString& chosenKey) {
  std::vector<int> taken;
  // A hit without listed keys still counts as one edition, so edition 0 can be taken.
  const int count = std::max<int>(1, static_cast<int>(editionKeys.size()));
  for (int v = 0; v < count; ++v) {
    if (mode == 2) {
      const QString key = v < static_cast<int>(editionKeys.size()) ? editionKeys[static_cast<std::size_t>(v)] : QString();
      if ((chosenKey.isEmpty() && v == 0) || (!chosenKey.isEmpty() && key == chosenKey)) taken.push_back(v);
      continue;
    }
    taken.push_back(v);
    if (mode == 0) break;
  }
  return taken;
}

std::vector<TLOutputColumn> OutputColumnsOfLayout(const QString& layout) {
  std::vector<TLOutputColumn> columns;
  const QStringList tokens = layout.split(u';');
  // "Titel;200;Ort;80;" splits into five tokens, the last one empty; asking for i + 1 stops before
  // it, and also drops a name without a width. A width that is no number becomes 0.
  for (int i = 0; i + 1 < tokens.size(); i += 2) {
    if (tokens[i].isEmpty()) continue;
    columns.push_back({tokens[i], tokens[i + 1].toInt()});
  }
  return columns;
}

// The names are compared exactly, so they must match the layout's spelling, umlauts and case
// included.
QString ColumnText(const TrefferFields& f, const QString& column, bool multiLine) {
  if (column == u"Kostenpflichtig"_qs)
    return f.kostenpflichtig == kKostenEuro ? u"€"_qs : f.kostenpflichtig == kKostenFree ? zui::loadString(kStringFreeOfCharge) : QString();
  if (column == u"Meldung"_qs) return f.meldungsnummer;
  if (column == u"Ressort"_qs) return f.ressort;
  // A negative month marks a missing date; the year keeps two digits, 2005 printing as 05.
  if (column == u"Datum"_qs)
    return f.time && f.time->month >= 0
               ? QString::asprintf("%02d.%02d.%02d", f.time->day, f.time->month, f.time->year % 100)
               : QString();
  if (column == u"Eingelangt um"_qs) return f.uhrzeit;
  if (column == u"Zeit"_qs)
    return f.time && f.time->minute >= 0 ? QString::asprintf("%02d:%02d", f.time->hour, f.time->minute) : QString();
  if (column == u"Priorität"_qs) return Char(f.prioChar);
  if (column == u"Verkettung"_qs) return Char(f.kettenartChar);
  if (column == u"Quelle"_qs) return f.quelleTitelanzeige.value_or(QString());
  if (column == u"Publikation"_qs) return f.publikation;
  // The three texts go into one arg call, which fills the places in a single pass, so a "%2"
  // inside a header is not taken for a place.
  if (column == u"Titel"_qs)
    return multiLine ? u"%1 ¿F1%2¿F0¿BR¿BR%3"_qs.arg(f.header, f.titel, f.vorschau) : f.titel;
  if (column == u"Seite"_qs) return f.seite;
  if (column == u"Zeilen"_qs) return f.laenge > 0 ? QString::number(f.laenge) : QString();
  if (column == u"Mutation"_qs) return f.mutation;
  if (column == u"Firmenname"_qs || column == u"Termin-Text"_qs) return f.titel;
  if (column == u"Uvo-Bericht"_qs) return Star(f.uvoBericht);
  if (column == u"Zusatztext"_qs) return Star(f.zusatztext);
  if (column == u"Wochentag"_qs) return f.wochentag;
  if (column == u"Art"_qs) return f.veranstaltungsart;
  if (column == u"Ort"_qs) return f.ort;
  if (column == u"Stichwort/Sportart"_qs) return f.stichwort;
  if (column == u"Alarmname"_qs) return f.filtername;
  if (column == u"BildB"_qs) return f.bildBericht;
  if (column == u"Grafik"_qs) return f.grafikBericht;
  if (column == u"Video"_qs) return f.videoBericht;
  if (column == u"Autor"_qs) return f.author;
  if (column == u"TopChannel"_qs) return f.topChannel;
  if (column == u"Service"_qs) return f.service;
  if (column == u"Catchword"_qs) return f.catchWord;
  if (column == u"Embargo"_qs) return f.embargo;
  if (column == u"Storytype"_qs) return f.storytype;
  return {};
}

std::vector<std::vector<QString>> HeaderFieldGroups(const TrefferFields& f) {
  std::vector<std::vector<QString>> groups;
  // Splitting an empty string would give one empty field and thus a blank group, hence the test.
  const QStringList fields = f.spaltenheader.isEmpty() ? QStringList() : f.spaltenheader.split(u'\t');
  // Five fields a to e give {a, b, c} and {d, e, ""}, followed by the title's group.
  for (int i = 0; i < fields.size(); i += 3) {
    std::vector<QString> group;
    for (int j = i; j < i + 3; ++j) group.push_back(j < fields.size() ? fields[j] : QString());
    groups.push_back(std::move(group));
  }
  groups.push_back({f.titel});
  return groups;
}
