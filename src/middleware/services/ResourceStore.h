#pragma once
// The local copy of the resources the server hands out (client settings,
// templates, style sheets, toolbar icons, pictures): one file per resource
// below the resource folder, and the list of cached files with the version
// the server gave each one in "Zavresources.zav". A request carries the
// cached version, so the server sends only what is newer; what it does not
// send is taken from the copy. Every file is replaced atomically. The list
// vouches for a file's version and is written synced, only after the resource
// files fetched since its last save have reached the disk; those are written
// without waiting for it, so a sign-in that fetches resources does not wait
// for the disk, and a crash before the list's save leaves the list with the
// versions the files had before, which the next sign-in fetches anew.
#include "middleware/wrappers/Wrappers.h"
#include "platform/CString.h"
#include "platform/FileStamp.h"
#include "utility/DIBitmap.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The server calls the store makes through its connection.
class IResourceCalls {
 public:
  virtual bool r_GetBinaryResource(const CString& type, const zavnet::CXResourceNameList& names, UINT messageId,
                                   bool check, zavnet::CXBinaryResourceList* result) = 0;
  virtual bool r_GetTextResource(const CString& type, const zavnet::CXResourceNameList& names, UINT messageId,
                                 bool check, zavnet::CXTextResourceList* result) = 0;

 protected:
  ~IResourceCalls() = default;
};

class CResourceEntry {
 public:
  // The default entry (read target): empty texts, version 0, not present.
  CResourceEntry() = default;
  // folder = type + "/" (unless empty or already ending in a separator); present.
  CResourceEntry(const CString& type, const CString& name, DWORD version);
  virtual ~CResourceEntry() = default;
  CResourceEntry(const CResourceEntry&) = default;
  CResourceEntry& operator=(const CResourceEntry&) = default;

  // Same name and folder (exact); type, version and present do not count.
  bool operator==(const CResourceEntry& other) const { return m_Name == other.m_Name && m_Folder == other.m_Folder; }

  // Appends the entry's record to bytes.
  void Write(std::string& bytes) const;
  // Reads one record at offset (advanced); false for a damaged record.
  bool Read(const std::string& bytes, std::size_t& offset);

  CString GetFolderPath(const CString& resourceFolder) const { return resourceFolder + m_Folder; }
  CString GetFilePath(const CString& resourceFolder) const;
  // Whether the entry's file exists; remembered in m_Present.
  bool CheckFile(const CString& resourceFolder);

  // A type or name that may not become a folder or file name: empty, "." or
  // "..", or holding a path separator or a colon.
  static bool IsCacheable(const CString& type, const CString& name);

  CString m_Name;
  CString m_Type;
  CString m_Folder;
  DWORD m_Version = 0;
  bool m_Present = false;
};

class CResourceStore {
 public:
  explicit CResourceStore(IResourceCalls* connection) : m_connection(connection) {}

  // Stores the folder (with a trailing "/") and, when it is not empty, loads
  // the list; a list file unchanged since it was last read or written here is
  // not read again (every sign-in sets the folder).
  bool SetFolder(const CString& folder);
  const CString& Folder() const { return m_folder; }
  bool Load();
  // Writes the list when it changed, the resource files fetched since the
  // last save brought to the disk first.
  bool Save();

  // pictures: one holder per name, each may be null. paths: one per name.
  bool GetBinaryResources(const CString& type, const std::vector<CString>& names,
                          const std::vector<CDIBitmap*>& pictures, std::vector<CString>& paths, bool reportErrors);
  bool GetBinaryResource(const CString& type, const CString& name, CDIBitmap* picture, CString& path,
                         bool reportErrors);
  // texts: in and out, one per name (a missing slot is never read from the cache).
  bool GetTextResources(const CString& type, const std::vector<CString>& names, std::vector<CString>& texts,
                        std::vector<CString>& paths, bool reportErrors, bool utf16);
  bool GetTextResource(const CString& type, const CString& name, CString& text, CString& path, bool reportErrors,
                       bool utf16);

  const std::vector<CResourceEntry>& Entries() const { return m_entries; }

 private:
  CResourceEntry* Find(const CResourceEntry& probe);
  // Replaces the equal entry (or appends) and creates its folder; the file path.
  CString Remember(const CResourceEntry& entry);
  // Writes a fetched resource's file (0 or errno) and notes it for Save.
  int WriteResourceFile(const CString& path, std::string_view bytes);
  // The list file's bytes for m_entries.
  std::string ListBytes() const;

  IResourceCalls* m_connection;
  std::vector<CResourceEntry> m_entries;
  CString m_folder;
  std::string m_listPath; // the list file below m_folder, as the file system names it
  // The list file's bytes as last read or written: a save that would write
  // the same bytes again is left out (no rewrite, no sync).
  std::optional<std::string> m_onDisk;
  // The list file's stamp when m_onDisk was read or written (the empty
  // stamp for a missing file): while it holds and the list in memory still
  // gives m_onDisk, setting the folder again need not read the file.
  std::optional<zav::FileStamp> m_keptStamp;
  // Resource files written since the last save, not yet on the disk: the
  // list is only saved after them, so that it never vouches for a version
  // whose file a crash may have torn.
  std::vector<std::string> m_unsynced;
};

// The request list: each name with its version (0 for every name when versions is empty).
zavnet::CXResourceNameList ResourceRequest(const std::vector<CString>& names, const std::vector<DWORD>& versions);

// The file extension of a resource type.
CString ResourceExtension(const CString& type);
