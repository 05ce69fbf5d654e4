#pragma once
// File names for the rest of the system: the program's folder, our private
// temporary folder and unique names in it, %NAME% expansion of configured
// paths, joining of path parts and deletion of files.
//
// Paths use '/'. Configured paths written for Windows still work: a '\'
// counts as a separator where two parts are joined, and
// ReplaceVariablesInPath turns every '\' into '/'.
//
// The temporary folder is <TMPDIR or /tmp>/Zav-<uid>: created with mode 0700
// and used only while it is a real directory owned by the user, because /tmp
// is shared by all users.
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <string>
#include <vector>

// The running program's folder, with file appended when given (not null).
ZAV_EXPORT CString GetAppPath(const char16_t* file);
// The temporary folder with a trailing '/', created when missing; empty when
// it cannot be created or is not safely ours.
ZAV_EXPORT CString GetZavTempPath();
// The name of that folder, whether it can be used or not (to tell the user which).
ZAV_EXPORT CString GetZavTempFolderName();
// A file name in the temporary folder: prefix + name when that file does not
// exist yet (name cleaned of ? * / \ < > " | : ;), else a fresh unique name
// "zav??????.TMP". With an extension, "." + extension is appended and no file
// of the result exists; without one, the result names a new empty file.
// Empty when the folder is not usable.
ZAV_EXPORT CString GetZavTempFilename(const char16_t* extension, CString name, CString prefix, CString fallback);
// Replaces every %NAME% by the variable's value (see platform/Environment.h),
// a variable always being a path component of its own.
ZAV_EXPORT CString ReplaceVariablesInPath(CString path);
// The two parts joined with exactly one separator.
ZAV_EXPORT CString CatPath(const CString& first, const CString& second);
ZAV_EXPORT std::string CatPath(std::string first, std::string second);
// Deletes the files (not folders) matching a wildcard in the last component.
ZAV_EXPORT void RemoveFiles(const char16_t* pattern);
ZAV_EXPORT void RemoveFiles(std::vector<CString> files);
// Deletes every file in the temporary folder; subfolders stay.
ZAV_EXPORT void DeleteTempFiles();
