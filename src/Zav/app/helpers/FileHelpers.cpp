#include "app/helpers/FileHelpers.h"

#include "app/desktop/ProgramRun.h"

#include "uikit/MessageBox.h"
#include "uikit/Strings.h"
#include "utility/Paths.h"
#include "utility/Registry.h"

#include <QDesktopServices>
#include <QUrl>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <future>
#include <thread>

namespace {

constexpr std::size_t kBlock = 4096;
constexpr UINT IDS_NO_LINKED_APPLICATION = 649;

// The path with its last extension (after the last dot of the file name) replaced.
std::string WithExtension(const std::string& path, const char* extension) {
  const std::size_t slash = path.rfind('/');
  const std::size_t dot = path.rfind('.');
  const std::size_t stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? dot : path.size();
  return path.substr(0, stem) + extension;
}

// A new file beside `target`, for the user only, never executable.
int CreateSibling(const std::string& target, std::string& temporary) {
  temporary = target + ".zavpart-XXXXXX";
  return ::mkstemp(temporary.data());
}

// Gives the new file the read and write rights of the file it is made from:
// a private file stays private, and nothing becomes executable.
void TakeRightsOf(int source, int target) {
  struct stat info {};
  if (::fstat(source, &info) == 0) ::fchmod(target, info.st_mode & 0666);
}

bool WriteAll(int fd, const unsigned char* data, std::size_t length) {
  while (length) {
    const ssize_t n = ::write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

} // namespace

bool GzipCompressFile(const CString& path, CString& outputPath) {
  const std::string source = path.ToUtf8();
  const std::string target = WithExtension(source, ".gz");
  const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  std::string temporary;
  const int out = CreateSibling(target, temporary);
  if (out < 0) {
    ::close(in);
    return false;
  }
  TakeRightsOf(in, out);
  gzFile gz = ::gzdopen(out, "wb");
  bool ok = gz != nullptr;
  unsigned char buffer[kBlock];
  while (ok) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ok = false;
    if (n <= 0) break;
    ok = ::gzwrite(gz, buffer, static_cast<unsigned>(n)) == n;
  }
  if (gz) ok = ::gzclose(gz) == Z_OK && ok;
  else ::close(out);
  ::close(in);
  if (ok && ::rename(temporary.c_str(), target.c_str()) == 0) {
    outputPath = CString::FromUtf8(target);
    return true;
  }
  ::unlink(temporary.c_str());
  return false;
}

// Inflates into a new file beside the original, which is replaced only when
// the whole stream was read within the limit: a damaged stream or a bomb
// leaves the file as it was and no partial output behind.
bool GzipDecompressFile(const CString& path, std::uint64_t limit) {
  const std::string target = path.ToUtf8();
  const int in = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  // zlib passes other data through unchanged; only a gzip stream is inflated.
  unsigned char magic[2] = {};
  if (::pread(in, magic, 2, 0) != 2 || magic[0] != 0x1F || magic[1] != 0x8B) {
    ::close(in);
    return false;
  }
  gzFile gz = ::gzdopen(in, "rb");
  if (!gz) {
    ::close(in);
    return false;
  }
  std::string temporary;
  const int out = CreateSibling(target, temporary);
  if (out < 0) {
    ::gzclose(gz);
    return false;
  }
  TakeRightsOf(in, out);
  std::uint64_t total = 0;
  bool ok = true;
  unsigned char buffer[kBlock];
  for (;;) {
    const int n = ::gzread(gz, buffer, sizeof buffer);
    if (n == 0) break;
    total += static_cast<std::uint64_t>(n > 0 ? n : 0);
    if (n < 0 || total > limit || !WriteAll(out, buffer, static_cast<std::size_t>(n))) {
      ok = false;
      break;
    }
  }
  ::gzclose(gz);
  ok = ::close(out) == 0 && ok;
  if (ok && ::rename(temporary.c_str(), target.c_str()) == 0) return true;
  ::unlink(temporary.c_str());
  return false;
}

bool IsPathTooLong(const CString& folder, const CString& fileName, UINT messageId, QWidget* owner) {
  CString base = folder;
  if (base.IsEmpty()) {
    char cwd[4096];
    base = CString::FromUtf8(::getcwd(cwd, sizeof cwd) ? cwd : ".") + u"/";
  }
  const CString full = base + fileName;
  if (full.GetLength() < kMaxPathLength || messageId == 0) return false;
  const CString text = CString::Formatted(zui::loadCString(messageId).c_str(), kMaxPathLength, full.c_str());
  zui::messageBox(owner, QString::fromStdU16String(text.str()), {}, MB_OK | MB_ICONWARNING);
  return true;
}

CString MakeTempFileName(const CString& extension, const CString& prefixOrSubfolder) {
  const CString folder = GetZavTempPath(); // ends in "/"
  if (folder.IsEmpty()) return CString();
  const bool prefix = prefixOrSubfolder.GetLength() <= 3;
  if (!prefix && prefixOrSubfolder.Find(u"..") >= 0) return CString(); // a subfolder stays inside
  std::string pattern = folder.ToUtf8() + (prefix ? prefixOrSubfolder.ToUtf8() : std::string()) + "XXXXXX.tmp";
  const int fd = ::mkstemps(pattern.data(), 4);
  if (fd < 0) return CString();
  ::close(fd);
  ::unlink(pattern.c_str());
  const CString unique = CString::FromUtf8(pattern);
  if (prefix) return unique + u"." + extension;
  const CString namePart = unique.Mid(unique.ReverseFind(u'/') + 1);
  return folder + prefixOrSubfolder + namePart + u"." + extension;
}

bool OpenWithShell(QWidget* owner, const CString& path) {
  if (QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdU16String(path.str())))) return true;
  zui::messageBox(owner, IDS_NO_LINKED_APPLICATION, MB_OK | MB_ICONWARNING);
  return false;
}

namespace {
// The arguments as a program receives them: split at blanks, a pair of
// double quotes keeping blanks inside one argument.
std::vector<std::string> SplitArguments(const std::string& text) {
  std::vector<std::string> items;
  std::string current;
  bool quoted = false, any = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (any) items.push_back(current);
      current.clear();
      any = false;
    } else {
      current += c;
      any = true;
    }
  }
  if (any) items.push_back(current);
  return items;
}
} // namespace

int StartProcess(const CString& program, const CString& arguments, int seconds, bool /*hidden: no console windows here*/) {
  std::string path = program.ToUtf8();
  std::string name = path;
  if (path.find('/') == std::string::npos) path = GetAppPath(program.c_str()).ToUtf8();
  else name = path.substr(path.rfind('/') + 1);
  std::vector<std::string> items = SplitArguments(arguments.ToUtf8());
  items.insert(items.begin(), name);
  pid_t pid = 0;
  if (const int rc = SpawnProgram(path, items, pid); rc != 0) return rc;
  // A thread of its own reaps the program, so none is left as a zombie.
  auto ended = std::make_shared<std::promise<void>>();
  std::future<void> done = ended->get_future();
  std::thread([pid, ended] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ended->set_value();
  }).detach();
  if (seconds > 0) done.wait_for(std::chrono::seconds(seconds));
  return 0;
}

bool IsProcessRunning(const CString& moduleName) {
  if (moduleName.IsEmpty()) return false;
  const std::string wanted = moduleName.ToUtf8();
  DIR* proc = ::opendir("/proc");
  if (!proc) return false;
  bool found = false;
  while (dirent* entry = ::readdir(proc)) {
    if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
    char target[4096];
    const std::string link = std::string("/proc/") + entry->d_name + "/exe";
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) continue; // not ours to look at, or ended meanwhile
    std::string exe(target, static_cast<std::size_t>(n));
    const std::string deleted = " (deleted)";
    if (exe.size() > deleted.size() && exe.compare(exe.size() - deleted.size(), deleted.size(), deleted) == 0)
      exe.resize(exe.size() - deleted.size());
    if (exe.substr(exe.rfind('/') + 1) == wanted) {
      found = true;
      break;
    }
  }
  ::closedir(proc);
  return found;
}
