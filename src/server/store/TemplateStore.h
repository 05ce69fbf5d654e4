#pragma once
// The search templates of the users, kept in tables of the store's file: per
// user, product ('A' agency, 'C' cross, 'T' event calendar) and kind (stored
// template or favourite), one entry per name and owner, with the template,
// its alarm filter and its digest filter as records (RecordBlob.h) and the
// default mark. Also the small synonym table the query expansion answers from.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "server/store/SqliteHandle.h"

namespace zav::server {

struct StoredTemplate {
  char product = 'A';
  bool favourite = false;
  std::string name;
  std::string owner;
  std::string group;
  bool general = false;
  bool isDefault = false;
  std::vector<std::uint8_t> body;   // the template record
  std::vector<std::uint8_t> alarm;  // the alarm filter record, empty for none
  std::vector<std::uint8_t> digest; // the digest filter record, empty for none
  bool alarmActive = false;
  // When the alarm was saved (seconds since 1970, UTC; its relative validity
  // counts from then) and the store's last message number at that moment
  // (the alarm looks at the messages after it).
  std::int64_t alarmSaved = 0;
  std::int64_t alarmSince = 0;
};

// A watch item of a user: the watched message and the scope its alarms look in.
struct StoredWatchItem {
  std::string key;    // the message key of the watched message
  std::string title;
  std::int64_t created = 0; // seconds since 1970, UTC
  std::string source;
  std::vector<std::string> agencySources, sections, newspaperSources;
  std::string metaSections;
};

class CTemplateStore {
 public:
  // Opens the tables in the store file (creating them when missing). Throws StoreError.
  explicit CTemplateStore(const std::string& path);
  ~CTemplateStore();

  // product 0: every product.
  std::vector<StoredTemplate> List(const std::string& user, char product, bool favourite);
  std::optional<StoredTemplate> Find(const std::string& user, char product, bool favourite, const std::string& name,
                                     const std::string& owner);
  // Adds or replaces the entry of the same name and owner; a default mark
  // takes the mark from the product's other entries.
  void Put(const std::string& user, const StoredTemplate& stored);
  // The number of entries removed; product 0: in every product.
  int Delete(const std::string& user, char product, bool favourite, const std::string& name, const std::string& owner);
  std::size_t Count(const std::string& user);
  bool AnyActiveAlarm(const std::string& user);
  // The user's templates with an active alarm, of every product.
  std::vector<StoredTemplate> ActiveAlarms(const std::string& user);
  // Raised by every change of the user's templates (from 1; 0 before any
  // change in this process), so that readers of them know when to read again.
  std::uint64_t Generation(const std::string& user);

  // The user's watch items, oldest first (TemplateStoreWatch.cpp). A put
  // replaces the user's item of the same key; a user keeps at most kMaxWatchItems.
  static constexpr std::size_t kMaxWatchItems = 1000;
  std::vector<StoredWatchItem> WatchItems(const std::string& user);
  bool PutWatchItem(const std::string& user, const StoredWatchItem& item);
  // The number of items removed (0 or 1).
  int DeleteWatchItem(const std::string& user, const std::string& key);

  // The variants of a term, each with its fuzzy value, in their order.
  std::vector<std::pair<std::string, int>> Synonyms(const std::string& term);
  void PutSynonyms(const std::string& term, const std::vector<std::pair<std::string, int>>& variants);

 private:
  void CreateWatchTable();
  // Adds the alarm columns to a table written before they existed.
  void AddAlarmColumns();
  void Changed(const std::string& user);

  std::unique_ptr<CSqliteConnection> m_db;
  std::mutex m_mutex;
  std::map<std::string, std::uint64_t> m_generations; // guarded by m_mutex
};

} // namespace zav::server
