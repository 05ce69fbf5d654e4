#include "SearchCenter/SearchCenterServices.h"

#include "Dialogs/SearchCallWait.h"
#include "app/procedures/SearchProcedures.h"
#include "app/startup/SearchThreadWork.h"
#include "app/startup/ZavApp.h"

#include <memory>

namespace {

QString FromCString(const CString& text) { return QString::fromStdU16String(text.str()); }

class CAppSearchCenterServices : public ISearchCenterServices {
 public:
  IZavConnection* Connection() override { return theAppPtr() ? theAppPtr()->Connection() : nullptr; }
  QString CostCentre() override { return theAppPtr() ? FromCString(theAppPtr()->GetKostenstelle()) : QString(); }
  QString UserName() override { return theAppPtr() ? FromCString(theAppPtr()->LoggedInUserName()) : QString(); }
  CDisplaySearchRequest* PendingRequest() override {
    return theAppPtr() ? theAppPtr()->PendingDisplayRequest() : nullptr;
  }
  void FreePendingRequest() override {
    if (theAppPtr()) theAppPtr()->FreeDisplaySearchRequest();
  }
  bool RunWorker(std::function<void()> work) override { return RunOnSearchThread(std::move(work), u"SearchCenterWork"); }
  IQueryExpansion& QueryExpansion() override { return AppQueryExpansion(); }
  CSemaphore* StartBarrier() override { return theAppPtr() ? &theAppPtr()->YieldMutex() : nullptr; }
  bool StartSearch(std::shared_ptr<CSearchRequest> request) override {
    CZavApp* app = theAppPtr();
    if (!app || !request) return false;
    const int kind = ProcedureThreadKind(request->Procedure());
    return app->SearchThreads().AddReleasedThread(&SearchRequestProcedure, true, kind, std::move(request)) != 0;
  }
  bool AbbreviationWins() override { return theAppPtr() && theAppPtr()->Edition().zorbLink; }
  void CancelOperation() override {
    // The wait dialog's Cancel is the application's: the view stops its own
    // operation as well, as the progress window's Cancel makes it do.
    if (CZavApp* app = theAppPtr()) app->CancelViewOperation();
    CComPtr<IZavConnection> connection = Connection();
    if (!connection) return;
    // Past the barrier at once: the wait dialog gave it back before it offers Cancel.
    RunWorker([connection] { connection->put_m_Canceled(1); });
  }
};

ISearchCenterServices* g_installed = nullptr;

} // namespace

ISearchCenterServices& SearchCenterServices() {
  static CAppSearchCenterServices application;
  return g_installed ? *g_installed : application;
}

void SetSearchCenterServices(ISearchCenterServices* services) { g_installed = services; }

QString MiddlewareErrorText(IZavConnection* connection, const _com_error& error) {
  return SearchCallErrorText(connection, error);
}
