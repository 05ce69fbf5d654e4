/*
 * Writes log bytes straight to a file descriptor without a buffer of its own. Append and
 * WriteWholeFile share WriteAll, which goes on until the bytes are written or an error occurs, and
 * OpenLogFile adds a second place to try when the first cannot be opened.
 */
#include "utility/LogFile.h"

#include "platform/AtomicFile.h"
#include "platform/KnownFolders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace zav {

namespace {

// One write() for the whole buffer; a short write (disk full, signal) is
// continued so nothing is lost.
int WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      // A signal came before any byte was written, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return 0;
}

} // namespace

int LogFile::Open(const std::string& path) {
  Close();
  m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  return m_fd >= 0 ? 0 : errno;
}

void LogFile::Close() {
  if (m_fd >= 0) ::close(m_fd);
  // Lets Close run again, as the destructor does, without closing a descriptor number that is in
  // use elsewhere by then.
  m_fd = -1;
}

bool LogFile::Append(std::string_view bytes) { return m_fd >= 0 && WriteAll(m_fd, bytes) == 0; }

int OpenLogFile(LogFile& file, std::string& path, std::string_view fallbackName) {
  const int error = file.Open(path);
  if (error == 0 || fallbackName.empty()) return error;
  const std::string stateHome = GetStateHome();
  if (stateHome.empty()) return error;
  const std::string folder = stateHome + "/zav";
  if (CreateDirectories(folder, 0700) != 0) return error;
  std::string fallback = folder + "/" + std::string(fallbackName);
  if (file.Open(fallback) != 0) return error;
  // The caller's path changes only once the fallback is open.
  path = std::move(fallback);
  return 0;
}

int WriteWholeFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  const int written = WriteAll(fd, bytes);
  const int closed = ::close(fd) == 0 ? 0 : errno;
  return written ? written : closed;
}

} // namespace zav
