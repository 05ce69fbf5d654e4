/*
 * Finds the token being typed, scores directory entries against it and lays out the resulting
 * rows. SuggestionFragment tells "no fragment" from an empty one, for which BuildSuggestions lists
 * the users unscored; SuggestionTexts then reads a row by its kind. The last two functions look up
 * a complete text instead of a fragment.
 */
#include "Send/RecipientSuggestions.h"

#include <algorithm>

namespace {

// A space ends a token here, while ParseRecipients splits at ";" alone: at the end of "anna berg"
// the fragment is "berg".
bool IsSeparator(QChar c) { return c == u';' || c == u' '; }
bool HasSeparator(QStringView text) { return std::any_of(text.begin(), text.end(), IsSeparator); }

QString TrimTrailingSeparators(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && IsSeparator(text[end - 1])) --end;
  return text.left(end);
}

// f has to be lower case already; an empty f is contained in every field and counts 1.
int Contains(const QString& field, const QString& f) { return field.toLower().contains(f) ? 1 : 0; }

} // namespace

std::optional<QString> SuggestionFragment(const QString& text, int s, int e) {
  const int lo = std::clamp(std::min(s, e), 0, static_cast<int>(text.size()));
  const int hi = std::clamp(std::max(s, e), 0, static_cast<int>(text.size()));
  const QString before = text.left(hi);
  const QString after = TrimTrailingSeparators(text.mid(lo));
  // In "a;b;c" with the caret at 3, "a;b" and ";c" both hold a separator, so there is no fragment.
  if (HasSeparator(before) && HasSeparator(after)) return std::nullopt;
  const QString t = TrimTrailingSeparators(text);
  // The caret is behind trimmed separators, as at the end of "anna; ": a new token starts with
  // nothing typed yet.
  if (t.size() < hi) return QString();
  const QString head = t.left(hi);
  if (!HasSeparator(head)) return head;
  qsizetype last = t.size() - 1;
  while (last >= 0 && !IsSeparator(t[last])) --last;
  // The whole last token, not just the part before the caret: "a;bc" at 3 gives "bc".
  return t.mid(last + 1);
}

std::vector<SuggestionRow> BuildSuggestions(const QString& fragment, const CRecipientDirectory& d,
                                            const RecipientContext& c, int maxRows) {
  std::vector<SuggestionRow> rows;
  const QString f = fragment.toLower();
  for (const auto& [key, user] : d.usersByName) {
    SuggestionRow row{0, user, kKindUser};
    if (fragment.isEmpty()) {
      row.score = 1;
      row.kind = kKindListed;
    } else if (d.stationShortcuts.count(user.benutzername)) {
      row.kind = kKindStationUser;
      const int n = Contains(user.displayBenutzername, f) + Contains(user.kuerzel, f) + Contains(user.beschreibung, f);
      // Lifts a matching station to 1001 to 1003, above ordinary users, who reach 4 at most.
      row.score = n == 0 ? 0 : n + 1000;
    } else {
      row.score = Contains(user.benutzername, f) + Contains(user.vorname + u' ' + user.nachname, f) +
                  Contains(user.email, f) + Contains(user.userShortcut, f);
    }
    if (row.score > 0) rows.push_back(std::move(row));
  }
  for (const auto& [state, recipient] : d.regionalRecipients) {
    const int score = Contains(state, f) + Contains(recipient, f);
    if (score == 0) continue;
    SuggestionRow row{score, {}, kKindRegional};
    row.user.benutzername = row.user.displayBenutzername = state.toLower();
    row.user.email = recipient;
    rows.push_back(std::move(row));
  }
  if (c.sendAs == 1 && c.kiv) {
    for (const auto& [path, id] : d.zorbFoldersByPath) {
      if (!path.toLower().contains(f)) continue;
      // Without a login name a folder sorts ahead of other rows with score 1.
      SuggestionRow row{1, {}, kKindZorbFolder};
      row.user.displayBenutzername = path;
      rows.push_back(std::move(row));
    }
  }
  // An empty fragment keeps the order users, regions, folders, each in key order.
  if (!fragment.isEmpty())
    std::stable_sort(rows.begin(), rows.end(), [](const SuggestionRow& x, const SuggestionRow& y) {
      if (x.score != y.score) return x.score > y.score;
      return x.user.benutzername < y.user.benutzername; // ordinal: capitals first
    });
  // Cut after sorting, so the best rows stay; a negative maxRows sets no limit.
  if (maxRows >= 0 && rows.size() > static_cast<std::size_t>(maxRows)) rows.resize(static_cast<std::size_t>(maxRows));
  return rows;
}

std::array<QString, 4> SuggestionTexts(const SuggestionRow& row, bool emailFirst) {
  const RecipientRecord& u = row.user;
  // A station listed for an empty fragment has kKindListed and takes the default layout.
  switch (row.kind) {
    case kKindStationUser: return {u.kuerzel, u.displayBenutzername, u.beschreibung, {}};
    case kKindZorbFolder: return {u.displayBenutzername, {}, {}, {}};
    default: {
      const QString name = u.vorname + u' ' + u.nachname;
      if (emailFirst) return {u.email, u.displayBenutzername, name, u.userShortcut};
      return {u.displayBenutzername, u.email, name, u.userShortcut};
    }
  }
}

QString ResolveShortcutToken(const QString& token, const CRecipientDirectory& d, const RecipientContext& c) {
  const auto it = d.usersByShortcut.find(token.toLower());
  if (it == d.usersByShortcut.end()) return {};
  const RecipientRecord& user = it->second;
  return c.ShortcutMeansEmail() && !user.email.isEmpty() ? user.email : user.benutzername;
}

int ClassifyRecipientText(const QString& text, const CRecipientDirectory& d) {
  // Both comparisons are exact in case; a path that equals a shortcut counts as a folder.
  if (d.zorbFoldersByPath.count(text)) return kKindZorbFolder;
  for (const auto& [login, shortcut] : d.stationShortcuts)
    if (shortcut == text) return kKindStationUser;
  return kKindListed;
}
