/*
 * Turns recipient users and regional addresses into one flat list of receivers whose flags say
 * under which kinds they may be listed, and turns a chosen row back into the receiver to send to.
 * CollectCandidates sets the flags, HasKind and MatchesFilter test single candidates for display,
 * and ChooseReceiver checks the choice and then drops the flags of the other kinds. Nothing is
 * remembered between calls: the caller keeps the list, the selected row and the current kind.
 */
#include "MonitoringStation/Dialogs/NevoSendOptionsRules.h"

#include "MonitoringStation/Bar/NevoBarRules.h"
#include "app/helpers/SearchHelpers.h"

namespace nevo_send_options {

namespace {
constexpr int kUserNevo = 1;
constexpr int kEditorZav = 1, kEditorZorb = 2;
constexpr UINT IDS_NO_RECEIVER = 883, IDS_BAD_ADDRESS = 830;
} // namespace

int TypeOfSendAs(int sendAs) {
  switch (sendAs) {
    case kEMail: return nevo_bar::kTypeEMail;
    case kNevo: return nevo_bar::kTypeStation;
    case kZorb: return nevo_bar::kTypeZorb;
    default: return nevo_bar::kTypeUser;
  }
}

std::optional<int> SendAsOfType(int type) {
  switch (type) {
    case nevo_bar::kTypeStation: return kNevo;
    case nevo_bar::kTypeUser: return kZav;
    case nevo_bar::kTypeEMail: return kEMail;
    case nevo_bar::kTypeZorb: return kZorb;
    default: return std::nullopt;
  }
}

// Only kZav and kZorb can be replaced; e-mail and station pass unchanged whatever the bits are.
// With editorsNeeded 2, kZav becomes kEMail because bit 0 is clear, while kZorb stays.
int AdmittedSendAs(int sendAs, int editorsNeeded) {
  if (!(editorsNeeded & 1) && sendAs == kZav) return kEMail;
  if (!(editorsNeeded & 2) && sendAs == kZorb) return kNevo;
  return sendAs;
}

std::vector<NevoReceiver> CollectCandidates(const std::vector<RecipientRecord>& users,
                                            const std::vector<std::pair<QString, QString>>& regions,
                                            const QString& ownStation) {
  std::vector<NevoReceiver> candidates;
  candidates.reserve(users.size() + regions.size());
  for (const RecipientRecord& user : users) {
    const bool station = user.userTyp == kUserNevo;
    // The monitoring connection names the own station by its user name; a
    // station's display name is its description, so either may match.
    if (station && !ownStation.isEmpty() && (user.benutzername == ownStation || user.displayBenutzername == ownStation))
      continue;
    NevoReceiver r;
    r.m_strKey = user.benutzername;
    r.m_strText2 = user.beschreibung;
    // A station's code comes from kuerzel, another user's from userShortcut. ShortFormFor proposes
    // this value later, and for kNevo ChooseReceiver rejects a row where it is empty.
    r.m_strStation = station ? user.kuerzel : user.userShortcut;
    r.m_strText4 = user.vorname;
    r.m_strText5 = user.nachname;
    r.m_strEMail = user.email;
    r.m_strFullName = user.displayBenutzername;
    if (station) {
      r.m_bStation = 1;
    } else if (user.userTyp == 0) {
      // The three flags are independent: a user with an address and editorTyp 3 gets all of them
      // and appears under three kinds.
      r.m_bEMail = user.email.isEmpty() ? 0 : 1;
      r.m_bUser = (user.editorTyp & kEditorZav) ? 1 : 0;
      r.m_bZorb = (user.editorTyp & kEditorZorb) ? 1 : 0;
    }
    candidates.push_back(std::move(r));
  }
  for (const auto& [name, address] : regions) {
    NevoReceiver r;
    r.m_strKey = name;
    r.m_strEMail = address;
    r.m_bEMail = 1;
    candidates.push_back(std::move(r));
  }
  return candidates;
}

bool HasKind(const NevoReceiver& c, int sendAs) {
  switch (sendAs) {
    case kNevo: return c.m_bStation != 0;
    case kEMail: return c.m_bEMail != 0;
    case kZorb: return c.m_bZorb != 0;
    default: return c.m_bUser != 0;
  }
}

// One field must contain the whole filter text, so a first and last name typed together do not
// match when they sit in separate fields.
bool MatchesFilter(const NevoReceiver& c, const QString& filter) {
  if (filter.isEmpty()) return true;
  for (const QString* text : {&c.m_strKey, &c.m_strEMail, &c.m_strText2, &c.m_strStation, &c.m_strText4, &c.m_strText5})
    if (text->contains(filter, Qt::CaseInsensitive)) return true;
  return false;
}

// Must agree with the number of texts RowTexts returns for the same kind.
int ColumnCount(int sendAs) { return sendAs == kNevo ? 3 : 5; }

QStringList RowTexts(const NevoReceiver& c, int sendAs) {
  if (sendAs == kNevo) return {c.m_strFullName, c.m_strText2, c.m_strStation};
  return {c.m_strFullName, c.m_strText4, c.m_strText5, c.m_strEMail, c.m_strStation};
}

QString ShortFormFor(const NevoReceiver& c, int sendAs) {
  if (!c.m_strAlias.isEmpty()) return c.m_strAlias;
  if (sendAs == kEMail && c.m_strStation.isEmpty()) return nevo_text::EMailInitials(c.m_strEMail);
  return c.m_strStation;
}

// Flags are only cleared, never set: a receiver that lacks the flag of sendAs ends with none.
void KeepOnlyKind(NevoReceiver& r, int sendAs) {
  r.m_bStation = sendAs == kNevo ? r.m_bStation : 0;
  r.m_bEMail = sendAs == kEMail ? r.m_bEMail : 0;
  r.m_bUser = sendAs == kZav ? r.m_bUser : 0;
  r.m_bZorb = sendAs == kZorb ? r.m_bZorb : 0;
}

// The key is the value the kind cannot do without: an address, a station code or a user name. On
// an error the function returns before the alias and flags are settled, so read error before using
// receiver.
Choice ChooseReceiver(const NevoReceiver* row, int sendAs, const QString& search, const QString& shortForm) {
  Choice choice;
  QString key;
  // Without a row, the kinds other than e-mail leave the key empty and so end in IDS_NO_RECEIVER.
  if (!row) {
    // Only an address may be typed in without a candidate.
    if (sendAs == kEMail) {
      choice.receiver.m_bEMail = 1;
      choice.receiver.m_strEMail = search;
      key = search;
    }
  } else {
    choice.receiver = *row;
    switch (sendAs) {
      case kEMail: key = row->m_strEMail.isEmpty() ? search : row->m_strEMail; break;
      case kNevo: key = row->m_strStation; break;
      default: key = row->m_strKey; break;
    }
  }
  if (key.isEmpty()) {
    choice.error = IDS_NO_RECEIVER;
    return choice;
  }
  if (sendAs == kEMail && !IsValidEmailAddress(CString(key.toStdU16String()))) {
    choice.error = IDS_BAD_ADDRESS;
    choice.errorArgument = key;
    return choice;
  }
  choice.receiver.m_strAlias = shortForm;
  KeepOnlyKind(choice.receiver, sendAs);
  return choice;
}

} // namespace nevo_send_options
