/*
 * Builds a QTextDocument from parsed message text in one forward pass over its marks. The
 * characters are first made displayable, then joined with their line ends into a plain copy in
 * which the addresses are found; after that the writer walks the runs and the sorted links side by
 * side. This rests on one shared way of counting: a break is one character in the plain copy and
 * one position in the document, so a link's range fits both. Formats are made once per style and
 * live only as long as the build.
 */
#include "Message/MessageDocument.h"

#include "Message/MessageLinks.h"
#include "Message/MessageParts.h"
#include "Message/MessageTextRanges.h"
#include "uikit/Color.h"
#include "uikit/DisplayText.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Only these bits choose the font at the source; the other style bits are applied to the character
// format afterwards.
constexpr int kFontStyleBits = TRIP_BOLD | TRIP_ITALIC | TRIP_FIXED;

QColor ColorOf(COLORREF colour) { return zui::toQColor(colour); }

// Keeps one character format per combination of style bits, so a font is fetched once however
// often the style returns. It refers to the style record without copying it, so the record must
// outlive the cache.
class CFormatCache {
 public:
  explicit CFormatCache(const MessageDocumentStyle& style) : m_style(style) {}

  // The returned reference stays valid while further styles are added, because a std::map does not
  // move its elements.
  const QTextCharFormat& For(int style) {
    auto it = m_formats.find(style);
    if (it == m_formats.end()) it = m_formats.emplace(style, Make(style)).first;
    return it->second;
  }

 private:
  QTextCharFormat Make(int style) const {
    int fontStyle = style;
    // Any message format but 5 forces the fixed font: bold text in format 3 asks for bold and
    // fixed together.
    if (m_style.messageFormat != 5) fontStyle |= TRIP_FIXED;
    QTextCharFormat format;
    QFont font = *m_style.fonts->GetFont(nullptr, kTripFontProportional, fontStyle & kFontStyleBits, false);
    // A font sized in pixels reports a point size of -1 and gets 20 points; otherwise the size
    // doubles, 9 becoming 18.
    if (style & TRIP_LARGE) font.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 2 : 20);
    // Must come before the settings below, since setFont writes all font properties of the format,
    // the underline included.
    format.setFont(font);
    if (style & TRIP_BOLD) format.setFontWeight(QFont::Bold);
    if (style & TRIP_ITALIC) format.setFontItalic(true);
    if ((style & (TRIP_UNDERLINE | TRIP_META)) != 0) format.setFontUnderline(true);
    // Follows the plain underline because both write the same property: a style asking for both
    // ends up dotted.
    if (((style & TRIP_SEMANTIC) && m_style.semantic) || (style & TRIP_DOTTED))
      format.setUnderlineStyle(QTextCharFormat::DotLine);
    // Highlight wins over inverse when both bits are set.
    if (style & TRIP_HIGHLIGHT) {
      format.setBackground(ColorOf(m_style.highlightBack));
      format.setForeground(ColorOf(m_style.highlightText));
    } else if (style & TRIP_INVERSE) {
      format.setBackground(ColorOf(m_style.text));
      format.setForeground(ColorOf(m_style.back));
    } else {
      format.setForeground(ColorOf(m_style.text));
    }
    return format;
  }

  const MessageDocumentStyle& m_style;
  std::map<int, QTextCharFormat> m_formats;
};

// The document's text as the building will make it: the markup's
// characters with a line end per break.
QString DocumentText(const QString& chars, const TripMarks& marks) {
  QString plain;
  plain.reserve(chars.size() + static_cast<qsizetype>(marks.size()));
  qsizetype at = 0;
  for (const TripMark& mark : marks) {
    // A mark that lies before its predecessor or past the end is pulled into range, so no piece
    // gets a negative length. BuildMessageDocument clamps in the same way, and the two must agree
    // or the links shift. With "abcd" and one break at 2 the result is "ab", a line end and "cd",
    // so "c" stands at 3.
    const qsizetype pos = std::clamp<qsizetype>(mark.nPos, at, chars.size());
    plain += QStringView(chars).mid(at, pos - at);
    at = pos;
    for (int i = 0; i < mark.nBreaks; ++i) plain += u'\n';
  }
  plain += QStringView(chars).mid(at);
  return plain;
}

// A link's half-open range in the plain text, which is also its range in the document.
struct CDocumentLink {
  int start = 0;
  int end = 0;
  QString href;
};

// The web and mail addresses of the text that a message may open, in order
// (a mail address inside a web address is part of that one).
std::vector<CDocumentLink> LinksOf(const QString& plain) {
  std::vector<CDetectedLink> found = DetectUrlLinks(plain);
  const std::size_t urls = found.size();
  for (const CDetectedLink& mail : DetectEmailLinks(plain)) {
    bool inside = false;
    // Compares with the web addresses only, which fill the first places of the vector while mail
    // addresses are appended behind them. Ranges that merely touch, such as 5 to 20 and 20 to 30,
    // do not overlap.
    for (std::size_t i = 0; i < urls && !inside; ++i) inside = mail.start < found[i].end && found[i].start < mail.end;
    if (!inside) found.push_back(mail);
  }
  // The writer only ever moves forward through the links, so they have to be in order of their
  // start.
  std::sort(found.begin(), found.end(), [](const CDetectedLink& a, const CDetectedLink& b) { return a.start < b.start; });
  std::vector<CDocumentLink> links;
  links.reserve(found.size());
  for (const CDetectedLink& link : found) {
    const QString text = plain.mid(link.start, link.end - link.start);
    // An address a message may not open (a file, another scheme) is no link.
    if (MessageLinkTarget(text).isEmpty()) continue;
    links.push_back({link.start, link.end, text});
  }
  return links;
}

// Inserts the runs of the text, each in its style's format and, where an
// address lies in it, with the link's anchor: formats are given as the text
// goes in, so the document is never laid out while it is built.
class CDocumentWriter {
 public:
  CDocumentWriter(QTextCursor& cursor, std::vector<CDocumentLink> links, QColor linkColour)
      : m_cursor(cursor), m_links(std::move(links)), m_linkColour(std::move(linkColour)) {}

  // Cuts the run where a link begins or ends. A run of 10 characters at position 0 with a link
  // from 4 to 8 goes in as pieces of 4, 4 and 2. A link that reaches beyond the run stays current,
  // so the next call continues it with the same target in its own format.
  void Text(const QString& run, qsizetype from, qsizetype length, const QTextCharFormat& format) {
    while (length > 0) {
      while (m_next < m_links.size() && m_links[m_next].end <= m_pos) ++m_next;
      const CDocumentLink* link = m_next < m_links.size() ? &m_links[m_next] : nullptr;
      qsizetype piece = length;
      bool inLink = false;
      if (link && link->start <= m_pos) {
        inLink = true;
        piece = std::min<qsizetype>(length, link->end - m_pos);
      } else if (link && link->start < m_pos + length) {
        piece = link->start - m_pos;
      }
      if (inLink) {
        QTextCharFormat anchor = format;
        anchor.setAnchor(true);
        anchor.setAnchorHref(link->href);
        // Replaces only the text colour; the background of a highlighted hit stays visible inside
        // a link.
        anchor.setForeground(m_linkColour);
        anchor.setFontUnderline(true);
        m_cursor.insertText(run.mid(from, piece), anchor);
      } else {
        m_cursor.insertText(run.mid(from, piece), format);
      }
      from += piece;
      length -= piece;
      m_pos += static_cast<int>(piece);
    }
  }
  void Break(const QTextBlockFormat& block, const QTextCharFormat& format) {
    m_cursor.insertBlock(block, format);
    // Counts the new block as the one line end that DocumentText wrote for it.
    ++m_pos;
  }

 private:
  QTextCursor& m_cursor;
  std::vector<CDocumentLink> m_links;
  QColor m_linkColour;
  // The first link not yet passed; it never goes back.
  std::size_t m_next = 0;
  int m_pos = 0;
};

} // namespace

// The link colour and the labels for the other parts are not taken from the formatter and keep
// their defaults until set. The font source is borrowed and never null here, as Make dereferences
// it unchecked.
MessageDocumentStyle::MessageDocumentStyle(const CTripStringFormatter& formatter)
    : text(formatter.m_clrText), back(formatter.m_clrBack), highlightText(formatter.m_clrHighlightText),
      highlightBack(formatter.m_clrHighlight), messageFormat(formatter.m_nMessageFormat),
      semantic(formatter.m_bSemantic), fonts(formatter.m_pResourceCache ? formatter.m_pResourceCache : &TripFontSource()) {}

void BuildMessageDocument(QTextDocument& document, const CTripString& text, const MessageDocumentStyle& style) {
  document.clear();
  document.setUndoRedoEnabled(false);
  CFormatCache formats(style);
  QString chars = QString::fromStdU16String(text.GetText().str());
  // Has to come before the link search and the insertion, so that both work on the same
  // characters.
  zui::MakeDisplaySafe(chars);
  const int length = static_cast<int>(chars.size());
  QTextCursor cursor(&document);
  CDocumentWriter writer(cursor, LinksOf(DocumentText(chars, text.GetMarks())), ColorOf(style.link));
  // Groups all insertions into one edit, so the document reports its change once, at the end.
  cursor.beginEditBlock();
  QTextBlockFormat block;
  // An empty document already has its first block, which no break creates, so its formats are set
  // directly.
  cursor.setBlockFormat(block);
  cursor.setCharFormat(formats.For(0));
  int styleBits = 0, at = 0;
  for (const TripMark& mark : text.GetMarks()) {
    const int pos = std::clamp(mark.nPos, at, length);
    // Text before the mark still has the old style: a mark at 5 that sets bold leaves characters 0
    // to 4 plain.
    if (pos > at) writer.Text(chars, at, pos - at, formats.For(styleBits));
    at = pos;
    for (int i = 0; i < mark.nBreaks; ++i) writer.Break(block, formats.For(styleBits));
    // Applied after the mark's breaks, which therefore keep the previous style. A bit both set and
    // cleared by one mark ends up cleared.
    styleBits = (styleBits | mark.nSet) & ~mark.nClear;
  }
  if (at < length) writer.Text(chars, at, length - at, formats.For(styleBits));
  // After the text, where nothing counts its positions: the way to the other parts.
  if (!style.nextPart.isEmpty() || !style.previousPart.isEmpty()) {
    const QTextCharFormat plain = formats.For(0);
    // Two blocks leave an empty line between the message and the links. They bypass the writer,
    // whose position is no longer needed.
    cursor.insertBlock(block, plain);
    cursor.insertBlock(block, plain);
    cursor.insertText(QStringLiteral("\u2026 "), plain);
    const auto link = [&](const QString& label, QStringView target) {
      QTextCharFormat anchor = plain;
      anchor.setAnchor(true);
      anchor.setAnchorHref(target.toString());
      anchor.setForeground(ColorOf(style.link));
      anchor.setFontUnderline(true);
      cursor.insertText(label, anchor);
    };
    if (!style.nextPart.isEmpty()) link(style.nextPart, kNextPartLink);
    if (!style.nextPart.isEmpty() && !style.previousPart.isEmpty()) cursor.insertText(QStringLiteral("   "), plain);
    if (!style.previousPart.isEmpty()) link(style.previousPart, kPreviousPartLink);
  }
  cursor.endEditBlock();
}
