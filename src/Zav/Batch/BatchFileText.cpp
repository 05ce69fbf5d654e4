/*
 * Converts between file bytes and text and cuts the text into lines and columns, as reading,
 * checking and writing batch files all need it.
 */
#include "Batch/BatchFileText.h"

namespace zav::batch {

namespace {
constexpr char kBom[] = "\xEF\xBB\xBF";
}

bool HasUtf8Bom(const QByteArray& bytes) { return bytes.startsWith(kBom); }

QString DecodeBatchText(const QByteArray& bytes) {
  if (HasUtf8Bom(bytes)) return QString::fromUtf8(bytes.mid(3));
  return QString::fromLatin1(bytes);
}

std::optional<QByteArray> EncodeBatchText(const QString& text, bool utf8) {
  if (utf8) return text.toUtf8();
  QByteArray out;
  out.reserve(text.size());
  for (QChar c : text) {
    // Latin-1 codes equal the first 256 Unicode values, so the cast below loses nothing.
    if (c.unicode() > 0xFF) return std::nullopt;
    out.append(char(c.unicode()));
  }
  return out;
}

QStringList SplitBatchLines(const QString& text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  // "a\r\nb\n" splits into "a\r", "b" and an empty rest; dropping the rest leaves two lines.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  for (QString& line : lines)
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  return lines;
}

QString BatchColumn(const QString& line, int index, bool rest) {
  int start = 0;
  for (int i = 0; i < index; ++i) {
    const int tab = line.indexOf(QLatin1Char('\t'), start);
    if (tab < 0) return {};
    start = tab + 1;
  }
  // For "x\ty\tz", column 1 is "y", or "y\tz" with rest.
  const int end = rest ? -1 : line.indexOf(QLatin1Char('\t'), start);
  return line.mid(start, end < 0 ? -1 : end - start);
}

} // namespace zav::batch
