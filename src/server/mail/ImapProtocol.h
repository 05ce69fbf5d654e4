#pragma once
// The IMAP4rev1 commands a mail client needs to find and fetch mails, on one
// connection: CAPABILITY, LOGIN, LIST, SELECT/EXAMINE, UID SEARCH HEADER
// MESSAGE-ID, UID FETCH (the Message-ID fields of all mails, RFC822.SIZE,
// FLAGS, BODY[] and BODY.PEEK[]), UID STORE of the seen flag, NOOP, LOGOUT.
// A read-only mailbox refuses every change; commands that would write
// anywhere are refused. Lines are answered one at a time; the caller owns the
// socket, TLS and the line bound.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zav::server {

struct ImapMailEntry {
  long long uid = 0;
  std::string messageIdField; // "Message-ID: <…>\r\n" as the mail has it
  std::string messageId;
  std::uint64_t size = 0;
  bool seen = false;
};

// The mailboxes of the user logged in.
class IImapMailboxes {
 public:
  virtual ~IImapMailboxes() = default;
  virtual std::vector<std::string> Names() = 0;
  // Listed as existing but not selectable (folders that only hold others).
  virtual std::vector<std::string> FolderOnlyNames() { return {}; }
  // nullopt: no such mailbox.
  virtual std::optional<std::vector<ImapMailEntry>> Mails(const std::string& mailbox) = 0;
  // The whole mail; nullopt when it cannot be read now.
  virtual std::optional<std::string> Bytes(const std::string& mailbox, long long uid) = 0;
  virtual bool ReadOnly() const = 0;
  // Changes whenever the UIDs may name other mails than before.
  virtual long long UidValidity() const { return 1; }
  // Only asked of a writable store.
  virtual void SetSeen(const std::string& mailbox, long long uid, bool seen) = 0;
};

struct ImapLogin {
  std::shared_ptr<IImapMailboxes> mailboxes; // null: refused
  std::string refusal;                       // the response code and text, e.g. "[AUTHENTICATIONFAILED] …"
};

class CImapProtocol {
 public:
  using Login = std::function<ImapLogin(const std::string& user, const std::string& password)>;
  // After this many refused logins the connection is closed.
  static constexpr int kMaxFailedLogins = 3;

  explicit CImapProtocol(Login login) : m_login(std::move(login)) {}

  static std::string Greeting() { return "* OK IMAP4rev1 ready\r\n"; }
  // The answer to one command line (without its CRLF).
  std::string Answer(const std::string& line);
  // True once the client logged out or failed too many logins.
  bool Closed() const { return m_closed; }

  // Words of a command line: atoms and quoted strings (with \" and \\).
  static std::vector<std::string> Words(const std::string& line);

 private:
  std::string Uid(const std::string& tag, const std::vector<std::string>& w, const std::string& line);
  std::string Select(const std::string& tag, const std::vector<std::string>& w, bool examine);
  std::string List(const std::string& tag);

  Login m_login;
  std::shared_ptr<IImapMailboxes> m_boxes;
  std::string m_selected;
  bool m_selectedReadOnly = true;
  int m_failedLogins = 0;
  bool m_closed = false;
};

} // namespace zav::server
