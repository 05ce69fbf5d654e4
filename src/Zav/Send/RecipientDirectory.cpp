/*
 * Builds lookup tables of possible recipients and resolves typed text against them. Load has to
 * run first, since it filters the users by what the context admits and ParseRecipients sees just
 * what is in the tables. Both lower-case names and user shortcuts, so that the keys match.
 * MakeRecipientSummary then turns the parse result into comma-joined texts.
 */
#include "Send/RecipientDirectory.h"

#include "Controls/edits/EmailAddressCheck.h"

namespace {

constexpr int kEditorZorbBit = 2;

// Every value once, the newest in front.
void MoveToFront(QStringList& list, const QString& value) {
  list.removeAll(value);
  list.prepend(value);
}

} // namespace

// Outside mode 1 the station, regional and folder tables keep what an earlier load left. Tables
// are cleared before their source is read, so an exception leaves the directory partly filled.
void CRecipientDirectory::Load(IRecipientSource& source, const RecipientContext& c) {
  if (c.mode == 1) {
    stationShortcuts.clear();
    if (c.extended)
      for (const StationRecord& station : source.Stations()) stationShortcuts[station.benutzername] = station.kuerzel;
    regionalRecipients.clear();
    for (const auto& [state, recipient] : source.RegionalRecipients()) regionalRecipients[state] = recipient.toLower();
    if (c.kiv) {
      zorbFoldersByPath.clear();
      if (std::optional<ZorbFolderRecord> root = source.ZorbFolders()) AddZorbFolderTree(*root);
    }
  }
  usersByName.clear();
  usersByShortcut.clear();
  const std::vector<RecipientRecord> users = source.Users();
  for (std::size_t i = 0; i < users.size(); ++i) {
    const RecipientRecord& user = users[i];
    if (user.userTyp == 1 && !c.extended) continue;
    // Outside Kiv, the editorial system takes a named user who has the editor bit and is no
    // station: editorTyp 3 passes (3 & 2 = 2), 1 does not. A record without a login name passes
    // this test.
    if (c.sendAs == 1 && !c.kiv && !user.benutzername.isEmpty() &&
        !((user.editorTyp & kEditorZorbBit) != 0 && user.userTyp != 1))
      continue;
    if (c.sendAs == 0 && user.userTyp != 0 && user.userTyp != 1) continue;
    // The index counts skipped users too: a fifth user without display name gets "lru_email_4". Of
    // two users with the same key the later one stays.
    const QString key = user.displayBenutzername.isEmpty() ? QStringLiteral("LRU_Email_%1").arg(i).toLower()
                                                           : user.displayBenutzername.toLower();
    usersByName[key] = user;
    if (!user.userShortcut.isEmpty()) usersByShortcut[user.userShortcut.toLower()] = user;
  }
}

// Paths keep their case as keys because the parse looks them up as typed.
void CRecipientDirectory::AddZorbFolderTree(const ZorbFolderRecord& folder) {
  // The root and read-only folders take nothing, but their descendants may.
  if (!folder.path.isEmpty() && folder.path != u"ROOT" && !folder.readOnly) zorbFoldersByPath[folder.path] = folder.id;
  for (const ZorbFolderRecord& child : folder.children) AddZorbFolderTree(child);
}

RecipientParse ParseRecipients(const QString& text, bool commit, const CRecipientDirectory& d, const RecipientContext& c,
                               const std::function<void(const QString&)>& storeEmail) {
  RecipientParse r;
  r.recipientText = text;
  for (const QString& piece : text.split(u';', Qt::SkipEmptyParts)) {
    const QString typed = piece.trimmed();
    if (typed.isEmpty()) continue;
    QString t = typed.toLower();
    bool resolved = false;
    if (c.mode == 1 && (c.sendAs == 0 || c.kiv)) {
      // The table is keyed by login name, so finding a shortcut takes a scan; the first login in
      // key order wins.
      for (const auto& [login, shortcut] : d.stationShortcuts) {
        if (shortcut.toLower() != t) continue;
        MoveToFront(r.nevoStations, shortcut);
        if (r.mainRecipient.isEmpty()) r.mainRecipient = t;
        resolved = true;
        break;
      }
    }
    if (!resolved) {
      if (auto it = d.usersByShortcut.find(t); it != d.usersByShortcut.end()) {
        const RecipientRecord& user = it->second;
        // This just translates the token, say "ab" to "anna berg"; the steps below still have to
        // find the result.
        t = (c.ShortcutMeansEmail() && !user.email.isEmpty() ? user.email : user.displayBenutzername).toLower();
      }
    }
    if (!resolved && !(c.kiv && c.sendAs == 1)) {
      if (auto it = d.usersByName.find(t); it != d.usersByName.end()) {
        MoveToFront(r.zavUsers, it->second.benutzername);
        if (r.mainRecipient.isEmpty()) r.mainRecipient = it->second.benutzername;
        resolved = true;
      }
    }
    if (!resolved && c.extended && CheckEmailAddressSyntax(t)) {
      MoveToFront(r.emailAddresses, t);
      // Runs before later tokens are looked at, so the address has been handed over even if the
      // parse then stops at an unknown one.
      if (commit && storeEmail) storeEmail(t);
      resolved = true;
    }
    if (!resolved) {
      if (auto it = d.zorbFoldersByPath.find(typed); it != d.zorbFoldersByPath.end()) {
        MoveToFront(r.zorbFolderIds, it->second);
        resolved = true;
      }
    }
    if (!resolved && commit) {
      r.unresolved = typed;
      return r;
    }
  }
  return r;
}

RecipientSummary MakeRecipientSummary(const RecipientParse& parse, int sendAs) {
  const auto join = [&](const QStringList& list, bool leaveOutMain) {
    QString text;
    for (const QString& entry : list) {
      // The main recipient goes alone into zorbTask. Users typed as "a;b;c" are listed c, b, a
      // with a as main, giving zorbInfo "c,b". The comparison ignores case because a station's
      // main entry was stored in lower case.
      if (leaveOutMain && entry.compare(parse.mainRecipient, Qt::CaseInsensitive) == 0) continue;
      if (!text.isEmpty()) text += u',';
      text += entry;
    }
    return text;
  };
  const QString a = join(parse.zavUsers, sendAs == 1);
  const QString n = join(parse.nevoStations, sendAs == 1);
  RecipientSummary s;
  s.email = parse.emailAddresses.join(u',');
  if (sendAs == 1) {
    s.zorbTask = parse.mainRecipient;
    s.zorbInfo = !a.isEmpty() && !n.isEmpty() ? a + u',' + n : a.isEmpty() ? n : a;
  } else {
    s.zavRecipients = a;
    s.nevoRecipients = n;
  }
  return s;
}

QStringList UpdateRecipientHistory(QStringList history, const QString& text, unsigned max) {
  history.removeAll(text);
  history.prepend(text);
  // Cuts at the end, so the oldest entries go; max 0 leaves an empty list.
  if (static_cast<unsigned>(history.size()) > max) history = history.mid(0, static_cast<qsizetype>(max));
  return history;
}
