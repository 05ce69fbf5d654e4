#pragma once
// The proxy a request of this program takes, by the [NETWORK] settings: none
// when USEPROXY is off, the one PROXY names ("DIRECT" names none; of a list,
// the entry in use), and only where PROXY names none, the environment's
// (http_proxy, https_proxy, all_proxy, with no_proxy). The protocol's
// transport and the loader of attachment addresses both follow it.
#include "platform/CString.h"

#include <string>
#include <vector>

namespace zav::rpc {

// The entries of a proxy list, split at blanks and semicolons.
std::vector<CString> SplitProxyList(const CString& list);
// "DIRECT" as no proxy.
CString DirectAsEmpty(const CString& entry);
// Whether the environment holds a variable libcurl takes a proxy from for
// HTTP or HTTPS (in any case).
bool EnvironmentMayNameAProxy();

struct ProxyChoice {
  bool fromEnvironment = false; // leave the proxy to libcurl's reading of the environment
  std::string proxy;            // otherwise this one; empty: none
};
// The choice for a request that does not rotate through a list: a list's first entry.
ProxyChoice ChooseProxy(bool useProxy, const CString& setting);

} // namespace zav::rpc
