/*
 * Keeps one last-error code per thread and turns errno values into Win32 codes; the conversion
 * only returns its result and leaves the slot untouched.
 */
#include "platform/WinError.h"

#include <cerrno>

namespace {
thread_local DWORD t_lastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }

namespace zav {

LONG ErrnoToWin32(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENOSPC:
    case EDQUOT:
    case EIO: return ERROR_WRITE_FAULT;
    // An unlisted errno such as EINVAL still comes out as a failure, so only 0 gives
    // ERROR_SUCCESS.
    default: return ERROR_CANTWRITE;
  }
}

} // namespace zav
