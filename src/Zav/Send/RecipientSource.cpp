/*
 * Copies recipient users, stations and the folder tree out of COM objects into plain records, so
 * the directory holds no interface pointers. The getters' results go through Check, so a failed
 * call ends the read with an exception instead of a partial list. Null objects that come with a
 * success code are handled where they occur. SendAblageToRecipients works in the other direction
 * and sends a folder to the users of a send record.
 */
#include "Send/RecipientSource.h"

#include "Send/SendData.h"
#include "Send/SendText.h"

#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavNevoConnection.h"
#include "middleware/interfaces/IZavNevoStation.h"
#include "middleware/interfaces/IZavRecipientUser.h"
#include "middleware/interfaces/IZavZorbFolder.h"

namespace {

using zav::com::Check;
using sendtext::FromBstr;
using sendtext::ToBstr;

// The getter comes as a member pointer, so one helper serves users and stations. CComBSTR owns the
// returned string and frees it on return or when Check throws.
template <class T>
QString Read(T* object, HRESULT (T::*getter)(BSTR*)) {
  CComBSTR value;
  Check((object->*getter)(&value));
  return FromBstr(value);
}

// Depth is 0 at the root; a folder at depth 64 is still read, but its children are not.
ZorbFolderRecord ReadFolder(IZavZorbFolder* folder, int depth) {
  ZorbFolderRecord record;
  CComBSTR path, id;
  Check(folder->get_m_Path(1, &path));
  Check(folder->get_m_Id(&id));
  LONG readOnly = 0, children = 0;
  Check(folder->get_m_ReadOnly(&readOnly));
  Check(folder->get_m_NrOfChildFolders(&children));
  record.path = FromBstr(path);
  record.id = FromBstr(id);
  record.readOnly = readOnly != 0;
  // A tree deeper than any real one is cut rather than followed without end.
  if (depth >= 64) return record;
  for (LONG i = 0; i < children; ++i) {
    CComPtr<IZavZorbFolder> child;
    // A success code other than S_OK, such as S_FALSE, or a null child skips that index; a failure
    // ends the whole read in Check.
    if (Check(folder->get_m_ChildFolder(i, &child)) == S_OK && child) record.children.push_back(ReadFolder(child, depth + 1));
  }
  return record;
}

// The smart pointers hold references, so both connections live as long as the source.
class CConnectionRecipientSource : public IRecipientSource {
 public:
  CConnectionRecipientSource(IZavConnection* connection, IZavNevoConnection* monitoring)
      : m_connection(connection), m_monitoring(monitoring) {}
  void SetRegional(RegionalRecipientsFn regional) { m_regional = std::move(regional); }

  std::vector<RecipientRecord> Users() override {
    IZavConnection& c = Connection();
    LONG count = 0;
    Check(c.get_m_NrOfRecipientUsers(&count));
    std::vector<RecipientRecord> users;
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IZavRecipientUser> user;
      Check(c.get_m_RecipientUser(i, &user));
      RecipientRecord r;
      // A missing object leaves an empty record, which Load files under its "lru_email_" key.
      if (user) {
        r.benutzername = Read(user.get(), &IZavRecipientUser::get_m_Benutzername);
        r.displayBenutzername = Read(user.get(), &IZavRecipientUser::get_m_DisplayBenutzername);
        r.vorname = Read(user.get(), &IZavRecipientUser::get_m_Vorname);
        r.nachname = Read(user.get(), &IZavRecipientUser::get_m_Nachname);
        r.email = Read(user.get(), &IZavRecipientUser::get_m_Email);
        r.userShortcut = Read(user.get(), &IZavRecipientUser::get_m_UserShortcut);
        r.kuerzel = Read(user.get(), &IZavRecipientUser::get_m_Kuerzel);
        r.beschreibung = Read(user.get(), &IZavRecipientUser::get_m_Beschreibung);
        // The getters write through enum pointers, hence the locals; the record keeps plain ints,
        // which Load compares and masks.
        RecipientEditorTyp editor = RETZAV;
        RecipientUserTyp type = RUTEditor;
        Check(user->get_m_EditorTyp(&editor));
        Check(user->get_m_UserTyp(&type));
        r.editorTyp = editor;
        r.userTyp = type;
      }
      // The index counts in the key of a user without display name, so the
      // row stays even when its object is missing.
      users.push_back(std::move(r));
    }
    return users;
  }

  std::vector<StationRecord> Stations() override {
    IZavConnection& c = Connection();
    LONG count = 0;
    Check(c.get_m_NrOfNevoStations(&count));
    std::vector<StationRecord> stations;
    for (LONG i = 0; i < count; ++i) {
      CComPtr<IZavNevoStation> station;
      Check(c.get_m_NevoStation(i, &station));
      // Unlike in Users, a missing object can be dropped, because stations are keyed by login name
      // and not by position.
      if (!station) continue;
      stations.push_back({Read(station.get(), &IZavNevoStation::get_m_Benutzername),
                          Read(station.get(), &IZavNevoStation::get_m_Kuerzel),
                          Read(station.get(), &IZavNevoStation::get_m_Beschreibung)});
    }
    return stations;
  }

  std::vector<std::pair<QString, QString>> RegionalRecipients() override {
    // Calling an empty std::function would throw, so a missing one yields no recipients.
    return m_regional ? m_regional() : std::vector<std::pair<QString, QString>>{};
  }

  std::optional<ZorbFolderRecord> ZorbFolders() override {
    if (!m_monitoring) return std::nullopt;
    ConnectionState state{};
    Check(m_monitoring->get_m_State(&state));
    // State 0 gives no tree at all, and Load then leaves its folder table empty; the tree is
    // requested after this check.
    if (state == 0) return std::nullopt;
    CComPtr<IZavZorbFolder> root;
    Check(m_monitoring->GetZorbFolders(1, &root));
    if (!root) return std::nullopt;
    return ReadFolder(root, 0);
  }

 private:
  IZavConnection& Connection() {
    // The check sits at the read and not in the constructor, so regional recipients and folders
    // work without a connection.
    if (!m_connection) _com_issue_error(E_POINTER);
    return *m_connection;
  }

  CComPtr<IZavConnection> m_connection;
  CComPtr<IZavNevoConnection> m_monitoring;
  RegionalRecipientsFn m_regional;
};

} // namespace

std::unique_ptr<IRecipientSource> MakeConnectionRecipientSource(IZavConnection* connection,
                                                                IZavNevoConnection* monitoring,
                                                                RegionalRecipientsFn regional) {
  auto source = std::make_unique<CConnectionRecipientSource>(connection, monitoring);
  source->SetRegional(std::move(regional));
  return source;
}

void SendAblageToRecipients(IZavConnection* connection, const QString& folder, const CSendData& record) {
  if (!connection) _com_issue_error(E_POINTER);
  // Users are served one by one: if the third call fails, the first two calls have already gone
  // through and later users get none.
  for (const QString& user : record.GetEntries(kTargetZav, 0))
    Check(connection->SendAblage(ToBstr(folder), ToBstr(user), ToBstr(record.GetText()), record.GetNotifyByEmail() ? 1 : 0));
}
