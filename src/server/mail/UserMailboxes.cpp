/*
 * Serves preloaded mail lists to IMAP connections. Login checks the attempt limiter, then the
 * password, then the folder, then the connection count, and on success returns a Mailbox whose
 * lifetime is the connection's place in that count. Mailboxes of one user share a single immutable
 * list, so reading it needs no lock; only the counts are guarded by the mutex. Mail bytes are read
 * from disk when asked for.
 */
#include "server/mail/UserMailboxes.h"

#include <algorithm>

namespace zav::server {

// One connection's view of its user's folder; gives its place back when let go.
class CUserMailboxes::Mailbox final : public IImapMailboxes {
 public:
  Mailbox(std::shared_ptr<const std::vector<FolderMail>> mails, long long uidValidity, std::uint64_t maxBytes, std::string user,
          std::shared_ptr<std::mutex> countMutex, std::shared_ptr<std::map<std::string, int>> counts)
      : m_mails(std::move(mails)), m_uidValidity(uidValidity), m_maxBytes(maxBytes), m_user(std::move(user)), m_countMutex(std::move(countMutex)),
        m_counts(std::move(counts)) {}
  // Runs when the last reference to the mailbox goes. The entry is erased at zero so that the map
  // holds only connected users.
  ~Mailbox() override {
    std::lock_guard lock(*m_countMutex);
    if (--(*m_counts)[m_user] <= 0) m_counts->erase(m_user);
  }

  std::vector<std::string> Names() override { return {kMailHitMailbox}; }
  std::optional<std::vector<ImapMailEntry>> Mails(const std::string& mailbox) override {
    if (mailbox != kMailHitMailbox) return std::nullopt;
    std::vector<ImapMailEntry> entries;
    entries.reserve(m_mails->size());
    for (const FolderMail& mail : *m_mails) entries.push_back({mail.uid, mail.messageIdField, mail.messageId, mail.size, false});
    return entries;
  }
  std::optional<std::string> Bytes(const std::string& mailbox, long long uid) override {
    // UIDs are positions counted from 1: UID 3 is index 2. The lower bound is tested before the
    // cast, which would turn a negative UID into a huge index.
    if (mailbox != kMailHitMailbox || uid < 1 || static_cast<std::size_t>(uid) > m_mails->size()) return std::nullopt;
    return ReadMailBytes((*m_mails)[static_cast<std::size_t>(uid - 1)], m_maxBytes);
  }
  bool ReadOnly() const override { return true; }
  long long UidValidity() const override { return m_uidValidity; }
  // The mailbox is read-only and Mails lists each entry as unseen, so there is nothing to record.
  void SetSeen(const std::string&, long long, bool) override {}

 private:
  std::shared_ptr<const std::vector<FolderMail>> m_mails;
  long long m_uidValidity;
  std::uint64_t m_maxBytes;
  std::string m_user;
  // Shared and not referenced, so that a mailbox outliving the CUserMailboxes object can still
  // give its place back.
  std::shared_ptr<std::mutex> m_countMutex;
  std::shared_ptr<std::map<std::string, int>> m_counts;
};

CUserMailboxes::CUserMailboxes(std::map<std::string, std::vector<FolderMail>> mails, Verify verify, Clock now,
                               std::uint64_t maxMailBytes)
    : m_verify(std::move(verify)), m_now(std::move(now)), m_maxMailBytes(maxMailBytes),
      // The folders are listed anew at each start: UIDs of an earlier start may name other mails.
      m_uidValidity(std::max<std::int64_t>(1, m_now())) {
  // The lists are moved into shared constant vectors: a login copies only a pointer, and a mailbox
  // keeps its list alive by itself.
  for (auto& [user, list] : mails) m_mails[user] = std::make_shared<const std::vector<FolderMail>>(std::move(list));
}

ImapLogin CUserMailboxes::Login(const std::string& user, const std::string& password) {
  const std::int64_t now = m_now();
  // Asked before the password check, so a user name in its waiting time costs no verification.
  if (m_attempts.Check(user, now).wait > 0) return {nullptr, "[UNAVAILABLE] too many failed logins, try again later"};
  // The password is checked for every name, so that a name without a folder
  // answers as a wrong password does.
  const bool verified = m_verify(user, password);
  const auto owned = m_mails.find(user);
  if (!verified || owned == m_mails.end()) {
    // A name without a folder counts as a failed attempt too, even with the right password.
    m_attempts.Fail(user, now);
    return {nullptr, "[AUTHENTICATIONFAILED] bad credentials"};
  }
  // Held from the test to the increment; otherwise two logins at once could both see 9 and make 11
  // connections.
  std::lock_guard lock(*m_countMutex);
  int& count = (*m_connections)[user];
  if (count >= kMaxConnectionsPerUser) return {nullptr, "[LIMIT] too many connections of this user"};
  ++count;
  return {std::make_shared<Mailbox>(owned->second, m_uidValidity, m_maxMailBytes, user, m_countMutex, m_connections), {}};
}

} // namespace zav::server
