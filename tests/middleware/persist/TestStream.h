#pragma once
// An IStream over bytes in memory for the persistence tests: what was written
// can be inspected, and reads or writes can be made to fail at a byte offset.
#include "platform/com/Com.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace persisttest {

class CTestStream : public CComObjectRootEx<CComMultiThreadModel>, public IStream {
 public:
  using ComInterfaces = zav::com::ComMap<zav::com::ComEntry<IStream>, zav::com::ComEntry<ISequentialStream, IStream>>;

  std::vector<BYTE> bytes;
  std::size_t position = 0;
  // A write reaching past this many bytes in total fails (E_FAIL); so does a read.
  std::size_t writeLimit = SIZE_MAX;
  std::size_t readFailAt = SIZE_MAX;

  HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override {
    if (position + cb > readFailAt) return E_FAIL;
    const std::size_t n = position < bytes.size() ? std::min<std::size_t>(cb, bytes.size() - position) : 0;
    if (n) std::memcpy(pv, bytes.data() + position, n);
    position += n;
    if (pcbRead) *pcbRead = static_cast<ULONG>(n);
    return pcbRead || n == cb ? S_OK : -38;
  }
  HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override {
    if (position + cb > writeLimit) return E_FAIL;
    if (bytes.size() < position + cb) bytes.resize(position + cb);
    if (cb) std::memcpy(bytes.data() + position, pv, cb);
    position += cb;
    if (pcbWritten) *pcbWritten = cb;
    return S_OK;
  }
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* at) override {
    const long long base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? position : bytes.size();
    position = static_cast<std::size_t>(base + move.QuadPart);
    if (at) at->QuadPart = position;
    return S_OK;
  }
  HRESULT SetSize(ULARGE_INTEGER size) override {
    bytes.resize(size.QuadPart);
    return S_OK;
  }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return E_NOTIMPL; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }

  void Rewind() { position = 0; }
  // The bytes as two-digit upper-case hex separated by blanks.
  std::string Hex() const {
    std::string text;
    char buffer[4];
    for (BYTE b : bytes) {
      std::snprintf(buffer, sizeof buffer, text.empty() ? "%02X" : " %02X", b);
      text += buffer;
    }
    return text;
  }
};

inline CComPtr<CComObject<CTestStream>> NewStream(std::vector<BYTE> bytes = {}) {
  CComPtr<CComObject<CTestStream>> stream;
  zav::com::MakeObject(stream);
  stream->bytes = std::move(bytes);
  return stream;
}

} // namespace persisttest
