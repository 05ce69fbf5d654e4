#pragma once
// What a hit row shows of a hit, read from the hit object in one place: its
// kind, texts, typed values and attachment kinds. The cell builder fills the
// row's cells from it, so the builder never calls the middleware itself and
// a value the hit object does not offer stays empty.
#include <QString>

#include <optional>
#include <vector>

struct IZavTreffer;

struct TrefferTime {
  int year = 0, month = -1, day = 0, hour = 0, minute = -1; // month -1: no date; minute -1: no time of day
};

struct TrefferFields {
  int typ = 84; // trefferTyp: text
  QString titel, spaltenheader, header, vorschau;
  QString meldungsnummer, ressort, zweitRessort, mutation, seite, publikation, uhrzeit, ort, stichwort, wochentag,
      veranstaltungsart, bildBericht, grafikBericht, videoBericht, author, topChannel, service, catchWord, embargo,
      storytype, affinity, filtername;
  int prio = 5;            // PrioLevel
  QChar prioChar;          // null when none
  QChar kettenartChar;     // null when none
  QString quellenKuerzel, stammQuellenKuerzel;
  std::optional<QString> quelleTitelanzeige; // absent without a source
  std::optional<TrefferTime> time, lastModified;
  int laenge = 0, wordCount = 0, uvoBericht = 0, zusatztext = 0;
  int kostenpflichtig = 0; // KostenpflichtigTyp
  int nrOfMutations = 1;
  // -1 while the attachments are not known without a request of their own.
  int nrOfAttachments = 0;
  std::vector<QString> attachmentTypes; // the type word of each attachment (absent ones left out)
  bool nevoNoteExist = false;
  int nevoCategory = 0;
  bool taskOwned = false;
};

// Reads the hit's values; a value the object does not offer (E_NOTIMPL) stays
// empty, any other failure is raised as a COM error. Never waits on the
// server for attachments that come by a request of their own.
TrefferFields ReadTrefferFields(IZavTreffer* hit);
// The hit or one of its editions has been read.
bool ReadTrefferRead(IZavTreffer* hit);
