/*
 * Shortens logs by copying the tail of a large file to a temporary one and renaming that over the
 * original. SetUpLog reads the limits once and applies them to each log it finds configured.
 * Errors are not reported; the file concerned simply stays as it is.
 */
#include "app/trace/LogRotation.h"

#include "platform/KnownFolders.h"
#include "utility/Paths.h"
#include "utility/Registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Closes the descriptor on every return path. Copying one would close the same descriptor twice.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

bool CopyFrom(int from, off_t offset, int to) {
  if (::lseek(from, offset, SEEK_SET) < 0) return false;
  char block[1024];
  for (;;) {
    const ssize_t n = ::read(from, block, sizeof block);
    if (n < 0) return false;
    if (n == 0) return true;
    // write may take fewer bytes than offered: of 1024 with 600 taken, the next round offers the
    // remaining 424.
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(to, block + done, static_cast<std::size_t>(n - done));
      if (w <= 0) return false;
      done += w;
    }
  }
}

} // namespace

LogSizeLimits ReadLogSizeLimits() {
  LogSizeLimits limits;
  const long max = CRegistry::GetPrivateProfileLong(u"DEBUG", u"MAXLOGSIZE", 10240);
  const long min = CRegistry::GetPrivateProfileLong(u"DEBUG", u"MINLOGSIZE", 5120);
  // The pair is taken or refused as a whole: MAXLOGSIZE=100 alone meets the default minimum 5120,
  // so both defaults apply.
  if (max >= 0 && min >= 0 && max >= min) limits = {max, min};
  return limits;
}

void RotateLogFile(const std::string& path, const LogSizeLimits& limits) {
  Fd log{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (log.fd < 0) return;
  const off_t size = ::lseek(log.fd, 0, SEEK_END);
  if (size < 0 || size < static_cast<off_t>(limits.maxKiB) * 1024) return;
  const std::size_t slash = path.rfind('/');
  // The temporary file lies in the log's own folder because rename cannot cross file systems.
  std::string temp = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + "logXXXXXX";
  Fd out{::mkstemp(temp.data())};
  if (out.fd < 0) return;
  struct stat info {};
  if (::fstat(log.fd, &info) == 0) ::fchmod(out.fd, info.st_mode & 07777); // the log keeps its permissions
  // With the defaults, a log of 12288 KiB is copied from 7168 KiB onwards.
  const off_t keepFrom = size - static_cast<off_t>(limits.minKiB) * 1024;
  const bool copied = CopyFrom(log.fd, keepFrom < 0 ? 0 : keepFrom, out.fd) && ::fsync(out.fd) == 0;
  // Replacing by rename never leaves the log missing or half written.
  if (!copied || ::rename(temp.c_str(), path.c_str()) != 0) ::unlink(temp.c_str());
}

void SetUpLog() {
  const LogSizeLimits limits = ReadLogSizeLimits();
  const CString mainLog =
      ReplaceVariablesInPath(CRegistry::GetPrivateProfileStringEx(u"DEBUG", u"LOGFILE", GetAppPath(u"ZAVLOG.TXT")));
  RotateLogFile(mainLog.ToUtf8(), limits);
  // The default log moves to the state folder where the program's folder
  // takes no files; that copy is rotated as well.
  if (mainLog == GetAppPath(u"ZAVLOG.TXT")) RotateLogFile(zav::GetStateHome() + "/zav/ZAVLOG.TXT", limits);
  const CString nevoLog = ReplaceVariablesInPath(CRegistry::GetPrivateProfileStringEx(u"DEBUG", u"NEVOLOGFILE", u""));
  if (!nevoLog.IsEmpty() && nevoLog != mainLog) RotateLogFile(nevoLog.ToUtf8(), limits);
}
