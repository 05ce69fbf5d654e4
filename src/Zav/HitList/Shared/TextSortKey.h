#pragma once
// The program's collation of texts in a column sort.
#include <QString>

#include <string>
#include <string_view>

// A text's sort key: without case and accents ("Äpfel" sorts with "apfel",
// "ß" as "ss"), then, among texts equal so, the accented after the plain.
// Made once per hit as UTF-8 (whose bytes order as the code points do), so
// that two keys compare as plain bytes.
std::string TextKey(const QString& text);
std::string TextKey(std::u16string_view text);
// The same key made by normalising the whole text, as texts beyond the Latin letters are.
std::string TextKeyGeneral(const QString& text);
