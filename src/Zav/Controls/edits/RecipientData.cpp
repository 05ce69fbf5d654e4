/*
 * Copies the eight texts of a recipient object once, so the record can outlive it; a getter that
 * throws abandons the construction.
 */
#include "Controls/edits/RecipientData.h"

#include <stdexcept>

CRecipientUserData::CRecipientUserData(IRecipientUser* user) {
  if (!user) throw std::invalid_argument("recipient object is null");
  m_benutzername = user->Benutzername();
  m_displayBenutzername = user->DisplayBenutzername();
  m_vorname = user->Vorname();
  m_nachname = user->Nachname();
  m_email = user->Email();
  m_userShortcut = user->UserShortcut();
  m_kuerzel = user->Kuerzel();
  m_beschreibung = user->Beschreibung();
  m_kind = kKindRecipient;
}
