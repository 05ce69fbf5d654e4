#include "app/instance/CommandLine.h"

#include "utility/Registry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace {

// No password of any size we accept is longer; a file holding more is not
// a password file.
constexpr std::size_t kMaxSecretBytes = 4096;

bool StartsWithNoCase(const CString& text, std::u16string_view prefix) {
  return text.GetLength() >= static_cast<int>(prefix.size()) &&
         zav::CompareNoCase(text.str().substr(0, prefix.size()), prefix) == 0;
}

} // namespace

std::optional<std::string> ReadOwnSecretFile(const std::string& path, std::string& why) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    why = "cannot be opened";
    return std::nullopt;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    why = "is not a regular file";
    return std::nullopt;
  }
  if (info.st_uid != ::geteuid()) {
    why = "belongs to another user";
    return std::nullopt;
  }
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    why = "may be read by others (use chmod 600)";
    return std::nullopt;
  }
  std::string content(kMaxSecretBytes + 1, '\0');
  std::size_t used = 0;
  for (;;) {
    const ssize_t n = ::read(fd, content.data() + used, content.size() - used);
    if (n < 0) {
      why = "cannot be read";
      return std::nullopt;
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
    if (used > kMaxSecretBytes) {
      why = "is too long for a password file";
      return std::nullopt;
    }
  }
  content.resize(used);
  content = content.substr(0, content.find('\n'));
  if (!content.empty() && content.back() == '\r') content.pop_back();
  return content;
}

CString CZavCommandLineInfo::SwitchValue(const CString& afterKeyword) {
  CString value = afterKeyword;
  if (!value.IsEmpty() && (value[0] == u':' || value[0] == u'=')) value = value.Mid(1);
  // Quotes come off only as a pair around the whole value.
  if (value.GetLength() >= 2 && value[0] == u'"' && value.Find(u'"', 1) == value.GetLength() - 1)
    value = value.Mid(1, value.GetLength() - 2);
  return value;
}

void CZavCommandLineInfo::Parse(const std::vector<std::string>& arguments, const LineReader& readLine) {
  m_readLine = readLine;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const bool last = i + 1 == arguments.size();
    if (argument.size() > 1 && argument[0] == '-') {
      const std::size_t dashes = argument.size() > 2 && argument[1] == '-' ? 2 : 1;
      ParseParam(CString::FromUtf8(argument.substr(dashes)), true, last);
    } else {
      ParseParam(CString::FromUtf8(argument), false, last);
    }
  }
  m_readLine = nullptr;
}

void CZavCommandLineInfo::ParseParam(const CString& parameter, bool isSwitch, bool) {
  if (!isSwitch) {
    m_requestFile = parameter;
    return;
  }
  if (StartsWithNoCase(parameter, u"user")) {
    m_userName = SwitchValue(parameter.Mid(4));
  } else if (StartsWithNoCase(parameter, u"pass")) {
    TakePasswordValue(SwitchValue(parameter.Mid(4)));
  } else if (StartsWithNoCase(parameter, u"nevo")) {
    m_nevo = SwitchValue(parameter.Mid(4));
  } else if (parameter.CompareNoCase(u"help") == 0 || parameter.CompareNoCase(u"h") == 0) {
    m_help = true;
  } else if (parameter.CompareNoCase(u"dde") == 0) {
    m_ddeFromInput = true;
  } else {
    m_errors.push_back("unknown option -" + parameter.ToUtf8() + " (see --help)");
  }
}

void CZavCommandLineInfo::TakePasswordValue(const CString& value) {
  m_password.Empty();
  if (value == u"-") {
    std::optional<std::string> line = m_readLine ? m_readLine() : std::nullopt;
    if (!line) {
      m_errors.push_back("--pass=-: no password on standard input");
      return;
    }
    m_password = CString::FromUtf8(*line);
    return;
  }
  if (value.GetLength() > 1 && value[0] == u'@') {
    std::string why;
    const std::string path = value.Mid(1).ToUtf8();
    if (std::optional<std::string> secret = ReadOwnSecretFile(path, why)) m_password = CString::FromUtf8(*secret);
    else m_errors.push_back("--pass=@FILE: the password file " + why + "; the password was not used");
    return;
  }
  if (value.IsEmpty()) return;
  if (CRegistry::GetPrivateProfileLong(u"ZAV", u"ALLOWCOMMANDLINEPASSWORD", 0) != 0) {
    m_password = value;
    return;
  }
  m_errors.push_back(
      "a password on the command line can be read by every local user and was not used: "
      "give --pass=@FILE (a file only you can read) or --pass=- (standard input)");
}

std::string CZavCommandLineInfo::Usage() {
  return "Usage: Zav [OPTION]... [REQUEST-FILE]\n"
         "Starts the Zav news client, or hands REQUEST-FILE to the running Zav of this user.\n"
         "\n"
         "  --user=NAME        sign in as NAME\n"
         "  --pass=@FILE       read the password from FILE (owned by you, mode 600)\n"
         "  --pass=-           read the password from standard input\n"
         "  --nevo=NAME        start the monitoring station for NAME after sign-in\n"
         "  --dde              read a LOGIN or VOZOVOR command from standard input and\n"
         "                     hand it to the running Zav\n"
         "  --help             show this help and exit\n";
}

DdeCommand ParseDdeCommand(const CString& command) {
  DdeCommand result;
  CString upper = command;
  upper.MakeUpper();
  const int bar = upper.Find(u'|');
  if (bar < 0) return result;
  result.hasSeparator = true;
  result.prefix = upper.Left(bar);
  // The values are cut from the command as received, in their own case.
  auto quoted = [&](std::u16string_view keyword, int from, int& end) {
    end = from;
    const int at = command.Find(keyword, from);
    if (at < 0) return CString();
    const int start = at + static_cast<int>(keyword.size());
    const int close = command.Find(u'"', start);
    if (close < 0) return CString();
    end = close + 1;
    return command.Mid(start, close - start);
  };
  int afterUser = 0;
  result.user = quoted(u"/user=\"", 0, afterUser);
  int afterPass = 0;
  result.password = quoted(u"/pass=\"", afterUser, afterPass);
  return result;
}
