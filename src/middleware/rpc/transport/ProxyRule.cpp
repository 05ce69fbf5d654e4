#include "middleware/rpc/transport/ProxyRule.h"

#include "middleware/rpc/transport/HttpTransportExchange.h"

#include <unistd.h>

#include <string_view>

namespace zav::rpc {

namespace {

constexpr std::u16string_view kListSeparators = u" ;";

// Whether an environment entry ("NAME=value") has the name, in any case.
bool EntryNamedNoCase(const char* entry, std::string_view lower) {
  for (const char ch : lower)
    if (AsciiLower(*entry++) != ch) return false;
  return *entry == '=';
}

} // namespace

std::vector<CString> SplitProxyList(const CString& list) {
  std::vector<CString> entries;
  int position = 0;
  for (CString entry = list.Tokenize(kListSeparators, position); position >= 0;
       entry = list.Tokenize(kListSeparators, position))
    entries.push_back(entry);
  return entries;
}

CString DirectAsEmpty(const CString& entry) { return entry == u"DIRECT" ? CString() : entry; }

bool EnvironmentMayNameAProxy() {
  for (char** entry = environ; entry && *entry; ++entry) {
    const char first = **entry;
    if (first == 'h' || first == 'H') {
      if (EntryNamedNoCase(*entry, "http_proxy") || EntryNamedNoCase(*entry, "https_proxy")) return true;
    } else if (first == 'a' || first == 'A') {
      if (EntryNamedNoCase(*entry, "all_proxy")) return true;
    }
  }
  return false;
}

ProxyChoice ChooseProxy(bool useProxy, const CString& setting) {
  ProxyChoice choice;
  if (!useProxy) return choice; // explicitly none, whatever the environment says
  if (setting.IsEmpty()) {
    choice.fromEnvironment = EnvironmentMayNameAProxy();
    return choice;
  }
  const std::vector<CString> entries = SplitProxyList(setting);
  // Separators alone name no entry: the text is used as it stands.
  choice.proxy = DirectAsEmpty(entries.empty() ? setting : entries.front()).ToUtf8();
  return choice;
}

} // namespace zav::rpc
