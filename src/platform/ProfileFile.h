#pragma once
// INI ("profile") files with the Windows rules: section and key names match
// without regard to case, the first of duplicate sections or keys counts,
// values are trimmed and lose one pair of surrounding quotes, a write changes
// the one line concerned and keeps every other byte of the file, and a null
// value deletes the key. Files are UTF-8 (with or without BOM), UTF-16LE with
// BOM, or cp1252 when they are not valid UTF-8; a write keeps the encoding
// unless the new text does not fit cp1252, in which case the file becomes
// UTF-8. Writes are atomic and serialised between processes by a lock.
//
// A file name without a directory names a file in our configuration folder
// ($XDG_CONFIG_HOME/zav), where Windows used its own directory.
#include "platform/WinTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zav {

// One INI file in memory, line by line.
class ProfileDocument {
 public:
  // How the file's bytes are stored; a BOM that precedes non-UTF-8 bytes is kept.
  enum class Encoding { Utf8, Utf8Bom, Utf16Le, Cp1252, Cp1252AfterBom };

  static ProfileDocument Parse(std::string_view bytes);
  std::string Serialize() const;

  std::optional<std::u16string> Get(std::u16string_view section, std::u16string_view key) const;
  std::vector<std::u16string> SectionNames() const;
  std::vector<std::u16string> KeyNames(std::u16string_view section) const;
  // A null value deletes the key. Returns whether the content changed.
  bool Set(std::u16string_view section, std::u16string_view key,
           std::optional<std::u16string_view> value);
  bool RemoveSection(std::u16string_view section);

 private:
  struct Line {
    std::u16string text;
    std::u16string ending; // "\n", "\r\n"; for the last line also "\r" or empty
  };
  // [first, end) line range of a section's body; header index in 'header'.
  struct SectionRange {
    size_t header;
    size_t end;
  };

  std::optional<SectionRange> FindSection(std::u16string_view section) const;
  std::u16string DefaultEnding() const;
  void InsertLine(size_t index, std::u16string text);
  bool SetLine(std::u16string_view section, std::u16string_view key, std::optional<std::u16string_view> value);
  // Indexes the value of every key that Get finds, after each change.
  void BuildIndex();

  Encoding m_encoding = Encoding::Utf8;
  std::vector<Line> m_lines;
  // Folded "section\nkey" of the first section of each name and the first key
  // of each name in it, to the value Get gives: a settings read looks up, it
  // does not walk the file.
  std::unordered_map<std::u16string, std::u16string> m_index;
};

// The file system path of a profile file name (see above).
std::string ResolveProfilePath(std::u16string_view fileName);

// The file's content as a read sees it now, null when it cannot be read. The
// same object comes back while the file is unchanged, so a caller holding it
// can tell whether what it derived from the file still holds.
std::shared_ptr<const ProfileDocument> CurrentProfileDocument(std::u16string_view file);

std::optional<std::u16string> ReadProfileString(std::u16string_view file, std::u16string_view section,
                                                std::u16string_view key);
std::vector<std::u16string> ReadProfileSectionNames(std::u16string_view file);
std::vector<std::u16string> ReadProfileKeyNames(std::u16string_view file, std::u16string_view section);
// False with the last-error code set when the file cannot be written or a name
// or value would break the file's line structure (line breaks, '=' in a key,
// ']' in a section name).
bool WriteProfileString(std::u16string_view file, std::u16string_view section, std::u16string_view key,
                        std::optional<std::u16string_view> value);
bool DeleteProfileSection(std::u16string_view file, std::u16string_view section);

} // namespace zav

// Win32-shaped entry points. A null section lists the section names, a null
// key the key names of a section (each NUL-terminated, one extra NUL at the
// end). Results are truncated to the buffer as Windows does.
DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer,
                               DWORD size, LPCWSTR file);
// A null key deletes the section, a null value the key.
BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);
