#include "app/crash/CrashHandler.h"

#include "platform/KnownFolders.h"
#include "utility/Registry.h"

#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// Everything the handler uses is prepared before any crash: fixed buffers,
// and only write(), open(), close() and the unwinder (loaded at arming).
char g_title[128] = "Application";
char g_folder[512] = "";
constexpr const char* kReportSuffix = ".crash.txt";
constexpr const char* kOfferedSuffix = ".offered.txt";

// Appends text to a fixed buffer, cutting what does not fit.
struct Buffer {
  char text[1024];
  std::size_t used = 0;
  void Add(const char* s) {
    while (*s && used + 1 < sizeof text) text[used++] = *s++;
    text[used] = '\0';
  }
  void AddNumber(unsigned long long value, unsigned base = 10) {
    char digits[32];
    int n = 0;
    do {
      const unsigned d = static_cast<unsigned>(value % base);
      digits[n++] = static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10);
      value /= base;
    } while (value && n < 32);
    while (n) {
      const char c[2] = {digits[--n], '\0'};
      Add(c);
    }
  }
};

void WriteAll(int fd, const char* text, std::size_t length) {
  while (length) {
    const ssize_t n = ::write(fd, text, length);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;
    }
    text += n;
    length -= static_cast<std::size_t>(n);
  }
}
void WriteText(int fd, const char* text) { WriteAll(fd, text, std::strlen(text)); }

const char* SignalName(int signal) {
  switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "SIGABRT";
  }
}

// The report's own file: created anew, never through a link, the user's only.
int CreateReport(Buffer& path) {
  if (!g_folder[0]) return -1;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  path.Add(g_folder);
  path.Add("/zav-");
  path.AddNumber(static_cast<unsigned long long>(now.tv_sec));
  path.Add("-");
  path.AddNumber(static_cast<unsigned long long>(::getpid()));
  path.Add(kReportSuffix);
  return ::open(path.text, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

void OnFatalSignal(int signal, siginfo_t* info, void*) {
  const int saved = errno;
  Buffer path;
  const int fd = CreateReport(path);
  if (fd >= 0) {
    Buffer head;
    head.Add("Program: ");
    head.Add(g_title);
    head.Add("\nSignal: ");
    head.Add(SignalName(signal));
    head.Add(" (");
    head.AddNumber(static_cast<unsigned>(signal));
    head.Add(")\nAddress: 0x");
    head.AddNumber(reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr), 16);
    head.Add("\nThread: ");
    head.AddNumber(static_cast<unsigned long long>(::syscall(SYS_gettid)));
    head.Add("\nBacktrace:\n");
    WriteText(fd, head.text);
    void* frames[64];
    const int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
  }
  const char* parts[] = {g_title, ": fatal signal ", SignalName(signal), fd >= 0 ? "; report " : "",
                         fd >= 0 ? path.text : "", "\n"};
  for (const char* part : parts) WriteText(STDERR_FILENO, part);
  errno = saved;
  ::raise(signal); // the handler was reset: the default action ends the process
}

bool EndsWith(const std::string& name, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  return name.size() >= n && name.compare(name.size() - n, n, suffix) == 0;
}

// Creates the folder for the user alone; an existing one must be the user's,
// not a link, and is closed to others.
bool PrepareFolder(const std::string& folder) {
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
    ::mkdir(folder.substr(0, slash).c_str(), 0700); // missing parents; existing ones stay as they are
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return false;
  if ((info.st_mode & 077) != 0) ::chmod(folder.c_str(), 0700);
  return true;
}

} // namespace

CString CrashReportFolder() { return CString::FromUtf8(zav::GetStateHome() + "/zav/crash"); }

void ArmCrashHandler(const char* title) {
  if (title && *title) {
    std::strncpy(g_title, title, sizeof g_title - 1);
    g_title[sizeof g_title - 1] = '\0';
  }
  if (CRegistry::GetPrivateProfileLong(u"DEBUG", u"COREDUMP", 0) != 1) {
    rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
  }
#if defined(__SANITIZE_ADDRESS__)
  return; // the sanitizer's own report is worth more
#endif
  const std::string folder = CrashReportFolder().ToUtf8();
  if (folder.size() < sizeof g_folder && PrepareFolder(folder)) std::strcpy(g_folder, folder.c_str());
  void* warmUp[1];
  ::backtrace(warmUp, 1); // loads the unwinder now, not inside the handler
  // A stack overflow leaves no stack to handle it on: the handler runs on a
  // stack of its own (the arming thread's; other threads use their own).
  static char alternateStack[64 * 1024];
  stack_t stack{};
  stack.ss_sp = alternateStack;
  stack.ss_size = sizeof alternateStack;
  ::sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_SIGINFO | SA_ONSTACK;
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(signal, &action, nullptr);
}

std::vector<CString> PendingCrashReports() {
  const std::string folder = CrashReportFolder().ToUtf8();
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (EndsWith(name, kReportSuffix)) names.push_back(name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end()); // the time is the first part of the name
  std::vector<CString> paths;
  for (const std::string& name : names) paths.push_back(CString::FromUtf8(folder + "/" + name));
  return paths;
}

void MarkCrashReportOffered(const CString& path) {
  std::string from = path.ToUtf8();
  if (!EndsWith(from, kReportSuffix)) return;
  const std::string to = from.substr(0, from.size() - std::strlen(kReportSuffix)) + kOfferedSuffix;
  ::rename(from.c_str(), to.c_str());
}
