#include "Export/PluginSession.h"

#include <utility>

CPluginSession::CPluginSession(std::unique_ptr<CExportPlugin> plugin, PostRecall postRecall)
    : m_plugin(std::move(plugin)), m_postRecall(std::move(postRecall)) {
  m_abiHost.context = this;
  m_abiHost.requestRecall = &CPluginSession::HostRecall;
}

void CPluginSession::Init() { m_plugin->Entries().init(&m_abiHost); }

void CPluginSession::HostRecall(void* context, int64_t request, uint32_t withoutHits) {
  auto* session = static_cast<CPluginSession*>(context);
  if (session && session->m_postRecall) session->m_postRecall(static_cast<LPARAM>(request), withoutHits != 0);
}

bool CPluginSession::Claim() {
  std::lock_guard lock(m_mutex);
  if (m_busy || m_endAsked) return false;
  m_busy = true;
  return true;
}

void CPluginSession::Release() {
  {
    std::lock_guard lock(m_mutex);
    m_busy = false;
    if (!m_endAsked || m_ended) return;
    m_ended = true;
  }
  m_plugin->Entries().shutdown();
}

void CPluginSession::Shutdown() {
  {
    std::lock_guard lock(m_mutex);
    m_endAsked = true;
    if (m_busy || m_ended) return;
    m_ended = true;
  }
  m_plugin->Entries().shutdown();
}

bool CPluginSession::EndAsked() {
  std::lock_guard lock(m_mutex);
  return m_endAsked;
}
