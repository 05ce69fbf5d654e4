// The sort key of a text: the program's order of titles, names and other
// texts in a column sort.
#include "HitList/Shared/TextSortKey.h"

#include <QChar>

std::string TextKeyGeneral(const QString& text) {
  // The primary part: decomposed, marks dropped, case folded; then a
  // separator below every letter and the folded text with its accents, so
  // that texts equal without accents still order the same way every time.
  const QString folded = text.toCaseFolded();
  QString primary = folded;
  primary.replace(u'ß', QStringLiteral("ss")); // the simple folding keeps it
  QString key;
  key.reserve(folded.size() * 2 + 1);
  for (const QChar c : primary.normalized(QString::NormalizationForm_D))
    if (c.category() != QChar::Mark_NonSpacing) key += c;
  key += QChar(u'\x01');
  key += folded;
  return key.toStdString();
}

namespace {

// Folding and decomposing are rules of single characters for the Latin
// letters, so a key of them is the joined keys of its characters: looked up
// in tables made once by the general rule, without a string's normalisation
// per hit (the bulk of a title sort's time).
constexpr char16_t kTableEnd = 0x250; // the Latin letters with their accents, before the combining marks

// UTF-8 of characters below the surrogates, which is all the tables hold.
void AppendUtf8(std::string& out, char16_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Each letter's two parts of the key, already as UTF-8.
struct CLatinKeyTables {
  std::string folded[kTableEnd];
  std::string primary[kTableEnd];
  CLatinKeyTables() {
    for (char16_t c = 0; c < kTableEnd; ++c) {
      const QString fold = QString(QChar(c)).toCaseFolded();
      QString base = fold;
      base.replace(u'ß', QStringLiteral("ss"));
      for (const QChar d : base.normalized(QString::NormalizationForm_D))
        if (d.category() != QChar::Mark_NonSpacing) AppendUtf8(primary[c], d.unicode());
      for (const QChar d : fold) AppendUtf8(folded[c], d.unicode());
    }
  }
};

const CLatinKeyTables& LatinKeyTables() {
  static const CLatinKeyTables tables;
  return tables;
}

} // namespace

std::string TextKey(std::u16string_view text) {
  for (const char16_t c : text)
    if (c >= kTableEnd) return TextKeyGeneral(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
  const CLatinKeyTables& tables = LatinKeyTables();
  // Both halves of a plain letter are its folded byte; the others come from the tables.
  std::string key;
  key.reserve(text.size() * 2 + 8);
  for (const char16_t c : text) {
    if (c < 0x80) key += static_cast<char>(c >= u'A' && c <= u'Z' ? c + 32 : c);
    else key += tables.primary[c];
  }
  key += '\x01';
  for (const char16_t c : text) {
    if (c < 0x80) key += static_cast<char>(c >= u'A' && c <= u'Z' ? c + 32 : c);
    else key += tables.folded[c];
  }
  return key;
}

std::string TextKey(const QString& text) {
  return TextKey(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}
