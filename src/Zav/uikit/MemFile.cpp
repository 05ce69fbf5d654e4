#include "uikit/MemFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

void CMemFile::GrowTo(std::size_t size) {
  if (size <= m_buffer.size()) return;
  const std::size_t steps = (size + m_growBytes - 1) / m_growBytes;
  m_buffer.resize(steps * m_growBytes);
}

UINT CMemFile::Read(void* buffer, UINT count) {
  if (m_position >= m_size || count == 0) return 0;
  const std::size_t n = std::min<std::size_t>(count, m_size - m_position);
  std::memcpy(buffer, m_buffer.data() + m_position, n);
  m_position += n;
  return static_cast<UINT>(n);
}

void CMemFile::Write(const void* buffer, UINT count) {
  if (count == 0) return;
  const std::size_t endAt = m_position + count;
  GrowTo(endAt);
  // A write after a seek beyond the end leaves zeros in the gap.
  if (m_position > m_size) std::fill(m_buffer.begin() + m_size, m_buffer.begin() + m_position, 0);
  std::memcpy(m_buffer.data() + m_position, buffer, count);
  m_position = endAt;
  m_size = std::max(m_size, endAt);
}

ULONGLONG CMemFile::Seek(LONGLONG offset, UINT from) {
  LONGLONG base = 0;
  if (from == current) base = static_cast<LONGLONG>(m_position);
  else if (from == end) base = static_cast<LONGLONG>(m_size);
  if ((offset < 0 && base + offset < 0) || (offset > 0 && base > std::numeric_limits<LONGLONG>::max() - offset))
    throw CFileException(CFileException::badSeek);
  m_position = static_cast<std::size_t>(base + offset);
  return m_position;
}

void CMemFile::SetLength(ULONGLONG length) {
  GrowTo(static_cast<std::size_t>(length));
  if (length > m_size) std::fill(m_buffer.begin() + m_size, m_buffer.begin() + length, 0);
  m_size = static_cast<std::size_t>(length);
  m_position = std::min(m_position, m_size);
}

std::vector<std::uint8_t> CMemFile::Detach() {
  m_buffer.resize(m_size);
  std::vector<std::uint8_t> bytes = std::move(m_buffer);
  m_buffer.clear();
  m_size = m_position = 0;
  return bytes;
}

void CMemFile::Attach(std::vector<std::uint8_t> bytes) {
  m_size = bytes.size();
  m_buffer = std::move(bytes);
  m_position = 0;
}

void CMemFileEx::SetFilePath(const char16_t* path) {
  if (!path) throw CInvalidArgException();
  m_strFileName = CString(path);
}
