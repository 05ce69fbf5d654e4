#pragma once
// Who a send can go to, and how the typed recipient text becomes recipients.
// The directory is five ordered tables read from a source (the connection's
// recipient users and stations, the editorial folder tree, the monitoring
// view's regional recipients); a parse resolves every ";"-separated token
// against them into the four recipient lists of a send.
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

struct RecipientRecord {
  QString benutzername, displayBenutzername, vorname, nachname, email, userShortcut, kuerzel, beschreibung;
  int userTyp = 0;   // 1: the user of a monitoring station
  int editorTyp = 0; // bit 1: an editorial-system editor
};

struct StationRecord {
  QString benutzername, kuerzel, beschreibung;
};

struct ZorbFolderRecord {
  QString path, id; // the complete path
  bool readOnly = false;
  std::vector<ZorbFolderRecord> children;
};

// What the directory is read from; every call may throw when the
// middleware fails.
class IRecipientSource {
 public:
  virtual ~IRecipientSource() = default;
  virtual std::vector<RecipientRecord> Users() = 0;
  virtual std::vector<StationRecord> Stations() = 0;
  // (state name in the user's language, recipient), in the view's key order.
  virtual std::vector<std::pair<QString, QString>> RegionalRecipients() = 0;
  // The editorial folder tree; nothing without a connected monitoring connection.
  virtual std::optional<ZorbFolderRecord> ZorbFolders() = 0;
};

// How the dialog was opened and what it sends as.
struct RecipientContext {
  int mode = 0;   // 0 storage folders, 1 messages
  int sendAs = 0; // 0 users and stations, 1 the editorial system
  bool kiv = false;
  bool extended = false; // stations and e-mail addresses admitted
  int callerKind = 0;
  bool autocompleteEmail = false; // the server's option NEVO_AUTOCOMPLETE_EMAIL

  // A user shortcut stands for the user's e-mail address.
  bool ShortcutMeansEmail() const { return autocompleteEmail && (callerKind == 7 || callerKind == 8); }
  // Suggestions show the e-mail address in the first column.
  bool EmailFirst() const { return ShortcutMeansEmail() && mode == 1; }
};

class CRecipientDirectory {
 public:
  // Empties and refills the tables that the context uses.
  void Load(IRecipientSource& source, const RecipientContext& context);

  std::map<QString, RecipientRecord> usersByName;     // lower-case display name, or "lru_email_<index>"
  std::map<QString, RecipientRecord> usersByShortcut; // lower-case user shortcut
  std::map<QString, QString> stationShortcuts;        // station login name -> station shortcut
  std::map<QString, QString> regionalRecipients;      // state name -> lower-case recipient
  std::map<QString, QString> zorbFoldersByPath;       // complete path -> folder id

 private:
  void AddZorbFolderTree(const ZorbFolderRecord& folder);
};

struct RecipientParse {
  QStringList zavUsers, nevoStations, emailAddresses, zorbFolderIds; // most recently typed first
  QString mainRecipient;
  QString recipientText;
  std::optional<QString> unresolved; // commit only: the first token that named no one, as typed
};

// Resolves the text. In commit mode an e-mail address is handed to
// storeEmail as soon as it resolves, and the parse stops at the first token
// that resolves to nothing.
RecipientParse ParseRecipients(const QString& text, bool commit, const CRecipientDirectory& directory,
                               const RecipientContext& context,
                               const std::function<void(const QString&)>& storeEmail = {});

struct RecipientSummary {
  QString zorbTask, zavRecipients, zorbInfo, email, nevoRecipients;
};
RecipientSummary MakeRecipientSummary(const RecipientParse& parse, int sendAs);

// The recipient history with the text put in front once, cut to max entries.
QStringList UpdateRecipientHistory(QStringList history, const QString& text, unsigned max);
