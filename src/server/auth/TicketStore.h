#pragma once
// Sign-on tickets for the web pages the program opens (the press-release
// portal): each is bound to the user it was issued to, lives five minutes and
// is taken back by its first use. The store is bounded: a user holds a few
// tickets at most (a new one drops that user's oldest) and the whole table a
// fixed number (expired ones go first, then the oldest). Thread-safe.
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace zav::server {

class CTicketStore {
 public:
  static constexpr std::int64_t kLifetimeSeconds = 300;
  static constexpr std::size_t kMaxPerUser = 8, kMaxTickets = 4096;

  // A new ticket for the user, issued at `now` (seconds).
  std::string Issue(const std::string& user, std::int64_t now);
  // The ticket's user when it is known and not expired; the ticket is gone afterwards either way.
  std::optional<std::string> Redeem(const std::string& ticket, std::int64_t now);
  std::size_t Size() const;

 private:
  struct Ticket {
    std::string user;
    std::int64_t issued = 0;
  };
  void DropExpired(std::int64_t now);
  void Drop(const std::string& ticket);

  mutable std::mutex m_mutex;
  std::unordered_map<std::string, Ticket> m_tickets;
  std::deque<std::string> m_order; // issue order, for the bounds
};

} // namespace zav::server
