#pragma once
// The text form of batch job and result files: one byte per character
// (Latin-1) as the files users keep have it, or UTF-8 when the file starts
// with a byte-order mark.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace zav::batch {

// True when the bytes start with the UTF-8 byte-order mark.
bool HasUtf8Bom(const QByteArray& bytes);

// The file's text: UTF-8 after a byte-order mark (the mark dropped), else Latin-1.
QString DecodeBatchText(const QByteArray& bytes);

// The text as the file's bytes: Latin-1, or UTF-8 when utf8 is set. Nothing
// when a character has no Latin-1 byte, so no file is written corrupted.
std::optional<QByteArray> EncodeBatchText(const QString& text, bool utf8);

// The lines of a file's text: a line ends at LF, a CR before it is dropped.
// A last line without LF counts; an empty rest after the last LF does not.
QStringList SplitBatchLines(const QString& text);

// The column `index` (from 0) of a TAB-separated line; missing ones are
// empty. With `rest` the column runs to the end of the line (the last column).
QString BatchColumn(const QString& line, int index, bool rest = false);

} // namespace zav::batch
