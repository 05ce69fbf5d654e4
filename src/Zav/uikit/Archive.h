#pragma once
// A binary archive over memory with the byte layout of the class library's
// archive: little-endian integers and floats, counts as WORD or 0xFFFF+DWORD,
// and strings with their length prefix (UTF-16 strings marked by FF FE FF).
// Reading past the end or the wrong direction throws CArchiveException.
#include "platform/AfxException.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <cstring>
#include <vector>

class CArchiveException : public CException {
 public:
  enum Cause { none = 0, genericException = 1, readOnly = 2, endOfFile = 3, writeOnly = 4, badIndex = 5, badClass = 6, badSchema = 7 };
  explicit CArchiveException(int cause) : m_cause(cause) {}
  const char* what() const noexcept override { return "archive exception"; }
  int m_cause;
};

class CArchive {
 public:
  enum Mode { store = 0, load = 1 };

  // A storing archive writes into its own buffer (buffer()).
  CArchive();
  // A loading archive reads the given bytes.
  explicit CArchive(std::vector<std::uint8_t> bytes);

  bool IsStoring() const { return m_mode == store; }
  bool IsLoading() const { return m_mode == load; }
  const std::vector<std::uint8_t>& buffer() const { return m_bytes; }
  std::size_t position() const { return m_pos; }
  bool atEnd() const { return m_pos >= m_bytes.size(); }

  void Write(const void* data, std::size_t size);
  // Reads exactly size bytes or throws endOfFile.
  void Read(void* data, std::size_t size);

  void WriteCount(DWORD count);
  DWORD ReadCount();

  void WriteString(const CString& text);
  CString ReadCString();

  template <typename T>
  CArchive& storeValue(T value) {
    std::uint8_t bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T)); // the host is little-endian, as the format
    Write(bytes, sizeof(T));
    return *this;
  }
  template <typename T>
  CArchive& loadValue(T& value) {
    Read(&value, sizeof(T));
    return *this;
  }

 private:
  void requireMode(Mode mode) const;
  Mode m_mode;
  std::vector<std::uint8_t> m_bytes;
  std::size_t m_pos = 0;
};

#define ZAV_ARCHIVE_TYPE(T)                                                         \
  inline CArchive& operator<<(CArchive& ar, T value) { return ar.storeValue(value); } \
  inline CArchive& operator>>(CArchive& ar, T& value) { return ar.loadValue(value); }
ZAV_ARCHIVE_TYPE(std::int8_t)
ZAV_ARCHIVE_TYPE(std::uint8_t)
ZAV_ARCHIVE_TYPE(std::int16_t)
ZAV_ARCHIVE_TYPE(std::uint16_t)
ZAV_ARCHIVE_TYPE(std::int32_t)
ZAV_ARCHIVE_TYPE(std::uint32_t)
ZAV_ARCHIVE_TYPE(std::int64_t)
ZAV_ARCHIVE_TYPE(std::uint64_t)
ZAV_ARCHIVE_TYPE(float)
ZAV_ARCHIVE_TYPE(double)
#undef ZAV_ARCHIVE_TYPE

inline CArchive& operator<<(CArchive& ar, const CString& text) { ar.WriteString(text); return ar; }
inline CArchive& operator>>(CArchive& ar, CString& text) { text = ar.ReadCString(); return ar; }
