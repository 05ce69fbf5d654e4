#include "Export/PluginSession.h"

#include "Export/DAMExport.h"
#include "middleware/interfaces/IZavConnection.h"
#include "middleware/interfaces/IZavHttpService.h"

#include <QCoreApplication>
#include <QThread>

#include <cstring>
#include <string>
#include <utility>

namespace {

// What the plug-in may send: a service name that can only name a service,
// and bounded parameters (the server keeps no more).
constexpr uint32_t kMaxServiceParams = 64;
constexpr std::size_t kMaxParamBytes = 64 * 1024;

bool SafeServiceName(const char* name) {
  if (!name || !*name || std::strlen(name) > 64) return false;
  for (const char* c = name; *c; ++c)
    if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') || (*c >= '0' && *c <= '9') || *c == '_' || *c == '-'))
      return false;
  return true;
}

bool BoundedText(const char* text, std::size_t limit) { return text && ::strnlen(text, limit + 1) <= limit; }

// The reply with the texts it points to, the program's until the plug-in gives it back.
struct OwnedReply : ZavExportHttpReply {
  std::string typeText;
  std::string bodyText;
};

bool OnWindowThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

} // namespace

CPluginSession::CPluginSession(std::unique_ptr<CExportPlugin> plugin, PostRecall postRecall)
    : m_plugin(std::move(plugin)), m_postRecall(std::move(postRecall)) {
  m_abiHost.context = this;
  m_abiHost.requestRecall = &CPluginSession::HostRecall;
  m_abiHost.callService = &CPluginSession::HostCallService;
  m_abiHost.freeReply = &CPluginSession::HostFreeReply;
}

void CPluginSession::Init() { m_plugin->Entries().init(&m_abiHost); }

void CPluginSession::HostRecall(void* context, int64_t request, uint32_t withoutHits) {
  auto* session = static_cast<CPluginSession*>(context);
  if (session && session->m_postRecall) session->m_postRecall(static_cast<LPARAM>(request), withoutHits != 0);
}

int32_t CPluginSession::HostCallService(void* context, const char* service, const ZavExportHttpParam* params,
                                        uint32_t count, ZavExportHttpReply** reply) {
  auto* session = static_cast<CPluginSession*>(context);
  if (!session || !reply) return ZAV_EXPORT_HTTP_REFUSED;
  *reply = nullptr;
  if (!SafeServiceName(service) || count > kMaxServiceParams || (count && !params)) return ZAV_EXPORT_HTTP_REFUSED;
  for (uint32_t i = 0; i < count; ++i)
    if (!BoundedText(params[i].name, 256) || !*params[i].name || !BoundedText(params[i].value, kMaxParamBytes))
      return ZAV_EXPORT_HTTP_REFUSED;
  // The window's thread never waits for the server; a call outside a
  // conversation has no connection to go over.
  if (OnWindowThread()) return ZAV_EXPORT_HTTP_NO_SERVICE;
  CComPtr<IZavConnection> connection;
  {
    std::lock_guard lock(session->m_mutex);
    if (session->m_busy && !session->m_ended) connection = session->m_connection;
  }
  if (!connection) return ZAV_EXPORT_HTTP_NO_SERVICE;
  try {
    CDAMExport call(connection.p, nullptr);
    for (uint32_t i = 0; i < count; ++i)
      call.SetParam(QString::fromUtf8(params[i].name), QString::fromUtf8(params[i].value));
    call.SetServiceName(QString::fromLatin1(service));
    call.CallService();
    auto owned = std::make_unique<OwnedReply>();
    owned->typeText = call.m_contentType.toStdString();
    owned->bodyText = call.m_resultText.toStdString();
    owned->status = static_cast<int32_t>(call.m_resultCode);
    owned->contentType = owned->typeText.c_str();
    owned->body = owned->bodyText.c_str();
    *reply = owned.release();
    return ZAV_EXPORT_HTTP_OK;
  } catch (...) {
    // The server's or the connection's failure stays on this side.
    return ZAV_EXPORT_HTTP_FAILED;
  }
}

void CPluginSession::HostFreeReply(void*, ZavExportHttpReply* reply) {
  // Only what HostCallService handed out comes back here.
  std::unique_ptr<OwnedReply> owned(static_cast<OwnedReply*>(reply));
}

bool CPluginSession::Claim(CComPtr<IZavConnection> connection) {
  std::lock_guard lock(m_mutex);
  if (m_busy || m_endAsked) return false;
  m_busy = true;
  m_connection = std::move(connection);
  return true;
}

void CPluginSession::Release() {
  CComPtr<IZavConnection> connection; // let go outside the lock
  {
    std::lock_guard lock(m_mutex);
    m_busy = false;
    connection = std::move(m_connection);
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
