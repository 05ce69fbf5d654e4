/*
 * Turns one command line at a time into the complete text of its answer, without touching a
 * socket. Answer splits the line into words, the tag first and the verb second, and passes mailbox
 * commands on to Select, List and Uid. A connection moves through states kept between lines: a
 * login supplies the mailboxes, a select sets the mailbox name and whether it is read-only, and
 * the UID commands need both. Mails are asked for anew at each command, so no list of them goes
 * stale between lines.
 */
#include "server/mail/ImapProtocol.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace zav::server {

namespace {

std::string Upper(std::string s) {
  // The unsigned char matters: toupper is undefined for the negative values that bytes above 127
  // can have as plain char.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// The whole text must be one positive number: "12" gives 12, while "1:5", "0" and an empty text
// give nothing.
std::optional<long long> Number(const std::string& s) {
  long long n = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || p != s.data() + s.size() || n <= 0) return std::nullopt;
  return n;
}

// The reverse of what Words undoes: a"b goes out as "a\"b".
std::string Quoted(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) quoted += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
  return quoted + "\"";
}

// The verbs that would change a mailbox or the set of them.
bool Writes(const std::string& verb) {
  static const char* const kWriting[] = {"APPEND", "CREATE", "DELETE", "RENAME", "SUBSCRIBE", "UNSUBSCRIBE",
                                         "EXPUNGE", "STORE",  "COPY",   "MOVE"};
  return std::any_of(std::begin(kWriting), std::end(kWriting), [&](const char* w) { return verb == w; });
}

bool ContainsCaseBlind(const std::string& haystack, const std::string& needle) {
  // find would report an empty needle in every text, so it is ruled out first.
  return !needle.empty() && Upper(haystack).find(Upper(needle)) != std::string::npos;
}

} // namespace

// Quotes count only at the start of a word. The line a1 LOGIN bob "my pw" gives four words, the
// last being my pw without quotes; "" gives an empty word, so the word counts checked by the
// callers still hold. A missing closing quote lets the word run to the end of the line.
std::vector<std::string> CImapProtocol::Words(const std::string& line) {
  std::vector<std::string> words;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == ' ') {
      ++i;
      continue;
    }
    std::string word;
    if (line[i] == '"') {
      for (++i; i < line.size() && line[i] != '"'; ++i) word += line[i] == '\\' && i + 1 < line.size() ? line[++i] : line[i];
      ++i;
    } else {
      while (i < line.size() && line[i] != ' ') word += line[i++];
    }
    words.push_back(word);
  }
  return words;
}

std::string CImapProtocol::Answer(const std::string& line) {
  const std::vector<std::string> w = Words(line);
  // Without words there is no tag to answer under, hence the untagged form.
  if (w.empty()) return "* BAD empty command\r\n";
  const std::string& tag = w[0];
  const std::string verb = w.size() > 1 ? Upper(w[1]) : std::string();
  if (verb == "CAPABILITY") return "* CAPABILITY IMAP4rev1\r\n" + tag + " OK done\r\n";
  if (verb == "NOOP") return tag + " OK\r\n";
  if (verb == "LOGOUT") {
    m_closed = true;
    return "* BYE\r\n" + tag + " OK bye\r\n";
  }
  if (verb == "LOGIN") {
    if (m_boxes) return tag + " BAD logged in already\r\n";
    // Any other number of words counts as a failed try without the login being asked.
    ImapLogin login = w.size() == 4 ? m_login(w[2], w[3]) : ImapLogin{nullptr, "[AUTHENTICATIONFAILED] bad credentials"};
    if (login.mailboxes) {
      m_boxes = std::move(login.mailboxes);
      return tag + " OK logged in\r\n";
    }
    // The third refusal on this connection gets BYE and its NO in one answer; the caller then
    // finds Closed true.
    if (++m_failedLogins >= kMaxFailedLogins) {
      m_closed = true;
      return "* BYE too many failed logins\r\n" + tag + " NO " + login.refusal + "\r\n";
    }
    return tag + " NO " + login.refusal + "\r\n";
  }
  // From here on m_boxes is set, which Select, List and Uid rely on without checking.
  if (!m_boxes) return tag + " BAD log in first\r\n";
  if (verb == "SELECT" || verb == "EXAMINE") return Select(tag, w, verb == "EXAMINE");
  if (verb == "LIST") return List(tag);
  // More than three words, so Uid may read w[2] and w[3] unchecked; a shorter UID command ends as
  // unknown.
  if (verb == "UID" && w.size() > 3) return Uid(tag, w, line);
  if (Writes(verb)) return tag + " NO [READ-ONLY] this server does not change mailboxes\r\n";
  return tag + " BAD unknown\r\n";
}

std::string CImapProtocol::Select(const std::string& tag, const std::vector<std::string>& w, bool examine) {
  const std::string box = w.size() > 2 ? w[2] : std::string();
  const std::optional<std::vector<ImapMailEntry>> mails = m_boxes->Mails(box);
  if (!mails) return tag + " NO no such mailbox\r\n";
  m_selected = box;
  // EXAMINE makes even a writable store read-only for this selection. SetSeen is called only when
  // this is false, so a read-only store is never asked to change.
  m_selectedReadOnly = examine || m_boxes->ReadOnly();
  return "* " + std::to_string(mails->size()) + " EXISTS\r\n* OK [UIDVALIDITY " +
         std::to_string(m_boxes->UidValidity()) + "] ok\r\n" + tag +
         (m_selectedReadOnly ? " OK [READ-ONLY] selected\r\n" : " OK [READ-WRITE] selected\r\n");
}

std::string CImapProtocol::List(const std::string& tag) {
  std::string reply;
  for (const std::string& box : m_boxes->Names()) reply += "* LIST (\\HasNoChildren) \"/\" " + Quoted(box) + "\r\n";
  for (const std::string& box : m_boxes->FolderOnlyNames()) reply += "* LIST (\\Noselect \\HasChildren) \"/\" " + box + "\r\n";
  return reply + tag + " OK listed\r\n";
}

std::string CImapProtocol::Uid(const std::string& tag, const std::vector<std::string>& w, const std::string& line) {
  const std::string sub = Upper(w[2]);
  // An empty name stands for no selection.
  if (m_selected.empty()) return tag + " BAD select a mailbox first\r\n";
  // A mailbox that has gone since the select counts as empty. The pointers that find returns point
  // into this copy and are good only until Uid returns.
  std::vector<ImapMailEntry> mails = m_boxes->Mails(m_selected).value_or(std::vector<ImapMailEntry>{});
  auto find = [&](const std::string& uidText) -> const ImapMailEntry* {
    const std::optional<long long> uid = Number(uidText);
    for (const ImapMailEntry& m : mails)
      if (uid && m.uid == *uid) return &m;
    return nullptr;
  };
  if (sub == "SEARCH") {
    // Six words exactly, as in: a3 UID SEARCH HEADER MESSAGE-ID <x@y>.
    if (w.size() != 6 || Upper(w[3]) != "HEADER" || Upper(w[4]) != "MESSAGE-ID") return tag + " BAD unknown search\r\n";
    std::string found = "* SEARCH";
    for (const ImapMailEntry& m : mails)
      if (ContainsCaseBlind(m.messageId, w[5])) found += " " + std::to_string(m.uid);
    return found + "\r\n" + tag + " OK search done\r\n";
  }
  if (sub == "FETCH" && w[3] == "1:*") {
    // Every mail's Message-ID field as a literal, as header fetches come.
    std::string reply;
    int n = 0;
    for (const ImapMailEntry& m : mails) {
      // The field brings its own CRLF, and the one added is the blank line that ends a header.
      // "Message-ID: <a@b>" is 17 bytes, 19 with its CRLF, so {21} is announced; the client reads
      // exactly that many bytes before the closing bracket.
      const std::string literal = m.messageIdField + "\r\n";
      reply += "* " + std::to_string(++n) + " FETCH (UID " + std::to_string(m.uid) +
               " BODY[HEADER.FIELDS (MESSAGE-ID)] {" + std::to_string(literal.size()) + "}\r\n" + literal + ")\r\n";
    }
    return reply + tag + " OK fetched\r\n";
  }
  if (sub == "FETCH") {
    const ImapMailEntry* m = find(w[3]);
    // Searched as plain text, because Words leaves the brackets of an item list stuck to its
    // items. The tests below go in order: size, then flags without a body, then the whole mail.
    const std::string what = Upper(line.substr(line.find(w[3]) + w[3].size()));
    if (!m) return tag + " OK nothing\r\n";
    const std::string uid = std::to_string(m->uid);
    if (what.find("RFC822.SIZE") != std::string::npos)
      return "* 1 FETCH (UID " + uid + " RFC822.SIZE " + std::to_string(m->size) + ")\r\n" + tag + " OK fetched\r\n";
    if (what.find("FLAGS") != std::string::npos && what.find("BODY") == std::string::npos)
      return "* 1 FETCH (UID " + uid + " FLAGS (" + (m->seen ? "\\Seen" : "") + "))\r\n" + tag + " OK fetched\r\n";
    const std::optional<std::string> data = m_boxes->Bytes(m_selected, m->uid);
    if (!data) return tag + " NO the mail cannot be read now\r\n";
    // After the read, so a mail that could not be read stays unseen; BODY.PEEK[] never marks it.
    if (what.find("PEEK") == std::string::npos && !m_selectedReadOnly) m_boxes->SetSeen(m_selected, m->uid, true);
    return "* 1 FETCH (UID " + uid + " BODY[] {" + std::to_string(data->size()) + "}\r\n" + *data + ")\r\n" + tag +
           " OK fetched\r\n";
  }
  if (sub == "STORE") {
    if (m_selectedReadOnly) return tag + " NO [READ-ONLY] the mailbox is read-only\r\n";
    // In a7 UID STORE 12 +FLAGS (\Seen), w[4] is +FLAGS and the mail becomes seen; with -FLAGS it
    // becomes unseen. An unknown UID changes nothing and is still answered OK.
    if (w.size() > 5 && !w[4].empty())
      if (const ImapMailEntry* m = find(w[3])) m_boxes->SetSeen(m_selected, m->uid, w[4][0] == '+');
    return tag + " OK stored\r\n";
  }
  if (Writes(sub)) return tag + " NO [READ-ONLY] this server does not change mailboxes\r\n";
  return tag + " BAD unknown\r\n";
}

} // namespace zav::server
