/*
 * Tests loading, changing, saving, drawing and copying of CDIBitmap, and the checks made on
 * picture bytes before they are decoded. Small builders write DIB, PNG and BMP bytes by hand, so
 * that a test can make a single header field disagree with the data; Read turns a bitmap back into
 * rows of colours for comparison. A fake desktop stands in for system colour, resources and
 * clipboard, and a recording canvas for the screen. The desktop is set statically on CDIBitmap, so
 * the fixture sets it before each of its tests and takes it away afterwards.
 */
#include "utility/DIBitmap.h"

#include "platform/CString.h"
#include "utility/MagickCodec.h"
#include "utility/RasterPrecheck.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pixels = std::vector<std::vector<COLORREF>>; // rows top-down

// A bottom-up 24-bit packed DIB; the image size field is left 0 on purpose.
std::vector<BYTE> MakeDib24(const Pixels& pixels) {
  // All rows must be as long as the first, and there must be at least one.
  const int height = static_cast<int>(pixels.size());
  const int width = static_cast<int>(pixels[0].size());
  // DIB rows are padded to a multiple of 4 bytes: 3 pixels take 9 bytes and a stride of 12, 2
  // pixels take 6 and a stride of 8.
  const int stride = (width * 3 + 3) & ~3;
  std::vector<BYTE> dib(sizeof(BITMAPINFOHEADER) + static_cast<size_t>(stride) * height, 0);
  BITMAPINFOHEADER header{};
  header.biSize = 40;
  header.biWidth = width;
  header.biHeight = height;
  header.biPlanes = 1;
  header.biBitCount = 24;
  std::memcpy(dib.data(), &header, sizeof header);
  for (int y = 0; y < height; ++y) {
    // The last row of the picture is stored first, so row y goes to slot height - 1 - y. Both this
    // and the byte order blue, green, red are mirrored in Read.
    BYTE* row = dib.data() + 40 + static_cast<size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) {
      row[x * 3] = GetBValue(pixels[y][x]);
      row[x * 3 + 1] = GetGValue(pixels[y][x]);
      row[x * 3 + 2] = GetRValue(pixels[y][x]);
    }
  }
  return dib;
}

CDIBitmap FromDib(const std::vector<BYTE>& dib) {
  // The constructor gets a bare pointer without a length, so whatever it refuses it must refuse
  // from the header alone. Many tests pass a temporary vector, so the bitmap has to keep its own
  // copy of the block.
  return CDIBitmap(reinterpret_cast<const BITMAPINFOHEADER*>(dib.data()));
}

// Reads a 24-bit bitmap back as rows top-down.
Pixels Read(const CDIBitmap& bitmap) {
  const BITMAPINFOHEADER* info = bitmap.getInfo();
  // An empty or non-24-bit bitmap gives no rows, so a comparison with an expected picture fails
  // instead of reading through a null header.
  if (info == nullptr || info->biBitCount != 24) return {};
  const int width = info->biWidth;
  const int height = info->biHeight;
  const int stride = (width * 3 + 3) & ~3;
  const BYTE* bits = CDIBitmap::getBits(info);
  Pixels pixels(height, std::vector<COLORREF>(width));
  for (int y = 0; y < height; ++y) {
    const BYTE* row = bits + static_cast<size_t>(height - 1 - y) * stride;
    for (int x = 0; x < width; ++x) pixels[y][x] = RGB(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
  }
  return pixels;
}

// The CRC that PNG chunks carry, bit by bit in reflected form. The term 0u - (crc & 1u) is all
// ones when the low bit is set and zero otherwise, so it applies the polynomial without a branch.
// The text "123456789" gives 0xCBF43926.
std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : bytes) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// PNG stores its numbers with the highest byte first: 2 becomes 00 00 00 02.
std::string BigEndian(std::uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
          static_cast<char>(value)};
}

// Length, type, data and check sum. The length counts the data alone, while the check sum covers
// type and data but not the length.
std::string Chunk(const std::string& type, const std::string& data) {
  return BigEndian(static_cast<std::uint32_t>(data.size())) + type + data + BigEndian(Crc32(type + data));
}

// An RGB PNG whose IHDR may claim another size than the rows it carries.
std::string MakePng(const Pixels& pixels, std::uint32_t claimedWidth = 0, std::uint32_t claimedHeight = 0) {
  // A claimed size of 0 means the true one. Only the IHDR takes the claim; the rows below are
  // always those of pixels.
  const std::uint32_t width = claimedWidth ? claimedWidth : static_cast<std::uint32_t>(pixels[0].size());
  const std::uint32_t height = claimedHeight ? claimedHeight : static_cast<std::uint32_t>(pixels.size());
  std::string raw;
  for (const auto& row : pixels) {
    // Each PNG row starts with a filter byte, so a 2 x 2 picture gives 2 * (1 + 6) = 14 raw bytes.
    raw += '\0'; // no filter
    for (COLORREF c : row) raw += {static_cast<char>(GetRValue(c)), static_cast<char>(GetGValue(c)), static_cast<char>(GetBValue(c))};
  }
  // Adler-32 over the raw rows, which ends the zlib stream: a sums the bytes and b sums the values
  // of a, both modulo 65521.
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  // A stored deflate block has a 16-bit length, so the raw rows must not exceed 65535 bytes.
  const auto length = static_cast<std::uint16_t>(raw.size());
  std::string zlib = "\x78\x01\x01";
  // The block's length is followed by its complement, both low byte first: 14 bytes give 0E 00 F1
  // FF. A decoder rejects the block if the two don't match.
  zlib += {static_cast<char>(length & 0xFF), static_cast<char>(length >> 8), static_cast<char>(~length & 0xFF),
           static_cast<char>((~length >> 8) & 0xFF)};
  zlib += raw + BigEndian((b << 16) | a);
  // After the two sizes come 8 bits per channel, colour type 2 (RGB) and zeros for compression,
  // filter and interlace. The explicit length keeps the zero bytes, at which a plain literal would
  // end.
  const std::string ihdr = BigEndian(width) + BigEndian(height) + std::string("\x08\x02\x00\x00\x00", 5);
  return std::string("\x89PNG\r\n\x1A\n", 8) + Chunk("IHDR", ihdr) + Chunk("IDAT", zlib) + Chunk("IEND", "");
}

// A test fills face and resources and reads the clipboard back. A name that isn't in the map gives
// an empty vector, which the bitmap must take as a missing resource.
class FakeDesktop : public IDibDesktop {
 public:
  COLORREF face = RGB(212, 208, 200);
  std::map<std::u16string, std::vector<BYTE>> resources;
  std::vector<BYTE> clipboard;
  COLORREF Face3DColour() override { return face; }
  std::vector<BYTE> BitmapResource(std::u16string_view name) override {
    auto found = resources.find(std::u16string(name));
    return found == resources.end() ? std::vector<BYTE>() : found->second;
  }
  // Numbered resources share the map under "#" and one digit, so id 7 is found as u"#7"; a test
  // should keep to ids 0 to 9.
  std::vector<BYTE> BitmapResource(UINT id) override { return BitmapResource(u"#" + std::u16string(1, static_cast<char16_t>(u'0' + id))); }
  bool PutDibOnClipboard(const std::vector<BYTE>& dib) override {
    clipboard = dib;
    return true;
  }
};

// Gives each test a fake desktop and a directory of its own. The process id in the directory's
// name keeps test processes that run at the same time apart.
class DIBitmapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CDIBitmap::SetDesktop(&m_desktop);
    m_dir = std::filesystem::temp_directory_path() / ("zav_dib_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_dir);
  }
  void TearDown() override {
    // CDIBitmap holds a plain pointer to m_desktop, so it must be reset before the fixture, and
    // the desktop with it, is destroyed.
    CDIBitmap::SetDesktop(nullptr);
    std::filesystem::remove_all(m_dir);
  }
  std::u16string Write(const std::string& name, const std::string& bytes) {
    const auto path = m_dir / name;
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before its path is returned.
    std::ofstream(path, std::ios::binary) << bytes;
    return CString::FromUtf8(path.string()).str();
  }
  FakeDesktop m_desktop;
  std::filesystem::path m_dir;
};

// The three channels of each colour differ, and no two colours are alike, so swapped channels and
// misplaced pixels both show up in a comparison.
const COLORREF A = RGB(1, 2, 3), B = RGB(40, 50, 60), C = RGB(70, 80, 90);
const COLORREF D = RGB(100, 110, 120), E = RGB(130, 140, 150), F = RGB(160, 170, 180);

TEST_F(DIBitmapTest, HeaderWithoutImageSizeKeepsAllPixels) {
  const Pixels pixels = {{A, B, C}, {D, E, F}};
  CDIBitmap bitmap = FromDib(MakeDib24(pixels));
  ASSERT_TRUE(bitmap.IsValid());
  EXPECT_EQ(bitmap.getWidth(), 3);
  EXPECT_EQ(bitmap.getHeight(), 2);
  // The header leaves biSizeImage 0, so the size has to come from the dimensions: 40 header bytes
  // and two rows of 12.
  EXPECT_EQ(bitmap.getMemSize(), 40u + 2 * 12);
  EXPECT_EQ(Read(bitmap), pixels);
}

TEST_F(DIBitmapTest, RotateTurnsByAQuarterEitherWay) {
  CDIBitmap bitmap = FromDib(MakeDib24({{A, B, C}, {D, E, F}}));
  // TRUE turns clockwise: the left column, read upwards as D, A, becomes the top row. The 3 x 2
  // picture becomes 2 x 3, so the stride changes from 12 to 8 as well.
  ASSERT_TRUE(bitmap.Rotate(TRUE));
  EXPECT_EQ(Read(bitmap), (Pixels{{D, A}, {E, B}, {F, C}}));
  CDIBitmap other = FromDib(MakeDib24({{A, B, C}, {D, E, F}}));
  // FALSE turns the other way: the right column, read downwards as C, F, becomes the top row.
  ASSERT_TRUE(other.Rotate(FALSE));
  EXPECT_EQ(Read(other), (Pixels{{C, F}, {B, E}, {A, D}}));
}

TEST_F(DIBitmapTest, AdjustGrayLevelsMapsGreysToTheFaceColour) {
  const COLORREF grey = RGB(192, 192, 192), white = RGB(255, 255, 255), dark = RGB(10, 10, 10), colour = RGB(10, 20, 30);
  CDIBitmap bitmap = FromDib(MakeDib24({{grey, white}, {dark, colour}}));
  bitmap.AdjustGrayLevels(FALSE);
  // Grey 192 becomes the face colour, and other greys move by the same distance per channel, here
  // +20, +16 and +8: 10 becomes 30, 26, 18. White and true colours stay as they are.
  EXPECT_EQ(Read(bitmap), (Pixels{{RGB(212, 208, 200), white}, {RGB(30, 26, 18), colour}}));
  // With TRUE colours are turned to grey first: 19 plus the same distances gives 39, 35, 27.
  bitmap.AdjustGrayLevels(TRUE); // lum of (10,20,30) is 19
  EXPECT_EQ(Read(bitmap)[1][1], RGB(39, 35, 27));

  // With a face colour of 192 the distances are zero, so nothing may change.
  m_desktop.face = RGB(192, 192, 192);
  CDIBitmap classic = FromDib(MakeDib24({{grey, white}, {dark, colour}}));
  classic.AdjustGrayLevels(FALSE);
  EXPECT_EQ(Read(classic), (Pixels{{grey, white}, {dark, colour}}));
}

TEST_F(DIBitmapTest, AlphaBlendingMovesEveryChannelTowardsTheColour) {
  const Pixels start = {{RGB(200, 200, 200), RGB(0, 0, 0)}, {RGB(255, 0, 100), RGB(10, 20, 30)}};
  struct Blend {
    BOOL enable;
    COLORREF colour;
    int percent;
    Pixels expected;
  };
  // Each channel moves by (target - value) * percent / 100, cut towards zero: 255 towards black at
  // 50 moves by -127 to 128, and 200 towards white by 27 to 227. Percent 0 and a FALSE enable
  // leave the picture alone. Percent isn't clamped: at 200 the value 200 becomes -200, whose low
  // byte is 56.
  const Blend blends[] = {
      {TRUE, RGB(0, 0, 0), 50, {{RGB(100, 100, 100), RGB(0, 0, 0)}, {RGB(128, 0, 50), RGB(5, 10, 15)}}},
      {TRUE, RGB(255, 255, 255), 50, {{RGB(227, 227, 227), RGB(127, 127, 127)}, {RGB(255, 127, 177), RGB(132, 137, 142)}}},
      {TRUE, RGB(0, 0, 0), 0, start},
      {FALSE, RGB(0, 0, 0), 50, start},
      {TRUE, RGB(0, 0, 0), 200, {{RGB(56, 56, 56), RGB(0, 0, 0)}, {RGB(1, 0, 156), RGB(246, 236, 226)}}},
  };
  for (const Blend& blend : blends) {
    CDIBitmap bitmap = FromDib(MakeDib24(start));
    bitmap.AlphaBlending(blend.enable, blend.colour, blend.percent);
    EXPECT_EQ(Read(bitmap), blend.expected) << blend.percent;
  }
}

TEST_F(DIBitmapTest, PaletteImagesChangeTheirTableNotTheirPixels) {
  // 8-bit, 2 colours, 2x1 pixels (indices 0 and 1).
  std::vector<BYTE> dib(40 + 8 + 4, 0);
  // One row of 2 index bytes is padded to 4, hence the image size of 4; the last but one field
  // says that the table has 2 colours.
  BITMAPINFOHEADER header{40, 2, 1, 1, 8, BI_RGB, 4, 0, 0, 2, 0};
  std::memcpy(dib.data(), &header, sizeof header);
  // RGBQUAD starts with blue, so the second entry is the colour (10, 20, 30).
  const RGBQUAD table[2] = {{192, 192, 192, 0}, {30, 20, 10, 0}};
  std::memcpy(dib.data() + 40, table, sizeof table);
  // The pixels follow the header and two table entries of 4 bytes: 40 + 8 = 48.
  dib[48] = 0;
  dib[49] = 1;
  CDIBitmap bitmap = FromDib(dib);
  ASSERT_TRUE(bitmap.IsValid());
  bitmap.AdjustGrayLevels(FALSE);
  const auto* entries = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const BYTE*>(bitmap.getInfo()) + 40);
  // The grey entry takes the face colour and the coloured one stays. The pixel keeps its index 1,
  // since only the table may be rewritten.
  EXPECT_EQ((std::vector<int>{entries[0].rgbRed, entries[0].rgbGreen, entries[0].rgbBlue}), (std::vector<int>{212, 208, 200}));
  EXPECT_EQ((std::vector<int>{entries[1].rgbRed, entries[1].rgbGreen, entries[1].rgbBlue}), (std::vector<int>{10, 20, 30}));
  EXPECT_EQ(CDIBitmap::getBits(bitmap.getInfo())[1], 1);
}

TEST_F(DIBitmapTest, SaveWritesABmpThatLoadsBackPixelForPixel) {
  const Pixels pixels = {{A, B, C}, {D, E, F}, {F, E, D}};
  CDIBitmap bitmap = FromDib(MakeDib24(pixels));
  // A round trip through memory first, then through a file. The 3 x 3 picture has padded rows, so
  // a stride mistake in either direction would shift the colours.
  std::ostringstream stream;
  DWORD written = 0;
  ASSERT_TRUE(bitmap.Save(stream, written));
  const std::string bmp = stream.str();
  EXPECT_EQ(written, bmp.size());
  EXPECT_EQ(bmp.substr(0, 2), "BM");
  CDIBitmap loaded;
  ASSERT_TRUE(loaded.LoadFromMem(bmp.data(), static_cast<UINT>(bmp.size())));
  EXPECT_EQ(Read(loaded), pixels);

  const std::u16string path = CString::FromUtf8((m_dir / "saved.bmp").string()).str();
  ASSERT_TRUE(bitmap.Save(path.c_str()));
  // TRUE as second argument takes the name as a file path; FALSE, as in the resource test, looks
  // it up on the desktop.
  CDIBitmap fromFile(path.c_str(), TRUE);
  EXPECT_EQ(Read(fromFile), pixels);
  // Save doesn't create missing directories, so a path below one that isn't there fails.
  EXPECT_FALSE(bitmap.Save(CString::FromUtf8((m_dir / "no" / "dir.bmp").string()).GetString()));
  // A bitmap without a picture can't be saved, and the count must go back to 0 rather than keep
  // the size of the earlier save.
  EXPECT_FALSE(CDIBitmap().Save(stream, written));
  EXPECT_EQ(written, 0u);
}

TEST_F(DIBitmapTest, PngFromMemoryAndFile) {
  // One pixel of each pure channel shows whether red and blue change places between PNG's RGB
  // order and the DIB's BGR order.
  const Pixels pixels = {{RGB(255, 0, 0), RGB(0, 255, 0)}, {RGB(0, 0, 255), RGB(17, 34, 51)}};
  const std::string png = MakePng(pixels);
  CDIBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadFromMem(png.data(), static_cast<UINT>(png.size())));
  EXPECT_EQ(Read(bitmap), pixels);
  CDIBitmap fromFile(Write("picture.png", png).c_str(), TRUE);
  EXPECT_EQ(Read(fromFile), pixels);
}

TEST_F(DIBitmapTest, ForeignFormatsNamesAndHugeClaimsAreRefused) {
  const std::string svg = R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)";
  // A script in an image library's own language. If it were run it would write a picture to the
  // temporary directory, and the exists check below looks for that file.
  const std::string msl = R"(<?xml version="1.0"?><image><read filename="/etc/passwd"/><write filename="/tmp/zav_msl_out.png"/></image>)";
  CDIBitmap bitmap;
  EXPECT_FALSE(bitmap.LoadFromMem(svg.data(), static_cast<UINT>(svg.size())));
  EXPECT_FALSE(bitmap.LoadFromFile(Write("picture.svg", svg).c_str()));
  // The three attempts put the format prefix in different places: in the name of a real file, in
  // front of a full path, and in front of a bare name. None of them may choose the decoder.
  const std::u16string mslFile = Write("msl:script.msl", msl);
  EXPECT_FALSE(bitmap.LoadFromFile(mslFile.c_str()));
  EXPECT_FALSE(bitmap.LoadFromFile((u"msl:" + Write("script.msl", msl)).c_str()));
  EXPECT_FALSE(bitmap.LoadFromFile(u"msl:script.msl"));
  EXPECT_FALSE(std::filesystem::exists("/tmp/zav_msl_out.png"));
  EXPECT_FALSE(bitmap.IsValid());

  // The header claims 100000 x 100000 pixels, about 30 GB at 3 bytes each, while the data holds 2
  // x 2. The refusal has to come from the claim itself; the time limit would catch an attempt to
  // allocate or fill such a picture.
  const std::string huge = MakePng({{A, B}, {C, D}}, 100000, 100000);
  const auto started = std::chrono::steady_clock::now();
  EXPECT_FALSE(bitmap.LoadFromMem(huge.data(), static_cast<UINT>(huge.size())));
  EXPECT_FALSE(bitmap.LoadFromFile(Write("huge.png", huge).c_str()));
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
  EXPECT_FALSE(bitmap.IsValid());

  // The width bound itself: one pixel row at the limit loads, one pixel more does not.
  const Pixels widest(1, std::vector<COLORREF>(zav::magick::kMaxWidth, B));
  const std::string atLimit = MakePng(widest);
  EXPECT_TRUE(bitmap.LoadFromMem(atLimit.data(), static_cast<UINT>(atLimit.size())));
  const std::string overLimit = MakePng(Pixels(1, std::vector<COLORREF>(zav::magick::kMaxWidth + 1, B)));
  EXPECT_FALSE(bitmap.LoadFromMem(overLimit.data(), static_cast<UINT>(overLimit.size())));

  // Forty bytes hold the signature (8), the whole IHDR chunk (25) and 7 bytes of the data chunk's
  // head, so the size is known but no pixel is.
  const std::string truncated = MakePng({{A, B}, {C, D}}).substr(0, 40);
  EXPECT_FALSE(bitmap.LoadFromMem(truncated.data(), static_cast<UINT>(truncated.size())));
  EXPECT_FALSE(bitmap.LoadFromMem(nullptr, 10));
  EXPECT_FALSE(bitmap.LoadFromFile(nullptr));
}

TEST(MagickCodec, SignaturesPickTheDecoder) {
  // Strings that contain zero bytes need an explicit length, or they would end at the first one.
  // "BM" alone gives null while "BM" with 60 more bytes gives BMP: two letters are too weak a
  // signature. Text formats and empty input give null, meaning that no decoder may be tried.
  const std::pair<std::string, const char*> cases[] = {
      {"\xFF\xD8\xFF\xE0", "JPEG"},       {"\x89PNG\r\n\x1A\n", "PNG"},  {"GIF89a", "GIF"},
      {std::string("II*\0", 4), "TIFF"},  {std::string("MM\0*", 4), "TIFF"}, {std::string("RIFF\1\0\0\0WEBPVP8 ", 16), "WEBP"},
      {"BM" + std::string(60, '\0'), "BMP"}, {"BM", nullptr}, {"<svg", nullptr}, {"%!PS", nullptr}, {"", nullptr},
  };
  for (const auto& [bytes, expected] : cases) {
    const char* format = zav::magick::SniffRasterFormat(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size());
    // EXPECT_STREQ also accepts null, which equals only another null, so the refused cases need no
    // branch of their own.
    EXPECT_STREQ(format, expected) << bytes;
  }
}

// A 2 x 2 BMP of 70 bytes (red, green below blue, white) whose header gives
// another file size: as many writers leave it, and as a server may send it.
std::string BmpClaiming(std::uint32_t fileSize, std::size_t length = 70) {
  static const unsigned char bytes[70] = {
      0x42, 0x4d, 0x2d, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00,
      0x02, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
      0x00, 0x00, 0x13, 0x0b, 0x00, 0x00, 0x13, 0x0b, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0xff, 0x00, 0xff, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0xff, 0xff, 0xff, 0x00, 0x00};
  // The length may be at most the table's 70 bytes; a smaller one cuts pixels off the end.
  std::string bmp(reinterpret_cast<const char*>(bytes), length);
  // Bytes 2 to 5 of a BMP hold its file size, low byte first; the copy relies on a little-endian
  // machine.
  std::memcpy(bmp.data() + 2, &fileSize, sizeof fileSize);
  return bmp;
}

// A smaller size once made the library refuse the picture and lose its image
// info each time (a leak LeakSanitizer reports at the end of the test); a
// larger one, or pixels cut short, are refused without a leak.
TEST(MagickCodec, ABmpWhoseHeaderMisstatesItsFileSizeDecodesWithinItsBytes) {
  const Pixels picture = {{RGB(0, 0, 255), RGB(255, 255, 255)}, {RGB(255, 0, 0), RGB(0, 255, 0)}};
  const struct {
    std::uint32_t fileSize;
    std::size_t length;
    bool decodes;
  } cases[] = {{45, 70, true}, {70, 70, true}, {4000, 70, false}, {70, 62, false}, {45, 62, false}};
  // A claim below the real size (45 of 70) is harmless and decodes, one above it (4000) is
  // refused. With 62 bytes only one of the two 8-byte rows is left after the 54 header bytes, so
  // those cases fail whatever the header claims.
  for (const auto& c : cases) {
    const std::string bmp = BmpClaiming(c.fileSize, c.length);
    CDIBitmap bitmap;
    for (int again = 0; again < 3; ++again)
      EXPECT_EQ(bitmap.LoadFromMem(bmp.data(), static_cast<UINT>(bmp.size())) != FALSE, c.decodes)
          << c.fileSize << " " << c.length;
    if (c.decodes) {
      EXPECT_EQ(Read(bitmap), picture) << c.fileSize;
    }
  }
}

// An 8-bit BMP of 2 x 2 with a colour table of `colours` grey entries, 0x30
// apart, and the pixel bytes as they are stored (rows bottom up).
std::string PaletteBmp(std::uint32_t colours, const std::string& pixels, std::uint32_t compression = 0,
                       std::uint32_t pixelOffset = 0) {
  // An offset of 0 means the usual place right behind the table: 54 header bytes and 4 per colour,
  // so 62 for two colours.
  const std::uint32_t offset = pixelOffset ? pixelOffset : 54 + 4 * colours;
  std::string bmp(54 + 4 * colours, '\0');
  auto put32 = [&](std::size_t at, std::uint32_t value) { std::memcpy(bmp.data() + at, &value, 4); };
  bmp[0] = 'B';
  bmp[1] = 'M';
  // The numbers are the fixed places of the BMP fields: file size at 2, pixel offset at 10, header
  // size at 14, width at 18, height at 22, planes at 26, bits per pixel at 28, compression at 30
  // and colours used at 46. Fields that aren't set stay 0, the image size among them.
  put32(2, static_cast<std::uint32_t>(bmp.size() + pixels.size()));
  put32(10, offset);
  put32(14, 40);
  put32(18, 2);
  put32(22, 2);
  bmp[26] = 1;
  bmp[28] = 8;
  put32(30, compression);
  put32(46, colours);
  // Entry 0 is grey 0x30, entry 1 is 0x60, entry 3 is 0xC0; from entry 5 on the value wraps within
  // a byte. The fourth byte of each entry stays 0.
  for (std::uint32_t i = 0; i < colours; ++i)
    std::memset(bmp.data() + 54 + 4 * i, static_cast<int>((0x30 * (i + 1)) & 0xff), 3);
  return bmp + pixels;
}

std::string Rows(BYTE topLeft, BYTE topRight, BYTE bottomLeft, BYTE bottomRight) {
  // Takes the indices as they are seen and stores the bottom row first, each row of 2 padded to 4
  // bytes: Rows(0, 1, 5, 200) is 5, 200, 0, 0, 0, 1, 0, 0.
  return std::string{static_cast<char>(bottomLeft), static_cast<char>(bottomRight), 0, 0,
                     static_cast<char>(topLeft), static_cast<char>(topRight), 0, 0};
}

std::string WithHeaderSize(std::string bmp, std::uint32_t size) {
  // The info header starts at byte 14 with its own size, normally 40. Only the number changes; the
  // layout behind it stays.
  std::memcpy(bmp.data() + 14, &size, 4);
  return bmp;
}

// A pixel past a short colour table once made the library refuse the whole
// picture and lose a copy of its image info each time (LeakSanitizer reports
// it at the end of the test), its run-length reader the same; headers of odd
// sizes, pixels that would start inside the headers and a PNG inside are
// refused.
TEST(MagickCodec, PalettePicturesShowEveryPixelAndTheirOddFormsAreRefused) {
  auto grey = [](int level) { return RGB(level, level, level); };
  const COLORREF black = RGB(0, 0, 0);
  // The first case's picture in run-length form, used with compression 1. The explicit length
  // keeps the zero bytes inside.
  const std::string runLength = std::string("\x02\x05\0\0\x01\0\x01\x01\0\x01", 10);
  const struct {
    std::string bmp;
    bool decodes;
    Pixels picture;
  } cases[] = {
      {PaletteBmp(2, Rows(0, 1, 5, 200)), true, {{grey(0x30), grey(0x60)}, {black, black}}},
      {PaletteBmp(4, Rows(3, 2, 1, 0)), true, {{grey(0xc0), grey(0x90)}, {grey(0x60), grey(0x30)}}},
      {PaletteBmp(256, Rows(0, 1, 2, 3)), true, {{grey(0x30), grey(0x60)}, {grey(0x90), grey(0xc0)}}},
      {PaletteBmp(2, runLength, 1), true, {{grey(0x30), grey(0x60)}, {black, black}}},
      // A literal stretch of odd length at the very end: its padding lies past the bytes.
      {PaletteBmp(2, std::string("\0\0\0\x03\x01\x00\x01", 7), 1), true, {{grey(0x60), grey(0x30)}, {black, black}}},
      {PaletteBmp(2, Rows(0, 1, 5, 200).substr(0, 6)), false, {}},
      {PaletteBmp(2, Rows(0, 1, 1, 0), 0, 30), false, {}},
      {WithHeaderSize(PaletteBmp(2, Rows(0, 1, 1, 0)), 32), false, {}},
      {PaletteBmp(2, std::string("\x89PNG\r\n\x1A\n", 8), 5), false, {}},
  };
  for (const auto& c : cases) {
    // A string keeps a terminating zero behind its bytes, which would hide a read of one byte too
    // many. The vector ends exactly with the picture, so AddressSanitizer can report such a read.
    const std::vector<char> exact(c.bmp.begin(), c.bmp.end()); // nothing readable past the bytes
    CDIBitmap bitmap;
    for (int again = 0; again < 3; ++again)
      EXPECT_EQ(bitmap.LoadFromMem(exact.data(), static_cast<UINT>(exact.size())) != FALSE, c.decodes)
          << c.bmp.size();
    if (c.decodes) {
      // Indices without a table entry, such as 5 and 200 with two colours, show as black; the rest
      // of the picture must not suffer from them.
      EXPECT_EQ(Read(bitmap), c.picture) << c.bmp.size();
    }
  }
}

TEST(MagickCodec, PngChunksClaimingMoreThanThePictureHasAreRefusedBeforeDecoding) {
  const std::string png = MakePng({{A, B}, {C, D}});
  const std::string signature = png.substr(0, 8);
  // The chunk's length field reads 0x73737373, nearly 2 GB, with just 100 bytes behind it.
  const std::string hugeChunk = signature + std::string("\x73\x73\x73\x73ssss", 8) + std::string(100, 's');
  // The check asks only whether each chunk that is there ends within the bytes. So the bare
  // signature passes, as do loose bytes behind the end chunk. Cut at 45 bytes, the data chunk has
  // 4 of its 25 data bytes and is refused.
  const std::pair<std::string, bool> cases[] = {
      {png, true},
      {png + "trailing bytes after the end chunk", true},
      {signature, true},
      {hugeChunk, false},
      {signature + std::string("\0\0\0\4IHDR", 8), false}, // a chunk without its data and check sum
      {png.substr(0, 45), false},                           // the first data chunk cut short
  };
  for (const auto& [bytes, within] : cases)
    EXPECT_EQ(zav::magick::PngChunksWithinBytes(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()), within)
        << bytes.size();
  CDIBitmap bitmap;
  // LoadFromMem has to refuse the same bytes, and the same object must still load a good picture
  // afterwards.
  EXPECT_FALSE(bitmap.LoadFromMem(hugeChunk.data(), static_cast<UINT>(hugeChunk.size())));
  EXPECT_TRUE(bitmap.LoadFromMem(png.data(), static_cast<UINT>(png.size())));
}

TEST_F(DIBitmapTest, ResourcesComeFromTheDesktopAndAreBoundsChecked) {
  m_desktop.resources[u"TOOLBAR"] = MakeDib24({{A, B}});
  std::vector<BYTE> shortDib = MakeDib24({{A, B}, {C, D}});
  // The 2 x 2 block has 40 + 16 bytes. The one dropped is just row padding, but the rows no longer
  // fit and the load must fail.
  shortDib.resize(shortDib.size() - 1);
  m_desktop.resources[u"SHORT"] = shortDib;
  m_desktop.resources[u"#7"] = MakeDib24({{E}});
  CDIBitmap bitmap(u"TOOLBAR", FALSE);
  EXPECT_EQ(Read(bitmap), (Pixels{{A, B}}));
  EXPECT_FALSE(bitmap.LoadFromRes(u"SHORT"));
  EXPECT_FALSE(bitmap.LoadFromRes(u"MISSING"));
  // The unsigned argument picks the constructor that loads by number, which the fake desktop
  // answers from "#7".
  CDIBitmap byId(7u);
  EXPECT_EQ(Read(byId), (Pixels{{E}}));
  // Without a desktop there is nowhere to look, so even a name that was found before must fail
  // rather than go through a null pointer.
  CDIBitmap::SetDesktop(nullptr);
  EXPECT_FALSE(bitmap.LoadFromRes(u"TOOLBAR"));
}

TEST_F(DIBitmapTest, BrokenHeadersAreRefused) {
  std::vector<BYTE> dib = MakeDib24({{A}});
  // Changes one header on a fresh copy, so the cases don't affect each other. It captures dib by
  // reference, so the cases after the reassignment below work on the 2 x 2 picture.
  auto withHeader = [&](auto change) {
    std::vector<BYTE> copy = dib;
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(copy.data());
    change(*header);
    return FromDib(copy).IsValid();
  };
  EXPECT_TRUE(withHeader([](BITMAPINFOHEADER&) {}));
  EXPECT_FALSE(withHeader([](BITMAPINFOHEADER& h) { h.biWidth = -1; }));
  EXPECT_FALSE(withHeader([](BITMAPINFOHEADER& h) { h.biSize = 0; }));
  EXPECT_FALSE(withHeader([](BITMAPINFOHEADER& h) { h.biBitCount = 23; }));
  EXPECT_FALSE(withHeader([](BITMAPINFOHEADER& h) { h.biClrUsed = 100000; }));
  // Width times height overflows 32 bits here, so a size worked out in int could come out small
  // and plausible.
  EXPECT_FALSE(withHeader([](BITMAPINFOHEADER& h) { h.biWidth = 0x7FFFFFFF; h.biHeight = 0x7FFFFFFF; }));
  EXPECT_FALSE(CDIBitmap(static_cast<const BITMAPINFOHEADER*>(nullptr)).IsValid());
  // An uncompressed image size below rows x stride would let drawing read past the pixels.
  dib = MakeDib24({{A, B}, {C, D}}); // stride 8, two rows
  // Two rows of stride 8 need 16 bytes: 4 and 15 are too few, 16 is exact, and 0 means that the
  // size is to be worked out from the dimensions.
  EXPECT_FALSE(withHeader([](BITMAPINFOHEADER& h) { h.biSizeImage = 4; }));
  EXPECT_FALSE(withHeader([](BITMAPINFOHEADER& h) { h.biSizeImage = 15; }));
  EXPECT_TRUE(withHeader([](BITMAPINFOHEADER& h) { h.biSizeImage = 16; }));
  EXPECT_TRUE(withHeader([](BITMAPINFOHEADER& h) { h.biSizeImage = 0; }));
}

TEST_F(DIBitmapTest, CopiesAssignmentAndIdentity) {
  const Pixels pixels = {{RGB(192, 192, 192), A}};
  CDIBitmap bitmap = FromDib(MakeDib24(pixels));
  CDIBitmap copy(bitmap);
  EXPECT_EQ(Read(copy), pixels);
  // TRUE applies the grey adjustment to the copy as it is made; the source keeps its 192 grey.
  CDIBitmap adjusted(bitmap, TRUE);
  EXPECT_EQ(Read(adjusted)[0][0], RGB(212, 208, 200));
  CDIBitmap assigned;
  assigned = bitmap;
  EXPECT_EQ(Read(assigned), pixels);
  // Assigning an empty bitmap drops the picture held so far.
  assigned = CDIBitmap();
  EXPECT_FALSE(assigned.IsValid());
  // Equality means the same picture in the same object, not equal pixels: a copy with identical
  // pixels differs, and an empty bitmap doesn't even equal itself.
  EXPECT_TRUE(bitmap == bitmap);
  EXPECT_FALSE(bitmap == copy);
  EXPECT_TRUE(bitmap != copy);
  CDIBitmap empty;
  EXPECT_FALSE(empty == empty);
  EXPECT_EQ(empty.getWidth(), 0);
  EXPECT_EQ(empty.getHeight(), 0);
  EXPECT_EQ(empty.getInfo(), nullptr);
  EXPECT_EQ(empty.getMemSize(), 0u);
  EXPECT_EQ(CDIBitmap::getBits(nullptr), nullptr);
  EXPECT_FALSE(empty.Rotate(TRUE));

  ASSERT_TRUE(bitmap.Copy());
  // The clipboard gets the whole packed block, header and pixels, byte for byte as the bitmap
  // holds it.
  EXPECT_EQ(m_desktop.clipboard.size(), bitmap.getMemSize());
  EXPECT_EQ(std::memcmp(m_desktop.clipboard.data(), bitmap.getInfo(), bitmap.getMemSize()), 0);
}

// Keeps the arguments of the last stretch and the last colour set at each point. Its start values,
// rop 0 and an empty map, show that nothing was drawn.
class RecordingCanvas : public IDibCanvas {
 public:
  int stretchMode = 0;
  CRect dest, source;
  DWORD rop = 0;
  const BYTE* bits = nullptr;
  std::map<std::pair<int, int>, COLORREF> pixels;
  void SetStretchMode(int mode) override { stretchMode = mode; }
  void StretchDIBits(const CRect& d, const CRect& s, const BITMAPINFOHEADER*, const BYTE* b, std::size_t,
                     DWORD r) override {
    dest = d;
    source = s;
    bits = b;
    rop = r;
  }
  void SetPixel(int x, int y, COLORREF colour) override { pixels[{x, y}] = colour; }
};

TEST_F(DIBitmapTest, ShowStretchesWithTheFlagsRasterOperationAndDrawsASunkenFrame) {
  CDIBitmap bitmap = FromDib(MakeDib24({{A, B, C}, {D, E, F}}));
  // Flag 0x10 inverts and 0x100 combines with the background; when both are set, 0x100 wins.
  const std::pair<UINT, DWORD> rops[] = {{0, SRCCOPY}, {0x10, NOTSRCCOPY}, {0x100, SRCAND}, {0x110, SRCAND}};
  for (const auto& [flags, rop] : rops) {
    RecordingCanvas canvas;
    bitmap.Show(canvas, CRect{10, 20, 40, 60}, flags, CRect{});
    EXPECT_EQ(canvas.rop, rop) << flags;
    EXPECT_EQ(canvas.stretchMode, HALFTONE);
    // An empty source rectangle stands for the whole 3 x 2 bitmap.
    EXPECT_EQ(canvas.source, (CRect{0, 0, 3, 2}));
    EXPECT_EQ(canvas.dest, (CRect{10, 20, 40, 60}));
    EXPECT_EQ(canvas.bits, CDIBitmap::getBits(bitmap.getInfo()));
    EXPECT_TRUE(canvas.pixels.empty());
  }
  RecordingCanvas canvas;
  bitmap.Show(canvas, CRect{0, 0, 6, 5}, CDIBitmap::kShowSunken, CRect{1, 0, 2, 2});
  // The sunken frame moves the picture by one pixel right and down without changing its size. A
  // source rectangle that isn't empty is passed on as given.
  EXPECT_EQ(canvas.dest, (CRect{1, 1, 7, 6}));
  EXPECT_EQ(canvas.source, (CRect{1, 0, 2, 2}));
  const COLORREF black = RGB(0, 0, 0), grey = RGB(96, 96, 96), white = RGB(255, 255, 255);
  // The outer columns, x = 0 and x = 5 (right edge 6 less one), are black over the full height of
  // 5.
  for (int y = 0; y < 5; ++y) {
    EXPECT_EQ((canvas.pixels[{0, y}]), black);
    EXPECT_EQ((canvas.pixels[{5, y}]), black);
  }
  // Inside the black line the left and upper side is grey and the right and lower side white,
  // which makes the picture look pressed in. The lower left corner (1, 3) belongs to the grey
  // side.
  EXPECT_EQ((canvas.pixels[{1, 1}]), grey);
  EXPECT_EQ((canvas.pixels[{2, 2}]), grey);
  EXPECT_EQ((canvas.pixels[{4, 2}]), white);
  EXPECT_EQ((canvas.pixels[{2, 3}]), white);
  EXPECT_EQ((canvas.pixels[{3, 3}]), white);
  EXPECT_EQ((canvas.pixels[{1, 3}]), grey);
  RecordingCanvas untouched;
  // An empty bitmap draws neither picture nor frame.
  CDIBitmap().Show(untouched, CRect{0, 0, 5, 5}, 1, CRect{});
  EXPECT_EQ(untouched.rop, 0u);
  EXPECT_TRUE(untouched.pixels.empty());
}

} // namespace

namespace {

// A bitmap handle holds its own copy: changes of the bitmap after its making,
// and the bitmap's end, leave the handle's image as it was.
TEST_F(DIBitmapTest, BitmapHandleIsAnOwnedCopyThatComesBack) {
  // There is nothing to copy in an empty bitmap, so no handle is made.
  EXPECT_EQ(CDIBitmap().CreateHBITMAP(), nullptr);
  HBITMAP handle = nullptr;
  {
    CDIBitmap bitmap = FromDib(MakeDib24({{A, B, C}, {D, E, F}}));
    handle = bitmap.CreateHBITMAP();
    ASSERT_NE(handle, nullptr);
    // Blending fully to black after the handle is made would show in the handle if the two shared
    // their pixels; the end of the block then destroys the bitmap too.
    bitmap.AlphaBlending(TRUE, RGB(0, 0, 0), 100);
  }
  CDIBitmap back;
  ASSERT_TRUE(back.LoadFromHBITMAP(handle));
  EXPECT_EQ(Read(back), (Pixels{{A, B, C}, {D, E, F}}));
  // Loading leaves the handle with the caller, who still has to delete it. Deleting null reports
  // failure.
  EXPECT_TRUE(DeleteObject(handle));
  EXPECT_FALSE(DeleteObject(nullptr));
  // A failed load leaves no picture behind, not even the one loaded before.
  EXPECT_FALSE(back.LoadFromHBITMAP(nullptr));
  EXPECT_FALSE(back.IsValid());
}

// A handle whose block is no plausible DIB is refused, never read past its end.
TEST_F(DIBitmapTest, DamagedBitmapHandleIsRefused) {
  std::vector<BYTE> dib = MakeDib24({{A, B}});
  // Two pixels take 6 bytes and 2 of padding. Only the padding is cut off, yet the block is
  // shorter than its header demands.
  dib.resize(dib.size() - 2);
  // Builds the handle straight from the bytes, because CreateHBITMAP starts from a bitmap that
  // already passed the header checks. UniqueBitmap deletes it at the end of the test.
  zav::UniqueBitmap handle(std::make_unique<HBITMAP__>(dib).release());
  CDIBitmap bitmap;
  EXPECT_FALSE(bitmap.LoadFromHBITMAP(handle.get()));
}

} // namespace
