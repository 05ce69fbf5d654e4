#pragma once
// Files and external programs for every window: gzip of single files, file
// names made from texts (with the user's file-name rules), path-length
// warnings, temporary names, opening files with their program and starting
// programs. Programs are always started from an argument list, never through
// a shell, and nothing here makes a file executable.
#include "Output/FileNameRules.h" // TransformFileName
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

// The longest path the program writes (warning limit).
constexpr int kMaxPathLength = 260;
// The most a decompressed file may grow to: a larger (or damaged) stream is
// refused whole, the file stays as it was.
constexpr std::uint64_t kMaxInflatedBytes = 1ull << 30;

// Writes <path without its last extension>.gz next to the file; false when
// either file cannot be used (no partial output is left then).
bool GzipCompressFile(const CString& path, CString& outputPath);
// The file holds gzip data; afterwards it holds the inflated bytes under the
// same name. Damaged data, or more than `limit` bytes, leave it unchanged.
bool GzipDecompressFile(const CString& path, std::uint64_t limit = kMaxInflatedBytes);

// True after a warning when folder + name reach the path limit and a message is given.
bool IsPathTooLong(const CString& folder, const CString& fileName, UINT messageId, QWidget* owner = nullptr);
// A new unique name in the user's temporary folder: prefix (up to 3 letters)
// + hex + ".tmp." + extension, or with a longer third argument (a subfolder
// ending in "/") the folder, the subfolder and that name. Empty when the
// temporary folder cannot be used.
CString MakeTempFileName(const CString& extension, const CString& prefixOrSubfolder);
// Opens the file with the program the desktop associates with it.
bool OpenWithShell(QWidget* owner, const CString& path);
// Starts program (beside the main program when it names no folder) with the
// arguments split at blanks; waits up to `seconds` when not 0. 0 or an errno.
int StartProcess(const CString& program, const CString& arguments, int seconds, bool hidden);
// True when a running process's program file has exactly this base name.
bool IsProcessRunning(const CString& moduleName);
