/*
 * Answers the search center's questions from the running application, and lets another object be
 * installed in its place. Callers go through SearchCenterServices(), which picks the installed
 * object or else the application's on each call. While the application core or its workers do not
 * exist, the answers drawn from them are null, empty or false.
 */
#include "SearchCenter/SearchCenterServices.h"

#include "SearchCenter/SearchInputs.h"

#include "Dialogs/SearchCallWait.h"
#include "app/procedures/SearchProcedures.h"
#include "app/bridges/SearchThreadWork.h"
#include "app/bridges/AppCore.h"
#include "app/helpers/MiddlewareInterfaces.h"
#include "app/bridges/AppWorkers.h"
#include "app/settings/StartupSettings.h"
#include "app/procedures/AppThreads.h"
#include "platform/Semaphore.h"
#include "app/instance/DisplaySearchRequest.h"

#include <memory>

namespace {

QString FromCString(const CString& text) { return QString::fromStdU16String(text.str()); }

class CAppSearchCenterServices : public ISearchCenterServices {
 public:
  IZavConnection* Connection() override { return AppCore() ? AppCore()->Connection() : nullptr; }
  QString CostCentre() override { return AppCore() ? FromCString(AppCore()->GetKostenstelle()) : QString(); }
  QString UserName() override { return AppCore() ? FromCString(AppCore()->LoggedInUserName()) : QString(); }
  CDisplaySearchRequest* PendingRequest() override {
    return AppCore() ? AppCore()->PendingDisplayRequest() : nullptr;
  }
  void FreePendingRequest() override {
    if (AppCore()) AppCore()->FreeDisplaySearchRequest();
  }
  bool RunWorker(std::function<void()> work) override { return RunOnSearchThread(std::move(work), u"SearchCenterWork"); }
  IQueryExpansion& QueryExpansion() override { return AppQueryExpansion(); }
  CSemaphore* StartBarrier() override { return AppWorkers() ? &AppWorkers()->YieldMutex() : nullptr; }
  bool StartSearch(std::shared_ptr<CSearchRequest> request) override {
    IAppWorkers* workers = AppWorkers();
    if (!workers || !request) return false;
    // Read ahead of the call below: arguments are evaluated in no fixed order, so request could
    // already be moved from if Procedure() were asked beside std::move.
    const int kind = ProcedureThreadKind(request->Procedure());
    return workers->SearchThreads().AddReleasedThread(&SearchRequestProcedure, true, kind, std::move(request)) != 0;
  }
  bool AbbreviationWins() override { return AppCore() && AppCore()->Edition().zorbLink; }
  void CancelOperation() override {
    // The wait dialog's Cancel is the application's: the view stops its own
    // operation as well, as the progress window's Cancel makes it do.
    if (IAppWorkers* workers = AppWorkers()) workers->CancelViewOperation();
    // The counted pointer is copied into the lambda, so the connection stays alive until the
    // worker has made its call, even if the application drops it meanwhile.
    CComPtr<IZavConnection> connection = Connection();
    if (!connection) return;
    // Past the barrier at once: the wait dialog gave it back before it offers Cancel.
    RunWorker([connection] { connection->put_m_Canceled(1); });
  }
};

// Borrowed: the installer keeps the object alive until it installs another or null. The topic tree
// cache sits in the services object by default, so a switch also changes the trees in use.
ISearchCenterServices* g_installed = nullptr;

} // namespace

ISearchCenterServices& SearchCenterServices() {
  static CAppSearchCenterServices application;
  return g_installed ? *g_installed : application;
}

void SetSearchCenterServices(ISearchCenterServices* services) {
  g_installed = services;
  // The search input dialogs work over the same services as the search center.
  InstallSearchInputs();
}

QString MiddlewareErrorText(IZavConnection* connection, const _com_error& error) {
  return SearchCallErrorText(connection, error);
}
