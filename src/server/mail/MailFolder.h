#pragma once
// A folder of mail files (.eml) as one user's read-only mailbox: the mails
// are listed once at start, in name order, each with its IMAP UID, its
// Message-ID and what its hit shows. The bytes stay in the files and are read
// when a client fetches them, as regular files of bounded size only.
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/store/MailOwner.h"
#include "server/store/NewsDocument.h"

namespace zav::server {

class MailFolderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct MailFolderLimits {
  std::size_t maxMails = 10000;
  std::uint64_t maxMailBytes = 50ull * 1024 * 1024;
};

inline constexpr char kMailHitMailbox[] = "INBOX";

struct FolderMail {
  long long uid = 0;
  std::string path;
  std::uint64_t size = 0;
  std::string messageIdField; // the header line as stored, for clients that scan headers
  std::string messageId;      // its value, "<…>"
  std::string subject, from, to, cc;
  std::int64_t timestamp = 0;
  std::string text; // a plain single-part body, else empty
};

// The .eml files of the folder (not its subfolders, no symbolic links), at
// most limits.maxMails of them; a file too large or without a Message-ID is
// left out and named to `skipped`. Throws MailFolderError when the folder
// cannot be read.
std::vector<FolderMail> ReadMailFolder(const std::string& folder, const MailFolderLimits& limits,
                                       const std::function<void(const std::string&)>& skipped);
// The mail's bytes as the file holds them now; nullopt when it is no longer a
// regular file or has grown beyond the bound.
std::optional<std::string> ReadMailBytes(const FolderMail& mail, std::uint64_t maxBytes);
// The mail as an e-mail hit of the store: subject as title, sender and
// recipients in the previews, EMAILID= and MAILBOXNAME= for the program's
// mail lookup, private to `owner` (its section names them).
NewsDocument MailHit(const FolderMail& mail, const std::string& owner);

} // namespace zav::server
