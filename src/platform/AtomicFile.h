#pragma once
// Whole-file reads, crash-safe replacement of a file (temporary file, fsync,
// rename) and an advisory lock that serialises read-modify-write cycles of
// several processes.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zav {

// The file's bytes, or nothing (errno in *error) when it cannot be read or
// is no regular file.
std::optional<std::string> ReadFileBytes(const std::string& path, int* error = nullptr);
// The same for a file of at most maxBytes: a longer one gives nothing with
// EFBIG, before more than maxBytes + 1 bytes were read.
std::optional<std::string> ReadFileBytesUpTo(const std::string& path, size_t maxBytes, int* error = nullptr);

// Replaces the file's content in one step: readers see the old or the new
// content, never a mix, and a crash leaves the old file intact. A symbolic
// link is followed, so the link stays and its target is replaced. An existing
// file keeps its permission bits; a new one gets newFileMode. Returns 0 or errno.
//
// By default the new content and the rename have reached the disk when the call
// returns. A cache the program can fetch again need not wait for that: after a
// crash it may hold the old content, the new one or bytes its reader rejects,
// and a reader that takes a rejected file for a missing one loses nothing.
enum class FileDurability { Synced, RebuildableCache };
int WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t newFileMode = 0644,
                        FileDurability durability = FileDurability::Synced);

// Brings files written as a RebuildableCache to the disk, with the renames
// that put them in place (each folder synced once): before a list that
// vouches for them is written synced. Returns 0 or the first errno.
int SyncWrittenFiles(const std::vector<std::string>& paths);

// Rewrites an existing file in place, only for files whose folder we may not
// create files in. A copy of the old and the new content goes first, synced, to a pending
// file in our own settings folder; the file is then written over (never
// truncated before the new bytes are in it) and synced, and only then does the
// copy go. A process killed midway leaves the copy for the next reader and
// writer. Returns 0 or errno (nothing was changed when the copy failed).
int OverwriteFile(const std::string& path, std::string_view bytes);

// Completes an in-place rewrite that a killed process left pending; call it
// under the file's lock before reading for a change. A copy is dropped, not
// applied, when the file changed since the rewrite was cut off: what was
// written later wins. Returns 0 or errno.
int FinishPendingOverwrite(const std::string& path);

// The file's bytes as its last in-place rewrite meant them: the pending copy
// when one is left and the file is still as the cut-off rewrite left it, else
// the file itself (as ReadFileBytes).
std::optional<std::string> ReadSettledFileBytes(const std::string& path, int* error = nullptr);

// Where an in-place rewrite of the file at path would leave its pending copy
// (empty without a settings folder).
std::string PendingCopyPathOf(const std::string& path);

// Removes what killed saves of the file left beside it (the temporary files of
// WriteFileAtomically). Call it under the file's lock.
void RemoveStaleSaves(const std::string& path);

// Exclusive flock on a file, held for the object's lifetime. The lock follows
// the file's current inode: when another process replaced the file while we
// waited, the new file is locked instead, so atomic replacements and the lock
// work together.
class FileLock {
 public:
  FileLock() = default;
  FileLock(FileLock&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  // Waits for the lock. With create, a missing file is created empty (mode
  // newFileMode before the umask). Returns 0 or errno.
  int Acquire(const std::string& path, bool create, mode_t newFileMode = 0644);
  bool IsHeld() const { return m_fd >= 0; }
  void Release();

 private:
  int m_fd = -1;
};

// Creates a directory and its missing parents with the given mode.
// Returns 0 or errno.
int CreateDirectories(const std::string& path, mode_t mode);

} // namespace zav
