#pragma once
// An IMAP server on loopback for the mail tests, TLS from the first byte
// with a fresh self-signed certificate: one account, mailboxes of stored
// messages with their seen flags, and the commands it was sent. It speaks
// zavserver's own IMAP protocol, over writable mailboxes.
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mailtest {

struct StoredMail {
  long long uid = 0;
  std::string messageId;
  std::string data; // the whole message, CRLF lines
  bool seen = false;
};

class LoopbackImapServer {
 public:
  LoopbackImapServer(std::string user, std::string password);
  ~LoopbackImapServer();
  LoopbackImapServer(const LoopbackImapServer&) = delete;
  LoopbackImapServer& operator=(const LoopbackImapServer&) = delete;

  int Port() const;
  std::string WriteCaFile(const std::string& folder) const;
  void Store(const std::string& mailbox, StoredMail mail);
  // A folder that cannot be selected, listed under that name as it stands.
  void AddFolderOnly(const std::string& listedName);
  bool Seen(const std::string& mailbox, long long uid);
  std::vector<std::string> Commands(); // LOGIN lines without their secret

 private:
  struct Impl;
  std::unique_ptr<Impl> m;
};

} // namespace mailtest
