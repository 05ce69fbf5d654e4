#pragma once
// One command's answer as an IMAP server sends it, gathered from the blocks
// the connection delivers: every line up to the line that carries the
// command's tag. A literal ("{n}" at a line's end, then n bytes) is taken
// by its length, so nothing inside a mail is read as a line of the answer,
// and its room is reserved once, so a large mail is not copied as it grows.
// The whole answer is bounded: past the bound, or a literal announced
// beyond it, the answer fails before its bytes are kept.
#include <QByteArray>

class CImapAnswer {
 public:
  CImapAnswer(QByteArray tag, qsizetype bound);

  // Takes the next received bytes; false once the answer is too long.
  bool Add(const char* data, qsizetype size);
  bool Complete() const { return m_tagLine >= 0; }
  // The tagged line's status ("OK", "NO", "BAD") and the text after it.
  bool Ok() const;
  QByteArray StatusText() const;
  // Everything before the tagged line, literals and all (the answer is spent).
  QByteArray TakeUntagged();

 private:
  void Scan();
  // The length a "{n}" at the end of [begin, end) announces; -1 without one.
  qint64 LiteralAt(qsizetype begin, qsizetype end) const;

  QByteArray m_tag;
  qsizetype m_bound;
  QByteArray m_data;
  qsizetype m_segment = 0;       // where the line (or its part after a literal) being read starts
  qsizetype m_search = 0;        // how far that line was searched for its end
  bool m_afterLiteral = false;   // the segment continues a line after a literal
  qsizetype m_tagLine = -1;      // where the tagged line starts, once it is complete
  qsizetype m_tagLineEnd = -1;
  bool m_tooLong = false;
};
