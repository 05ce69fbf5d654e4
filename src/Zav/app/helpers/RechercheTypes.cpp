/*
 * Turns a type number into the fixed key word that settings values are named by, so a changed word
 * no longer matches values stored under the old one.
 */
#include "app/helpers/RechercheTypes.h"

CString GetRechercheTypeName(int type) {
  switch (type) {
    case kRechercheNews: return u"RechercheNews";
    case kRechercheArchiv: return u"RechercheArchiv";
    case kRechercheTermin: return u"RechercheTermin";
    case kRechercheFieldGroups: return u"RechercheFieldGroups";
    case kRechercheAlarm: return u"RechercheAlarm";
    case kRechercheAblage: return u"RechercheAblage";
    case kRechercheZavNevo: return u"RechercheZavNevo";
    case kRechercheNevo: return u"RechercheNevo";
    default: return u"RechercheNotSpecified";
  }
}
