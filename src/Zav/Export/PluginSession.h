#pragma once
// The loaded plug-in as long as anything uses it: the bridge, and an export
// still running on a worker after the bridge went (a new sign-in). The
// plug-in is told to end only when no conversation runs, so its shutdown
// never meets a start or send on another thread; the library goes with the
// last holder, and a new sign-in opens it again only then (the loader's
// library use). Its recall requests reach the program through this object,
// which outlives every call the plug-in can make, and so do its web-service
// calls, on the connection of the export that runs.
#include "Export/ExportPluginLoader.h"
#include "platform/com/ComPtr.h"
#include "uikit/WinDefs.h"

#include <functional>
#include <memory>
#include <mutex>

struct IZavConnection;

class CPluginSession {
 public:
  using PostRecall = std::function<void(LPARAM request, bool withoutHits)>;

  CPluginSession(std::unique_ptr<CExportPlugin> plugin, PostRecall postRecall);
  CPluginSession(const CPluginSession&) = delete;
  CPluginSession& operator=(const CPluginSession&) = delete;

  const CExportPlugin& Plugin() const { return *m_plugin; }
  // Hands the host to the plug-in's init (once, before anything else of it runs).
  void Init();

  // A conversation begins: false while another one runs or after the end.
  // Its web-service calls go over the connection given (none: they fail).
  bool Claim(CComPtr<IZavConnection> connection = {});
  // The conversation ended; an end asked for meanwhile happens now, here.
  void Release();
  // Tells the plug-in to end, now or when the running conversation ends.
  void Shutdown();
  // Whether its end was asked for: nothing more of it is called then.
  bool EndAsked();

 private:
  static void HostRecall(void* context, int64_t request, uint32_t withoutHits);
  static int32_t HostCallService(void* context, const char* service, const ZavExportHttpParam* params,
                                 uint32_t count, ZavExportHttpReply** reply);
  static void HostFreeReply(void* context, ZavExportHttpReply* reply);

  std::unique_ptr<CExportPlugin> m_plugin;
  PostRecall m_postRecall;
  ZavExportHost m_abiHost{};
  std::mutex m_mutex;
  bool m_busy = false;
  bool m_endAsked = false;
  bool m_ended = false;
  CComPtr<IZavConnection> m_connection; // the running conversation's
};
