#include "utility/LRUCache.h"

#include "platform/AtomicFile.h"
#include "utility/SettingsAccess.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <string>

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

// Lines may come from a file written on Windows (CR LF) or here (LF); bytes
// that are not UTF-8 are read as Windows-1252.
void CLRUCache::LoadFromFile() {
  m_bLoaded = false;
  if (m_cstrFile.IsEmpty()) return;
  const std::string path = zav::settings::NativePath(m_cstrFile);
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0) {
    m_bLoaded = errno == ENOENT; // no list yet: a new one may be written
    return;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    m_vecItems.push_back(CString::FromBytes(line));
  }
  m_bLoaded = !in.bad();
}

// Replaced in one step, so a failed write leaves the old list in place; only
// its owner may read the addresses.
void CLRUCache::SaveToFile() {
  if (m_cstrFile.IsEmpty() || !m_bLoaded) return;
  const size_t first = m_vecItems.size() > m_dwMaxCount ? m_vecItems.size() - m_dwMaxCount : 0;
  std::string content;
  for (size_t i = first; i < m_vecItems.size(); ++i) {
    m_vecItems[i].Remove(u'\n');
    content += m_vecItems[i].ToUtf8();
    content += '\n';
  }
  const std::string path = zav::settings::NativePath(m_cstrFile);
  if (zav::WriteFileAtomically(path, content, 0600) == 0) ::chmod(path.c_str(), 0600);
}
