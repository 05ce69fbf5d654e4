#pragma once
// CStream (coclass ZavStream): the middleware's file stream, IStream over one
// file of the local disk plus Open, Close, Remove and CopyFrom. File errors
// come back as the negative Windows error numbers of their cause (-2 file not
// found, -5 access denied, -38 end of data, ...), not as HRESULTs made from them.
#include "middleware/interfaces/ZavnetClasses.h"
#include "middleware/interfaces/IZavStream.h"

#include <cstdio>
#include <string>

// The result of a read that delivered fewer bytes than asked for, when the
// caller gave no count to receive how many arrived.
inline constexpr HRESULT kStreamEndOfData = -38;

class CStream : public CComObjectRootEx<CComMultiThreadModel>,
                public CComCoClass<CStream, &CLSID_ZavStream>,
                public IZavStream {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IZavStream>, zav::com::ComEntry<IStream, IZavStream>,
                                         zav::com::ComEntry<ISequentialStream, IZavStream>>;

  CStream() = default;
  ~CStream();

  // ISequentialStream
  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
  // IStream
  HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
  HRESULT SetSize(ULARGE_INTEGER libNewSize) override;
  HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) override;
  HRESULT Commit(DWORD grfCommitFlags) override;
  HRESULT Revert() override { return E_NOTIMPL; }
  HRESULT LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
  HRESULT UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) override;
  HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) override;
  HRESULT Clone(IStream** ppstm) override;
  // IZavStream. Open on a stream whose file is still open closes that file first.
  HRESULT Open(BSTR name, LONG accessMode) override;
  HRESULT Close() override;
  HRESULT Remove(BSTR name) override;
  HRESULT CopyFrom(BSTR filename, ULONGLONG* pcbWritten) override;

  // For the middleware's own files: open by a UTF-8 path.
  HRESULT OpenPath(const std::string& path, LONG accessMode);
  // Writes what is buffered through to the disk (fsync); the mapped file error or S_OK.
  HRESULT Sync();
  bool IsOpen() const { return m_file != nullptr; }
  // Reads since Open that delivered fewer bytes than asked for: a reader that
  // must see a file whole tells a cut-off file by this.
  ULONG ShortReads() const { return m_shortReads; }
  // Whether the position stands at the end of the file.
  bool AtEnd();

 private:
  std::FILE* m_file = nullptr;
  CString m_name;
  LONG m_accessMode = 0;
  ULONG m_shortReads = 0;
};

// The result of a file error, from the errno that caused it.
HRESULT StreamFileError(int error);
