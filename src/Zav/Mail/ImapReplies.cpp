/*
 * Takes the raw bytes of IMAP answers apart into UIDs, seen state, mail bytes and mailbox names.
 * FETCH and LIST answers go through a cursor that passes literals by their length, and both loops
 * follow one pattern: test the start of the line, read values, then skip to the next line however
 * far the reading got. SEARCH and FLAGS answers are read as plain text without the cursor. Mailbox
 * names are held as QString and cross to and from modified UTF-7 here.
 */
#include "Mail/ImapReplies.h"

#include <QRegularExpression>

#include <algorithm>
#include <QString>

std::vector<qint64> SearchReplyUids(const QByteArray& reply) {
  std::vector<qint64> uids;
  for (const QByteArray& line : reply.split('\n')) {
    const QByteArray trimmed = line.trimmed();
    if (!trimmed.startsWith("* SEARCH")) continue;
    // For "* SEARCH 4 7" the rest after eight bytes gives the tokens 4 and 7. A bare "* SEARCH"
    // leaves one empty token, which does not convert and adds nothing.
    for (const QByteArray& token : trimmed.mid(8).simplified().split(' ')) {
      bool ok = false;
      const qint64 uid = token.toLongLong(&ok);
      if (ok && uid > 0) uids.push_back(uid);
    }
  }
  return uids;
}

bool FetchReplySeen(const QByteArray& reply) {
  static const QRegularExpression flags(QStringLiteral("FLAGS \\(([^)]*)\\)"), QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch m = flags.match(QString::fromLatin1(reply));
  return m.hasMatch() && m.captured(1).contains(QStringLiteral("\\Seen"), Qt::CaseInsensitive);
}

namespace {

// A cursor over a reply as the server sent it.
class CReplyReader {
 public:
  explicit CReplyReader(const QByteArray& raw) : m_raw(raw) {}
  bool AtEnd() const { return m_pos >= m_raw.size(); }
  bool Next(const char* text) const { return m_raw.mid(m_pos, qsizetype(qstrlen(text))).compare(text, Qt::CaseInsensitive) == 0; }
  void Skip(qsizetype count) { m_pos = std::min(m_raw.size(), m_pos + count); }
  void SkipSpaces() {
    while (!AtEnd() && m_raw[m_pos] == ' ') ++m_pos;
  }
  char Peek() const { return AtEnd() ? '\0' : m_raw[m_pos]; }
  // Past the end of the line, and past every literal that continues it.
  void SkipLine() {
    while (!AtEnd()) {
      const qsizetype end = m_raw.indexOf("\r\n", m_pos);
      if (end < 0) {
        m_pos = m_raw.size();
        return;
      }
      // With "{5}" before the line end, the cursor passes the line end and five bytes more, then
      // looks for the next line end. A "\r\n" inside those five bytes is therefore not taken for
      // the end of the response.
      const qint64 literal = LiteralBefore(end);
      m_pos = end + 2;
      if (literal < 0) return;
      Skip(literal);
    }
  }
  // A number, an atom, a quoted string, a literal or a list; the text of
  // the first four (a list gives nothing). False when the reply ends first.
  bool Value(QByteArray& text, int depth = 0) {
    text.clear();
    SkipSpaces();
    // Lists are read by recursion, so the depth bound keeps a long run of opening parentheses from
    // using up the stack.
    if (AtEnd() || depth > 64) return false;
    const char c = m_raw[m_pos];
    if (c == '"') {
      for (++m_pos; !AtEnd(); ++m_pos) {
        // A backslash passes the next byte on as text, so an escaped quote does not end the
        // string.
        if (m_raw[m_pos] == '\\' && m_pos + 1 < m_raw.size()) text += m_raw[++m_pos];
        else if (m_raw[m_pos] == '"') return ++m_pos, true;
        else if (m_raw[m_pos] == '\r') return false;
        else text += m_raw[m_pos];
      }
      return false;
    }
    if (c == '{') {
      const qsizetype close = m_raw.indexOf("}\r\n", m_pos);
      if (close < 0) return false;
      bool ok = false;
      const qint64 length = m_raw.mid(m_pos + 1, close - m_pos - 1).toLongLong(&ok);
      if (!ok || length < 0 || close + 3 + length > m_raw.size()) return false;
      // The bytes begin three past the brace, after "}\r\n", and are copied without being looked
      // at.
      text = m_raw.mid(close + 3, length);
      m_pos = close + 3 + length;
      return true;
    }
    if (c == '(') {
      ++m_pos;
      // The items are read only to move the cursor past them; text stays empty for a list.
      QByteArray inner;
      for (;;) {
        SkipSpaces();
        if (Peek() == ')') return ++m_pos, true;
        if (!Value(inner, depth + 1)) return false;
      }
    }
    // An atom or number, with a bracketed section as BODY[...] has.
    int brackets = 0;
    // Blanks and parentheses end the atom only outside brackets, so BODY[HEADER.FIELDS
    // (MESSAGE-ID)] is read as one name.
    while (!AtEnd()) {
      const char a = m_raw[m_pos];
      if (a == '[') ++brackets;
      else if (a == ']') --brackets;
      else if (brackets <= 0 && (a == ' ' || a == ')' || a == '(' || a == '\r')) break;
      text += a;
      ++m_pos;
    }
    // At a stray ")" nothing is read and the cursor stays put; the false makes the calling loops
    // stop instead of spinning.
    return !text.isEmpty();
  }

 private:
  // end is the index of the "\r". The result -1 means no literal, which keeps it apart from "{0}",
  // an empty literal after which the line still goes on.
  qint64 LiteralBefore(qsizetype end) const {
    if (end < 3 || m_raw[end - 1] != '}') return -1;
    const qsizetype open = m_raw.lastIndexOf('{', end - 1);
    if (open < 0) return -1;
    bool ok = false;
    const qint64 length = m_raw.mid(open + 1, end - 1 - open - 1).toLongLong(&ok);
    return ok && length >= 0 ? length : -1;
  }

  // Only a reference: the reply must outlive the reader.
  const QByteArray& m_raw;
  qsizetype m_pos = 0;
};

} // namespace

namespace {

// The FETCH responses whose item name the predicate takes, with their UID.
template <typename Wanted>
std::vector<FetchedHeader> FetchItems(const QByteArray& raw, Wanted wanted) {
  std::vector<FetchedHeader> out;
  CReplyReader reader(raw);
  while (!reader.AtEnd()) {
    QByteArray word;
    if (!reader.Next("* ")) {
      reader.SkipLine();
      continue;
    }
    reader.Skip(2);
    // "* 12 FETCH" passes; "* 3 EXISTS" fails at the second word and "* OK" at the first, since it
    // is no positive number.
    if (!reader.Value(word) || word.toLongLong() <= 0 || !reader.Value(word) || word.toUpper() != "FETCH") {
      reader.SkipLine();
      continue;
    }
    reader.SkipSpaces();
    if (reader.Peek() != '(') {
      reader.SkipLine();
      continue;
    }
    reader.Skip(1);
    FetchedHeader mail;
    bool found = false;
    for (;;) {
      reader.SkipSpaces();
      if (reader.Peek() == ')' || reader.AtEnd()) break;
      QByteArray name, value;
      // Items come as pairs of name and value. The value of an unwanted item must be read too, or
      // it would be taken for the next name.
      if (!reader.Value(name) || !reader.Value(value)) break;
      if (name.toUpper() == "UID") mail.uid = value.toLongLong();
      else if (wanted(name.toUpper())) mail.header = std::move(value), found = true;
    }
    // Checked after the loop because the UID may stand before or after the wanted item.
    if (mail.uid > 0 && found) out.push_back(std::move(mail));
    reader.SkipLine();
  }
  return out;
}

} // namespace

std::vector<FetchedHeader> HeaderFetchReply(const QByteArray& raw) {
  // Names arrive in upper case. Only the start is compared, as the field list follows it inside
  // the brackets.
  return FetchItems(raw, [](const QByteArray& name) { return name.startsWith("BODY[HEADER"); });
}

std::vector<FetchedHeader> WholeMailFetchReply(const QByteArray& raw) {
  // A server answers a PEEK with the plain section name.
  return FetchItems(raw, [](const QByteArray& name) { return name == "BODY[]" || name == "BODY.PEEK[]"; });
}

QByteArray MessageIdOfHeader(const QByteArray& header) {
  QByteArray value;
  bool inField = false;
  for (const QByteArray& line : header.split('\n')) {
    const QByteArray text = line.endsWith('\r') ? line.chopped(1) : line;
    // "Message-ID:" followed by the line " <a@b>" gives an empty value first, then " <a@b>", and
    // the final trim leaves "<a@b>".
    if (inField && !text.isEmpty() && (text[0] == ' ' || text[0] == '\t')) {
      value += text; // a folded line goes on
      continue;
    }
    // The first line that does not continue the field ends it, so a second Message-ID is not
    // considered.
    if (inField) break;
    const qsizetype colon = text.indexOf(':');
    if (colon > 0 && text.left(colon).trimmed().compare("Message-ID", Qt::CaseInsensitive) == 0) {
      value = text.mid(colon + 1);
      inField = true;
    }
  }
  return value.trimmed();
}

QByteArray EncodeMailboxName(const QString& name) {
  QByteArray out;
  QString pending;
  // Writes the collected run as one base64 section of big-endian UTF-16: U+00FC becomes the bytes
  // 00 FC, then "APw", then "&APw-". Modified UTF-7 has "," in place of "/" and no padding.
  auto flush = [&] {
    if (pending.isEmpty()) return;
    QByteArray utf16;
    for (QChar c : pending) utf16 += char(c.unicode() >> 8), utf16 += char(c.unicode() & 0xFF);
    QByteArray b64 = utf16.toBase64(QByteArray::OmitTrailingEquals);
    b64.replace('/', ',');
    out += '&' + b64 + '-';
    pending.clear();
  };
  for (QChar c : name) {
    if (c.unicode() >= 0x20 && c.unicode() <= 0x7E) {
      // The waiting run must go out before this character, or the order of the name would change.
      flush();
      out += c == u'&' ? QByteArray("&-") : QByteArray(1, char(c.unicode()));
    } else {
      // Both halves of a surrogate pair land here, so they stay in the same section.
      pending += c;
    }
  }
  flush();
  return out;
}

QString DecodeMailboxName(const QByteArray& name) {
  QString out;
  for (qsizetype i = 0; i < name.size(); ++i) {
    if (name[i] != '&') {
      out += QChar(uchar(name[i]));
      continue;
    }
    const qsizetype end = name.indexOf('-', i + 1);
    if (end < 0) {
      out += QString::fromLatin1(name.mid(i)); // not modified UTF-7: as it stands
      break;
    }
    // "&-" stands for a plain "&".
    if (end == i + 1) {
      out += u'&';
    } else {
      QByteArray b64 = name.mid(i + 1, end - i - 1);
      b64.replace(',', '/');
      const QByteArray utf16 = QByteArray::fromBase64(b64);
      // Two bytes make one UTF-16 unit; an odd byte at the end is dropped.
      for (qsizetype k = 0; k + 1 < utf16.size(); k += 2) out += QChar(char16_t((uchar(utf16[k]) << 8) | uchar(utf16[k + 1])));
    }
    // Stops on the "-", which the loop's own step then passes.
    i = end;
  }
  return out;
}

QStringList ListReplyNames(const QByteArray& reply) {
  QStringList names;
  CReplyReader reader(reply);
  while (!reader.AtEnd()) {
    if (!reader.Next("* LIST ")) {
      reader.SkipLine();
      continue;
    }
    reader.Skip(7);
    reader.SkipSpaces();
    // The flags, to leave out what cannot be selected.
    QByteArray flags, delimiter, name;
    if (reader.Peek() != '(') {
      reader.SkipLine();
      continue;
    }
    reader.Skip(1);
    while (!reader.AtEnd() && reader.Peek() != ')') {
      QByteArray flag;
      if (!reader.Value(flag)) break;
      // Upper case makes the tests below independent of the server's spelling.
      flags += flag.toUpper() + ' ';
    }
    reader.Skip(1);
    // The delimiter is not used, but has to be read to reach the name; an unquoted NIL is read as
    // an atom.
    if (reader.Value(delimiter) && reader.Value(name) && !flags.contains("\\NOSELECT") &&
        !flags.contains("\\NONEXISTENT"))
      names << DecodeMailboxName(name);
    reader.SkipLine();
  }
  return names;
}
