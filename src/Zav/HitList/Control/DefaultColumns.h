#pragma once
// The columns a hit list offers and shows at first, by the kind of search
// (recherche type), the presentation (2 the film view) and the edition: a
// column list of "key;minimum;width;" triples and a default layout of
// "key;width;" pairs. An external search has a layout of its own.
#include <QString>

struct TLDefaultColumns {
  QString columnSet;
  QString layout;
};

// The monitoring storage's own column keys (the texts of the user's language).
struct TLMonitoringKeys {
  QString note;          // "Notiz", in the Kiv edition "Memo"
  QString secondSection; // "Zweitressort"
  QString lastChange;    // "Letzte Änderung"
  QString category;      // "Kategorie"
  QString wordCount;     // "Wortanzahl"
};
TLMonitoringKeys MonitoringColumnKeys(bool kiv);

// presentation: the list's presentation (1 title, 2 film, 4 gallery, 7 appointments).
TLDefaultColumns DefaultColumns(int rechercheType, int presentation, bool kiv, bool externalSearch);
