#pragma once
// The suggestions while a recipient is typed: which fragment the caret is
// in, the candidates of the directory that contain it with their score and
// order, and what each row shows.
#include "Send/RecipientDirectory.h"

#include <array>

enum RecipientKind : int {
  kKindUser = 0,
  kKindStationUser = 1,
  kKindRegional = 2,
  kKindZorbFolder = 3,
  kKindListed = 4, // listed without a fragment
};

struct SuggestionRow {
  int score = 0;
  RecipientRecord user; // the eight texts; a regional row has the state and recipient, a folder row its path
  int kind = kKindUser;
};

// The fragment to suggest for: nothing when the caret sits inside a token
// with others on both sides.
std::optional<QString> SuggestionFragment(const QString& text, int selectionStart, int selectionEnd);

// The rows for the fragment, best first, at most maxRows.
std::vector<SuggestionRow> BuildSuggestions(const QString& fragment, const CRecipientDirectory& directory,
                                            const RecipientContext& context, int maxRows);

// The texts of the four columns ("Benutzer", "Address", "Name", "Kuerzel").
std::array<QString, 4> SuggestionTexts(const SuggestionRow& row, bool emailFirst);

// The completion of a token on Ctrl+U: the login name or e-mail address of
// the user whose shortcut it is; empty when it is no shortcut.
QString ResolveShortcutToken(const QString& token, const CRecipientDirectory& directory, const RecipientContext& context);

// The kind of a text as the combo box asks: a folder path 3, a station shortcut 1, else 4.
int ClassifyRecipientText(const QString& text, const CRecipientDirectory& directory);
