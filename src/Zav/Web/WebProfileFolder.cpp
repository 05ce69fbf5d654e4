/*
 * Derives a profile's folder from the user's settings and checks that it is a private directory
 * before handing it out.
 */
#include "Web/WebProfileFolder.h"

#include "utility/Paths.h"
#include "utility/Registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

QString WebProfileFolderPath(WebProfile profile) {
  CString folder =
      ReplaceVariablesInPath(CRegistry::GetPrivateProfileStringEx(u"NETINI", u"USERDIR", u"%APPDATA%\\ZAV68") +
                             u"\\WebView2");
  if (profile == WebProfile::Planning) folder += u"LYRPLAN";
  return QString::fromUtf16(folder.GetString());
}

QString WebProfileFolder(WebProfile profile) {
  const QString path = WebProfileFolderPath(profile);
  const std::filesystem::path folder(path.toStdString());
  std::error_code error;
  // The error code goes unread: a folder that could not be made fails the lstat check below.
  std::filesystem::create_directories(folder, error);
  // A link or a file in the folder's place is not used: cookies would land
  // wherever it points.
  struct stat info {};
  // lstat does not follow a link in the last component, so S_ISDIR is false for a link even when
  // it points to a directory.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) return {};
  if ((info.st_mode & 0777) != 0700 && ::chmod(folder.c_str(), 0700) != 0) return {};
  return path;
}
