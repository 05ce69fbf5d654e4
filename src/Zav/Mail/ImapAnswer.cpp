#include "Mail/ImapAnswer.h"

#include <algorithm>
#include <utility>

namespace {
// Room for a tagged line's text beyond the answer's own bound.
constexpr qsizetype kTagLineRoom = 4096;
} // namespace

CImapAnswer::CImapAnswer(QByteArray tag, qsizetype bound) : m_tag(std::move(tag) + ' '), m_bound(bound) {}

bool CImapAnswer::Add(const char* data, qsizetype size) {
  if (m_tooLong) return false;
  if (Complete() || size <= 0) return true;
  if (m_data.size() + size > m_bound + kTagLineRoom) {
    m_tooLong = true;
    return false;
  }
  m_data.append(data, size);
  Scan();
  return !m_tooLong;
}

void CImapAnswer::Scan() {
  for (;;) {
    if (m_segment > m_data.size()) return; // a literal is still arriving
    const qsizetype end = m_data.indexOf("\r\n", std::max(m_segment, m_search));
    if (end < 0) {
      // A CR at the very end may be half of the line end still to come.
      m_search = std::max(m_segment, m_data.size() - 1);
      return;
    }
    if (!m_afterLiteral && end - m_segment >= m_tag.size() &&
        std::equal(m_tag.begin(), m_tag.end(), m_data.begin() + m_segment)) {
      m_tagLine = m_segment;
      m_tagLineEnd = end;
      return;
    }
    const qint64 literal = LiteralAt(m_segment, end);
    if (literal < 0) {
      m_segment = end + 2;
      m_afterLiteral = false;
    } else {
      if (end + 2 + literal > m_bound) {
        m_tooLong = true;
        return;
      }
      m_segment = end + 2 + static_cast<qsizetype>(literal);
      m_afterLiteral = true;
      // The literal's room at once: a mail of megabytes is not moved as it arrives.
      m_data.reserve(m_segment + kTagLineRoom);
    }
    m_search = m_segment;
  }
}

qint64 CImapAnswer::LiteralAt(qsizetype begin, qsizetype end) const {
  if (end - begin < 3 || m_data[end - 1] != '}') return -1;
  qsizetype open = end - 2;
  while (open > begin && open > end - 20 && m_data[open] >= '0' && m_data[open] <= '9') --open;
  if (m_data[open] != '{' || open == end - 2) return -1;
  qint64 length = 0;
  for (qsizetype i = open + 1; i < end - 1; ++i) length = length * 10 + (m_data[i] - '0');
  return length;
}

bool CImapAnswer::Ok() const {
  if (!Complete()) return false;
  const QByteArray status = m_data.mid(m_tagLine + m_tag.size(), m_tagLineEnd - m_tagLine - m_tag.size());
  return status.left(2).compare("OK", Qt::CaseInsensitive) == 0 && (status.size() == 2 || status[2] == ' ');
}

QByteArray CImapAnswer::StatusText() const {
  if (!Complete()) return {};
  return m_data.mid(m_tagLine + m_tag.size(), m_tagLineEnd - m_tagLine - m_tag.size()).trimmed();
}

QByteArray CImapAnswer::TakeUntagged() {
  if (!Complete()) return {};
  QByteArray untagged = std::move(m_data);
  untagged.truncate(m_tagLine);
  m_data.clear();
  m_tagLine = m_tagLineEnd = -1;
  return untagged;
}
