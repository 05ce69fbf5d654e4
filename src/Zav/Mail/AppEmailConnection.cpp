#include "Mail/AppEmailConnection.h"

#include "Output/BackgroundWork.h"
#include "app/bridges/SearchThreadWork.h"
#include "app/bridges/AppWorkers.h"

#include <mutex>

namespace {

std::mutex g_lock;
std::shared_ptr<CZavEmailConnection> g_program;
std::shared_ptr<CZavEmailConnection> g_installed;

std::shared_ptr<CZavEmailConnection> Current() {
  std::lock_guard lock(g_lock);
  return g_installed ? g_installed : g_program;
}

// Logout and the program's end stop the transfers before they wait for the
// workers; the end then lets go of the program's connection, which the
// last worker holding a share frees.
void OnWorkerPhase(WorkerPhase phase) {
  const std::shared_ptr<CZavEmailConnection> connection = Current();
  switch (phase) {
    case WorkerPhase::Stopping:
      if (connection) connection->CancelTransfers();
      break;
    case WorkerPhase::Resumed:
      if (connection) connection->ResumeTransfers();
      break;
    case WorkerPhase::Ended: {
      std::shared_ptr<CZavEmailConnection> released;
      {
        std::lock_guard lock(g_lock);
        released = std::move(g_program);
      }
      // A test's own connection goes on serving the next application.
      if (connection && connection != released) connection->ResumeTransfers();
      break;
    }
  }
}

void HookIntoApplication() {
  if (IAppWorkers* workers = AppWorkers()) workers->SetWorkerPhaseHook(&OnWorkerPhase);
}

} // namespace

std::shared_ptr<CZavEmailConnection> AppEmailConnection(bool create, bool ask, QWidget* parent) {
  HookIntoApplication();
  {
    std::lock_guard lock(g_lock);
    if (g_installed || g_program || !create) return g_installed ? g_installed : g_program;
  }
  // Set up outside the lock: the settings dialog it may ask with runs an
  // event loop, in which the program asks for the connection again.
  auto connection = std::make_shared<CZavEmailConnection>();
  if (!connection->Initialize(nullptr, ask, parent)) return nullptr;
  std::lock_guard lock(g_lock);
  if (!g_program) g_program = std::move(connection); // one made meanwhile serves
  return g_program;
}

AskedEmailConnection AskAppEmailConnection(QWidget* parent) {
  if (std::shared_ptr<CZavEmailConnection> connection = AppEmailConnection(true))
    return {std::move(connection), MailSettingsAnswer::Complete};
  const MailSettingsAnswer answer = AskMailSettings(parent);
  if (answer == MailSettingsAnswer::Cancelled) return {nullptr, answer};
  std::shared_ptr<CZavEmailConnection> connection =
      answer == MailSettingsAnswer::Complete ? AppEmailConnection(true) : nullptr;
  if (!connection) return {nullptr, MailSettingsAnswer::Incomplete};
  return {std::move(connection), MailSettingsAnswer::Complete};
}

void SetAppEmailConnection(CZavEmailConnection* connection) {
  std::lock_guard lock(g_lock);
  g_installed = connection ? std::shared_ptr<CZavEmailConnection>(connection, [](CZavEmailConnection*) {}) : nullptr;
}

bool RunMailWork(std::function<void()> work) {
  if (AppWorkers()) {
    HookIntoApplication();
    return RunOnSearchThread(std::move(work), u"MailWork");
  }
  return StartBackgroundWork(std::move(work));
}
