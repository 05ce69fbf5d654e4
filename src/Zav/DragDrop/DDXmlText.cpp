/*
 * Turns plain text into XML character data in one pass over its UTF-16 units, and wraps a title in
 * a one-element document built on the same escaping.
 */
#include "DragDrop/DDXmlText.h"

QString XmlCharacterData(const QString& text) {
  QString out;
  out.reserve(text.size() + text.size() / 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c)) {
      if (i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
        // Both halves of a pair are copied here and the index moves past the low one, so the test
        // for low surrogates below meets only lone ones.
        out += text[i];
        out += text[++i];
      }
      continue;
    }
    if (QChar::isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF) continue;
    if (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') continue;
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      // A carriage return would be read back as a line feed.
      case u'\r': out += u"&#13;"; break;
      default: out += QChar(c);
    }
  }
  return out;
}

QString TitleXml(const QString& plainText) {
  return u"<?xml version=\"1.0\" standalone=\"yes\"?><Export>"_qs + XmlCharacterData(plainText) + u"</Export>"_qs;
}
