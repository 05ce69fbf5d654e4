#pragma once
// A file in memory with the class library's interface: reads, writes and
// seeks over a buffer that grows in fixed steps. CMemFileEx adds a file name
// (the document history names its state records) and grows by 1024 bytes.
#include "platform/AfxException.h"
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <vector>

class CInvalidArgException : public CException {
 public:
  const char* what() const noexcept override { return "invalid argument"; }
};

class CFileException : public CException {
 public:
  enum Cause { none = 0, badSeek = 10, endOfFile = 13 };
  explicit CFileException(int cause) : m_cause(cause) {}
  const char* what() const noexcept override { return "file exception"; }
  int m_cause;
};

class CMemFile {
 public:
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  explicit CMemFile(UINT growBytes = 1024) : m_growBytes(growBytes ? growBytes : 1024) {}
  virtual ~CMemFile() = default;
  CMemFile(const CMemFile&) = delete;
  CMemFile& operator=(const CMemFile&) = delete;

  // Up to count bytes from the position; the number read.
  UINT Read(void* buffer, UINT count);
  // Writes at the position, growing the file as needed.
  void Write(const void* buffer, UINT count);
  // The new position; before the start throws badSeek.
  ULONGLONG Seek(LONGLONG offset, UINT from);
  void SeekToBegin() { Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  ULONGLONG GetPosition() const { return m_position; }
  ULONGLONG GetLength() const { return m_size; }
  void SetLength(ULONGLONG length);

  // Hands the contents over (the file is empty afterwards).
  std::vector<std::uint8_t> Detach();
  // Takes bytes over as the contents, position at the start.
  void Attach(std::vector<std::uint8_t> bytes);
  // Bytes reserved (grows in steps of the growth increment).
  std::size_t GetBufferSize() const { return m_buffer.size(); }

  virtual void SetFilePath(const char16_t* path) { m_strFileName = path ? CString(path) : CString(); }
  const CString& GetFilePath() const { return m_strFileName; }

 protected:
  CString m_strFileName;

 private:
  void GrowTo(std::size_t size);
  UINT m_growBytes;
  std::vector<std::uint8_t> m_buffer;
  std::size_t m_size = 0;
  std::size_t m_position = 0;
};

class CMemFileEx : public CMemFile {
 public:
  CMemFileEx() : CMemFile(1024) {}
  // A null path is an invalid argument; any other becomes the file's name.
  void SetFilePath(const char16_t* path) override;
};
