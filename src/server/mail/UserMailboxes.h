#pragma once
// The mail folders of the server's users, served read-only: each user who
// owns a folder sees its mails as the mailbox INBOX after logging in with
// that user's password; nobody else sees them. Refused logins are slowed
// down per user, and a user has at most a few connections at once.
// Thread-safe.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/auth/AttemptLimiter.h"
#include "server/mail/ImapProtocol.h"
#include "server/mail/MailFolder.h"

namespace zav::server {

class CUserMailboxes {
 public:
  // Whether the password is the user's (false for an unknown user).
  using Verify = std::function<bool(const std::string& user, const std::string& password)>;
  using Clock = std::function<std::int64_t()>;
  static constexpr int kMaxConnectionsPerUser = 10;

  CUserMailboxes(std::map<std::string, std::vector<FolderMail>> mails, Verify verify, Clock now,
                 std::uint64_t maxMailBytes = MailFolderLimits{}.maxMailBytes);

  // The login of one IMAP connection; the mailboxes it gets count as one of
  // the user's connections until they are let go.
  ImapLogin Login(const std::string& user, const std::string& password);

 private:
  class Mailbox;
  std::map<std::string, std::shared_ptr<const std::vector<FolderMail>>> m_mails;
  Verify m_verify;
  Clock m_now;
  std::uint64_t m_maxMailBytes;
  long long m_uidValidity;
  CAttemptLimiter m_attempts;
  std::shared_ptr<std::mutex> m_countMutex = std::make_shared<std::mutex>();
  std::shared_ptr<std::map<std::string, int>> m_connections = std::make_shared<std::map<std::string, int>>();
};

} // namespace zav::server
