/*
 * Hands out random tickets and turns each back into its user at most once. m_tickets finds a
 * ticket by its text and m_order lists the same texts in order of issue, so the two must change
 * together under m_mutex. Issue makes room before it adds a ticket; Redeem removes the ticket
 * before it judges the age, so a late try uses it up too.
 */
#include "server/auth/TicketStore.h"

#include "server/auth/PasswordHash.h"

#include <algorithm>

namespace zav::server {

void CTicketStore::Drop(const std::string& ticket) {
  m_tickets.erase(ticket);
  m_order.erase(std::remove(m_order.begin(), m_order.end(), ticket), m_order.end());
}

// The caller holds m_mutex. Stops at the first ticket still alive, as those behind it were issued
// later. At now 1000, a ticket issued at 700 goes and one issued at 701 stays.
void CTicketStore::DropExpired(std::int64_t now) {
  while (!m_order.empty()) {
    const auto it = m_tickets.find(m_order.front());
    if (it != m_tickets.end() && now - it->second.issued < kLifetimeSeconds) break;
    if (it != m_tickets.end()) m_tickets.erase(it);
    m_order.pop_front();
  }
}

std::string CTicketStore::Issue(const std::string& user, std::int64_t now) {
  std::string ticket = RandomHex(16);
  const std::lock_guard lock(m_mutex);
  DropExpired(now);
  // The user's oldest ticket makes room for the new one.
  const auto held = std::count_if(m_tickets.begin(), m_tickets.end(), [&](const auto& t) { return t.second.user == user; });
  if (static_cast<std::size_t>(held) >= kMaxPerUser) {
    const auto oldest = std::find_if(m_order.begin(), m_order.end(), [&](const std::string& t) {
      const auto it = m_tickets.find(t);
      return it != m_tickets.end() && it->second.user == user;
    });
    if (oldest != m_order.end()) Drop(*oldest);
  }
  if (m_tickets.size() >= kMaxTickets && !m_order.empty()) Drop(m_order.front());
  m_tickets[ticket] = {user, now};
  m_order.push_back(ticket);
  return ticket;
}

std::optional<std::string> CTicketStore::Redeem(const std::string& ticket, std::int64_t now) {
  const std::lock_guard lock(m_mutex);
  const auto it = m_tickets.find(ticket);
  if (it == m_tickets.end()) return std::nullopt;
  // A copy, because Drop destroys the entry `it` points to.
  const Ticket found = it->second;
  Drop(ticket);
  // A clock set back makes no ticket valid longer.
  if (now < found.issued || now - found.issued >= kLifetimeSeconds) return std::nullopt;
  return found.user;
}

std::size_t CTicketStore::Size() const {
  const std::lock_guard lock(m_mutex);
  return m_tickets.size();
}

} // namespace zav::server
