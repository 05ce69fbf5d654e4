/*
 * Carries out the one-off commands that change the user file: a new password, a new user, an
 * inactivity date. All three go through ChangeUserFile, which locks the file, loads it, hands the
 * directory to a callback and saves it only if the callback returns true. For the first two,
 * ChangeUsers puts the password prompt in front of the callback. The commands return exit codes, 0
 * or 1, and write their messages to out.
 */
#include "server/UserCommands.h"

#include "platform/AtomicFile.h"
#include "server/auth/PasswordHash.h"
#include "server/auth/UserDirectory.h"

#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace zav::server {

namespace {

// One line of the input, without echo when it comes from a terminal.
std::string ReadSecret(std::istream& in, int fd, std::ostream& out, const char* prompt) {
  termios old{};
  // False for a pipe or a file; then there is neither a prompt nor a change of echo, and a
  // password can be piped in.
  const bool terminal = fd >= 0 && isatty(fd) && tcgetattr(fd, &old) == 0;
  if (terminal) {
    out << prompt << std::flush;
    termios quiet = old;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    tcsetattr(fd, TCSANOW, &quiet);
  }
  std::string secret;
  std::getline(in, secret);
  if (terminal) {
    // Without the saved settings put back, the terminal would stay without echo after the command.
    tcsetattr(fd, TCSANOW, &old);
    out << "\n";
  }
  // Piped text with CR LF line ends leaves the CR on the line, and it must not become part of the
  // password.
  if (!secret.empty() && secret.back() == '\r') secret.pop_back();
  return secret;
}

// Changes the user file under its lock; `change` returns false when there is nothing to write.
int ChangeUserFile(const CommandLine& line, std::ostream& out, bool create,
                   const std::function<bool(CUserDirectory&)>& change) {
  const std::string& path = line.options.usersPath;
  try {
    if (create) {
      const std::string folder = std::filesystem::path(path).parent_path().string();
      if (!folder.empty()) zav::CreateDirectories(folder, 0700);
    }
    // Taken before Load and in scope until after Save. Otherwise two commands at once could load
    // the same state, and the later Save would drop the other's change.
    zav::FileLock lock;
    if (const int error = lock.Acquire(path, create, 0600))
      throw UserFileError("cannot open the user file " + path + ": " + std::strerror(error));
    CUserDirectory users = CUserDirectory::Load(path);
    for (const std::string& warning : users.Warnings()) out << "zavserver: " << warning << "\n";
    if (!change(users)) return 1;
    users.Save(path);
    return 0;
  } catch (const std::exception& e) {
    out << "zavserver: " << e.what() << "\n";
    return 1;
  }
}

// Reads the password, then changes the user file under its lock.
int ChangeUsers(const CommandLine& line, std::istream& in, int inputFd, std::ostream& out, bool create,
                const std::function<bool(CUserDirectory&, const std::string& password)>& change) {
  return ChangeUserFile(line, out, create, [&](CUserDirectory& users) {
    // Asked for with the lock held and the file loaded, so a file that cannot be opened is
    // reported before anything is typed.
    const std::string password = ReadSecret(in, inputFd, out, "New password: ");
    if (password.empty()) {
      out << "zavserver: the password must not be empty\n";
      return false;
    }
    return change(users, password);
  });
}

} // namespace

int SetPasswordCommand(const CommandLine& line, std::istream& in, int inputFd, std::ostream& out) {
  const std::string& name = line.setPasswordFor;
  return ChangeUsers(line, in, inputFd, out, false, [&](CUserDirectory& users, const std::string& password) {
    auto user = users.Find(name);
    if (!user) {
      out << "zavserver: no user \"" << name << "\" in " << line.options.usersPath << "\n";
      return false;
    }
    user->passwordHash = HashPassword(password, line.options.hashIterations);
    users.Put(*user);
    out << "zavserver: password of \"" << name << "\" changed\n";
    return true;
  });
}

int AddUserCommand(const CommandLine& line, std::istream& in, int inputFd, std::ostream& out) {
  const std::string& name = line.addUser;
  // Tested before the file and the terminal are touched, so a refused name creates no folder and
  // asks for no password.
  if (name.empty() || name.find_first_of("|\r\n") != std::string::npos) {
    out << "zavserver: a user name must not be empty nor hold '|' or a line break\n";
    return 1;
  }
  return ChangeUsers(line, in, inputFd, out, true, [&](CUserDirectory& users, const std::string& password) {
    if (users.Find(name)) {
      out << "zavserver: the user \"" << name << "\" exists already; change the password with --set-password\n";
      return false;
    }
    users.Put(UserRecord{name, HashPassword(password, line.options.hashIterations), "", name, "", ""});
    out << "zavserver: user \"" << name << "\" added to " << line.options.usersPath << "\n";
    return true;
  });
}

int SetInactiveCommand(const CommandLine& line, std::ostream& out) {
  const std::string& name = line.setInactiveFor;
  return ChangeUserFile(line, out, false, [&](CUserDirectory& users) {
    auto user = users.Find(name);
    if (!user) {
      out << "zavserver: no user \"" << name << "\" in " << line.options.usersPath << "\n";
      return false;
    }
    // In the record an empty date stands for active; the dash is only its spelling on the command
    // line.
    user->inactiveSince = line.inactiveSince == "-" ? "" : line.inactiveSince;
    users.Put(*user);
    out << "zavserver: \"" << name << "\" is "
        << (user->inactiveSince.empty() ? std::string("active") : "inactive from " + user->inactiveSince) << "\n";
    return true;
  });
}

} // namespace zav::server
