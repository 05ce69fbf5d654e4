#include "server/store/OrderStore.h"

#include "server/store/SqliteHandle.h"

namespace zav::server {

COrderStore::COrderStore(const std::string& path) : m_db(std::make_unique<CSqliteConnection>(path, true)) {
  m_db->Execute("PRAGMA busy_timeout=5000");
  m_db->Execute("CREATE TABLE IF NOT EXISTS od_orders(id INTEGER PRIMARY KEY, user TEXT NOT NULL, time TEXT NOT NULL);"
                "CREATE INDEX IF NOT EXISTS od_orders_user ON od_orders(user, id);"
                "CREATE TABLE IF NOT EXISTS od_lines(order_id INTEGER NOT NULL, ord INTEGER NOT NULL,"
                " text TEXT NOT NULL, PRIMARY KEY(order_id, ord)) WITHOUT ROWID;");
}

COrderStore::~COrderStore() = default;

bool COrderStore::Receive(const StoredOrder& order) {
  std::lock_guard lock(m_mutex);
  CSqliteTransaction transaction(*m_db);
  CSqliteStatement today(*m_db, "SELECT COUNT(*) FROM od_orders WHERE user = ?1 AND substr(time, 1, 8) = ?2");
  today.Bind(1, order.user).Bind(2, order.time.substr(0, 8));
  if (today.Step() && today.Int(0) >= static_cast<std::int64_t>(kMaxOrdersPerDay)) return false;
  CSqliteStatement insert(*m_db, "INSERT INTO od_orders(user, time) VALUES(?1, ?2)");
  insert.Bind(1, order.user).Bind(2, order.time).Step();
  const std::int64_t id = sqlite3_last_insert_rowid(m_db->Handle());
  CSqliteStatement line(*m_db, "INSERT INTO od_lines(order_id, ord, text) VALUES(?1, ?2, ?3)");
  for (std::size_t i = 0; i < order.lines.size(); ++i) {
    line.Bind(1, id).Bind(2, static_cast<std::int64_t>(i)).Bind(3, order.lines[i]).Step();
    line.Reset();
  }
  // The user's oldest orders beyond the bound go, with their lines.
  const char* kOldest = "SELECT id FROM od_orders WHERE user = ?1 AND id <= (SELECT id FROM od_orders WHERE user = ?1"
                        " ORDER BY id DESC LIMIT 1 OFFSET ?2)";
  for (const char* table : {"od_lines WHERE order_id", "od_orders WHERE id"}) {
    CSqliteStatement drop(*m_db, std::string("DELETE FROM ") + table + " IN (" + kOldest + ")");
    drop.Bind(1, order.user).Bind(2, static_cast<std::int64_t>(kMaxOrdersKept)).Step();
  }
  transaction.Commit();
  return true;
}

std::vector<StoredOrder> COrderStore::Of(const std::string& user) {
  std::lock_guard lock(m_mutex);
  CReadTransaction read(*m_db);
  std::vector<StoredOrder> orders;
  std::vector<std::int64_t> ids;
  CSqliteStatement select(*m_db, "SELECT id, time FROM od_orders WHERE user = ?1 ORDER BY id");
  select.Bind(1, user);
  while (select.Step()) {
    ids.push_back(select.Int(0));
    orders.push_back({user, select.Text(1), {}});
  }
  CSqliteStatement lines(*m_db, "SELECT text FROM od_lines WHERE order_id = ?1 ORDER BY ord");
  for (std::size_t i = 0; i < ids.size(); ++i) {
    lines.Bind(1, ids[i]);
    while (lines.Step()) orders[i].lines.push_back(lines.Text(0));
    lines.Reset();
  }
  return orders;
}

} // namespace zav::server
