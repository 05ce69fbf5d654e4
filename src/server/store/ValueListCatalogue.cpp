#include "server/store/ValueListCatalogue.h"

#include <algorithm>
#include <ctime>
#include <functional>

namespace zav::server {
namespace {

constexpr const char* kCatalogueSchema = R"(
CREATE TABLE IF NOT EXISTS cat_sources(
  ord INTEGER PRIMARY KEY, code TEXT NOT NULL UNIQUE, product TEXT NOT NULL, type TEXT NOT NULL,
  medium TEXT NOT NULL, name TEXT NOT NULL, title TEXT NOT NULL, info TEXT NOT NULL, price TEXT NOT NULL,
  description TEXT NOT NULL, hidden INTEGER NOT NULL, avail_from TEXT NOT NULL, avail_to TEXT NOT NULL,
  avail_no INTEGER NOT NULL, download_warning INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS cat_entries(
  source TEXT NOT NULL, list TEXT NOT NULL, ord INTEGER NOT NULL, code TEXT NOT NULL, name TEXT NOT NULL,
  priority INTEGER NOT NULL, meta TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS cat_entries_source ON cat_entries(source);
CREATE TABLE IF NOT EXISTS cat_meta(ord INTEGER NOT NULL, code TEXT NOT NULL, name TEXT NOT NULL,
  priority INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS cat_texts(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS cat_groups(id INTEGER PRIMARY KEY, parent INTEGER NOT NULL, ord INTEGER NOT NULL,
  name TEXT NOT NULL, kuerzel TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS cat_group_sources(grp INTEGER NOT NULL, ord INTEGER NOT NULL, source TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS cat_categories(kind TEXT NOT NULL, ord INTEGER NOT NULL, code TEXT NOT NULL,
  name TEXT NOT NULL, orderno INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS cat_fields(ord INTEGER NOT NULL, code TEXT NOT NULL, name TEXT NOT NULL,
  kind TEXT NOT NULL, priority INTEGER NOT NULL, field_group TEXT NOT NULL, types TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS cat_field_values(field INTEGER NOT NULL, ord INTEGER NOT NULL, code TEXT NOT NULL,
  name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS cat_vd(kind TEXT NOT NULL, ord INTEGER NOT NULL, id TEXT NOT NULL,
  inactive TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS cat_users(user TEXT PRIMARY KEY, all_sources INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS cat_user_products(user TEXT NOT NULL, keyword TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS cat_user_sources(user TEXT NOT NULL, source TEXT NOT NULL, sections TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS cat_stamps(list TEXT PRIMARY KEY, stamp INTEGER NOT NULL);
)";

const char* ListKey(CatalogueList list) {
  switch (list) {
    case CatalogueList::Agentur: return "AGENTUR";
    case CatalogueList::Zeitung: return "ZEITUNG";
    case CatalogueList::Firma: return "FIRMA";
    case CatalogueList::Termin: return "TERMIN";
    case CatalogueList::RelZeit: return "RELZEIT";
  }
  return "";
}

CatalogueList ListOf(char product) {
  switch (product) {
    case 'Z': return CatalogueList::Zeitung;
    case 'F': return CatalogueList::Firma;
    case 'T': return CatalogueList::Termin;
    default: return CatalogueList::Agentur;
  }
}

std::string Letter(char c) { return c ? std::string(1, c) : std::string(); }
char FirstOf(const std::string& text) { return text.empty() ? 0 : text[0]; }

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ",") + item;
  return text;
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find(',', start);
    items.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return items;
}

void WriteSource(CSqliteConnection& db, const CatalogueSource& s) {
  CSqliteStatement drop(db, "DELETE FROM cat_entries WHERE source = ?1");
  drop.Bind(1, s.code).Step();
  CSqliteStatement put(db,
                       "INSERT INTO cat_sources(code, product, type, medium, name, title, info, price, description, "
                       "hidden, avail_from, avail_to, avail_no, download_warning) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, "
                       "?8, ?9, ?10, ?11, ?12, ?13, ?14) ON CONFLICT(code) DO UPDATE SET product = ?2, type = ?3, "
                       "medium = ?4, name = ?5, title = ?6, info = ?7, price = ?8, description = ?9, hidden = ?10, "
                       "avail_from = ?11, avail_to = ?12, avail_no = ?13, download_warning = ?14");
  put.Bind(1, s.code).Bind(2, Letter(s.product)).Bind(3, Letter(s.type)).Bind(4, Letter(s.medium)).Bind(5, s.name);
  put.Bind(6, s.title).Bind(7, s.info).Bind(8, s.price).Bind(9, s.description).Bind(10, s.hidden ? 1 : 0);
  put.Bind(11, s.availableFrom).Bind(12, s.availableTo).Bind(13, s.availabilityNumber);
  put.Bind(14, s.downloadWarning ? 1 : 0).Step();
  CSqliteStatement entry(db,
                         "INSERT INTO cat_entries(source, list, ord, code, name, priority, meta) "
                         "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  auto add = [&](const char* list, const std::vector<CatalogueEntry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const CatalogueEntry& e = entries[i];
      entry.Reset();
      entry.Bind(1, s.code).Bind(2, list).Bind(3, static_cast<std::int64_t>(i)).Bind(4, e.code).Bind(5, e.name);
      entry.Bind(6, e.priority).Bind(7, Letter(e.meta)).Step();
    }
  };
  add("S", s.sections);
  add("V", s.serviceSections);
  add("M", s.mutations);
  add("D", s.databases);
}

void WriteGroups(CSqliteConnection& db, const std::vector<CatalogueGroup>& groups, std::int64_t parent) {
  CSqliteStatement group(db, "INSERT INTO cat_groups(parent, ord, name, kuerzel) VALUES(?1, ?2, ?3, ?4)");
  CSqliteStatement member(db, "INSERT INTO cat_group_sources(grp, ord, source) VALUES(?1, ?2, ?3)");
  for (std::size_t i = 0; i < groups.size(); ++i) {
    group.Reset();
    group.Bind(1, parent).Bind(2, static_cast<std::int64_t>(i)).Bind(3, groups[i].name).Bind(4, groups[i].kuerzel);
    group.Step();
    const std::int64_t id = sqlite3_last_insert_rowid(db.Handle());
    for (std::size_t j = 0; j < groups[i].sources.size(); ++j) {
      member.Reset();
      member.Bind(1, id).Bind(2, static_cast<std::int64_t>(j)).Bind(3, groups[i].sources[j]).Step();
    }
    WriteGroups(db, groups[i].groups, id);
  }
}

} // namespace

const std::vector<std::string>& DefaultProducts() {
  static const std::vector<std::string> products = {"AGENTUREN", "ZEITUNGEN", "FIRMEN", "TERMINE", "FACHDATENBANKEN"};
  return products;
}

CValueListCatalogue::CValueListCatalogue(const std::string& path)
    : m_db(std::make_unique<CSqliteConnection>(path, true)) {
  m_db->Execute("PRAGMA busy_timeout=5000");
  m_db->Execute(kCatalogueSchema);
  // A catalogue written before sources could carry a download warning.
  bool warning = false;
  {
    CSqliteStatement columns(*m_db, "PRAGMA table_info(cat_sources)");
    while (columns.Step()) warning = warning || columns.Text(1) == "download_warning";
  }
  if (!warning) m_db->Execute("ALTER TABLE cat_sources ADD COLUMN download_warning INTEGER NOT NULL DEFAULT 0");
}

CValueListCatalogue::~CValueListCatalogue() = default;

bool CValueListCatalogue::Empty() {
  std::lock_guard lock(m_mutex);
  CSqliteStatement count(*m_db, "SELECT count(*) FROM cat_sources");
  return !count.Step() || count.Int(0) == 0;
}

std::uint32_t CValueListCatalogue::Stamp(CatalogueList list) {
  std::lock_guard lock(m_mutex);
  CSqliteStatement read(*m_db, "SELECT stamp FROM cat_stamps WHERE list = ?1");
  read.Bind(1, ListKey(list));
  return read.Step() ? static_cast<std::uint32_t>(read.Int(0)) : 1;
}

// A stamp is the time of the change, and always moves past the last one.
void CValueListCatalogue::Bump(CatalogueList list) {
  CSqliteStatement read(*m_db, "SELECT stamp FROM cat_stamps WHERE list = ?1");
  read.Bind(1, ListKey(list));
  const std::int64_t old = read.Step() ? read.Int(0) : 0;
  const std::int64_t next = std::min<std::int64_t>(std::max<std::int64_t>(std::time(nullptr), old + 1), 0x7FFFFFFF);
  CSqliteStatement write(*m_db, "INSERT OR REPLACE INTO cat_stamps(list, stamp) VALUES(?1, ?2)");
  write.Bind(1, ListKey(list)).Bind(2, next).Step();
}

void CValueListCatalogue::Replace(const CatalogueContent& content) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  m_db->Execute(
      "DELETE FROM cat_sources; DELETE FROM cat_entries; DELETE FROM cat_meta; DELETE FROM cat_texts; "
      "DELETE FROM cat_groups; DELETE FROM cat_group_sources; DELETE FROM cat_categories; DELETE FROM cat_fields; "
      "DELETE FROM cat_field_values; DELETE FROM cat_vd;");
  for (const CatalogueSource& source : content.sources) WriteSource(*m_db, source);
  CSqliteStatement meta(*m_db, "INSERT INTO cat_meta(ord, code, name, priority) VALUES(?1, ?2, ?3, ?4)");
  for (std::size_t i = 0; i < content.metaSections.size(); ++i) {
    const CatalogueEntry& m = content.metaSections[i];
    meta.Reset();
    meta.Bind(1, static_cast<std::int64_t>(i)).Bind(2, m.code).Bind(3, m.name).Bind(4, m.priority).Step();
  }
  CSqliteStatement text(*m_db, "INSERT INTO cat_texts(key, value) VALUES(?1, ?2)");
  for (const auto& [key, value] : {std::pair{"meta", content.metaCaption}, std::pair{"service", content.serviceCaption},
                                   std::pair{"vdcustomer", content.vdCustomer}}) {
    text.Reset();
    text.Bind(1, key).Bind(2, value).Step();
  }
  WriteGroups(*m_db, content.groups, 0);
  CSqliteStatement category(*m_db,
                            "INSERT INTO cat_categories(kind, ord, code, name, orderno) VALUES(?1, ?2, ?3, ?4, ?5)");
  for (std::size_t i = 0; i < content.categories.size(); ++i) {
    const CatalogueCategory& c = content.categories[i];
    category.Reset();
    category.Bind(1, Letter(c.kind)).Bind(2, static_cast<std::int64_t>(i)).Bind(3, c.code).Bind(4, c.name);
    category.Bind(5, c.order).Step();
  }
  CSqliteStatement field(*m_db,
                         "INSERT INTO cat_fields(ord, code, name, kind, priority, field_group, types) "
                         "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  CSqliteStatement value(*m_db, "INSERT INTO cat_field_values(field, ord, code, name) VALUES(?1, ?2, ?3, ?4)");
  for (std::size_t i = 0; i < content.fields.size(); ++i) {
    const CatalogueField& f = content.fields[i];
    std::vector<std::string> types;
    for (int t : f.types) types.push_back(std::to_string(t));
    field.Reset();
    field.Bind(1, static_cast<std::int64_t>(i)).Bind(2, f.code).Bind(3, f.name).Bind(4, f.kind).Bind(5, f.priority);
    field.Bind(6, f.fieldGroup).Bind(7, Joined(types)).Step();
    for (std::size_t j = 0; j < f.values.size(); ++j) {
      value.Reset();
      value.Bind(1, static_cast<std::int64_t>(i)).Bind(2, static_cast<std::int64_t>(j));
      value.Bind(3, f.values[j].first).Bind(4, f.values[j].second).Step();
    }
  }
  CSqliteStatement vd(*m_db, "INSERT INTO cat_vd(kind, ord, id, inactive) VALUES(?1, ?2, ?3, ?4)");
  for (std::size_t i = 0; i < content.vdUsers.size(); ++i) {
    vd.Reset();
    vd.Bind(1, "U").Bind(2, static_cast<std::int64_t>(i)).Bind(3, content.vdUsers[i].id);
    vd.Bind(4, content.vdUsers[i].inactiveFrom).Step();
  }
  for (std::size_t i = 0; i < content.pexSenders.size(); ++i) {
    vd.Reset();
    vd.Bind(1, "P").Bind(2, static_cast<std::int64_t>(i)).Bind(3, content.pexSenders[i]).Bind(4, "").Step();
  }
  for (CatalogueList list : {CatalogueList::Agentur, CatalogueList::Zeitung, CatalogueList::Firma,
                             CatalogueList::Termin, CatalogueList::RelZeit})
    Bump(list);
  transaction.Commit();
  m_content.reset();
}

void CValueListCatalogue::PutSource(const CatalogueSource& source) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  WriteSource(*m_db, source);
  Bump(ListOf(source.product));
  transaction.Commit();
  m_content.reset();
}

void CValueListCatalogue::AddAgencies(const std::vector<std::string>& codes) {
  const auto content = Content();
  for (const std::string& code : codes) {
    const bool known = std::any_of(content->sources.begin(), content->sources.end(),
                                   [&](const CatalogueSource& s) { return s.code == code; });
    if (known) continue;
    CatalogueSource source;
    source.code = code;
    source.name = code;
    source.title = code;
    PutSource(source);
  }
}

void CValueListCatalogue::SetRights(const std::string& user, const CatalogueRights& rights) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  for (const char* sql : {"DELETE FROM cat_users WHERE user = ?1", "DELETE FROM cat_user_products WHERE user = ?1",
                          "DELETE FROM cat_user_sources WHERE user = ?1"}) {
    CSqliteStatement drop(*m_db, sql);
    drop.Bind(1, user).Step();
  }
  CSqliteStatement mark(*m_db, "INSERT INTO cat_users(user, all_sources) VALUES(?1, ?2)");
  mark.Bind(1, user).Bind(2, rights.allSources ? 1 : 0).Step();
  CSqliteStatement product(*m_db, "INSERT INTO cat_user_products(user, keyword) VALUES(?1, ?2)");
  for (const std::string& keyword : rights.products) {
    product.Reset();
    product.Bind(1, user).Bind(2, keyword).Step();
  }
  CSqliteStatement source(*m_db, "INSERT INTO cat_user_sources(user, source, sections) VALUES(?1, ?2, ?3)");
  for (const auto& [code, sections] : rights.sources) {
    source.Reset();
    source.Bind(1, user).Bind(2, code).Bind(3, Joined(sections)).Step();
  }
  transaction.Commit();
}

CatalogueRights CValueListCatalogue::Rights(const std::string& user) {
  std::lock_guard lock(m_mutex);
  CatalogueRights rights;
  CSqliteStatement mark(*m_db, "SELECT all_sources FROM cat_users WHERE user = ?1");
  mark.Bind(1, user);
  if (!mark.Step()) {
    rights.products = DefaultProducts();
    return rights;
  }
  rights.allSources = mark.Int(0) != 0;
  CSqliteStatement products(*m_db, "SELECT keyword FROM cat_user_products WHERE user = ?1 ORDER BY rowid");
  products.Bind(1, user);
  while (products.Step()) rights.products.push_back(products.Text(0));
  CSqliteStatement sources(*m_db, "SELECT source, sections FROM cat_user_sources WHERE user = ?1 ORDER BY rowid");
  sources.Bind(1, user);
  while (sources.Step()) rights.sources[sources.Text(0)] = Split(sources.Text(1));
  return rights;
}

std::shared_ptr<const CatalogueContent> CValueListCatalogue::Content() {
  std::lock_guard lock(m_mutex);
  if (!m_content) m_content = ReadAll();
  return m_content;
}

std::shared_ptr<CatalogueContent> CValueListCatalogue::ReadAll() {
  auto content = std::make_shared<CatalogueContent>();
  CSqliteConnection& db = *m_db;
  CReadTransaction snapshot(db);
  std::map<std::string, std::size_t> byCode;
  CSqliteStatement sources(db,
                           "SELECT code, product, type, medium, name, title, info, price, description, hidden, "
                           "avail_from, avail_to, avail_no, download_warning FROM cat_sources ORDER BY ord");
  while (sources.Step()) {
    CatalogueSource s;
    s.code = sources.Text(0);
    s.product = FirstOf(sources.Text(1));
    s.type = FirstOf(sources.Text(2));
    s.medium = FirstOf(sources.Text(3));
    s.name = sources.Text(4);
    s.title = sources.Text(5);
    s.info = sources.Text(6);
    s.price = sources.Text(7);
    s.description = sources.Text(8);
    s.hidden = sources.Int(9) != 0;
    s.availableFrom = sources.Text(10);
    s.availableTo = sources.Text(11);
    s.availabilityNumber = static_cast<int>(sources.Int(12));
    s.downloadWarning = sources.Int(13) != 0;
    byCode[s.code] = content->sources.size();
    content->sources.push_back(std::move(s));
  }
  CSqliteStatement entries(db,
                           "SELECT source, list, code, name, priority, meta FROM cat_entries ORDER BY source, list, ord");
  while (entries.Step()) {
    const auto at = byCode.find(entries.Text(0));
    if (at == byCode.end()) continue;
    CatalogueSource& s = content->sources[at->second];
    const std::string list = entries.Text(1);
    auto& target = list == "S" ? s.sections : list == "V" ? s.serviceSections : list == "M" ? s.mutations : s.databases;
    target.push_back(CatalogueEntry{entries.Text(2), entries.Text(3), static_cast<int>(entries.Int(4)),
                                    FirstOf(entries.Text(5))});
  }
  CSqliteStatement meta(db, "SELECT code, name, priority FROM cat_meta ORDER BY ord");
  while (meta.Step())
    content->metaSections.push_back(CatalogueEntry{meta.Text(0), meta.Text(1), static_cast<int>(meta.Int(2)), 0});
  CSqliteStatement texts(db, "SELECT key, value FROM cat_texts");
  while (texts.Step()) {
    const std::string key = texts.Text(0);
    (key == "meta" ? content->metaCaption : key == "service" ? content->serviceCaption : content->vdCustomer) =
        texts.Text(1);
  }
  // Groups: every group with its members, then hung below their parents.
  CSqliteStatement groups(db, "SELECT id, parent, name, kuerzel FROM cat_groups ORDER BY parent, ord");
  std::map<std::int64_t, CatalogueGroup> byId;
  std::vector<std::pair<std::int64_t, std::int64_t>> order;
  while (groups.Step()) {
    byId[groups.Int(0)] = CatalogueGroup{groups.Text(2), groups.Text(3), {}, {}};
    order.emplace_back(groups.Int(0), groups.Int(1));
  }
  CSqliteStatement members(db, "SELECT grp, source FROM cat_group_sources ORDER BY grp, ord");
  while (members.Step())
    if (auto it = byId.find(members.Int(0)); it != byId.end()) it->second.sources.push_back(members.Text(1));
  std::map<std::int64_t, std::vector<std::int64_t>> kids;
  for (const auto& [id, parent] : order) kids[parent].push_back(id);
  std::function<CatalogueGroup(std::int64_t, int)> build = [&](std::int64_t id, int depth) {
    CatalogueGroup g = byId[id];
    if (depth < 32)
      for (std::int64_t kid : kids[id]) g.groups.push_back(build(kid, depth + 1));
    return g;
  };
  for (std::int64_t top : kids[0]) content->groups.push_back(build(top, 0));
  CSqliteStatement categories(db, "SELECT kind, code, name, orderno FROM cat_categories ORDER BY ord");
  while (categories.Step())
    content->categories.push_back(CatalogueCategory{FirstOf(categories.Text(0)), categories.Text(1),
                                                    categories.Text(2), static_cast<int>(categories.Int(3))});
  CSqliteStatement fields(db, "SELECT code, name, kind, priority, field_group, types FROM cat_fields ORDER BY ord");
  while (fields.Step()) {
    CatalogueField f{fields.Text(0), fields.Text(1), fields.Text(2), static_cast<int>(fields.Int(3)), fields.Text(4),
                     {}, {}};
    for (const std::string& t : Split(fields.Text(5))) f.types.push_back(std::atoi(t.c_str()));
    content->fields.push_back(std::move(f));
  }
  CSqliteStatement values(db, "SELECT field, code, name FROM cat_field_values ORDER BY field, ord");
  while (values.Step()) {
    const auto index = static_cast<std::size_t>(values.Int(0));
    if (index < content->fields.size()) content->fields[index].values.emplace_back(values.Text(1), values.Text(2));
  }
  CSqliteStatement vd(db, "SELECT kind, id, inactive FROM cat_vd ORDER BY kind, ord");
  while (vd.Step()) {
    if (vd.Text(0) == "U") content->vdUsers.push_back(CatalogueUser{vd.Text(1), vd.Text(2)});
    else content->pexSenders.push_back(vd.Text(1));
  }
  return content;
}

} // namespace zav::server
