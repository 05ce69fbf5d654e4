#pragma once
// A write-only IStream that collects the bytes in memory: a cache file is
// put together whole before it goes to the disk, so that a file whose bytes
// did not change is not written (and synced) again.
#include "platform/com/Com.h"

#include <string>

class CMemoryWriteStream : public CComObjectRootEx<CComMultiThreadModel>, public IStream {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IStream>, zav::com::ComEntry<ISequentialStream, IStream>>;

  HRESULT Read(void*, ULONG, ULONG*) override { return E_ACCESSDENIED; }
  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (!pv && cb) return E_POINTER;
    m_bytes.append(static_cast<const char*>(pv), cb);
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
  }
  HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return E_NOTIMPL; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }

  const std::string& Bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
};
