#pragma once
// The link from a template's info object and its digest filters back to the
// template. Those objects can outlive the template they name (a client may
// keep them), so the template clears the link when it goes and they then
// answer with no template instead of reaching a freed one.
#include "middleware/interfaces/IZavSuchvorlage.h"

#include <memory>
#include <mutex>

class CSuchvorlageAnchor {
 public:
  explicit CSuchvorlageAnchor(IZavSuchvorlage* suchvorlage) : m_suchvorlage(suchvorlage), m_identity(suchvorlage) {}

  // The template with a reference added, or null once it has gone.
  CComPtr<IZavSuchvorlage> Get() const {
    std::lock_guard lock(m_mutex);
    return CComPtr<IZavSuchvorlage>(m_suchvorlage);
  }
  // Which template the link names, for comparisons only; never dereferenced.
  const void* Identity() const { return m_identity; }
  void Clear() {
    std::lock_guard lock(m_mutex);
    m_suchvorlage = nullptr;
  }

 private:
  mutable std::mutex m_mutex;
  IZavSuchvorlage* m_suchvorlage;
  const void* m_identity;
};

using SuchvorlageLink = std::shared_ptr<CSuchvorlageAnchor>;

inline const void* LinkIdentity(const SuchvorlageLink& link) { return link ? link->Identity() : nullptr; }
