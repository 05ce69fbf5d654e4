#pragma once
// What "Sendeoptionen Nevo" offers and returns, without a window: the
// candidates of each recipient kind, the search over them, the short form a
// chosen row proposes and the receiver OK hands back.
#include "Send/NevoReceiver.h"
#include "Send/RecipientDirectory.h"
#include "uikit/WinDefs.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace nevo_send_options {

// The dialog's kinds in the order of its radio buttons.
enum SendAs { kZav = 0, kEMail = 1, kNevo = 2, kZorb = 3 };

// The recipient type of a kind (an index outside 0..3 reads as a user).
int TypeOfSendAs(int sendAs);
// The kind of a recipient type; nullopt for a type outside 0..3.
std::optional<int> SendAsOfType(int type);
// The kind the dialog opens on: users and editorial receivers only where
// [USERTYPE] RECIPIENTEDITORSNEEDED admits them (bit 0 users, bit 1 the
// editorial system).
int AdmittedSendAs(int sendAs, int editorsNeeded);

// One receiver per recipient user, the own station left out, then one per
// regional address (state name, address). A user of neither kind gets no
// kind flag and is listed nowhere.
std::vector<NevoReceiver> CollectCandidates(const std::vector<RecipientRecord>& users,
                                            const std::vector<std::pair<QString, QString>>& regions,
                                            const QString& ownStation);

// Whether the candidate is listed under the kind.
bool HasKind(const NevoReceiver& candidate, int sendAs);
// The search runs over the key, address, description, station code, first
// and last name in any case; the full name is not searched.
bool MatchesFilter(const NevoReceiver& candidate, const QString& filter);

// The list's columns: a station's three, the other kinds' five.
int ColumnCount(int sendAs);
QStringList RowTexts(const NevoReceiver& candidate, int sendAs);

// The short form a chosen row proposes: its alias, else its station code,
// and for an address without one the address's initials.
QString ShortFormFor(const NevoReceiver& candidate, int sendAs);

// OK's outcome for the kinds listed by rows; error: the string id shown
// (883 no receiver, 830 a bad address) while the dialog stays open.
struct Choice {
  NevoReceiver receiver;
  UINT error = 0;
  QString errorArgument;
};
// row: the selected row's receiver, if any; search: the search text.
Choice ChooseReceiver(const NevoReceiver* row, int sendAs, const QString& search, const QString& shortForm);

// Keeps only the kind flag of the chosen kind.
void KeepOnlyKind(NevoReceiver& receiver, int sendAs);

} // namespace nevo_send_options
