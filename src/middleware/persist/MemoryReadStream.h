#pragma once
// A read-only IStream over bytes in memory: the cache files are read whole
// and then taken apart from memory, which costs a copy per field instead of
// a library call.
#include "platform/com/Com.h"

#include <string>

class CMemoryReadStream : public CComObjectRootEx<CComMultiThreadModel>, public IStream {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IStream>, zav::com::ComEntry<ISequentialStream, IStream>>;

  void SetBytes(std::string bytes) {
    m_bytes = std::move(bytes);
    m_position = 0;
    m_shortReads = 0;
  }

  // Fewer bytes than asked for give the end-of-data result (-38) without a count.
  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
  HRESULT Write(const void*, ULONG, ULONG*) override { return E_ACCESSDENIED; }
  HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) override;
  HRESULT SetSize(ULARGE_INTEGER) override { return E_ACCESSDENIED; }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return E_NOTIMPL; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }

  // Reads that delivered fewer bytes than asked for, and whether all was read.
  ULONG ShortReads() const { return m_shortReads; }
  bool AtEnd() const { return m_position >= m_bytes.size(); }

 private:
  std::string m_bytes;
  std::size_t m_position = 0;
  ULONG m_shortReads = 0;
};
