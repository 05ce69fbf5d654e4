#pragma once
// The value lists the server hands out: the sources of every product (agencies,
// newspapers, companies, event calendars) with their sections, mutations and
// availability, the meta-sections, the source groups, the event-calendar
// categories, the database fields of the expert search, the consumption-data
// users and senders, and what each user may search. Kept in tables of the
// store's file; every list carries a stamp that moves forward whenever the
// list changes, so clients that hold a list ask for it only when it changed.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/store/SqliteHandle.h"

namespace zav::server {

// A section, mutation or database of a source: code, name, priority and, for
// agency sections, the one-letter code of its meta-section.
struct CatalogueEntry {
  std::string code;
  std::string name;
  int priority = 0;
  char meta = 0;
};

// One source. product: 'A' agency, 'Z' newspaper, 'F' company, 'T' event calendar.
struct CatalogueSource {
  std::string code;
  char product = 'A';
  char type = 'D';   // category letter (agencies and newspapers)
  char medium = 'T'; // agencies: A, B, G, I, R, X or T
  std::string name;
  std::string title;
  std::string info;
  std::string price;
  std::string description;
  bool hidden = false;
  // Its full formats are downloaded only after a warning (agencies): the
  // rights say so, and the price text is what the user is shown.
  bool downloadWarning = false;
  std::vector<CatalogueEntry> sections;
  std::vector<CatalogueEntry> serviceSections; // agencies: sections that carry service messages
  std::vector<CatalogueEntry> mutations;       // newspapers
  std::vector<CatalogueEntry> databases;       // event calendars: codes of event sections
  std::string availableFrom = "0";             // YYYYMMDD, "0" = open
  std::string availableTo = "0";
  int availabilityNumber = 0;
};

struct CatalogueGroup {
  std::string name;
  std::string kuerzel;
  std::vector<std::string> sources;
  std::vector<CatalogueGroup> groups;
};

// Event kinds 'V', regions 'R', branches 'B', service features 'S' and event sections 'E'.
struct CatalogueCategory {
  char kind = 'V';
  std::string code;
  std::string name;
  int order = 0;
};

// The demo's field groups: the messages' own fields counted per value, and a
// form over a date range, a title and the agencies.
inline constexpr const char* kStoreFieldGroup = "Meldungen";
inline constexpr const char* kFormFieldGroup = "Meldungsformular";

struct CatalogueField {
  std::string code;
  std::string name;
  std::string kind = "T"; // "N..." numeric
  int priority = 0;
  std::string fieldGroup; // "" = the general fields
  std::vector<std::pair<std::string, std::string>> values; // code, name
  std::vector<int> types;
};

struct CatalogueUser {
  std::string id;
  std::string inactiveFrom; // YYYYMMDD or ""
};

// The lists a client holds with a stamp.
enum class CatalogueList { Agentur, Zeitung, Firma, Termin, RelZeit };

// What a user may search: the product keywords of the login and, per source,
// the permitted sections (an empty list: all of them). Without entries of its
// own a user may search every product and every source.
struct CatalogueRights {
  std::vector<std::string> products;
  bool allSources = true;
  std::map<std::string, std::vector<std::string>> sources;
};

struct CatalogueContent {
  std::vector<CatalogueSource> sources;
  std::vector<CatalogueEntry> metaSections; // code is one letter
  std::string metaCaption;
  std::string serviceCaption;
  std::vector<CatalogueGroup> groups;
  std::vector<CatalogueCategory> categories;
  std::vector<CatalogueField> fields;
  std::vector<CatalogueUser> vdUsers;
  std::string vdCustomer;
  std::vector<std::string> pexSenders;
};

// The product keywords a user without entries of its own is granted.
const std::vector<std::string>& DefaultProducts();

class CValueListCatalogue {
 public:
  // Opens the tables in the store file (creating them when missing). Throws StoreError.
  explicit CValueListCatalogue(const std::string& path);
  ~CValueListCatalogue();

  // The whole catalogue as last written (shared, read-only).
  std::shared_ptr<const CatalogueContent> Content();
  std::uint32_t Stamp(CatalogueList list);
  bool Empty();

  // Writes the whole catalogue; the stamp of every list moves on.
  void Replace(const CatalogueContent& content);
  // Adds or replaces one source; only its product's stamp moves on.
  void PutSource(const CatalogueSource& source);
  // Adds agency sources for codes it does not know yet (messages of new sources).
  void AddAgencies(const std::vector<std::string>& codes);
  void SetRights(const std::string& user, const CatalogueRights& rights);
  CatalogueRights Rights(const std::string& user);

 private:
  void Bump(CatalogueList list);
  std::shared_ptr<CatalogueContent> ReadAll();

  std::unique_ptr<CSqliteConnection> m_db;
  std::mutex m_mutex;
  std::shared_ptr<const CatalogueContent> m_content; // cached until the next write
};

// The demo catalogue: the corpus's agencies with sections and groups, a few
// newspapers and companies, an event calendar, fields and consumption data.
CatalogueContent DemoCatalogue(const std::vector<std::string>& agencyCodes);
// A large catalogue for measurements: `sources` agencies in `groups` groups.
CatalogueContent BulkCatalogue(int sources, int groups);

} // namespace zav::server
