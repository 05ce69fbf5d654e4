#pragma once
// Enumerations the middleware's interfaces share with the main program.
#include "platform/WinTypes.h"

enum ConnectionState : LONG { NotConnected = 0, Connected = 1, Working = 2, Password = 3 };

enum ErrorLevel : LONG {
  None = 0,
  ShowUser = 1,
  Ask = 2,
  StopOp = 3,
  Restart = 4,
  Limit = 5,
  FrequencyLimit = 6,
  Fatal = 7,
  Abort = 8,
};

enum ConnectionTyp : LONG { CTZav = 0, CTNevo = 1 };

enum NewTrefferTyp : LONG { NTTNachlader = 0, NTTAlarm = 1, NTTInbox = 2 };

enum PollingEventType : LONG {
  PollingEventCheck = 0,
  PollingEventRecherche = 1,
  PollingEventAlarm = 2,
  PollingEventCluster = 3,
  PollingEventUserWerteListe = 4,
  PollingEventZorbTasks = 5,
};

// What PollerMessagesUnLock does with the poller's message lock. A thread
// may take it again while it holds it (each take is given back once), and
// only the thread holding it can give it back. Hold waits up to the lock's
// time-out (20 s); Try gives up after a moment: the user interface's way,
// which never waits for a poller that is delivering a burst of hits.
enum PollerMessagesLock : LONG { PollerMessagesRelease = 0, PollerMessagesHold = 1, PollerMessagesTry = 2 };

// The kind of a top term; the values are the letters the server uses.
enum TopBegriffeTyp : LONG { TBPerson = 80, TBThema = 84 };
// The systems a recipient is a user of (bits).
enum RecipientEditorTyp : LONG { RETZAV = 1, RETZORB = 2, RETALL = 3 };

// The text formats of a message the result objects ask the server for.
enum MeldungsFormat : LONG {
  VollFormat = 1,
  Bonitaet = 2,
  Firmenbuch = 3,
  StructVoll = 4,
  Fliesstext = 5,
  Tavex = 6,
  MetaInfo = 7,
  TavexCustom = 8,
  VollFormatHTML = 9
};

// The kinds of chain a hit may belong to.
enum KettenTyp : LONG {
  KTMeldung = 0,
  KTPDF = 1,
  KTThema = 2,
  KTTermin = 3,
  KTQivWux = 4,
  KTYzoVerrechnung = 5,
  KTMeldungTermin = 6,
};
