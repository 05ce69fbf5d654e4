/*
 * Declares the stream interfaces, the persistence interfaces that load and save through them, and
 * the structures and constants they exchange. IStream adds positioning, sizing, locking and
 * cloning to the plain reads and writes of ISequentialStream. IPersistStream builds on IPersist,
 * so a saved object can name its class as well as its data.
 */
#pragma once
// Structured-storage stream interfaces and the persistence interfaces on them.
#include "platform/WinTime.h" // LARGE_INTEGER and FILETIME, one definition for every user
#include "platform/com/Unknown.h"

// glibc's <fcntl.h> gives its mandatory-lock flag the name of a stream lock
// type as a macro; it is taken in first and dropped, so both can be seen.
#include <fcntl.h>
#undef LOCK_WRITE

// Two views of one 64-bit value. LowPart comes first to match little-endian storage: LowPart 1
// with HighPart 1 reads as QuadPart 0x100000001.
union ULARGE_INTEGER {
  struct {
    DWORD LowPart;
    DWORD HighPart;
  };
  ULONGLONG QuadPart;
};

struct STATSTG {
  // By COM convention the caller of Stat frees this name; passing STATFLAG_NONAME asks for none.
  LPOLESTR pwcsName;
  DWORD type;
  ULARGE_INTEGER cbSize;
  FILETIME mtime;
  FILETIME ctime;
  FILETIME atime;
  DWORD grfMode;
  DWORD grfLocksSupported;
  CLSID clsid;
  DWORD grfStateBits;
  DWORD reserved;
};

// Values for the dwOrigin argument of Seek.
inline constexpr DWORD STREAM_SEEK_SET = 0;
inline constexpr DWORD STREAM_SEEK_CUR = 1;
inline constexpr DWORD STREAM_SEEK_END = 2;
inline constexpr DWORD STGTY_STORAGE = 1;
inline constexpr DWORD STGTY_STREAM = 2;
// Can be declared under this name only because the macro was dropped above.
inline constexpr DWORD LOCK_WRITE = 1;
inline constexpr DWORD STATFLAG_DEFAULT = 0;
inline constexpr DWORD STATFLAG_NONAME = 1;

struct ISequentialStream : IUnknown {
  // The count actually read goes to pcbRead and can be less than cb, for example near the end of
  // the stream.
  virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
  virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
};
ZAV_DECLARE_INTERFACE_ID(ISequentialStream, u"{0C733A30-2A1C-11CE-ADE5-00AA0044773D}");

struct IStream : ISequentialStream {
  // The move is signed and the resulting position unsigned; moving by 0 from STREAM_SEEK_CUR just
  // reports the current position.
  virtual HRESULT Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) = 0;
  virtual HRESULT SetSize(ULARGE_INTEGER libNewSize) = 0;
  virtual HRESULT CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                         ULARGE_INTEGER* pcbWritten) = 0;
  virtual HRESULT Commit(DWORD grfCommitFlags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
  virtual HRESULT UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD dwLockType) = 0;
  virtual HRESULT Stat(STATSTG* pstatstg, DWORD grfStatFlag) = 0;
  // A clone shares the bytes but has its own seek position.
  virtual HRESULT Clone(IStream** ppstm) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IStream, u"{0000000C-0000-0000-C000-000000000046}");
using LPSTREAM = IStream*;

struct IPersist : IUnknown {
  virtual HRESULT GetClassID(CLSID* pClassID) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IPersist, u"{0000010C-0000-0000-C000-000000000046}");

struct IPersistStream : IPersist {
  // Answers S_OK for changed and S_FALSE for unchanged. Both are success codes, so compare with
  // S_OK instead of using SUCCEEDED.
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(IStream* pstm) = 0;
  // Pass fClearDirty as false when saving a copy, so the object still counts as changed.
  virtual HRESULT Save(IStream* pstm, BOOL fClearDirty) = 0;
  // Reports an upper bound, for reserving room before Save.
  virtual HRESULT GetSizeMax(ULARGE_INTEGER* pcbSize) = 0;
};
ZAV_DECLARE_INTERFACE_ID(IPersistStream, u"{00000109-0000-0000-C000-000000000046}");

inline constexpr IID IID_ISequentialStream = iid_of<ISequentialStream>();
inline constexpr IID IID_IStream = iid_of<IStream>();
inline constexpr IID IID_IPersist = iid_of<IPersist>();
inline constexpr IID IID_IPersistStream = iid_of<IPersistStream>();
