#pragma once
// A write-only IStream that collects the bytes in memory: a cache file is
// put together whole before it goes to the disk, so that a file whose bytes
// did not change is not written (and synced) again.
#include "middleware/persist/MemoryStreamBase.h"

#include <string>

class CMemoryWriteStream : public CComObjectRootEx<CComMultiThreadModel>, public CMemoryStreamBase {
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

  const std::string& Bytes() const { return m_bytes; }

 private:
  std::string m_bytes;
};
