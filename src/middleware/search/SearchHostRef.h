#pragma once
// A search session's or result's reference to the connection that made it.
#include "middleware/templates/TemplateHost.h"

#include <memory>

class ISearchSessionHost;

// The host while its connection lives, null once the connection is gone:
// the link is the one the connection's template host ends when it goes, so a
// session or result the program still holds after a sign-out finds no host
// instead of freed memory. Not counted, as the connection lists its sessions.
class SearchHostRef {
 public:
  SearchHostRef() = default;
  SearchHostRef(ISearchSessionHost* host) { *this = host; }
  SearchHostRef& operator=(ISearchSessionHost* host);

  ISearchSessionHost* get() const {
    if (!m_Link) return m_Host;
    std::lock_guard lock(m_Link->mutex);
    return m_Link->host ? m_Host : nullptr;
  }
  operator ISearchSessionHost*() const { return get(); }
  ISearchSessionHost* operator->() const { return get(); }
  ISearchSessionHost& operator*() const { return *get(); }
  // The session had a host and it has gone: whatever it kept of the
  // connection (its session list) went with it.
  bool Gone() const { return m_Host && !get(); }
  // The host held for one operation on another thread: while `hold` lives,
  // the connection it is part of is not freed, even when the program lets
  // go of it meanwhile. Null when the host is gone or on its way out.
  ISearchSessionHost* Pin(CComPtr<IUnknown>& hold) const;
  // The connection lets the session go before it ends itself: from now on
  // the session finds no host and counts as gone, as after that end.
  void Detach() { m_Link = std::make_shared<TemplateHostLink>(); }

 private:
  ISearchSessionHost* m_Host = nullptr;
  std::shared_ptr<TemplateHostLink> m_Link;
};
