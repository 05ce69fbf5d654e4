#include "utility/LRUCache.h"

#include "platform/AtomicFile.h"
#include "utility/SettingsAccess.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

namespace {

constexpr DWORD kDefaultMaxCount = 3000;

} // namespace

CLRUCache::CLRUCache(CString file, DWORD maxCount) {
  if (file.IsEmpty()) {
    const CString configured = zav::settings::ReadText(u"NEVO", u"EMAIL_LRU", u"");
    if (!configured.IsEmpty()) file = configured;
  }
  m_cstrFile = zav::settings::ExpandPathVariables(file);
  if (maxCount == 0) maxCount = static_cast<DWORD>(zav::settings::ReadLong(u"NEVO", u"EMAIL_LRU_MAXCOUNT", 0));
  m_dwMaxCount = maxCount == 0 ? kDefaultMaxCount : maxCount;
  LoadFromFile();
}

CLRUCache::~CLRUCache() { SaveToFile(); }

void CLRUCache::PrepareItem(CString& item) {
  item.Trim();
  item.MakeLower();
}

bool CLRUCache::Add(CString item) {
  PrepareItem(item);
  m_vecItems.push_back(std::move(item));
  return true;
}

bool CLRUCache::Exists(CString item) {
  PrepareItem(item);
  return std::find(m_vecItems.begin(), m_vecItems.end(), item) != m_vecItems.end();
}

std::vector<CString> CLRUCache::Search(CString text, bool othersOnly) {
  text.Remove(u'*');
  PrepareItem(text);
  std::vector<CString> found;
  for (const CString& item : m_vecItems) {
    const bool take = othersOnly ? !(item == text) : item.Find(text.str()) >= 0;
    if (take) found.push_back(item);
  }
  std::sort(found.begin(), found.end());
  return found;
}

CString CLRUCache::operator[](unsigned int index) const {
  return index < m_vecItems.size() ? m_vecItems[index] : CString();
}

namespace {

// Lines may come from a file written on Windows (CR LF) or here (LF); bytes
// that are not UTF-8 are read as Windows-1252.
std::vector<CString> ParseItems(std::string_view bytes) {
  std::vector<CString> items;
  while (!bytes.empty()) {
    const size_t newline = bytes.find('\n');
    std::string_view line = bytes.substr(0, newline);
    bytes.remove_prefix(newline == std::string_view::npos ? bytes.size() : newline + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    items.push_back(CString::FromBytes(line));
  }
  return items;
}

} // namespace

void CLRUCache::LoadFromFile() {
  m_bLoaded = false;
  if (m_cstrFile.IsEmpty()) return;
  int error = 0;
  const auto bytes = zav::ReadFileBytes(zav::settings::NativePath(m_cstrFile), &error);
  if (!bytes) {
    m_bLoaded = error == ENOENT; // no list yet: a new one may be written
    return;
  }
  m_vecItems = ParseItems(*bytes);
  m_nLoadedItems = m_vecItems.size();
  m_bLoaded = true;
}

// Under the file's lock: what the file holds now (other processes may have
// saved since we loaded), then this session's additions, replaced in one step
// so a failed write leaves the old list in place; only its owner may read the
// addresses.
void CLRUCache::SaveToFile() {
  if (m_cstrFile.IsEmpty() || !m_bLoaded) return;
  const std::string path = zav::settings::NativePath(m_cstrFile);
  zav::FileLock lock;
  if (lock.Acquire(path, true, 0600) != 0) return;
  zav::RemoveStaleSaves(path);
  const auto current = zav::ReadFileBytes(path);
  if (!current) return; // unreadable now: never replace it with our part alone
  std::vector<CString> items = ParseItems(*current);
  items.insert(items.end(), m_vecItems.begin() + static_cast<std::ptrdiff_t>(std::min(m_nLoadedItems, m_vecItems.size())),
               m_vecItems.end());
  const size_t first = items.size() > m_dwMaxCount ? items.size() - m_dwMaxCount : 0;
  std::string content;
  for (size_t i = first; i < items.size(); ++i) {
    items[i].Remove(u'\n');
    content += items[i].ToUtf8();
    content += '\n';
  }
  if (zav::WriteFileAtomically(path, content, 0600) == 0) ::chmod(path.c_str(), 0600);
}
