#pragma once
// The two document caches of a login: an ordered map from a message key to a
// data record with a maximum entry count (CCache), the age rule shared by both
// (an age list of the keys with data, a cut-off time and a limit), the
// in-memory register of read messages (CMemoryCache) and the persistent cache
// of content files with its index "cache.zav" (CPersistentCache).
//
// Each cache serialises its own operations (its users call from several threads).
#include "platform/CString.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// Message key, format, context and stamp ("*" matches any in format, context
// and stamp), the number (-1 for texts, a picture index) and when it was made.
class CMemoryKey {
 public:
  CMemoryKey() = default;
  // An empty format becomes [ZAV] VOLLFORMAT (default "ZAV_MELDUNGSTEXT").
  CMemoryKey(const CString& messageKey, const CString& context, const CString& format, LONG number,
             const CString& stamp);

  int Compare(const CMemoryKey& other) const;
  int CompareAge(const CMemoryKey& other) const;
  bool IsOlderThan(std::int64_t time) const { return m_Created < time; }
  CString GetStamp() const { return m_Stamp; }
  bool operator<(const CMemoryKey& other) const { return Compare(other) < 0; }

  CString m_MessageKey;
  CString m_Format;
  CString m_Context;
  CString m_Stamp;
  LONG m_Number = -1;
  std::int64_t m_Created = 0;
};

class CPersistentKey : public CMemoryKey {
 public:
  using CMemoryKey::CMemoryKey;
  // The key record of the index file; false when it cannot be read in full.
  bool WriteRecord(std::FILE* file) const;
  bool ReadRecord(std::FILE* file);
};

// A data record without content: every memory entry is only a read mark.
class CMemoryData {
 public:
  virtual ~CMemoryData() = default;
  bool IsEmpty() const { return true; }
  void RemoveFile() {}
  void Close() {}
};

template <class Key, class Data>
class CCache {
 public:
  using Map = std::map<Key, Data>;
  using iterator = typename Map::iterator;

  CCache(std::uint32_t maxCount, Data defaultData) : m_MaxCount(maxCount), m_Default(std::move(defaultData)) {}
  CCache(const CCache&) = delete;
  CCache& operator=(const CCache&) = delete;

  virtual void SetMaxCount(std::uint32_t count) {
    m_MaxCount = count;
    while (m_Entries.size() > m_MaxCount)
      if (!EvictOne()) break;
  }
  virtual void Insert(const Key& key, const Data& data) {
    if (m_MaxCount == 0) return;
    SetMaxCount(m_MaxCount);
    if (m_Entries.size() == m_MaxCount) EvictOne();
    m_Entries.emplace(key, data); // an equal stored key stays as it is
  }
  virtual iterator Begin() { return m_Entries.begin(); }
  virtual void Clear() {
    while (EvictOne()) {
    }
  }
  virtual void Erase(iterator it, bool keep) {
    if (it == m_Entries.end() || keep) return;
    m_Entries.erase(it);
  }
  virtual bool EvictOne() {
    if (m_Entries.empty()) return false;
    Erase(m_Entries.begin(), false);
    return true;
  }

  Data Find(Key& key, bool& found) {
    std::lock_guard guard(m_Lock);
    auto it = m_Entries.find(key);
    found = it != m_Entries.end();
    if (!found) return m_Default;
    key = it->first;
    return it->second;
  }
  void Remove(const Key& key, bool keep) {
    std::lock_guard guard(m_Lock);
    auto it = m_Entries.find(key);
    if (it != m_Entries.end()) Erase(it, keep);
  }
  std::size_t Size() {
    std::lock_guard guard(m_Lock);
    return m_Entries.size();
  }

 protected:
  ~CCache() = default;

  std::recursive_mutex m_Lock;
  std::uint32_t m_MaxCount;
  Data m_Default;
  Map m_Entries;
};

// The age rule of both caches.
template <class Key, class Data>
class CAgedCache : public CCache<Key, Data> {
  using Base = CCache<Key, Data>;

 public:
  using iterator = typename Base::iterator;

  CAgedCache(std::uint32_t limit, std::int64_t cutOff) : Base(kMaxEntries, Data()), m_CutOff(cutOff), m_Limit(limit) {}
  virtual ~CAgedCache() = default;

  static constexpr std::uint32_t kMaxEntries = 10'000'000;

  virtual void Add(const Key& key, const Data& data, bool limit) {
    std::lock_guard guard(this->m_Lock);
    if (m_Count >= m_Limit && limit && !data.IsEmpty()) Erase(GetOldest(), true);
    while (!m_AgeList.empty() && m_AgeList.front().IsOlderThan(m_CutOff)) Erase(GetOldest(), false);
    if (m_Count >= m_Limit && limit) Erase(GetOldest(), true);
    if (m_Count < m_Limit || !limit) {
      const bool fresh = this->m_Entries.find(key) == this->m_Entries.end();
      this->Insert(key, data);
      if (fresh && this->m_Entries.find(key) != this->m_Entries.end() && !data.IsEmpty()) {
        auto at = LowerBound(key);
        if (at != m_AgeList.end() && at->CompareAge(key) == 0) *at = key;
        else m_AgeList.insert(at, key), ++m_Count;
      }
    }
  }
  virtual iterator GetOldest() {
    if (m_AgeList.empty()) return this->m_Entries.end();
    return this->m_Entries.find(m_AgeList.front());
  }
  void Erase(iterator it, bool keep) override {
    if (it == this->m_Entries.end()) return;
    if (!it->second.IsEmpty()) {
      it->second.RemoveFile();
      auto at = LowerBound(it->first);
      if (at != m_AgeList.end() && at->CompareAge(it->first) == 0) {
        m_AgeList.erase(at);
        --m_Count;
      }
    }
    Base::Erase(it, keep);
  }
  std::uint32_t Count() {
    std::lock_guard guard(this->m_Lock);
    return m_Count;
  }

 protected:
  typename std::vector<Key>::iterator LowerBound(const Key& key) {
    return std::lower_bound(m_AgeList.begin(), m_AgeList.end(), key,
                            [](const Key& a, const Key& b) { return a.CompareAge(b) < 0; });
  }

  std::int64_t m_CutOff;
  std::uint32_t m_Limit;
  std::vector<Key> m_AgeList;
  std::uint32_t m_Count = 0;
};

class CMemoryCache : public CAgedCache<CMemoryKey, CMemoryData> {
 public:
  CMemoryCache(std::uint32_t limit, std::int64_t cutOff) : CAgedCache(limit, cutOff) {}
  // Empties the age list; the read marks stay.
  void ClearAgeList() {
    std::lock_guard guard(m_Lock);
    m_AgeList.clear();
  }
};

// One content file of the persistent cache, named by its full path.
class CPersistentData {
 public:
  CPersistentData() = default;
  CPersistentData(const CPersistentData& other) : m_FileName(other.m_FileName) {}
  CPersistentData& operator=(const CPersistentData& other) {
    if (this != &other) {
      Close();
      m_FileName = other.m_FileName;
    }
    return *this;
  }
  virtual ~CPersistentData() { Close(); }

  void SetFileName(const CString& name) { m_FileName = name; }
  const CString& FileName() const { return m_FileName; }
  bool IsEmpty() const { return m_FileName.IsEmpty(); }
  bool Open(bool forRead);
  void Close();
  // Reads up to byteCount bytes, unscrambled with text; atEnd once the file is read.
  bool Read(const CString& text, void* buffer, int& byteCount, bool& atEnd);
  bool Write(const CString& text, const void* buffer, int& byteCount, bool closeAfter);
  // Deletes the file and empties the name.
  void RemoveFile();
  bool WriteRecord(std::FILE* file) const;
  bool ReadRecord(std::FILE* file);

 private:
  CString m_FileName;
  std::FILE* m_File = nullptr;
  bool m_ForRead = true;
};

class CPersistentCache : public CAgedCache<CPersistentKey, CPersistentData> {
 public:
  // Loads the index of folder (dropping what is older than cutOff, trimming
  // to limit, deleting unreferenced .tmp files) and writes it again.
  CPersistentCache(const CString& indexPath, const CString& versionSuffix, const CString& folder,
                   std::uint32_t limit, std::int64_t cutOff);
  ~CPersistentCache() override;

  void SetMaxCount(std::uint32_t) override {}
  // Deletes every file of the folder, empties the cache and writes the index.
  void Clear() override;
  // A new empty data file in the folder; empty when none could be made.
  CString NewDataFile();
  // Written to a new file that then replaces the index (not synced: the load
  // keeps what it can read of a damaged index).
  bool WriteIndex();

 private:
  void Load();
  bool InFolder(const CString& path) const;

  CString m_IndexPath;
  CString m_Folder;
  CString m_Version;
};

// The cache folder of a user: below the XDG cache folder, one folder per
// cache name (made safe as a single path component). Created when missing.
CString MessageCacheFolder(const CString& cacheName);
