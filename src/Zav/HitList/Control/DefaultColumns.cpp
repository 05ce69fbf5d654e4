/*
 * Chooses a column set and a first layout from constant tables by search type, film view and
 * edition. DefaultColumns asks the Kiv table first, then the general one, then takes the general
 * table's fallback row, and last fills in the monitoring keys or swaps in the external layout. The
 * texts have the form that ParseColumnList and ApplyLayoutText read. A layout key must equal a key
 * of its column set letter for letter, because ApplyLayoutText skips keys it does not find.
 */
#include "HitList/Control/DefaultColumns.h"

#include "uikit/Strings.h"

namespace {

// Shared by the film rows except the monitoring one, which has a layout of its own. The 4048 lies
// above the 4047 mark that makes a column stretch.
constexpr char16_t kFilmLayout[] = u"Bild;120;Titel;4048";

// Type and film together are the lookup key, and the first match wins, so a second row with the
// same pair would not be reached. A pair without a row ends at the -1 row: type 0 outside the film
// view, for instance, has none.
struct Row {
  int type;           // -1: every type not listed
  bool film;          // the film view (2) or any other presentation
  const char16_t* columnSet;
  const char16_t* layout;
};

// clang-format off
constexpr Row kRows[] = {
  {-1, false,
   u"Typ;17;25;Status;18;40;Kostenpflichtig;20;20;Quelle;20;60;Meldung;20;70;Ressort;20;50;Datum;20;65;Zeit;20;40;Priorität;20;20;Verkettung;20;20;Relevanz;20;20;Autor;20;40;Titel;16;4048",
   u"Typ;25;Status;40;Meldung;70;Ressort;50;Datum;65;Zeit;40;Priorität;20;Verkettung;20;Titel;4048"},
  {0, true,
   u"Bild;24;120;Status;18;40;Kostenpflichtig;20;20;Quelle;20;60;Ressort;20;50;Datum;20;65;Zeit;20;40;Priorität;20;20;Verkettung;20;20;Relevanz;20;20;Autor;20;40;Titel;16;4048",
   kFilmLayout},
  {1, true,
   u"Bild;24;120;Status;18;40;Kostenpflichtig;20;20;Meldung;20;70;Ressort;20;50;Mutation;20;60;Seite;20;40;Zeilen;20;40;Datum;20;65;Zeit;20;40;Priorität;20;20;Verkettung;20;20;Quelle;20;120;Relevanz;20;20;Autor;20;40;Titel;16;4048",
   kFilmLayout},
  {1, false,
   u"Typ;17;25;Status;18;40;Kostenpflichtig;20;20;Quelle;20;80;Publikation;20;65;Meldung;20;70;Ressort;20;50;Datum;20;65;Eingelangt um;20;65;Zeit;20;40;Mutation;20;50;Seite;20;40;Zeilen;20;40;Priorität;20;20;Verkettung;20;20;Relevanz;20;20;Autor;20;40;Titel;16;4048",
   u"Typ;25;Status;40;Kostenpflichtig;20;Quelle;80;Meldung;70;Ressort;50;Datum;65;Zeit;40;Priorität;20;Verkettung;20;Titel;4048"},
  {2, false,
   u"Status;18;40;Uvo-Bericht;20;20;BildB;20;20;Grafik;20;20;Video;20;20;Zusatztext;17;25;Wochentag;20;85;Datum;20;65;Zeit;20;40;Ressort;20;50;Ort;20;90;Termin-Text;16;4048",
   u"Status;40;Uvo-Bericht;20;BildB;20;Grafik;20;Video;20;Zusatztext;25;Wochentag;85;Datum;65;Zeit;40;Ressort;50;Ort;90;Termin-Text;4048"},
  {4, true,
   u"Alarmname;20;50;Bild;24;120;Status;18;40;Kostenpflichtig;20;20;Quelle;20;60;Ressort;20;50;Datum;20;65;Zeit;20;40;Priorität;20;20;Verkettung;20;20;Relevanz;20;20;Autor;20;40;Titel;16;4048",
   kFilmLayout},
  {4, false,
   u"Alarmname;20;100;Typ;17;25;Status;18;40;Kostenpflichtig;20;20;Quelle;20;60;Meldung;20;70;Ressort;20;50;Datum;20;65;Zeit;20;40;Priorität;20;20;Verkettung;20;20;Relevanz;20;20;Autor;20;40;Titel;16;4048",
   u"Alarmname;100;Typ;25;Status;40;Meldung;70;Ressort;50;Datum;65;Zeit;40;Priorität;20;Verkettung;20;Titel;4048"},
  {5, true,
   u"Alarmname;20;50;Bild;24;120;Status;18;40;Kostenpflichtig;20;20;Meldung;20;70;Ressort;20;50;Mutation;20;60;Seite;20;40;Zeilen;20;40;Datum;20;65;Zeit;20;40;Priorität;20;20;Verkettung;20;20;Quelle;20;120;Relevanz;20;20;Autor;20;40;Titel;16;4048",
   kFilmLayout},
  {5, false,
   u"Alarmname;20;50;Typ;17;25;Status;18;40;Kostenpflichtig;20;20;Quelle;20;80;Publikation;20;65;Meldung;20;70;Ressort;20;50;Datum;20;65;Eingelangt um;20;65;Zeit;20;40;Mutation;20;50;Seite;20;40;Zeilen;20;40;Priorität;20;20;Verkettung;20;20;Relevanz;20;20;Autor;20;40;Titel;16;4048",
   u"Typ;25;Status;40;Kostenpflichtig;20;Quelle;80;Meldung;70;Ressort;50;Datum;65;Zeit;40;Priorität;20;Verkettung;20;Titel;4048"},
  // The monitoring storage; the placeholders are its own column keys:
  // note, second section, last change, category, word count (layouts: the first two).
  {6, true,
   u"Bild;24;120;Autor;20;40;Typ;17;25;%1;20;20;Status;18;40;Kostenpflichtig;20;20;Quelle;20;80;Meldung;20;70;Ressort;20;50;%2;20;80;Datum;20;65;Zeit;20;40;%3;20;100;Priorität;20;20;%4;20;20;%5;20;20;Verkettung;20;20;Titel;16;4048",
   u"Bild;120;Typ;25;%1;40;Meldung;70;Ressort;50;%2;50;Datum;65;Zeit;40;Titel;4048"},
  {6, false,
   u"Autor;20;40;Typ;17;25;%1;20;20;Status;18;40;Kostenpflichtig;20;20;Quelle;20;80;Meldung;20;70;Ressort;20;50;%2;20;80;Datum;20;65;Zeit;20;40;%3;20;100;Priorität;20;20;%4;20;20;%5;20;20;Verkettung;20;20;Titel;16;4048",
   u"Typ;25;%1;40;Meldung;70;Ressort;50;%2;50;Datum;65;Zeit;40;Titel;4048"},
};

// The Kiv edition's archive and field-group lists carry its own fields.
constexpr Row kKivRows[] = {
  {1, true,
   u"Bild;24;120;Status;18;40;Kostenpflichtig;20;20;Meldung;20;70;Ressort;20;50;Mutation;20;60;Seite;20;40;Zeilen;20;40;Datum;20;65;Zeit;20;40;Priorität;20;20;Verkettung;20;20;Quelle;20;120;Relevanz;20;20;Autor;20;20;TopChannel;20;20;Service;20;20;Catchword;20;20;Embargo;20;20;Storytype;20;20;Titel;16;4048",
   kFilmLayout},
  {1, false,
   u"Typ;17;25;Status;18;40;Kostenpflichtig;20;20;Quelle;20;80;Publikation;20;65;Meldung;20;70;Ressort;20;50;Datum;20;65;Eingelangt um;20;65;Zeit;20;40;Mutation;20;50;Seite;20;40;Zeilen;20;40;Priorität;20;20;Verkettung;20;20;Relevanz;20;20;Autor;20;20;TopChannel;20;20;Service;20;20;Catchword;20;20;Embargo;20;20;Storytype;20;20;Titel;16;4048",
   u"Typ;25;Status;40;Meldung;70;Priorität;20;Autor;50;TopChannel;85;Service;30;Catchword;140;Embargo;110;Storytype;110;Datum;65;Zeit;40;Verkettung;20;Titel;4048"},
};
// clang-format on

constexpr char16_t kExternalLayout[] = u"Typ;25;Status;40;Quelle;80;Datum;65;Zeit;40;Titel;4048";

// Null means that the table has no such pair and tells the caller to try the next table.
const Row* Find(const Row* begin, const Row* end, int type, bool film) {
  for (const Row* r = begin; r != end; ++r)
    if (r->type == type && r->film == film) return r;
  return nullptr;
}

} // namespace

// The ids stand in the order of the struct's fields, not in numeric order, so reordering the
// fields would mix up the keys. Only the note's text depends on the edition.
TLMonitoringKeys MonitoringColumnKeys(bool kiv) {
  return {zui::loadString(kiv ? 55 : 32), zui::loadString(29), zui::loadString(31), zui::loadString(33),
          zui::loadString(30)};
}

// A Kiv field-group search in the film view, for example, comes in as type 3 with presentation 2,
// is looked up as type 1 with film set, and gets the first Kiv row.
TLDefaultColumns DefaultColumns(int rechercheType, int presentation, bool kiv, bool externalSearch) {
  // The archive's rows stand for the field groups (3) too; appointments have one set.
  const int type = rechercheType == 3 ? 1 : rechercheType;
  // Type 2 has no film row. Without this test, presentation 2 would send appointments to the
  // fallback row, which has "Titel" instead of "Termin-Text".
  const bool film = presentation == 2 && type != 2;
  // The Kiv table covers type 1 only, so the other types of that edition go on to the general
  // table.
  const Row* row = kiv ? Find(std::begin(kKivRows), std::end(kKivRows), type, film) : nullptr;
  if (!row) row = Find(std::begin(kRows), std::end(kRows), type, film);
  // This search succeeds because kRows holds a row with -1 and false; if that row went, the next
  // line would dereference null. It asks for false even in the film view, so an unlisted type gets
  // the same columns in each presentation.
  if (!row) row = Find(std::begin(kRows), std::end(kRows), -1, false);
  // fromUtf16 makes copies, so the replacements below leave the tables unchanged.
  TLDefaultColumns columns{QString::fromUtf16(row->columnSet), QString::fromUtf16(row->layout)};
  if (type == 6) {
    // Column set and layout are filled from the same keys, so their names agree: with the note key
    // "Notiz", "%1;20;20" becomes "Notiz;20;20" in the set and "%1;40" becomes "Notiz;40" in the
    // layout.
    const TLMonitoringKeys keys = MonitoringColumnKeys(kiv);
    // One call with five strings replaces the markers in a single pass, so a "%" inside a key's
    // text is not taken for a marker.
    columns.columnSet =
        columns.columnSet.arg(keys.note, keys.secondSection, keys.lastChange, keys.category, keys.wordCount);
    columns.layout = columns.layout.arg(keys.note, keys.secondSection);
  }
  // This comes last so that it overrides the layout of each type, while the column set stays that
  // of the type. Some sets lack a key named here, as the type 0 film set lacks "Typ";
  // ApplyLayoutText passes over such a key.
  if (externalSearch) columns.layout = QString::fromUtf16(kExternalLayout);
  return columns;
}
