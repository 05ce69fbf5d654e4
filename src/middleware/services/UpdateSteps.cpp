#include "middleware/services/UpdateSteps.h"

CString UpdateFileName(const CString& url) {
  CString name = url.Mid(url.ReverseFind(u'/') + 1);
  const int query = name.Find(u'?');
  if (query >= 0) name = name.Left(query);
  if (name.IsEmpty() || name == u"." || name == u"..") return CString();
  for (int i = 0; i < name.GetLength(); ++i)
    if (name[i] < 0x20 || name[i] == 0x7f || name[i] == u'\\') return CString();
  return name;
}

std::string UpdateDownloadUrl(const CString& url, const CString& host, int port, bool https) {
  std::string path = url.ToUtf8();
  if (const std::size_t scheme = path.find("://"); scheme != std::string::npos) {
    const std::size_t start = path.find('/', scheme + 3);
    path = start == std::string::npos ? std::string("/") : path.substr(start);
  }
  if (path.empty() || path[0] != '/') path.insert(0, "/");
  std::string authority = host.ToUtf8();
  if (authority.find(':') != std::string::npos) authority = "[" + authority + "]";
  if (port > 0) authority += ":" + std::to_string(port);
  return (https ? "https://" : "http://") + authority + path;
}

long UpdateRemainingSeconds(int percent, double elapsedSeconds) {
  if (percent <= 0) return 0;
  return static_cast<long>((100 - percent) * elapsedSeconds / percent) + 1;
}
