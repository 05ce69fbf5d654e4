#pragma once
// The saved send buttons of the station's bar and its last assignments. One
// button is one line "name|type|function|position|receiver"; a group is its
// members' lines, each followed by the member separator ("/", in the Kiv
// edition "³"), then its own line; buttons are joined with "¿". The count is
// kept beside the text, and the older form of one key per button is still
// read. The lines live in the station's settings, or in the user's own when
// the user keeps personal buttons.
#include "Send/NevoReceiver.h"

#include <QList>
#include <QString>
#include <QStringList>

class CUserSettingsStore;

// One settings store as the button configuration reads and writes it.
class INevoButtonSettings {
 public:
  virtual ~INevoButtonSettings() = default;
  virtual QString GetText(const QString& key) = 0;
  virtual void PutText(const QString& key, const QString& text) = 0;
  virtual long GetOption(int id) = 0;
  // Does nothing while there is no monitoring connection.
  virtual void PutOption(int id, long value) = 0;
};

class IServerOptionCalls;

// The application's server-side user settings behind that interface. writer:
// where the writes go instead of the store's own connection (the station's
// runner, so that a click never waits on the server); the store's cache holds
// them at once.
class CNevoButtonSettings : public INevoButtonSettings {
 public:
  explicit CNevoButtonSettings(CUserSettingsStore& store, IServerOptionCalls* writer = nullptr)
      : m_store(store), m_writer(writer) {}
  QString GetText(const QString& key) override;
  void PutText(const QString& key, const QString& text) override;
  long GetOption(int id) override;
  void PutOption(int id, long value) override;

 private:
  CUserSettingsStore& m_store;
  IServerOptionCalls* m_writer;
};

struct NevoButtonStores {
  INevoButtonSettings* station = nullptr;
  INevoButtonSettings* user = nullptr;
  bool kivEdition = false;
};

namespace nevo_buttons {
constexpr int kGroupType = -1;
constexpr int kOptionBtnCount = 0;          // NEVO_BTN_COUNT
constexpr int kOptionHistoryBtnCount = 18;  // NEVO_HISTORY_BTN_COUNT
constexpr int kOptionPersonalSettings = 19; // NEVO_BTN_PERSONAL_SETTINGS
inline QChar EntrySeparator() { return QChar(0x00BF); }
inline QChar MemberSeparator(bool kiv) { return kiv ? QChar(0x00B3) : QChar(u'/'); }
} // namespace nevo_buttons

struct NevoButtonConfigLine {
  QString m_strName;
  int m_nType = 0;
  int m_nFunction = 0;
  int m_nPosition = 0;
  NevoReceiver m_Receiver;

  // "%s|%d|%d|%d|%s" with the receiver's configuration name and text form; an
  // empty name is written "*" so that no field of the line is empty.
  static QString Format(const NevoReceiver& receiver, int type, int function, int position);
  // Reads a line; missing fields keep their defaults. Always true.
  static bool Parse(const QString& line, NevoButtonConfigLine& out);
};

struct NevoButtonConfigEntry {
  int m_nType = 0;
  int m_nFunction = 0;
  QList<NevoButtonConfigEntry> m_Members;
  int m_nPosition = 0;
  NevoReceiver m_Receiver;

  NevoButtonConfigEntry() = default;
  NevoButtonConfigEntry(int type, int function, QList<NevoButtonConfigEntry> members, int position,
                        NevoReceiver receiver)
      : m_nType(type), m_nFunction(function), m_Members(std::move(members)), m_nPosition(position),
        m_Receiver(std::move(receiver)) {}
  bool IsGroup() const { return !m_Members.isEmpty(); }
  friend bool operator==(const NevoButtonConfigEntry&, const NevoButtonConfigEntry&) = default;
};

class NevoButtonConfigList {
 public:
  NevoButtonConfigList(NevoButtonStores stores, bool stationStore, bool history);

  void Load();
  void LoadWithFallback();
  void Reload(bool stationStore);
  void Save();
  void Append(const NevoButtonConfigEntry& entry) { m_entries.append(entry); }
  void PushFront(const NevoButtonConfigEntry& entry, int maximum);
  void SaveZorbFolderHistory();
  void LoadZorbFolderHistory();
  QString FormatForLog() const;
  // The text Save writes.
  QString Text() const;

  const QList<NevoButtonConfigEntry>& Entries() const { return m_entries; }
  QList<NevoButtonConfigEntry>& Entries() { return m_entries; }
  QStringList& ZorbFolders() { return m_zorbFolders; }
  bool UsesStationStore() const { return m_store == m_stores.station; }

  // The store the bar uses: the user's while personal buttons are on.
  static bool StationStoreWanted(const NevoButtonStores& stores);

 private:
  QString EntryText(const NevoButtonConfigEntry& entry) const;
  void AppendPiece(const QString& piece);
  INevoButtonSettings* Store(bool station) const { return station ? m_stores.station : m_stores.user; }

  NevoButtonStores m_stores;
  INevoButtonSettings* m_store;
  bool m_history;
  QList<NevoButtonConfigEntry> m_entries;
  QStringList m_zorbFolders;
};
