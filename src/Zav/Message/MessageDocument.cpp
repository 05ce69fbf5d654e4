#include "Message/MessageDocument.h"

#include "Message/MessageLinks.h"
#include "Message/MessageTextRanges.h"
#include "uikit/Color.h"

#include <QTextCursor>
#include <QTextDocument>

#include <map>

namespace {

constexpr int kFontStyleBits = TRIP_BOLD | TRIP_ITALIC | TRIP_FIXED;

QColor ColorOf(COLORREF colour) { return zui::toQColor(colour); }

class CFormatCache {
 public:
  explicit CFormatCache(const MessageDocumentStyle& style) : m_style(style) {}

  const QTextCharFormat& For(int style) {
    auto it = m_formats.find(style);
    if (it == m_formats.end()) it = m_formats.emplace(style, Make(style)).first;
    return it->second;
  }

 private:
  QTextCharFormat Make(int style) const {
    int fontStyle = style;
    if (m_style.messageFormat != 5) fontStyle |= TRIP_FIXED;
    QTextCharFormat format;
    QFont font = *m_style.fonts->GetFont(nullptr, kTripFontProportional, fontStyle & kFontStyleBits, false);
    if (style & TRIP_LARGE) font.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * 2 : 20);
    format.setFont(font);
    if (style & TRIP_BOLD) format.setFontWeight(QFont::Bold);
    if (style & TRIP_ITALIC) format.setFontItalic(true);
    if ((style & (TRIP_UNDERLINE | TRIP_META)) != 0) format.setFontUnderline(true);
    if (((style & TRIP_SEMANTIC) && m_style.semantic) || (style & TRIP_DOTTED))
      format.setUnderlineStyle(QTextCharFormat::DotLine);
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

void MarkLinks(QTextDocument& document, const MessageDocumentStyle& style) {
  const QString plain = document.toPlainText();
  std::vector<CDetectedLink> links = DetectUrlLinks(plain);
  for (const CDetectedLink& mail : DetectEmailLinks(plain)) {
    bool inside = false;
    for (const CDetectedLink& url : links) inside = inside || (mail.start < url.end && url.start < mail.end);
    if (!inside) links.push_back(mail);
  }
  QTextCursor cursor(&document);
  for (const CDetectedLink& link : links) {
    // An address a message may not open (a file, another scheme) is no link.
    if (MessageLinkTarget(plain.mid(link.start, link.end - link.start)).isEmpty()) continue;
    cursor.setPosition(link.start);
    cursor.setPosition(link.end, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setAnchor(true);
    format.setAnchorHref(plain.mid(link.start, link.end - link.start));
    format.setForeground(ColorOf(style.link));
    format.setFontUnderline(true);
    cursor.mergeCharFormat(format);
  }
}

} // namespace

MessageDocumentStyle::MessageDocumentStyle(const CTripStringFormatter& formatter)
    : text(formatter.m_clrText), back(formatter.m_clrBack), highlightText(formatter.m_clrHighlightText),
      highlightBack(formatter.m_clrHighlight), messageFormat(formatter.m_nMessageFormat),
      semantic(formatter.m_bSemantic), fonts(formatter.m_pResourceCache ? formatter.m_pResourceCache : &TripFontSource()) {}

void BuildMessageDocument(QTextDocument& document, const CTripString& text, const MessageDocumentStyle& style) {
  document.clear();
  document.setUndoRedoEnabled(false);
  CFormatCache formats(style);
  QTextCursor cursor(&document);
  cursor.beginEditBlock();
  const QString chars = QString::fromStdU16String(text.GetText().str());
  const int length = static_cast<int>(chars.size());
  QTextBlockFormat block;
  cursor.setBlockFormat(block);
  cursor.setCharFormat(formats.For(0));
  int styleBits = 0, at = 0;
  for (const TripMark& mark : text.GetMarks()) {
    const int pos = std::clamp(mark.nPos, at, length);
    if (pos > at) cursor.insertText(chars.mid(at, pos - at), formats.For(styleBits));
    at = pos;
    for (int i = 0; i < mark.nBreaks; ++i) cursor.insertBlock(block, formats.For(styleBits));
    styleBits = (styleBits | mark.nSet) & ~mark.nClear;
  }
  if (at < length) cursor.insertText(chars.mid(at), formats.For(styleBits));
  cursor.endEditBlock();
  MarkLinks(document, style);
}
