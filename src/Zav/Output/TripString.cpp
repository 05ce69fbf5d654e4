/*
 * Keeps a message as bare text plus marks and turns that pair back into plain text. Parse replaces
 * both together, so the marks fit the text they were read from.
 */
#include "Output/TripString.h"

#include "Output/TripStringFormatter.h"

#include <string>
#include <string_view>
#include <vector>

void CTripString::Parse(const CString& text, CTripStringFormatter* formatter) {
  m_Text = text;
  m_Marks.clear();
  m_Text.Replace(u'\t', u' ');
  m_Text.Trim();
  if (m_Text.IsEmpty()) return;
  if (formatter) {
    formatter->ParseMarkup(m_Text, m_Marks);
    return;
  }
  std::vector<TripMeta> discarded; // a plain formatter's: semantic codes off
  ParseTripMarkup(m_Text, m_Marks, false, discarded);
}

CString CTripString::ToPlainText(int flags) const {
  std::u16string plain = m_Text.str();
  const std::u16string_view lineEnd = (flags & TRIP_PLAIN_LF) ? u"\n" : u"\r\n";
  // Going from the last mark to the first keeps the remaining positions valid: in "ab" with single
  // breaks at 1 and 2, the blank at 2 goes in first and 1 still lies after "a".
  for (auto mark = m_Marks.rbegin(); mark != m_Marks.rend(); ++mark) {
    if (mark->nPos < 0 || mark->nPos > static_cast<int>(plain.size()) || mark->nBreaks <= 0) continue;
    std::u16string insert;
    if (flags & TRIP_PLAIN_ALL_BREAKS)
      for (int i = 0; i < mark->nBreaks; ++i) insert += lineEnd;
    else if (mark->nBreaks == 1)
      insert = u" ";
    else
      insert = lineEnd;
    plain.insert(static_cast<std::size_t>(mark->nPos), insert);
  }
  if (flags & TRIP_PLAIN_SEPARATOR) plain += u"\r\n" + std::u16string(67, u'_') + u"\r\n";
  return CString(std::move(plain));
}
