#include "middleware/hits/MeldungText.h"

#include "middleware/hits/TrefferRecord.h"
#include "utility/Registry.h"

#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bytes 0x80 to 0x9F of Windows-1252; the rest is Latin-1.
constexpr char16_t kWindows1252[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

} // namespace

std::optional<CString> ConvertToBRText(const char16_t* text, const char16_t* meta, MeldungsFormat format) {
  if (!text) return std::nullopt;
  CString composed(text);
  if (format != VollFormatHTML) MarkLineBreaks(composed);
  if (meta && *meta) {
    CString metaText(meta);
    MarkLineBreaks(metaText);
    composed += u"\u00BFBR---------------------------\u00BFBR";
    composed += metaText;
  }
  return composed;
}

std::optional<CString> MeldungsFileText() {
  const CString path = CRegistry::GetPrivateProfileStringEx(u"DEBUG", u"MELDUNGSFILE", u"", 1);
  if (path.IsEmpty()) return std::nullopt;
  return ReadMeldungsFile(path);
}

std::optional<CString> ZorbMeldungsFileText() {
  const CString path = CRegistry::GetPrivateProfileStringEx(u"DEBUG", u"MELDUNGSFILEZORB", u"", 1);
  if (path.IsEmpty()) return std::nullopt;
  return ReadMeldungsFile(path, MeldungsFileCoding::Utf16);
}

namespace {

// The bytes of a regular file of at most kMaxMeldungsFile bytes; none for
// anything else. Neither a device nor a pipe that would hold the call.
std::optional<std::string> ReadBoundedFile(const CString& path) {
  const int fd = ::open(path.ToUtf8().c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<std::size_t>(info.st_size) > kMaxMeldungsFile) {
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes;
  char piece[4096];
  // A file that grows meanwhile is read up to the bound.
  while (bytes.size() <= kMaxMeldungsFile) {
    const ssize_t got = ::read(fd, piece, sizeof piece);
    if (got < 0) {
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    bytes.append(piece, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

// Each block of the file is taken as a text of its own: a zero character ends
// that block's text, the next block goes on.
std::u16string DecodeAnsi(std::string_view bytes) {
  constexpr std::size_t kBlock = 1000;
  std::u16string text;
  for (std::size_t start = 0; start < bytes.size(); start += kBlock) {
    for (const char c : bytes.substr(start, kBlock)) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte == 0) break;
      text += byte >= 0x80 && byte < 0xA0 ? kWindows1252[byte - 0x80] : static_cast<char16_t>(byte);
    }
  }
  return text;
}

std::u16string DecodeUtf16(std::string_view bytes) {
  constexpr std::size_t kBlock = 2000;
  std::u16string text;
  for (std::size_t start = 0; start < bytes.size(); start += kBlock) {
    const std::string_view block = bytes.substr(start, kBlock);
    // Little-endian units; an odd last byte is no character.
    for (std::size_t i = 0; i + 1 < block.size(); i += 2) {
      const auto unit = static_cast<char16_t>(static_cast<unsigned char>(block[i]) |
                                              static_cast<unsigned char>(block[i + 1]) << 8);
      if (unit == 0) break;
      text += unit;
    }
  }
  return text;
}

} // namespace

std::optional<CString> ReadMeldungsFile(const CString& path, MeldungsFileCoding coding) {
  const std::optional<std::string> bytes = ReadBoundedFile(path);
  if (!bytes) return std::nullopt;
  std::u16string text = coding == MeldungsFileCoding::Utf16 ? DecodeUtf16(*bytes) : DecodeAnsi(*bytes);
  // The first character is the file's byte-order mark.
  if (!text.empty()) text.erase(0, 1);
  std::erase(text, u'\r');
  return CString(std::move(text));
}
