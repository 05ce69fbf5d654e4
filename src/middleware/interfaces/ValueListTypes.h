#pragma once
// Enumerations of the type library that the value objects (sources, topics,
// search times, database entries) and their callers share.
#include "platform/WinTypes.h"

// The product a source belongs to.
enum QuellenTyp : LONG { QTAgentur = 0, QTZeitung = 1, QTFirma = 2, QTTermin = 3, QTNotSpecified = 4 };

// The kind of material of a hit or a source; the values are the letters the server uses.
enum trefferTyp : LONG {
  Audio = 65,
  Bild = 66,
  EMail = 69,
  Grafik = 71,
  ZorbTaskInfo = 73,
  ZorbTaskResponsible = 82,
  text = 84,
  Video = 86,
  Multimedia = 88,
};

enum ProdType : LONG {
  Agenturen = 1,
  Zeitungen = 2,
  Firmen = 3,
  Termine = 4,
  CrossRe = 5,
  AlarmRe = 6,
  Ablage = 7,
  FieldGroups = 8,
  Nevo = 9,
};

// The steps by which a search time moves forward (time slices of a search).
enum TimeInterval : LONG {
  Jahr = 1,
  Halbjahr = 2,
  Quartal = 3,
  Monat = 4,
  Woche = 5,
  Tag = 6,
  Stunde = 7,
  Viertelstunde = 8,
};

// Whether a message costs: not said, charged, free.
enum KostenpflichtigTyp : LONG { KTEmpty = 0, KTEuro = 1, KTFree = 2 };

enum PrioLevel : LONG { Blitz = 1, Vorrang = 2, Eilt = 3, Alarm = 4, Normal = 5, OxaNormal = 6 };

enum DigestSuchintervall : LONG { DigestDaily = 84, DigestWeekly = 87, DigestMonthly = 77 };

enum NevoRecipientTyp : LONG { ERTNevo = 0, ERTZav = 1, ERTEmail = 2, ERTZorb = 3 };

enum ConceptContext : LONG { ContextRelatedSearchterms = 0, ContextSynonyms = 1, ContextNone = 2 };

// The alarm kinds of a search template, as bits.
enum AlarmfilterTypFlag : LONG {
  aftfZavAlarm = 1,
  aftfEmailAlarm = 2,
  aftfEmailVolltext = 4,
  aftfSMSAlarm = 8,
  aftfDigestFilter = 16,
  aftfPushAlarm = 32,
};
