/*
 * Turns a folder of .eml files into FolderMail records and those records into store hits.
 * ReadMailFolder lists and sorts the names, then takes each file through OpenRegular, ReadAll and
 * the header helpers; files it cannot use go to the skipped callback and do not stop the run.
 * PlainBody searches nested multipart bodies for the text to show. Records keep the path but not
 * the raw bytes, so ReadMailBytes opens the file again through the same two helpers. MailHit needs
 * only a finished record and touches no file.
 */
#include "server/mail/MailFolder.h"

#include "server/mail/MailHeaders.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zav::server {

namespace {

// At least five characters means something must stand before the ending: "a.EML" passes, ".eml"
// alone does not. Names starting with a dot are refused whatever their ending.
bool IsMailFileName(const std::string& name) {
  if (name.size() < 5 || name.front() == '.') return false;
  std::string end = name.substr(name.size() - 4);
  std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return end == ".eml";
}

// Opens a regular file without following a link; the file's descriptor and size, or -1.
int OpenRegular(const std::string& path, std::uint64_t& size) {
  // O_NONBLOCK keeps open() from hanging on a FIFO without a writer; O_NOFOLLOW makes it fail when
  // the last path component is a symbolic link.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  struct stat info{};
  if (fd < 0) return -1;
  // The type is checked on the open descriptor, not on the path, so the file tested is the file
  // read even if the name is replaced in between. `size` is set only on success.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  size = static_cast<std::uint64_t>(info.st_size);
  return fd;
}

// Reads at most the size fstat reported, so a file growing meanwhile cannot exceed the buffer.
// nullopt means only "over the bound"; a read error gives the bytes read so far.
std::optional<std::string> ReadAll(int fd, std::uint64_t size, std::uint64_t maxBytes) {
  if (size > maxBytes) return std::nullopt;
  std::string bytes(size, '\0');
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    // A signal interrupted the call before any byte came; the same read is simply repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got); // a file cut meanwhile gives what is left
  return bytes;
}

// The header line of the field as it stands in the mail, CRLF-ended.
std::string FieldLine(std::string_view header, std::string_view name) {
  for (std::size_t at = 0; at < header.size();) {
    std::size_t end = header.find('\n', at);
    if (end == std::string_view::npos) end = header.size();
    std::string_view line = header.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The length test comes first: it makes the index valid and gives std::equal enough characters
    // in the line.
    if (line.size() > name.size() && line[name.size()] == ':' &&
        std::equal(name.begin(), name.end(), line.begin(),
                   [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); }))
      return std::string(line) + "\r\n";
  }
  return {};
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The boundary of a multipart type as written (it is case-sensitive); "" for another type.
std::string BoundaryOf(const std::string& type) {
  // Lowering works byte by byte and keeps the length, so a position found in the lowered copy is
  // valid in the original, from which the case-sensitive value is cut.
  const std::string lower = Lower(type);
  const std::size_t at = lower.find("boundary=");
  if (!lower.starts_with("multipart/") || at == std::string::npos) return {};
  std::string value = type.substr(at + 9);
  // For "ab" in quotes the closing quote is at 3, so two characters are taken from position 1. A
  // quoted boundary may hold blanks or semicolons, which end an unquoted one.
  if (!value.empty() && value.front() == '"') return value.substr(1, value.find('"', 1) - 1);
  return value.substr(0, value.find_first_of("; \t"));
}

// The text of a mail or of one of its parts: the part itself when it is plain
// text in 7 or 8 bit, else the first such part of a multipart (a few levels
// deep, as mail programs nest an alternative inside a mixed mail); "" when
// there is none.
std::string PlainBody(std::string_view mail, std::string_view header, int depth = 0) {
  const std::string written = MailHeaderValue(header, "Content-Type");
  const std::string type = Lower(written), encoding = Lower(MailHeaderValue(header, "Content-Transfer-Encoding"));
  const bool readable = encoding.empty() || encoding == "7bit" || encoding == "8bit";
  // The header block stops before the empty line, so the body still begins with that line's end;
  // the loop that strips leading line ends further down removes it.
  std::string_view body = mail.substr(std::min(mail.size(), header.size()));
  if (const std::string boundary = BoundaryOf(written); !boundary.empty()) {
    constexpr int kDeepestPart = 4;
    // The depth bound ends the recursion for mails nested without limit: the mail itself is depth
    // 0, and a multipart at depth 4 is no longer opened.
    if (!readable || depth >= kDeepestPart) return {};
    const std::string delimiter = "--" + boundary;
    for (std::size_t at = body.find(delimiter); at != std::string_view::npos;) {
      if (body.substr(at + delimiter.size(), 2) == "--") break; // the closing delimiter
      const std::size_t start = body.find('\n', at);
      if (start == std::string_view::npos) break;
      // The line end before a delimiter belongs to the delimiter.
      const std::size_t next = body.find("\n" + delimiter, start);
      // With the body "--b\n\nhi\n--b--", start is 3 and next is 7, so the part is the 3
      // characters "\nhi". Without a further delimiter the part runs to the end of the body.
      const std::string_view part = body.substr(start + 1, (next == std::string_view::npos ? body.size() : next) - start - 1);
      std::string text = PlainBody(part, MailHeaderBlock(part), depth + 1);
      // A part that yields nothing, such as an attachment or HTML, is passed over and the search
      // goes on from the next delimiter; the first part with text wins.
      if (!text.empty() || next == std::string_view::npos) return text;
      at = next + 1;
    }
    return {};
  }
  // A missing Content-Type counts as plain text. Base64 and quoted-printable bodies give "", as
  // they are not decoded here.
  if (!(type.empty() || type.starts_with("text/plain")) || !readable) return {};
  std::string text(body);
  while (!text.empty() && (text.front() == '\r' || text.front() == '\n')) text.erase(0, 1);
  text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
  return text;
}

} // namespace

std::vector<FolderMail> ReadMailFolder(const std::string& folder, const MailFolderLimits& limits,
                                       const std::function<void(const std::string&)>& skipped) {
  std::error_code error;
  std::vector<std::string> names;
  std::filesystem::directory_iterator it(folder, error);
  if (error) throw MailFolderError("cannot read the mail folder " + folder + ": " + error.message());
  for (const auto& entry : it) {
    const std::string name = entry.path().filename().string();
    if (IsMailFileName(name)) names.push_back(name);
  }
  // Directory order is unspecified; sorting makes the UIDs, and the choice of mails under the
  // limit, follow from the names alone.
  std::sort(names.begin(), names.end());
  std::vector<FolderMail> mails;
  for (const std::string& name : names) {
    // Only accepted mails count towards the limit, so skipped files use up no place. The test
    // stands before the file is opened, and a folder that holds exactly the limit gives no
    // message.
    if (mails.size() >= limits.maxMails) {
      skipped(folder + " holds more than " + std::to_string(limits.maxMails) + " mails; the rest from " + name +
              " on are left out");
      break;
    }
    FolderMail mail;
    mail.path = (std::filesystem::path(folder) / name).string();
    const int fd = OpenRegular(mail.path, mail.size);
    if (fd < 0) {
      skipped(mail.path + ": not a regular file");
      continue;
    }
    const std::optional<std::string> bytes = ReadAll(fd, mail.size, limits.maxMailBytes);
    ::close(fd);
    if (!bytes) {
      skipped(mail.path + ": larger than " + std::to_string(limits.maxMailBytes) + " bytes");
      continue;
    }
    const std::string_view header = MailHeaderBlock(*bytes);
    mail.messageId = MailHeaderValue(header, "Message-ID");
    if (mail.messageId.empty()) {
      skipped(mail.path + ": no Message-ID");
      continue;
    }
    // Replaces the size from fstat with the number of bytes really read, which differs when the
    // file was cut during the read.
    mail.size = bytes->size();
    mail.messageIdField = FieldLine(header, "Message-ID");
    mail.subject = DecodeEncodedWords(MailHeaderValue(header, "Subject"));
    mail.from = DecodeEncodedWords(MailHeaderValue(header, "From"));
    mail.to = DecodeEncodedWords(MailHeaderValue(header, "To"));
    mail.cc = DecodeEncodedWords(MailHeaderValue(header, "Cc"));
    struct stat info{};
    // The file's modification time stands in for a Date field that is missing or unreadable; if
    // stat fails too, the timestamp is 0.
    const std::int64_t fileTime = ::stat(mail.path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_mtime) : 0;
    mail.timestamp = ParseMailDate(MailHeaderValue(header, "Date")).value_or(fileTime);
    mail.text = PlainBody(*bytes, header);
    // UIDs run from 1 without gaps because skipped files never get here. The mailbox code finds
    // UID n at index n - 1, so this numbering and the order of the vector must stay together.
    mail.uid = static_cast<long long>(mails.size()) + 1;
    mails.push_back(std::move(mail));
  }
  return mails;
}

// Opens by path on each call, so the checks for type and size apply again and no descriptor is
// held between fetches.
std::optional<std::string> ReadMailBytes(const FolderMail& mail, std::uint64_t maxBytes) {
  std::uint64_t size = 0;
  const int fd = OpenRegular(mail.path, size);
  if (fd < 0) return std::nullopt;
  std::optional<std::string> bytes = ReadAll(fd, size, maxBytes);
  ::close(fd);
  return bytes;
}

NewsDocument MailHit(const FolderMail& mail, const std::string& owner) {
  NewsDocument hit;
  hit.timestamp = mail.timestamp;
  hit.source = kMailHitSource;
  hit.section = MailOwnerSection(owner);
  hit.language = "de";
  // A mail without a subject shows its Message-ID in parentheses, so the title is never empty, and
  // neither is the text that falls back to it below.
  hit.title = mail.subject.empty() ? "(" + mail.messageId + ")" : mail.subject;
  hit.preview = mail.from;
  std::string recipients = mail.to;
  if (!mail.cc.empty()) recipients += (recipients.empty() ? "" : ", ") + mail.cc;
  hit.preview2 = recipients;
  hit.text = mail.text.empty() ? hit.title : mail.text;
  // The import reads the EMAILID= attribute back to recognise mails already stored; changing its
  // form here would make every mail look new there.
  hit.attributes = {"EMAILID=" + mail.messageId, std::string("MAILBOXNAME=") + kMailHitMailbox};
  return hit;
}

} // namespace zav::server
