#pragma once
// The search templates of the users, kept in tables of the store's file: per
// user, product ('A' agency, 'C' cross, 'T' event calendar) and kind (stored
// template or favourite), one entry per name and owner, with the template,
// its alarm filter and its digest filter as records (RecordBlob.h) and the
// default mark. Also the small synonym table the query expansion answers from.
#include <cstdint>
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

  // The variants of a term, each with its fuzzy value, in their order.
  std::vector<std::pair<std::string, int>> Synonyms(const std::string& term);
  void PutSynonyms(const std::string& term, const std::vector<std::pair<std::string, int>>& variants);

 private:
  std::unique_ptr<CSqliteConnection> m_db;
  std::mutex m_mutex;
};

} // namespace zav::server
