/*
 * Maps the stream operations onto one stdio FILE and turns errno values into negative results.
 * OpenPath closes what is open, opens a descriptor and wraps it in the FILE; Open goes through it
 * after converting its name. Reading, writing, seeking and copying share the FILE's single
 * position. Written bytes may wait in the stdio buffer until Commit, Sync, SetSize or Close pushes
 * them to the kernel.
 */
#include "middleware/persist/ZavStream.h"

#include "platform/Utf.h"
#include "utility/Paths.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// <fcntl.h> defines a flag of this name; the stream's lock type is meant here.
#undef LOCK_WRITE

namespace {

// 100 ns ticks since 1601 from a POSIX time.
FILETIME FileTimeOf(const timespec& t) {
  // 11644473600 is the number of seconds from 1601 to 1970. A time of 0 s and 250 ns gives
  // 116444736000000000 + 2 ticks.
  const ULONGLONG ticks = (static_cast<ULONGLONG>(t.tv_sec) + 11644473600ull) * 10000000ull +
                          static_cast<ULONGLONG>(t.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

std::string PathOf(BSTR name) { return zav::Utf16ToUtf8(zav::com::BstrView(name)); }

} // namespace

HRESULT StreamFileError(int error) {
  switch (error) {
    case ENOENT: return -2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return -3;
    case EMFILE:
    case ENFILE: return -4;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return -5;
    case EBADF: return -6;
    case ENOSPC:
    case EDQUOT: return -39;
    case ESPIPE:
    case EINVAL:
    case EOVERFLOW: return -25;
    case EAGAIN:
    case EDEADLK: return -33;
    case EBUSY:
    case ETXTBSY: return -32;
    default: return E_FAIL;
  }
}

CStream::~CStream() { Close(); }

HRESULT CStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
  if (!pv || !m_file) return E_POINTER;
  const std::size_t got = ::fread_unlocked(pv, 1, cb, m_file);
  if (got < cb) {
    ++m_shortReads;
    if (std::ferror(m_file)) {
      const int error = errno;
      std::clearerr(m_file);
      return StreamFileError(error);
    }
    // The end-of-file mark is sticky; without clearing it a later read could stop at once although
    // the file has grown.
    std::clearerr(m_file);
  }
  // With 10 bytes left, a request for 16 gives S_OK and a count of 10 when pcbRead is set, but -38
  // when it is null. The 10 bytes are in pv and consumed either way.
  if (pcbRead) {
    *pcbRead = static_cast<ULONG>(got);
    return S_OK;
  }
  return got < cb ? kStreamEndOfData : S_OK;
}

HRESULT CStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
  if (!pv || !m_file) return E_POINTER;
  if (::fwrite_unlocked(pv, 1, cb, m_file) != cb) {
    const int error = errno;
    std::clearerr(m_file);
    return StreamFileError(error);
  }
  // The count is set on full success alone. Success can mean merely that the bytes are buffered,
  // so a full disk may show first in Commit or Sync.
  if (pcbWritten) *pcbWritten = cb;
  return S_OK;
}

HRESULT CStream::Seek(LARGE_INTEGER dlibMove, DWORD dwOrigin, ULARGE_INTEGER* plibNewPosition) {
  if (!m_file) return E_POINTER;
  // Only the low half counts, as a signed number: positions end at 2^31 - 1.
  const auto move = static_cast<std::int32_t>(static_cast<std::uint32_t>(dlibMove.QuadPart));
  const int whence = dwOrigin == STREAM_SEEK_CUR ? SEEK_CUR : dwOrigin == STREAM_SEEK_END ? SEEK_END : SEEK_SET;
  if (::fseeko(m_file, move, whence) != 0) return StreamFileError(errno);
  if (plibNewPosition) {
    const off_t position = ::ftello(m_file);
    plibNewPosition->QuadPart =
        static_cast<ULONGLONG>(static_cast<LONGLONG>(static_cast<std::int32_t>(static_cast<std::uint32_t>(position))));
  }
  return S_OK;
}

HRESULT CStream::SetSize(ULARGE_INTEGER libNewSize) {
  if (!m_file) return E_POINTER;
  // Buffered bytes must reach the file before it is cut: flushed later, they could lengthen it
  // again. The stream position is not moved.
  if (std::fflush(m_file) != 0 || ::ftruncate(::fileno(m_file), static_cast<off_t>(libNewSize.QuadPart)) != 0)
    return StreamFileError(errno);
  return S_OK;
}

HRESULT CStream::CopyTo(IStream* pstm, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead, ULARGE_INTEGER* pcbWritten) {
  if (pcbRead) pcbRead->QuadPart = 0;
  if (pcbWritten) pcbWritten->QuadPart = 0;
  if (!pstm) return E_POINTER;
  // The low half of cb sets the block size, not the total: the copy rewinds and runs to the end of
  // this file. Ten bytes with cb 4 travel as 4, 4 and 2.
  const ULONG chunk = cb.LowPart;
  if (chunk == 0) return S_OK;
  LARGE_INTEGER start{};
  Seek(start, STREAM_SEEK_SET, nullptr);
  std::vector<BYTE> buffer(chunk);
  for (;;) {
    ULONG got = 0;
    if (FAILED(Read(buffer.data(), chunk, &got)) || got == 0) return S_OK;
    if (pcbRead) pcbRead->QuadPart += got;
    ULONG written = 0;
    if (FAILED(pstm->Write(buffer.data(), got, &written))) written = 0;
    if (pcbWritten) pcbWritten->QuadPart += written;
    if (written < got) return E_FAIL;
  }
}

HRESULT CStream::Commit(DWORD) {
  if (!m_file) return E_POINTER;
  if (std::fflush(m_file) != 0) return StreamFileError(errno);
  return S_OK;
}

HRESULT CStream::Sync() {
  if (!m_file) return E_POINTER;
  // fsync covers what the kernel already has, so the stdio buffer must be flushed first.
  if (std::fflush(m_file) != 0 || ::fsync(::fileno(m_file)) != 0) return StreamFileError(errno);
  return S_OK;
}

namespace {

HRESULT LockRange(std::FILE* file, ULARGE_INTEGER offset, ULARGE_INTEGER length, short type) {
  if (!file) return E_POINTER;
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset.QuadPart);
  lock.l_len = static_cast<off_t>(length.QuadPart);
  // F_SETLK does not wait. EACCES here means that another process holds the range, hence -33 and
  // not the table's -5. These locks belong to the process, and closing any of its descriptors for
  // the file drops them.
  if (::fcntl(::fileno(file), F_SETLK, &lock) != 0) return errno == EACCES ? -33 : StreamFileError(errno);
  return S_OK;
}

} // namespace

HRESULT CStream::LockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD) {
  // A read-only stream can only hold a shared lock.
  return LockRange(m_file, libOffset, cb, (m_accessMode & 3) == kStreamModeRead ? F_RDLCK : F_WRLCK);
}

HRESULT CStream::UnlockRegion(ULARGE_INTEGER libOffset, ULARGE_INTEGER cb, DWORD) {
  return LockRange(m_file, libOffset, cb, F_UNLCK);
}

HRESULT CStream::Stat(STATSTG* pstatstg, DWORD) {
  if (!pstatstg) return E_POINTER;
  pstatstg->pwcsName = static_cast<LPOLESTR>(CoTaskMemAlloc((m_name.str().size() + 1) * sizeof(char16_t)));
  if (pstatstg->pwcsName)
    std::char_traits<char16_t>::copy(pstatstg->pwcsName, m_name.c_str(), m_name.str().size() + 1);
  pstatstg->type = STGTY_STREAM;
  pstatstg->cbSize.QuadPart = 0;
  struct stat named {};
  // The size is looked up by name, so bytes still in the stdio buffer are not counted; the times
  // below come from the open file.
  if (::stat(zav::Utf16ToUtf8(m_name.str()).c_str(), &named) == 0)
    pstatstg->cbSize.QuadPart = static_cast<ULONGLONG>(named.st_size);
  struct stat open {};
  if (m_file && ::fstat(::fileno(m_file), &open) == 0) {
    pstatstg->mtime = FileTimeOf(open.st_mtim);
    pstatstg->ctime = FileTimeOf(open.st_ctim);
    pstatstg->atime = FileTimeOf(open.st_atim);
  }
  pstatstg->grfMode = static_cast<DWORD>(m_accessMode);
  pstatstg->grfLocksSupported = LOCK_WRITE;
  pstatstg->clsid = CLSID_ZavStream;
  return S_OK;
}

HRESULT CStream::Clone(IStream** ppstm) {
  if (!ppstm) return E_POINTER;
  *ppstm = this;
  // The clone is this same object with one more reference, so moving its position moves this
  // stream's too.
  AddRef();
  return S_OK;
}

HRESULT CStream::Open(BSTR name, LONG accessMode) {
  const HRESULT hr = OpenPath(PathOf(name), accessMode);
  // Set after OpenPath, which stores a name converted from UTF-8; this puts the caller's UTF-16
  // text back, also when opening failed.
  m_name = CString(zav::com::BstrView(name));
  return hr;
}

HRESULT CStream::OpenPath(const std::string& path, LONG accessMode) {
  Close();
  m_name = CString::FromUtf8(path);
  m_accessMode = accessMode; // as given: Stat reports it so, the file always opens binary
  m_shortReads = 0;
  int flags = O_CLOEXEC;
  const char* fmode = "rb";
  switch (accessMode & 3) {
    // fdopen does not truncate, even with "wb": whether old content goes is decided by O_TRUNC
    // below. Without it a shorter write leaves the old tail in place.
    case kStreamModeWrite: flags |= O_WRONLY; fmode = "wb"; break;
    case kStreamModeReadWrite: flags |= O_RDWR; fmode = "r+b"; break;
    default: flags |= O_RDONLY; break;
  }
  if (accessMode & kStreamModeCreate) {
    flags |= O_CREAT;
    if (!(accessMode & kStreamModeNoTruncate)) flags |= O_TRUNC;
  }
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return StreamFileError(errno);
  struct stat info {};
  // Opening a directory read-only succeeds on POSIX systems, so it has to be turned away here.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return StreamFileError(EISDIR);
  }
  m_file = ::fdopen(fd, fmode);
  if (!m_file) {
    const int error = errno;
    ::close(fd);
    return StreamFileError(error);
  }
  return S_OK;
}

HRESULT CStream::Close() {
  if (m_file) {
    std::fclose(m_file);
    m_file = nullptr;
  }
  return S_OK;
}

bool CStream::AtEnd() {
  if (!m_file) return true;
  // stdio notices the end after a read has failed, so one byte is tried and pushed back. A read
  // error counts as the end as well.
  const int c = std::fgetc(m_file);
  if (c == EOF) {
    std::clearerr(m_file);
    return true;
  }
  std::ungetc(c, m_file);
  return false;
}

HRESULT CStream::Remove(BSTR name) {
  const std::u16string pattern(zav::com::BstrView(name));
  if (!pattern.empty()) RemoveFiles(pattern.c_str());
  return S_OK;
}

HRESULT CStream::CopyFrom(BSTR filename, ULONGLONG* pcbWritten) {
  if (!pcbWritten) return E_POINTER;
  *pcbWritten = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> source(std::fopen(PathOf(filename).c_str(), "rb"), &std::fclose);
  // A source that cannot be opened gives S_OK with a count of 0, so callers must look at the count
  // to see whether anything was copied.
  if (!source) return S_OK;
  // The whole file in one buffer; its length is taken as a 32-bit number.
  std::fseek(source.get(), 0, SEEK_END);
  const auto length = static_cast<std::uint32_t>(std::ftell(source.get()));
  std::fseek(source.get(), 0, SEEK_SET);
  std::vector<BYTE> buffer(length);
  const std::size_t got = length ? std::fread(buffer.data(), 1, length, source.get()) : 0;
  if (got == 0) return S_OK;
  ULONG written = 0;
  if (FAILED(Write(buffer.data(), static_cast<ULONG>(got), &written))) written = 0;
  *pcbWritten = written;
  return written == got ? S_OK : E_FAIL;
}
