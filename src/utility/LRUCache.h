#pragma once
// A list of recently used texts (the e-mail addresses a user has typed), kept
// in a text file with one item per line. Loaded when built; when destroyed,
// this session's additions are merged under the file's lock into what the file
// holds by then, so several processes never lose each other's items. The file
// keeps only the newest items up to a maximum count.
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <vector>

class ZAV_EXPORT CLRUCache {
 public:
  // An empty path or a count of 0 is filled from the settings (section NEVO,
  // EMAIL_LRU and EMAIL_LRU_MAXCOUNT; the count defaults to 3000).
  explicit CLRUCache(CString file = CString(), DWORD maxCount = 0);
  ~CLRUCache();
  CLRUCache(const CLRUCache&) = delete;
  CLRUCache& operator=(const CLRUCache&) = delete;

  // Normalises the item and appends it; does not look for duplicates.
  bool Add(CString item);
  // True when the normalised item equals a stored item exactly.
  bool Exists(CString item);
  // Trims surrounding white space and turns the text into lower case.
  void PrepareItem(CString& item);
  // Items other than the text (flag set) or containing it (flag clear), sorted.
  std::vector<CString> Search(CString text, bool othersOnly);
  // A copy of the item; empty for an index at or beyond size().
  CString operator[](unsigned int index) const;
  unsigned int size() const { return static_cast<unsigned int>(m_vecItems.size()); }

 protected:
  void LoadFromFile();
  void SaveToFile();

  CString m_cstrFile;
  DWORD m_dwMaxCount = 0;
  std::vector<CString> m_vecItems;
  // False when a list file exists but could not be read: saving then would
  // replace the user's addresses with whatever this session added.
  bool m_bLoaded = false;
  // Items read from the file; the ones after them are this session's additions.
  size_t m_nLoadedItems = 0;
};
