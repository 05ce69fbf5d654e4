#pragma once
// CZavCommandLineInfo: the program's command line. Switches begin with "-"
// or "--": user, pass and nevo take a value (after ":" or "=", optionally in
// double quotes), help prints the usage; the last other argument is the
// request file.
//
// A password written on the command line is visible to every local user, so
// pass takes "-" (one line from standard input) or "@FILE" (a regular file of
// the user's own that no group or other may read); a literal value is
// accepted only where [ZAV] ALLOWCOMMANDLINEPASSWORD=1. The command line is
// never logged.
#include "platform/CString.h"

#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

class CZavCommandLineInfo {
 public:
  // Reads the line for "pass=-" (the real one reads standard input once).
  using LineReader = std::function<std::optional<std::string>()>;

  // Parses the arguments after the program name; fills Errors() with what
  // was refused (for standard error, never for the log).
  void Parse(const std::vector<std::string>& arguments, const LineReader& readLine);
  // The framework's hook for one parameter (the switch prefix removed).
  void ParseParam(const CString& parameter, bool isSwitch, bool last);

  CString TakeUserName() {
    ++m_userNameReads;
    return m_userName;
  }
  CString TakePassword() {
    ++m_passwordReads;
    return m_password;
  }
  int GetUserNameReads() const { return m_userNameReads; }
  int GetPasswordReads() const { return m_passwordReads; }
  CString GetNevoValue() const { return m_nevo; }
  const CString& RequestFile() const { return m_requestFile; }
  bool HelpRequested() const { return m_help; }
  // "--dde": a DDE command arrives on standard input for the running instance.
  bool DdeFromInput() const { return m_ddeFromInput; }
  const std::vector<std::string>& Errors() const { return m_errors; }

  static std::string Usage();
  // The value after a switch's keyword, as the switch rules cut it.
  static CString SwitchValue(const CString& afterKeyword);

 private:
  void TakePasswordValue(const CString& value);

  CString m_userName;
  CString m_password;
  CString m_nevo;
  int m_userNameReads = 0;
  int m_passwordReads = 0;
  CString m_requestFile;
  bool m_help = false;
  bool m_ddeFromInput = false;
  LineReader m_readLine;
  std::vector<std::string> m_errors;
};

// The password in a file of the user's own: the first line, without its
// line end. Fails (with the reason) for other owners, group or other access,
// links and non-regular files.
std::optional<std::string> ReadOwnSecretFile(const std::string& path, std::string& why);

// A DDE command: a prefix, "|", then /user="…" and /pass="…".
struct DdeCommand {
  bool hasSeparator = false; // no "|": not a command of ours
  CString prefix;            // upper-cased
  CString user;
  CString password;
};
DdeCommand ParseDdeCommand(const CString& command);
