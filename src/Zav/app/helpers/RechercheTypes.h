#pragma once
// The program's kinds of search window ("recherche types"): their key words,
// which name settings values, and their titles.
#include "platform/CString.h"

enum RechercheType : int {
  kRechercheNews = 0,
  kRechercheArchiv = 1,
  kRechercheTermin = 2,
  kRechercheFieldGroups = 3,
  kRechercheAlarm = 4,
  kRechercheAblage = 5,
  kRechercheZavNevo = 6, // the monitoring inbox inside the main program
  kRechercheNotSpecified = 7,
  kRechercheNevo = 8,
};

CString GetRechercheTypeName(int type);
