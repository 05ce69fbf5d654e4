/*
 * Turns a QImage into the bytes of a complete PNG held in memory. EncodeOpaquePng brings the
 * picture to 32-bit RGB, copies its pixels into one block of rows, lets Deflate compress that
 * block and wraps the result in chunks through AppendChunk. A zlib failure comes up from Deflate
 * as an empty array, so the caller gets a whole picture or nothing.
 */
#include "Output/PngEncoder.h"

#include <QImage>

#include <zlib.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

namespace zout {

namespace {

// Most significant byte first, the order PNG uses for its integers: 258 becomes 00 00 01 02.
void AppendU32(QByteArray& out, std::uint32_t value) {
  const std::array<char, 4> bytes{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                                  static_cast<char>(value >> 8), static_cast<char>(value)};
  out.append(bytes.data(), 4);
}

// Length, type, data and the CRC of type and data.
void AppendChunk(QByteArray& out, const char* type, const QByteArray& data) {
  AppendU32(out, static_cast<std::uint32_t>(data.size()));
  // Taken after the length is written, because the CRC covers the type and the data but not the
  // length.
  const qsizetype start = out.size();
  out.append(type, 4);
  out.append(data);
  const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(out.constData() + start),
                          static_cast<uInt>(out.size() - start));
  AppendU32(out, static_cast<std::uint32_t>(crc));
}

// The rows in one zlib stream at its fastest level; empty when zlib fails.
QByteArray Deflate(const std::vector<unsigned char>& bytes) {
  if (bytes.size() > std::numeric_limits<uInt>::max() / 2) return {}; // beyond one call of zlib
  z_stream stream{};
  if (deflateInit(&stream, 1) != Z_OK) return {};
  // deflateBound gives the worst-case size, so one deflate call with Z_FINISH can end the stream
  // without the buffer having to grow.
  QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(bytes.size()))), Qt::Uninitialized);
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  const uLong written = stream.total_out;
  // Called before the result is tested, so zlib's state is freed on failure too.
  deflateEnd(&stream);
  if (result != Z_STREAM_END) return {};
  out.truncate(static_cast<qsizetype>(written));
  return out;
}

} // namespace

QByteArray EncodeOpaquePng(const QImage& picture) {
  if (picture.isNull()) return {};
  // The row loop reads each scan line as an array of QRgb, which holds for this format; other
  // formats are converted first.
  const QImage image = picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
  const int width = image.width(), height = image.height();

  QByteArray header;
  AppendU32(header, static_cast<std::uint32_t>(width));
  AppendU32(header, static_cast<std::uint32_t>(height));
  header.append("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, adaptive filtering, no interlace

  // Each row: filter 0 (none), then its pixels as R, G, B.
  const std::size_t rowBytes = 1 + 3 * static_cast<std::size_t>(width);
  // One filter byte and three colour bytes per pixel: a picture 2 wide and 3 high has rows of 7
  // bytes and needs 21 in all.
  std::vector<unsigned char> rows(rowBytes * static_cast<std::size_t>(height));
  unsigned char* out = rows.data();
  for (int y = 0; y < height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    *out++ = 0;
    for (int x = 0; x < width; ++x) {
      *out++ = static_cast<unsigned char>(qRed(line[x]));
      *out++ = static_cast<unsigned char>(qGreen(line[x]));
      *out++ = static_cast<unsigned char>(qBlue(line[x]));
    }
  }
  const QByteArray pixels = Deflate(rows);
  if (pixels.isEmpty()) return {};

  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  AppendChunk(png, "IHDR", header);
  AppendChunk(png, "IDAT", pixels);
  AppendChunk(png, "IEND", QByteArray());
  return png;
}

} // namespace zout
