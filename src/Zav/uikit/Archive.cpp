/*
 * Stores values into a growing byte buffer, or loads them from a given one; the constructor picks
 * the direction. Scalars, counts and strings all funnel through Write and Read, which check the
 * direction and, on loading, the bytes left. Only Read advances m_pos, so loads must follow the
 * order of the stores.
 */
#include "uikit/Archive.h"

#include <cstring>

CArchive::CArchive() : m_mode(store) {}
CArchive::CArchive(std::vector<std::uint8_t> bytes) : m_mode(load), m_bytes(std::move(bytes)) {}

void CArchive::requireMode(Mode mode) const {
  // The cause names what the archive is: storing into a loading archive throws readOnly.
  if (m_mode != mode) throw CArchiveException(mode == store ? CArchiveException::readOnly : CArchiveException::writeOnly);
}

void CArchive::Write(const void* data, std::size_t size) {
  requireMode(store);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  m_bytes.insert(m_bytes.end(), bytes, bytes + size);
}

void CArchive::Read(void* data, std::size_t size) {
  requireMode(load);
  // m_pos never passes the end, so the subtraction cannot wrap; a refused read leaves m_pos
  // unmoved.
  if (size > m_bytes.size() - m_pos) throw CArchiveException(CArchiveException::endOfFile);
  if (size) std::memcpy(data, m_bytes.data() + m_pos, size);
  m_pos += size;
}

void CArchive::WriteCount(DWORD count) {
  // 0xFFFF itself takes the long form, as that WORD is the escape: 65535 becomes FF FF FF FF 00
  // 00.
  if (count < 0xFFFF) {
    *this << static_cast<WORD>(count);
  } else {
    *this << static_cast<WORD>(0xFFFF) << count;
  }
}

DWORD CArchive::ReadCount() {
  WORD small = 0;
  *this >> small;
  if (small != 0xFFFF) return small;
  DWORD count = 0;
  *this >> count;
  return count;
}

// Length prefix: a byte below 0xFF, else 0xFF and a WORD below 0xFFFE, else
// 0xFFFF and a DWORD. UTF-16 text is preceded by FF FE FF.
void CArchive::WriteString(const CString& text) {
  const std::u16string& s = text.str();
  *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFE);
  const std::size_t n = s.size();
  // The WORD form ends at 0xFFFD, since 0xFFFE in that place reads back as the UTF-16 marker.
  if (n < 0xFF) {
    *this << static_cast<BYTE>(n);
  } else if (n < 0xFFFE) {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(n);
  } else {
    *this << static_cast<BYTE>(0xFF) << static_cast<WORD>(0xFFFF) << static_cast<DWORD>(n);
  }
  for (char16_t c : s) *this << static_cast<WORD>(c);
}

CString CArchive::ReadCString() {
  bool wide = false;
  DWORD length = 0;
  // For FF FE FF 03 the first pass meets the marker, the second takes 3 as the length.
  for (;;) {
    BYTE b = 0;
    *this >> b;
    if (b < 0xFF) { length = b; break; }
    WORD w = 0;
    *this >> w;
    if (w == 0xFFFE) { wide = true; continue; } // the UTF-16 marker, then the real prefix
    if (w < 0xFFFF) { length = w; break; }
    *this >> length;
    break;
  }
  const std::size_t unit = wide ? 2 : 1;
  // Tested before allocating, so a damaged length throws first. With 5 bytes left, a wide length
  // of 3 fails, as 5 / 2 is 2.
  if (length > (m_bytes.size() - m_pos) / unit) throw CArchiveException(CArchiveException::endOfFile);
  std::u16string out(length, u'\0');
  if (wide) {
    for (DWORD i = 0; i < length; ++i) {
      WORD c = 0;
      *this >> c;
      out[i] = static_cast<char16_t>(c);
    }
    return CString(std::move(out));
  }
  std::string bytes(length, '\0');
  Read(bytes.data(), length);
  return CString::FromBytes(bytes);
}
