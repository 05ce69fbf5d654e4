#pragma once
// IZavStream, the middleware's file stream, and IZavPersistStream, the
// persistence interface of the value objects that nest in each other's
// stream form.
#include "platform/com/Com.h"

struct IZavStream : IStream {
  virtual HRESULT Open(BSTR name, LONG accessMode) = 0;
  virtual HRESULT Close() = 0;
  virtual HRESULT Remove(BSTR name) = 0;
  virtual HRESULT CopyFrom(BSTR filename, ULONGLONG* pcbWritten) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavStream, u"{4351A275-DBF4-4B65-9FDA-7D56498E8A99}");

// IPersistStream plus the object's own data: PersistData writes (save != 0)
// or reads (save == 0) what follows the interface identifier.
struct IZavPersistStream : IPersistStream {
  virtual HRESULT PersistData(IStream* pstm, LONG save) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IZavPersistStream, u"{9B2F4C61-7E3A-4D85-B1C2-5A8E0F6D3B47}");

// Access modes of IZavStream::Open.
inline constexpr LONG kStreamModeRead = 0x0000;
inline constexpr LONG kStreamModeWrite = 0x0001;
inline constexpr LONG kStreamModeReadWrite = 0x0002;
inline constexpr LONG kStreamModeCreate = 0x1000;
inline constexpr LONG kStreamModeNoTruncate = 0x2000;
inline constexpr LONG kStreamModeBinary = 0x8000;
